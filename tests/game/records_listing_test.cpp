#include "game/records_line.hpp"
#include "game/records_listing.hpp"

#include <gtest/gtest.h>

namespace zv::game {
namespace {

TEST(RecordsListing, ReadsBackWhatTheGameWrites) {
    // Names may hold quotes and commas of their own, or be empty; what follows the end-of-file
    // mark is not read.
    const std::string file = records_line("I\xA4"
                                          "aki",
                                          152.0f, {1, 1, 2000}) +
                             records_line("Ana \"la\", 2\xA0", -3.0f, {12, 31, 1999}) +
                             "not a record\r\n" + records_line("", 140.0f, {2, 29, 2000}) + "\x1A" +
                             records_line("After", 150.0f, {1, 2, 2000});
    const std::vector<RecordsEntry> expected = {
        {"I\xA4"
         "aki",
         "152", "01-01-2000"},
        {"Ana \"la\", 2\xA0", "-3", "12-31-1999"},
        {"", "140", "02-29-2000"}, // a name left empty
    };
    EXPECT_EQ(records_entries(file), expected);
}

// A mark before the file's last 256 bytes is no write position: the lines written after it are
// records too.
TEST(RecordsListing, LinesWrittenAfterAnEarlierMarkAreListed) {
    const std::string file = records_line("Old", 150.0f, {1, 1, 1995}) + "\x1A" +
                             std::string(300, 'x') + "\r\n" +
                             records_line("New", 160.0f, {1, 2, 2000});
    const std::vector<RecordsEntry> expected = {
        {"Old", "150", "01-01-1995"},
        {"New", "160", "01-02-2000"},
    };
    EXPECT_EQ(records_entries(file), expected);
    // Once the mark is among the last 256 bytes, what follows it is not read.
    EXPECT_EQ(records_entries(records_line("Old", 150.0f, {1, 1, 1995}) + "\x1A" +
                              records_line("Gone", 160.0f, {1, 2, 2000})),
              std::vector<RecordsEntry>({{"Old", "150", "01-01-1995"}}));
}

TEST(RecordsListing, NothingFromAnEmptyOrForeignFile) {
    EXPECT_TRUE(records_entries("").empty());
    EXPECT_TRUE(records_entries("\x1A\x1A").empty());
    EXPECT_TRUE(records_entries("hello\nworld").empty());
    EXPECT_TRUE(records_entries("\"a\",,\"01-01-2000\"").empty());
}

} // namespace
} // namespace zv::game
