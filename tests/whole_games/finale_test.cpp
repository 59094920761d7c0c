// The top-band finale: beeps, fanfare, the name prompt, the records file and the credits; and
// the replay prompt and goodbye screen after a game.
#include "tests/support/game_planner.hpp"
#include "tests/support/screen_rows.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// A whole game of 19 right answers (band 6) up to the name prompt, planned once.
const std::string& top_band_game() {
    // A function-local static, so the costly planning happens on the first call and the tests that
    // follow reuse the same script. The two closing keys bring the game from its last answer to
    // the name prompt.
    static const std::string script = plan_game(answer_counts(19, 0)) + "key x\nkey x\n";
    return script;
}

// Each test gets a new fixture and so its own records folder and a fixed date, which makes a
// records line predictable. Every run plays the whole game again from the start, and one that
// enters a name adds a line to the same RECORDS.TXT, so a test that runs more than once has to
// remove the file or allow for the earlier lines.
class FinaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        options_.records_dir = folder_.path();
        options_.date = {12, 24, 1996};
    }

    // A missing file reads as empty text, so a test that must tell the two apart has to look at
    // the folder itself.
    std::string records() const { return read_file(folder_ / "RECORDS.TXT").value_or(""); }
    RecordedRun run(const std::string& after_game) const {
        return run_script(top_band_game() + after_game, options_);
    }
    // Needs a run whose last read still shows the score line. With no reads the index wraps and
    // at() throws.
    static std::string score_text(const RecordedRun& run) {
        const std::string row = frame_row(run.reads.at(run.reads.size() - 1), 8);
        // Between the prefix and its blank, and "  PUNTOS".
        const std::size_t from = score_prefix.size() + 1;
        // The 8 is the length of "  PUNTOS". For a score of "150" the row is from + 3 + 8 long, so
        // three characters are taken.
        return row.substr(from, row.size() - from - 8);
    }

    TempFolder folder_{"finale"};
    host::ScriptedOptions options_;
};

TEST_F(FinaleTest, NamePromptShowsWhileTheFanfarePlays) {
    // Nothing follows the game, so the script runs out at the name prompt and that prompt is the
    // last read.
    const RecordedRun at_prompt = run("");
    const auto reads = at_prompt.events("read");
    ASSERT_FALSE(reads.empty());
    const std::string& prompt = reads.back();
    EXPECT_NE(prompt.find("\"reader\":\"line\""), std::string::npos);
    EXPECT_NE(prompt.find("\"cursor\":[14,18]"), std::string::npos) << prompt;
    EXPECT_EQ(screen_row(prompt, 14), "   NOMBRE:");
    // Two beeps (each with its 8-tick wait), then the fanfare in the background.
    const auto tones = at_prompt.events("tone");
    // Keeps size() - 2 from wrapping below zero.
    ASSERT_GE(tones.size(), 2u);
    EXPECT_EQ(json_number(tones[tones.size() - 2], "divisor"), 1492);
    EXPECT_EQ(json_number(tones.back(), "divisor"), 1492);
    EXPECT_EQ(json_number(tones.back(), "sound"), 144);
    EXPECT_EQ(json_number(tones.back(), "silent"), 0);
    // The fanfare's notes are queued but still to come when the prompt is shown.
    const RecordedRun after = run("type Ana\nkey enter\nkey x\nkey x\nkey j\nkey x\n");
    EXPECT_GE(after.events("tone").size(), tones.size() + 8);
}

TEST_F(FinaleTest, RecordsLineIsWrittenAndTheCreditsFollow) {
    const std::string score = score_text(run("type Ana\nkey enter\n"));
    // The run that fetched the score has already saved its line at Enter; left in place, it would
    // make the file two lines long.
    fs::remove(folder_ / "RECORDS.TXT");
    const RecordedRun done = run("type Ana\nkey enter\nkey x\nkey x\nkey n\n");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(records(), "\"Ana\"," + score + ",\"12-24-1996\"\r\n");

    // Stops one key after the name, so that the last read shows the credits.
    const RecordedRun credits = run("type Ana\nkey enter\nkey x\n");
    const host::Frame& screen = credits.reads.back();
    EXPECT_EQ(frame_row(screen, 14), "   NOMBRE:       Ana");
    EXPECT_EQ(frame_row(screen, 17), "                  Juego programado por Tolvasen");
    EXPECT_EQ(frame_row(screen, 20), "         colaborador y asesor = Vost_");
    EXPECT_EQ(frame_row(screen, 23).rfind("                   Escribenos a ", 0), 0u);
    EXPECT_LT(frame_row(screen, 23).size(), 80u);
    EXPECT_EQ(frame_row(screen, 26), "    Por haberte acabado el juego, si dejas tu e-mail..");
    EXPECT_EQ(frame_row(screen, 27),
              "        \xADte mandaremos m\xA0s juegos y programas completos gratis!");
    EXPECT_EQ(screen.pixel(0, 440), 2);
    EXPECT_EQ(screen.pixel(2, 430), 2);
}

TEST_F(FinaleTest, NameRules) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // In order: an unquoted name loses its leading blanks and ends at the comma; quotes keep the
    // comma and are dropped; an empty name is stored as such; Esc discards what was typed before
    // it; a quote inside a name stays; UTF-8 letters become single bytes, C3 A9 turning into 82.
    const Case cases[] = {
        {"type   Luis, Perez\n", "Luis"},
        {"type \"Perez, Luis\"\n", "Perez, Luis"},
        {"", ""},
        {"type Ana\nkey backspace\nkey esc\ntype Eva\n", "Eva"},
        {"type a\"b\n", "a\"b"},
        {"type Jos\xC3\xA9 Mu\xC3\xB1oz\n", "Jos\x82 Mu\xA4oz"},
    };
    for (const Case& c : cases) {
        fs::remove(folder_ / "RECORDS.TXT");
        run(std::string(c.typed) + "key enter\n");
        const std::string line = records();
        ASSERT_FALSE(line.empty()) << c.typed;
        // Cuts after the first quote that a comma follows, so neither the comma in "Perez, Luis"
        // nor the quote in a"b ends the name early. An empty name gives just the two quotes.
        EXPECT_EQ(line.substr(0, line.find("\",") + 1), "\"" + std::string(c.stored) + "\"")
            << c.typed;
    }
}

TEST_F(FinaleTest, LongNameWrapsAndMovesTheCreditsDown) {
    // The name starts at column 18, so 63 letters fill row 14 to column 80 exactly. The cursor
    // then wraps, row 15 stays empty and the credits start on row 18 instead of 17.
    const std::string name(63, 'n');
    const RecordedRun credits = run("type " + name + "\nkey enter\nkey x\n");
    const host::Frame& screen = credits.reads.back();
    EXPECT_EQ(frame_row(screen, 14), "   NOMBRE:       " + name);
    EXPECT_EQ(frame_row(screen, 15), "");
    EXPECT_EQ(frame_row(screen, 18), "                  Juego programado por Tolvasen");

    fs::remove(folder_ / "RECORDS.TXT");
    const std::string longest(300, 'x');
    run("type " + longest + "\nkey enter\n");
    // 258 is the opening quote, the 255 characters kept of the 300 typed, the closing quote and
    // the comma.
    EXPECT_EQ(records().substr(0, 258), "\"" + std::string(255, 'x') + "\",");
}

TEST_F(FinaleTest, LinesAreAppendedAtTheEndOfFileMarkOrTheEnd) {
    {
        std::ofstream(folder_ / "RECORDS.TXT", std::ios::binary)
            << "\"Old\",150,\"01-01-1995\"\r\n\x1A";
    }
    run("type Ana\nkey enter\n");
    const std::string after_mark = records();
    // The new line begins where the mark stood. The next run finds no mark and must append after
    // the last byte, leaving the earlier text unchanged.
    EXPECT_EQ(after_mark.rfind("\"Old\",150,\"01-01-1995\"\r\n\"Ana\",", 0), 0u);
    EXPECT_EQ(after_mark.find('\x1A'), std::string::npos);
    run("type Eva\nkey enter\n");
    const std::string appended = records();
    EXPECT_EQ(appended.rfind(after_mark, 0), 0u);
    EXPECT_EQ(appended.substr(after_mark.size(), 6), "\"Eva\",");
}

TEST_F(FinaleTest, SecondTopBandGameInTheSameRunAppendsASecondLine) {
    // "c" replays with a score of 0; after the fanfare the feedback routines no longer wait, so
    // the second game is quick and reaches the top band again.
    const std::string first = top_band_game() + "type Ana\nkey enter\nkey x\nkey x\nkey c\n";
    // The second game is planned on top of the first, and the result holds both, so it goes to
    // run_script directly; run() would put another game in front.
    const std::string second = plan_game(answer_counts(19, 0), options_, first) + "key x\nkey x\n";
    fs::remove(folder_ / "RECORDS.TXT"); // planning ran the first game many times
    const RecordedRun run =
        run_script(second + "type Eva\nkey enter\nkey x\nkey x\nkey J\nkey x\n", options_);
    EXPECT_EQ(run.status, 0);
    const std::string lines = records();
    EXPECT_EQ(lines.rfind("\"Ana\",", 0), 0u);
    EXPECT_NE(lines.find("\r\n\"Eva\","), std::string::npos);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

TEST_F(FinaleTest, MissingFolderStopsWithError76) {
    // Must come before run(), which passes on the options as they are at the call.
    options_.records_dir = folder_ / "missing";
    const RecordedRun failed = run("type Ana\nkey enter\nkey x\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.stderr_text, "Error 76 at pgm-ctr: 5\n");
    ASSERT_EQ(failed.events("error").size(), 1u);
    EXPECT_EQ(failed.events("error")[0],
              "{\"event\":\"error\",\"report\":\"Error 76 at pgm-ctr: 5\"}");
    const auto exit = failed.events("exit");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(json_number(exit[0], "status"), 1);
    // The fanfare played to its end before the report.
    EXPECT_EQ(failed.log.back(), exit[0]);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST(ReplayPrompt, KeysThatEndAtOnceAndTheGoodbyeScreen) {
    const std::string game = plan_game(answer_counts(0, 0)) + "key x\nkey x\nkey x\n";
    // Capital C is among the keys that end the run; only the lower-case one starts a new game.
    for (const char* key : {"C", "enter", "space", "5", "n"}) {
        const RecordedRun run = run_script(game + "key " + key + "\nkey x\n");
        EXPECT_EQ(run.status, 0) << key;
        EXPECT_EQ(frame_row(run.last, 6), replay_row);
        EXPECT_EQ(run.last.pixel(5, 5), 3);
        EXPECT_EQ(run.last.pixel(635, 470), 3);
    }
    // These keys lead to the goodbye screen, which waits for a key. A script that runs out there
    // ends with status 3 instead of 0.
    for (const char* key : {"j", "J"}) {
        const RecordedRun run = run_script(game + "key " + key + "\nkey x\n");
        EXPECT_EQ(run.status, 0) << key;
        const host::Frame& goodbye = run.reads.back();
        // The literal is split because a hex escape takes in every hex digit after it, and the A
        // would become part of \xD6.
        EXPECT_EQ(frame_row(goodbye, 5), "                       QUE TENGAS UN BUEN D\xD6"
                                         "A");
        EXPECT_EQ(goodbye.pixel(5, 100), 3);
        EXPECT_EQ(goodbye.pixel(10, 100), 2);
        EXPECT_EQ(goodbye.pixel(15, 100), 14);
        EXPECT_EQ(goodbye.pixel(20, 100), 4);
        EXPECT_EQ(goodbye.pixel(620, 440), 4);
        // Ends only after one more key.
        EXPECT_EQ(run_script(game + "key " + key + "\n").status, 3);
    }
}

TEST(ReplayPrompt, LowerCaseCStartsANewGameWithTheLogo) {
    // The 1000 ticks add about 55 seconds to the first game (1092 make a minute), far more than
    // the 5 points allowed below, so a start time carried over would show in the second score.
    const std::string game = plan_game(answer_counts(0, 0)) + "ticks 1000\nkey x\nkey x\nkey x\n";
    const RecordedRun run = run_script(game + "key c\n");
    const host::Frame& title = run.reads.back();
    EXPECT_EQ(frame_row(title, 2), title_row);
    EXPECT_EQ(title.pixel(330, 150), 1); // the logo again
    // The new game counts 19 questions again, from its own start time and a score of 0.
    const std::string second = plan_game(answer_counts(0, 0), {}, game + "key c\n");
    const RecordedRun end = run_script(second + "key x\n");
    const std::string line = frame_row(end.reads.back(), 8);
    // Without the prefix the number would be cut from the wrong place. stof skips the leading
    // blank and stops before "PUNTOS".
    ASSERT_EQ(line.rfind(score_prefix, 0), 0u);
    const float score = std::stof(line.substr(score_prefix.size()));
    EXPECT_GT(score, -5); // charged only its own few seconds, not the first game's
    EXPECT_LE(score, 0);
}

} // namespace
} // namespace zv::testing
