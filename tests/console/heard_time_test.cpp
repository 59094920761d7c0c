// The part of a key read spent hearing what was said before it, and the speaking allowance
// where no end can be known.
#include "console/heard_time.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace zv::console {
namespace {

using host::Hearing;
using host::SpeechProgress;

// Queue ticks in whole seconds, as the tests count them.
constexpr QueueTicks seconds(double s) {
    return static_cast<QueueTicks>(s * 1193182.0 / 2048.0 + 0.5);
}

TEST(HeardPart, FromTheReadToTheReportedEndOrTheKeyWhicheverCameFirst) {
    constexpr QueueTicks asked = 1000000;
    constexpr QueueTicks allowance = seconds(8);
    struct Case {
        const char* what;
        SpeechProgress progress;
        QueueTicks answered; // the key, after the read began
        QueueTicks heard;
    };
    const Case cases[] = {
        {"speech off: nothing", {Hearing::none, asked + seconds(3)}, seconds(9), 0},
        {"ended before the key: up to the end",
         {Hearing::with_end, asked + seconds(6)},
         seconds(9),
         seconds(6)},
        {"ended at the key: all of the wait",
         {Hearing::with_end, asked + seconds(9)},
         seconds(9),
         seconds(9)},
        {"still being said at the key: all of the wait",
         {Hearing::with_end, std::nullopt},
         seconds(5),
         seconds(5)},
        {"a key typed ahead: nothing", {Hearing::with_end, std::nullopt}, 0, 0},
        {"an end from before the read (nothing new said): nothing",
         {Hearing::with_end, asked - seconds(2)},
         seconds(4),
         0},
        {"no end reported for over four allowances: four allowances",
         {Hearing::with_end, std::nullopt},
         seconds(40),
         4 * allowance},
        {"no end can be known: the allowance",
         {Hearing::without_end, std::nullopt},
         seconds(20),
         allowance},
        {"no end can be known, the key first: up to the key",
         {Hearing::without_end, std::nullopt},
         seconds(3),
         seconds(3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heard_part(c.progress, asked, asked + c.answered, allowance), c.heard) << c.what;
    }
}

TEST(SpeakingAllowance, LettersAndDigitsAtTwelveASecondAndAPauseAtEachRunOfPunctuation) {
    struct Case {
        const char* cp850;
        double seconds;
    };
    const Case cases[] = {
        {"", 0},
        {"     ", 0},
        {"abcdefghijkl", 1},                  // 12 letters
        {"Voz activada", 11.0 / 12},          // the blank takes no time
        {"\xA8Qu\x82?", 3.0 / 12 + 0.35},     // the opening mark is silent; one pause
        {"1, Uno;  2, Dos", 8.0 / 12 + 1.05}, // three pauses
        {"fin....", 3.0 / 12 + 0.35},         // one run of marks is one pause
        {"\"Amantes\" (1991)", 11.0 / 12},    // quotes and brackets are silent
    };
    for (const Case& c : cases) {
        const auto expected = static_cast<double>(seconds(c.seconds));
        EXPECT_NEAR(static_cast<double>(speaking_allowance(c.cp850)), expected, 1.0) << c.cp850;
    }
}

} // namespace
} // namespace zv::console
