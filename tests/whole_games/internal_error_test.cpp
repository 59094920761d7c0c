// A music string the game should never play ends the program with one line and status 70.
#include "app/internal_error.hpp"
#include "console/music_string.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace {

TEST(InternalError, ARejectedMusicStringIsOneLineAndStatus70) {
    zv::console::MusicState state;
    auto parsed = zv::console::parse_music("T120L4CQ", state, {});
    ASSERT_TRUE(std::holds_alternative<zv::console::MusicError>(parsed));
    const zv::console::MusicRejected rejected{std::get<zv::console::MusicError>(parsed)};
    const std::string message = zv::app::internal_error_message("zelvorantiquembrasol", rejected);
    EXPECT_TRUE(message.starts_with("zelvorantiquembrasol: internal error: a music string was "
                                    "rejected at byte 7 ("))
        << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv::app::report_internal_error("zelvorantiquembrasol", rejected), 70);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n");
}

} // namespace
