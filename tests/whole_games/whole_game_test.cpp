// Whole games through the scripted host: turns, the dice draw, the question screen, the end of
// game with its time penalty and rating bands.
#include "console/clock.hpp"
#include "console/random_generator.hpp"
#include "tests/support/game_planner.hpp"
#include "tests/support/screen_rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zv::testing {
namespace {

constexpr std::int64_t noon = 786520;

bool is_title_screen(const host::Frame& frame) {
    return frame_row(frame, 2) == title_row;
}

// The draw value the five dice throw at a clock tick, as a turn draws it.
int draw_value_at(std::int64_t tick) {
    console::RandomGenerator random;
    random.reseed(console::clock_seconds(tick));
    int dice[5];
    for (int& die : dice) {
        die = 1 + static_cast<int>(std::floor(6.0 * random.next()));
    }
    return dice[1] * dice[2] * dice[3] * dice[4] + (dice[0] >= 3 ? 1 : 0);
}

// The clock tick at which a game that began at `start` is charged `penalty` seconds, half a
// second into that second.
std::int64_t tick_for_penalty(std::int64_t start, int penalty) {
    std::int64_t end = start;
    while (std::floor(console::clock_seconds(end) - console::clock_seconds(start)) <
           static_cast<float>(penalty)) {
        ++end;
    }
    return end + 9;
}

// Ends a planned game: lets the clock run to `end_tick`, then presses the twentieth title key.
std::string finish_at(const std::string& script, const host::ScriptedOptions& options,
                      std::int64_t end_tick) {
    const RecordedRun run = run_script(script, options);
    const std::int64_t now = json_number(run.events("read").back(), "tick");
    EXPECT_LE(now, end_tick) << "the game took longer than the time wanted";
    return script + "ticks " + std::to_string(end_tick - now) + "\nkey x\n";
}

float score_on_line(const std::string& row) {
    EXPECT_EQ(row.rfind(score_prefix, 0), 0u) << row;
    EXPECT_EQ(row.substr(row.size() - 8), "  PUNTOS") << row;
    return std::stof(row.substr(score_prefix.size()));
}

TEST(WholeGame, NineteenQuestionsThenTheTwentiethTitleKeyEndsTheGame) {
    const std::string script = plan_game(answer_counts(19, 0)) + "key x\n";
    const RecordedRun run = run_script(script);
    ASSERT_EQ(run.status, 3);
    int titles = 0;
    int questions = 0;
    for (std::size_t i = 0; i + 1 < run.reads.size(); ++i) {
        titles += is_title_screen(run.reads[i]);
        questions += question_on_screen(run.reads[i]) != nullptr;
    }
    EXPECT_EQ(titles, 20);
    EXPECT_EQ(questions, 19);
    // The score line follows below the last title screen, which is not cleared.
    const host::Frame& end = run.reads.back();
    EXPECT_TRUE(is_title_screen(end));
    const float score = score_on_line(frame_row(end, 8));
    EXPECT_GE(score, 190 - 30);
    EXPECT_LT(score, 190 - 18); // 19 right figures take about a second each
    EXPECT_EQ(end.cursor_row, 9);
    // The left-edge lines, drawn over the score line.
    EXPECT_EQ(end.pixel(0, 120), 2);
    EXPECT_EQ(end.pixel(1, 120), 2);
    EXPECT_EQ(end.pixel(2, 400), 2);
    EXPECT_EQ(end.pixel(3, 120), 0);
}

TEST(WholeGame, JOnATitleScreenMidGameEndsAtOnce) {
    const std::string script = plan_game(answer_counts(3, 2));
    // Cut the plan after five questions: the sixth title key is "j".
    std::string prefix;
    std::size_t lines = 0;
    for (char c : script) {
        prefix += c;
        if (c == '\n' && ++lines == 10) {
            break;
        }
    }
    const RecordedRun run = run_script(prefix + "key j\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(is_title_screen(run.last));
    EXPECT_EQ(frame_row(run.last, 8), "");
    EXPECT_EQ(run.events("exit").size(), 1u);
}

TEST(WholeGame, VoidDrawIsThrownAgainAtTheNextClockTick) {
    std::int64_t start = noon;
    while (questions::find_question(draw_value_at(start)) != nullptr) {
        ++start;
    }
    std::int64_t found = start + 1;
    while (questions::find_question(draw_value_at(found)) == nullptr) {
        ++found;
    }
    host::ScriptedOptions options;
    options.start_tick = start;
    const RecordedRun run = run_script("key x\n", options);
    ASSERT_EQ(run.reads.size(), 2u);
    EXPECT_EQ(question_on_screen(run.reads[1]), questions::find_question(draw_value_at(found)));
    EXPECT_EQ(json_number(run.events("read")[1], "qt"), found * 32);
}

TEST(WholeGame, OtherKeysOnTheQuestionScreenChangeNothing) {
    const auto pass = [](const questions::QuestionRecord&, int question) {
        const char* keys[] = {"key 7\n",     "key a\n", "key enter\n", "key 0\n",
                              "key space\n", "key j\n", "key left\n"};
        return std::string(keys[question % 7]);
    };
    const std::string script = finish_at(plan_game(pass), {}, tick_for_penalty(noon, 30));
    const RecordedRun run = run_script(script);
    EXPECT_EQ(score_on_line(frame_row(run.reads.back(), 8)), -30);
    EXPECT_TRUE(run.events("tone").empty());
}

TEST(WholeGame, RatingBandsAtTheirBoundaries) {
    struct Case {
        int right, wrong, penalty;
        float score;
        const char* message;
    };
    const Case cases[] = {
        {0, 15, 21, -171, "   NO TIENES NI IDEA DE CINE"},
        {0, 15, 20, -170, "   TU IDEA SOBRE CINE ES MUY ESCASA"},
        {0, 9, 11, -101, "   TU IDEA SOBRE CINE ES MUY ESCASA"},
        {0, 9, 10, -100, "   ENTIENDES ALGO PERO MUY POCO DE CINE"},
        {6, 0, 11, 49, "   ENTIENDES ALGO PERO MUY POCO DE CINE"},
        {6, 0, 10, 50, "   TIENES ALGUNAS IDEAS SOBRE CINE"},
        {15, 0, 21, 129, "   TIENES ALGUNAS IDEAS SOBRE CINE"},
        {15, 0, 20, 130, "   SABES MUCHO SOBRE CINE"},
        {16, 0, 21, 139, "   SABES MUCHO SOBRE CINE"},
        {16, 0, 20, 140, "   TU SABES MUCHO MAS DE CINE QUE YO"},
    };
    for (const Case& c : cases) {
        const std::string script = finish_at(plan_game(answer_counts(c.right, c.wrong)), {},
                                             tick_for_penalty(noon, c.penalty)) +
                                   "key x\n";
        const RecordedRun run = run_script(script);
        const host::Frame& verdict = run.reads.back();
        EXPECT_EQ(score_on_line(frame_row(verdict, 8)), c.score) << c.score;
        EXPECT_EQ(frame_row(verdict, 11), c.message) << c.score;
        if (c.score < 140) {
            EXPECT_EQ(frame_row(verdict, 13), "") << c.score;
            EXPECT_EQ(verdict.cursor_row, 12);
            // The next key leads to the replay prompt.
            const RecordedRun next = run_script(script + "key x\n");
            EXPECT_EQ(frame_row(next.reads.back(), 6), replay_row);
        } else {
            EXPECT_EQ(frame_row(verdict, 13),
                      "    TE FELICITO, ACABAS DE CONSEGUIR LA MAXIMA PUNTUACION");
            EXPECT_EQ(verdict.cursor_row, 14); // at the name prompt, no key read between
            EXPECT_EQ(frame_row(verdict, 14).rfind("   NOMBRE:", 0), 0u);
        }
    }
}

TEST(WholeGame, TimeIsChargedByWholeSeconds) {
    // From noon (43200.0 s), 1092 ticks are 59.98 s and 1093 ticks 60.03 s.
    const std::string plan = plan_game(answer_counts(0, 0));
    for (const auto& [ticks, score] : {std::pair{1092, -59.0f}, std::pair{1093, -60.0f}}) {
        const RecordedRun run = run_script(finish_at(plan, {}, noon + ticks));
        EXPECT_EQ(score_on_line(frame_row(run.reads.back(), 8)), score) << ticks;
    }
}

TEST(WholeGame, GameAcrossMidnightIsChargedItsRealDuration) {
    host::ScriptedOptions options;
    options.start_tick = clock_ticks_per_day - 100; // about 5.5 s before midnight
    const std::string plan = plan_game(answer_counts(0, 0), options);
    // 200 ticks later (10.98 s) the clock has wrapped to tick 100.
    const RecordedRun run =
        run_script(finish_at(plan, options, clock_ticks_per_day + 100), options);
    EXPECT_EQ(json_number(run.events("read").back(), "tick"), 100);
    EXPECT_EQ(score_on_line(frame_row(run.reads.back(), 8)), -10);
}

TEST(WholeGame, LongOptionsLineTakesRowsSevenAndEight) {
    std::int64_t start = noon;
    const questions::QuestionRecord* record = nullptr;
    while (!(record = questions::find_question(draw_value_at(start))) ||
           record->options_line.size() <= 80) {
        ++start;
    }
    host::ScriptedOptions options;
    options.start_tick = start;
    const RecordedRun run =
        run_script("key x\nkey " + std::string(record->correct_option) + "\n", options);
    const host::Frame& question = run.reads.at(1);
    EXPECT_EQ(question_on_screen(question), record);
    EXPECT_FALSE(frame_row(question, 8).empty());
    EXPECT_EQ(question.cursor_row, 9);
    // Answered right: six A's from octave 0 up, back to back, the first as the key is taken.
    const auto tones = run.events("tone");
    ASSERT_EQ(tones.size(), 6u);
    const char* expected[] = {
        "\"divisor\":10847,\"hz\":110.001,\"sound\":85,\"silent\":12}",
        "\"divisor\":5423,\"hz\":220.022,\"sound\":85,\"silent\":12}",
        "\"divisor\":2711,\"hz\":440.126,\"sound\":85,\"silent\":12}",
        "\"divisor\":1355,\"hz\":880.577,\"sound\":85,\"silent\":12}",
        "\"divisor\":677,\"hz\":1762.455,\"sound\":85,\"silent\":12}",
        "\"divisor\":338,\"hz\":3530.124,\"sound\":85,\"silent\":12}",
    };
    const long long first = json_number(run.events("read")[1], "qt");
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i], "{\"event\":\"tone\",\"qt\":" +
                                std::to_string(first + 97 * static_cast<long long>(i)) + "," +
                                expected[i]);
    }
    // Each one-note string is waited for until 10 ticks of it remain.
    const auto waits = run.events("sound-wait");
    ASSERT_EQ(waits.size(), 6u);
    EXPECT_EQ(json_number(waits[0], "until"), first + 87);
    EXPECT_EQ(json_number(waits[5], "until"), first + 5 * 97 + 87);
    EXPECT_EQ(json_number(waits[5], "k"), 6);
    EXPECT_EQ(screen_row(waits[0], 7), "                        BIEN, MUY BIEN");
}

} // namespace
} // namespace zv::testing
