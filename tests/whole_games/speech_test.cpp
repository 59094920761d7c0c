// The text handed on for speech, as the replay tool logs it with --say: every line said equals
// the rows printed on the screen, in order, for whole games; without --say the log is unchanged.
#include "host/cp850.hpp"
#include "tests/support/game_planner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// One "say" event of the log. The kinds the tests accept are "line", "prompt" and "clear", and a
// clear carries no text.
struct Said {
    std::string kind;
    std::string text; // UTF-8
};

// The value of the JSON string field `name` of a log line, unescaped.
std::string json_string(const std::string& line, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":\"";
    std::size_t at = line.find(key);
    if (at == std::string::npos) {
        // A missing field fails the test but does not stop it; the caller goes on with an empty
        // string.
        ADD_FAILURE() << "no " << name << " in " << line;
        return {};
    }
    std::string text;
    // The value ends at the first quote that is not escaped, since escaped quotes are consumed
    // inside the loop body. The log line must hold that closing quote.
    for (at += key.size(); line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            text += line[at];
        } else if (line[++at] == 'u') {
            host::append_utf8(
                text, static_cast<char32_t>(std::stoul(line.substr(at + 1, 4), nullptr, 16)));
            // Leaves `at` on the last hex digit; the loop's own increment then steps past it.
            at += 4;
        } else {
            // The character after the backslash stands for itself, as in an escaped quote or
            // backslash.
            text += line[at];
        }
    }
    return text;
}

// A printed text as it is said: UTF-8, trailing blanks trimmed.
std::string as_said(std::string_view cp850) {
    // For an empty or all-blank text the search returns npos, and npos + 1 wraps to 0, so the
    // result is empty.
    return host::cp850_to_utf8(cp850.substr(0, cp850.find_last_not_of(' ') + 1));
}

bool is_event(const std::string& line, std::string_view event) {
    // Matches only at the start of the line, so "event" must be the first field. The closing quote
    // is part of the match: "sound" does not match a "sound-wait" event.
    return line.rfind("{\"event\":\"" + std::string(event) + "\"", 0) == 0;
}

std::vector<Said> said(const RecordedRun& run) {
    std::vector<Said> all;
    for (const std::string& line : run.events("say")) {
        all.push_back({json_string(line, "kind"), json_string(line, "text")});
    }
    return all;
}

// Runs of blanks as one blank, none at the ends.
std::string collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A blank is kept only after a non-blank, so "  A  B " becomes "A B ". At most one blank
        // can be left at the end, which is why a single pop_back is enough.
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Columns count from 1 and last_column is included; 0 gives an empty text. The cells are gathered
// as CP850 bytes and converted together, so last_column counts screen cells and not UTF-8 bytes.
std::string row_cells(const host::Frame& frame, int row, int last_column) {
    std::string cells;
    for (int c = 1; c <= last_column; ++c) {
        cells += static_cast<char>(frame.cell(row, c));
    }
    return host::cp850_to_utf8(cells);
}

// The rows above the cursor as one text: a row whose last cell is printed runs on into the next.
std::string rows_above_cursor(const host::Frame& frame) {
    std::string text;
    for (int r = 1; r < frame.cursor_row; ++r) {
        text += row_cells(frame, r, host::Frame::columns);
        if (frame.cell(r, host::Frame::columns) == ' ') {
            text += ' ';
        }
    }
    // Collapsing makes empty rows and margins vanish, so the comparison is about words and their
    // order, not their position.
    return collapsed(text);
}

// At every key read and every wait for sound, the lines said since the last clear are the rows
// above the cursor, and the text left of the cursor on its row is the last prompt said.
void expect_said_as_printed(const RecordedRun& run) {
    std::string lines;
    std::optional<std::string> prompt;
    std::size_t reads = 0;
    std::size_t waits = 0;
    bool in_line_read = false;
    for (const std::string& line : run.log) {
        const bool read = is_event(line, "read");
        if (is_event(line, "say")) {
            const std::string kind = json_string(line, "kind");
            const std::string text = json_string(line, "text");
            // Checked both ways: a clear has no text, and a line or prompt has some.
            EXPECT_EQ(text.empty(), kind == "clear") << line;
            if (kind == "clear") {
                lines.clear();
                prompt.reset();
            } else if (kind == "line") {
                lines += text + " ";
                // A finished line replaces the prompt it grew from: after the prompt "   NOMBRE:"
                // comes the whole line "   NOMBRE:       Ana".
                prompt.reset();
            } else {
                EXPECT_EQ(kind, "prompt");
                prompt = collapsed(text);
            }
        } else if (read || is_event(line, "sound-wait")) {
            // The nth read event belongs to the nth frame in run.reads, and likewise for sound
            // waits. The counter must advance before the skip below, or later events would be
            // compared with the wrong frames.
            const host::Frame& frame = read ? run.reads.at(reads++) : run.sound_waits.at(waits++);
            const bool line_read = read && line.find("\"reader\":\"line\"") != std::string::npos;
            // The first of several line reads in a row is still checked, as only the prompt is
            // expected there. The skip lasts until a read of another kind or a sound wait.
            if (line_read && in_line_read) {
                continue; // the echo of the name being typed is said when the line ends
            }
            in_line_read = line_read;
            EXPECT_EQ(collapsed(lines), rows_above_cursor(frame)) << line;
            const std::string left =
                collapsed(row_cells(frame, frame.cursor_row, frame.cursor_column - 1));
            // With the cursor in column 1 nothing stands to its left and no prompt is demanded.
            // Otherwise an unset prompt compares unequal, so text on the cursor row that was never
            // said fails.
            if (!left.empty()) {
                EXPECT_EQ(prompt, left) << line;
            }
        }
    }
    // Catches recorded frames that had no read event in the log and so were never compared.
    EXPECT_EQ(reads, run.reads.size());
}

host::ScriptedOptions saying(const fs::path& records_dir = fs::temp_directory_path()) {
    host::ScriptedOptions options;
    options.say = true;
    options.records_dir = records_dir;
    return options;
}

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the records of tests running side by side apart.
        folder_ = fs::temp_directory_path() /
                  ("zv-speech-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A game of 19 right answers up to the name prompt.
    static const std::string& top_band_game() {
        // Planned once, on first use, and then shared. The first added key is the twentieth title
        // key, which brings the score; the second leads to the verdict and the name prompt.
        // Nineteen right answers give 190 points less the seconds played, well above the 140 where
        // the top band begins.
        static const std::string script = plan_game(answer_counts(19, 0)) + "key x\nkey x\n";
        return script;
    }

    fs::path folder_;
};

TEST_F(SpeechTest, TopBandGameIsSaidAsPrinted) {
    const RecordedRun run = run_script(
        top_band_game() + "type Ana\nkey enter\nkey x\nkey x\nkey j\nkey x\n", saying(folder_));
    ASSERT_EQ(run.status, 0);
    expect_said_as_printed(run);

    // The end of the game, word for word, from the score line on.
    const std::vector<Said> all = said(run);
    std::size_t at = 0;
    while (at < all.size() && all[at].text.rfind("  HAS LOGRADO :", 0) != 0) {
        ++at;
    }
    ASSERT_LT(at, all.size());
    std::string score_line;
    // The score depends on the time played, so the expected line is taken from the screen. Row 8
    // can also hold the end of a long options line, hence the test of the prefix.
    for (const host::Frame& frame : run.reads) {
        if (frame_row(frame, 8).rfind("  HAS LOGRADO :", 0) == 0) {
            score_line = host::cp850_to_utf8(frame_row(frame, 8));
        }
    }
    const std::vector<Said> expected = {
        {"line", score_line},
        {"line", "   TU SABES MUCHO MAS DE CINE QUE YO"},
        {"line", "    TE FELICITO, ACABAS DE CONSEGUIR LA MAXIMA PUNTUACION"},
        {"prompt", "   NOMBRE:"},
        {"line", "   NOMBRE:       Ana"},
        {"line", "                  Juego programado por Tolvasen"},
        {"line", "         colaborador y asesor = Vost_"},
        {"line", "                   Escribenos a zelvorantiquembrasol@example.com"},
        {"line", "    Por haberte acabado el juego, si dejas tu e-mail.."},
        {"line", "        ¡te mandaremos más juegos y programas completos gratis!"},
        {"clear", ""},
        {"line", "                      SI DESEAS VOLVER A JUGAR PULSA c"},
        {"clear", ""},
        {"line", "                       QUE TENGAS UN BUEN DÍA"},
    };
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(all.size() - at, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all[at + i].kind, expected[i].kind) << i;
        EXPECT_EQ(all[at + i].text, expected[i].text) << i;
    }
}

TEST_F(SpeechTest, QuestionOptionsAndVerdictsAreSaidInOrder) {
    // Three right, three wrong, then other keys; a lower band, a new game with a question not
    // answered, and "j" on its title screen.
    const std::string game = plan_game(answer_counts(3, 3), saying(folder_));
    const RecordedRun run =
        run_script(game + "key x\nkey x\nkey c\nkey x\nkey 7\nkey j\n", saying(folder_));
    ASSERT_EQ(run.status, 0);
    expect_said_as_printed(run);

    const std::vector<Said> all = said(run);
    const host::Frame& first_question = run.reads.at(1);
    const questions::QuestionRecord* record = question_on_screen(first_question);
    ASSERT_NE(record, nullptr);
    ASSERT_GE(all.size(), 6u);
    // The opening order is title, clear, question, options, clear, verdict.
    EXPECT_EQ(all[0].text, host::cp850_to_utf8(frame_row(run.reads.at(0), 2)));
    EXPECT_EQ(all[1].kind, "clear");
    EXPECT_EQ(all[2].text, as_said(record->question_line));
    EXPECT_EQ(all[3].text, as_said(record->options_line));
    EXPECT_EQ(all[4].kind, "clear");
    EXPECT_EQ(all[5].text, "                        BIEN, MUY BIEN");
    // Questions passed with other keys must add neither verdict, so the totals equal the answers
    // planned.
    int right = 0;
    int wrong = 0;
    for (const Said& s : all) {
        right += s.text == "                        BIEN, MUY BIEN";
        wrong += s.text == "                        MAL, MUY MAL";
    }
    EXPECT_EQ(right, 3);
    EXPECT_EQ(wrong, 3);
}

TEST_F(SpeechTest, OptionsLineOverTwoRowsIsOneLine) {
    // The start tick decides the question drawn, so ticks are tried until one gives an options
    // line that reaches row 8. The first such question is enough.
    for (std::int64_t start = 786520; start < 786520 + 5000; ++start) {
        host::ScriptedOptions options = saying(folder_);
        options.start_tick = start;
        const RecordedRun run = run_script("key x\n", options);
        if (run.reads.size() < 2 || frame_row(run.reads[1], 8).empty()) {
            continue;
        }
        const questions::QuestionRecord* record = question_on_screen(run.reads[1]);
        ASSERT_NE(record, nullptr);
        const std::vector<Said> all = said(run);
        // Title, clear, question and options: a fifth event would mean the wrapped line was said
        // in two parts.
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[3].text, as_said(record->options_line));
        expect_said_as_printed(run);
        return;
    }
    FAIL() << "no long options line drawn";
}

TEST_F(SpeechTest, NameLineIsSaidAsItEnds) {
    const std::string credits[] = {
        "                  Juego programado por Tolvasen",
        "         colaborador y asesor = Vost_",
        "                   Escribenos a zelvorantiquembrasol@example.com",
        "    Por haberte acabado el juego, si dejas tu e-mail..",
        "        ¡te mandaremos más juegos y programas completos gratis!",
    };
    struct Case {
        std::string typed;
        std::string name_line;
    };
    // The name starts after 17 cells, so 63 letters fill the 80-column row exactly. Of 300 letters
    // typed, 255 are kept.
    const Case cases[] = {
        {"type Ana\nkey backspace\nkey esc\ntype Eva\n", "Eva"},
        {"type Jos\xC3\xA9\n", "José"},
        {"", ""},
        {"type " + std::string(63, 'n') + "\n", std::string(63, 'n')},
        // Four rows of name: the credits scroll the screen and are each said once all the same.
        {"type " + std::string(300, 'x') + "\n", std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        // Each case starts without the records the previous one left; removing an absent file is
        // no error.
        fs::remove(folder_ / "RECORDS.TXT");
        const RecordedRun run =
            run_script(top_band_game() + c.typed + "key enter\nkey x\n", saying(folder_));
        const std::vector<Said> all = said(run);
        ASSERT_GE(all.size(), 7u);
        // The last seven events are the prompt, the finished name line and the five credits.
        const std::size_t at = all.size() - 7;
        EXPECT_EQ(all[at].kind, "prompt");
        EXPECT_EQ(all[at].text, "   NOMBRE:");
        EXPECT_EQ(all[at + 1].kind, "line");
        EXPECT_EQ(all[at + 1].text,
                  c.name_line.empty() ? "   NOMBRE:" : "   NOMBRE:       " + c.name_line);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(all[at + 2 + i].text, credits[i]) << c.typed;
        }
        // After scrolling, the screen no longer holds every line said since the last clear, so the
        // longest name cannot be compared with the rows.
        if (c.name_line.size() < 200) {
            expect_said_as_printed(run);
        }
    }
}

TEST_F(SpeechTest, WithoutSayTheLogIsUnchanged) {
    const std::string script =
        top_band_game() + "type Ana\nkey enter\nkey x\nkey x\nkey c\nkey x\nkey 2\nkey j\n";
    host::ScriptedOptions quiet;
    quiet.records_dir = folder_;
    const RecordedRun without = run_script(script, quiet);
    const RecordedRun with = run_script(script, saying(folder_));
    EXPECT_TRUE(without.events("say").empty());
    // Shows that speech was really logged, so the comparison below is not between two silent runs.
    EXPECT_GT(with.events("say").size(), 100u);
    std::vector<std::string> less_say;
    for (const std::string& line : with.log) {
        if (!is_event(line, "say")) {
            less_say.push_back(line);
        }
    }
    // The remaining lines must match in full, ticks included, so speech may not shift the game's
    // timing.
    EXPECT_EQ(less_say, without.log);
    ASSERT_EQ(with.reads.size(), without.reads.size());
    for (std::size_t i = 0; i < with.reads.size(); ++i) {
        // Compared inside EXPECT_TRUE so that a failure prints the read's index and not two whole
        // screens of pixels.
        EXPECT_TRUE(with.reads[i].pixels == without.reads[i].pixels) << i;
    }
}

} // namespace
} // namespace zv::testing
