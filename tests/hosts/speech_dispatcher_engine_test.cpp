// speech-dispatcher's engine with a client library that lacks functions the game calls (the
// stand-in of partial_speech_client.cpp, found first through LD_LIBRARY_PATH): every connect
// fails and says why, the one after a switch-off and on as the first, and none of it is called.
// The engine with the real library is tested in the window (tests/desktop/).
#include "host/speech/speech_engine.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zv::host {
namespace {

TEST(SpeechDispatcherEngine, AClientLibraryLackingAFunctionNeverConnects) {
    const auto engine = make_system_speech_engine();
    if (engine == nullptr) {
        GTEST_SKIP() << "built without speech-dispatcher's client library";
    }
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::string why;
        EXPECT_FALSE(engine->connect(why)) << "attempt " << attempt;
        EXPECT_EQ(why, "libspeechd.so.2 lacks a function the game needs") << "attempt " << attempt;
    }
}

} // namespace
} // namespace zv::host
