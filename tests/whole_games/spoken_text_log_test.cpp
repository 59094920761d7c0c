// The text handed on for speech, as the replay tool logs it with --say: every line said equals
// the rows printed on the screen, in order, for whole games; without --say the log is unchanged.
#include "console/console.hpp"
#include "console/spoken_text.hpp"
#include "host/cp850.hpp"
#include "host/scripted/scripted_host.hpp"
#include "tests/support/forwarding_host.hpp"
#include "tests/support/game_planner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

struct Said {
    std::string kind;
    std::string text;   // UTF-8
    bool stops = false; // a clear's "stops"
};

// The value of the JSON string field `name` of a log line, unescaped.
std::string json_string(const std::string& line, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":\"";
    std::size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << line;
        return {};
    }
    std::string text;
    for (at += key.size(); line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            text += line[at];
        } else if (line[++at] == 'u') {
            host::append_utf8(
                text, static_cast<char32_t>(std::stoul(line.substr(at + 1, 4), nullptr, 16)));
            at += 4;
        } else {
            text += line[at];
        }
    }
    return text;
}

// A printed text as it is said: UTF-8, trailing blanks trimmed, numbered options punctuated.
std::string as_said(std::string_view cp850) {
    return host::cp850_to_utf8(
        console::spoken_form(cp850.substr(0, cp850.find_last_not_of(' ') + 1)));
}

bool is_event(const std::string& line, std::string_view event) {
    return line.rfind("{\"event\":\"" + std::string(event) + "\"", 0) == 0;
}

// The say events of one kind ("echo") or of every other kind.
std::vector<Said> said(const RecordedRun& run, bool echoes = false) {
    std::vector<Said> all;
    for (const std::string& line : run.events("say")) {
        Said one{json_string(line, "kind"), json_string(line, "text"),
                 line.find("\"stops\":true") != std::string::npos};
        if ((one.kind == "echo") == echoes) {
            all.push_back(one);
        }
    }
    return all;
}

// The say events but the echoes and the cues: what was printed.
std::vector<Said> said_printed(const RecordedRun& run) {
    std::vector<Said> printed;
    for (const Said& one : said(run)) {
        if (one.kind != "cue") {
            printed.push_back(one);
        }
    }
    return printed;
}

// Runs of blanks as one blank, none at the ends.
std::string collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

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
    return collapsed(text);
}

// At every key read and every wait for sound, the lines said since the last clear are the rows
// above the cursor (with the punctuation added to numbered options), and the text left of the
// cursor on its row is the last prompt said; the screen to be read again is what was said.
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
            EXPECT_EQ(text.empty(), kind == "clear") << line;
            if (kind == "echo" || kind == "cue") {
                continue; // the name being typed, said as it is typed; words never printed
            }
            if (kind == "clear") {
                lines.clear();
                prompt.reset();
            } else if (kind == "line") {
                lines += text + " ";
                prompt.reset();
            } else {
                EXPECT_EQ(kind, "prompt");
                prompt = collapsed(text);
            }
        } else if (read || is_event(line, "sound-wait")) {
            const host::Frame& frame = read ? run.reads.at(reads++) : run.sound_waits.at(waits++);
            const bool line_read = read && line.find("\"reader\":\"line\"") != std::string::npos;
            if (line_read && in_line_read) {
                continue; // the echo of the name being typed is said when the line ends
            }
            in_line_read = line_read;
            EXPECT_EQ(collapsed(lines), collapsed(console::spoken_form(rows_above_cursor(frame))))
                << line;
            const std::string left =
                collapsed(row_cells(frame, frame.cursor_row, frame.cursor_column - 1));
            if (!left.empty()) {
                EXPECT_EQ(prompt, left) << line;
            }
        }
    }
    EXPECT_EQ(reads, run.reads.size());
}

host::ScriptedOptions saying(const fs::path& records_dir = fs::temp_directory_path()) {
    host::ScriptedOptions options;
    options.say = true;
    options.records_dir = records_dir;
    return options;
}

class SpokenTextLog : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("zv-speech-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A game of 19 right answers up to the name prompt.
    static const std::string& top_band_game() {
        static const std::string script = plan_game(answer_counts(19, 0)) + "key x\nkey x\n";
        return script;
    }

    fs::path folder_;
};

TEST_F(SpokenTextLog, TopBandGameIsSaidAsPrinted) {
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
    for (const host::Frame& frame : run.reads) {
        if (frame_row(frame, 8).rfind("  HAS LOGRADO :", 0) == 0) {
            score_line = host::cp850_to_utf8(frame_row(frame, 8));
        }
    }
    const std::vector<Said> expected = {
        {"line", score_line},
        {"cue", "Pulsa una tecla"},
        {"line", "   TU SABES MUCHO MAS DE CINE QUE YO"},
        {"line", "    TE FELICITO, ACABAS DE CONSEGUIR LA MAXIMA PUNTUACION"},
        {"prompt", "   NOMBRE:"},
        {"line", "   NOMBRE:       Ana"},
        {"cue", "Pulsa una tecla"},
        {"line", "                  Juego programado por Tolvasen"},
        {"line", "         colaborador y asesor = Vost_"},
        {"line", "                   Escribenos a zelvorantiquembrasol@example.com"},
        {"line", "    Por haberte acabado el juego, si dejas tu e-mail.."},
        {"line", "        ¡te mandaremos más juegos y programas completos gratis!"},
        {"cue", "Pulsa una tecla"},
        {"clear", ""},
        {"line", "                      SI DESEAS VOLVER A JUGAR PULSA c"},
        {"clear", ""},
        {"line", "                       QUE TENGAS UN BUEN DÍA"},
        {"cue", "Pulsa una tecla"},
    };
    ASSERT_EQ(all.size() - at, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all[at + i].kind, expected[i].kind) << i;
        EXPECT_EQ(all[at + i].text, expected[i].text) << i;
        // Both clears come straight after the player's key; a cue lets what is said go on.
        EXPECT_EQ(all[at + i].stops, expected[i].kind == "clear") << i;
    }
    const std::vector<Said> echoes = said(run, true);
    ASSERT_EQ(echoes.size(), 3u);
    EXPECT_EQ(echoes[0].text + echoes[1].text + echoes[2].text, "Ana");
}

TEST_F(SpokenTextLog, QuestionOptionsAndVerdictsAreSaidInOrder) {
    // Three right, three wrong, then other keys; a lower band, a new game with a question not
    // answered, and "j" on its title screen.
    const std::string game = plan_game(answer_counts(3, 3), saying(folder_));
    const RecordedRun run =
        run_script(game + "key x\nkey x\nkey c\nkey x\nkey 7\nkey j\n", saying(folder_));
    ASSERT_EQ(run.status, 0);
    expect_said_as_printed(run);

    const std::vector<Said> all = said_printed(run);
    const host::Frame& first_question = run.reads.at(1);
    const questions::QuestionRecord* record = question_on_screen(first_question);
    ASSERT_NE(record, nullptr);
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0].text, host::cp850_to_utf8(frame_row(run.reads.at(0), 2)));
    EXPECT_EQ(all[1].kind, "clear");
    EXPECT_EQ(all[2].text, as_said(record->question_line));
    EXPECT_EQ(all[3].text, as_said(record->options_line));
    EXPECT_EQ(all[4].kind, "clear");
    EXPECT_EQ(all[5].text, "                        BIEN, MUY BIEN");
    int right = 0;
    int wrong = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool verdict = all[i].text == "                        BIEN, MUY BIEN" ||
                             all[i].text == "                        MAL, MUY MAL";
        right += all[i].text == "                        BIEN, MUY BIEN";
        wrong += all[i].text == "                        MAL, MUY MAL";
        if (verdict) {
            // The answer's key clears the question and stops it; the game clears the verdict by
            // itself after its tune and lets it be heard to its end.
            ASSERT_GE(i, 1u);
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i - 1].kind, "clear");
            EXPECT_TRUE(all[i - 1].stops) << i;
            EXPECT_EQ(all[i + 1].kind, "clear");
            EXPECT_FALSE(all[i + 1].stops) << i;
        }
    }
    EXPECT_EQ(right, 3);
    EXPECT_EQ(wrong, 3);
}

TEST_F(SpokenTextLog, OptionsLineOverTwoRowsIsOneLine) {
    for (std::int64_t start = 786520; start < 786520 + 5000; ++start) {
        host::ScriptedOptions options = saying(folder_);
        options.start_tick = start;
        const RecordedRun run = run_script("key x\n", options);
        if (run.reads.size() < 2 || frame_row(run.reads[1], 8).empty()) {
            continue;
        }
        const questions::QuestionRecord* record = question_on_screen(run.reads[1]);
        ASSERT_NE(record, nullptr);
        const std::vector<Said> all = said_printed(run);
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[3].text, as_said(record->options_line));
        expect_said_as_printed(run);
        return;
    }
    FAIL() << "no long options line drawn";
}

TEST_F(SpokenTextLog, NameLineIsSaidAsItEnds) {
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
        std::vector<std::string> echoes; // each character typed, and each erase in words
    };
    const Case cases[] = {
        {"type Ana\nkey backspace\nkey esc\ntype Eva\n",
         "Eva",
         {"A", "n", "a", "borrada la a", "borrado el nombre", "E", "v", "a"}},
        {"type Jos\xC3\xA9\nkey left\nkey backspace\n",
         "Jo",
         {"J", "o", "s", "é", "borrada la é", "borrada la s"}},
        {"type 7 .\nkey backspace\nkey backspace\nkey backspace\n",
         "",
         {"7", " ", ".", "borrado el signo .", "borrado el espacio", "borrado el 7"}},
        {"key esc\nkey backspace\n", "", {}},
        {"type " + std::string(63, 'n') + "\n", std::string(63, 'n'),
         std::vector<std::string>(63, "n")},
        // Four rows of name: the credits scroll the screen and are each said once all the same;
        // what the editor refuses past 255 characters is not said.
        {"type " + std::string(300, 'x') + "\n", std::string(255, 'x'),
         std::vector<std::string>(255, "x")},
    };
    for (const Case& c : cases) {
        fs::remove(folder_ / "RECORDS.TXT");
        const RecordedRun run =
            run_script(top_band_game() + c.typed + "key enter\nkey x\n", saying(folder_));
        const std::vector<Said> all = said_printed(run);
        // The echoes and the cues of the erases, which stop what is being said, in order.
        std::vector<std::string> echoes;
        bool in_name = false;
        for (const std::string& line : run.events("say")) {
            const std::string kind = json_string(line, "kind");
            in_name = in_name || (kind == "prompt" && json_string(line, "text") == "   NOMBRE:");
            if (in_name && (kind == "echo" ||
                            (kind == "cue" && line.find("\"stops\":true") != std::string::npos))) {
                echoes.push_back(json_string(line, "text"));
            }
        }
        EXPECT_EQ(echoes, c.echoes) << c.typed;
        ASSERT_GE(all.size(), 7u);
        const std::size_t at = all.size() - 7;
        EXPECT_EQ(all[at].kind, "prompt");
        EXPECT_EQ(all[at].text, "   NOMBRE:");
        EXPECT_EQ(all[at + 1].kind, "line");
        EXPECT_EQ(all[at + 1].text,
                  c.name_line.empty() ? "   NOMBRE:" : "   NOMBRE:       " + c.name_line);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(all[at + 2 + i].text, credits[i]) << c.typed;
        }
        if (c.name_line.size() < 200) {
            expect_said_as_printed(run);
        }
    }
}

TEST_F(SpokenTextLog, WithoutSayTheLogIsUnchanged) {
    const std::string script =
        top_band_game() + "type Ana\nkey enter\nkey x\nkey x\nkey c\nkey x\nkey 2\nkey j\n";
    host::ScriptedOptions quiet;
    quiet.records_dir = folder_;
    const RecordedRun without = run_script(script, quiet);
    const RecordedRun with = run_script(script, saying(folder_));
    EXPECT_TRUE(without.events("say").empty());
    EXPECT_GT(with.events("say").size(), 100u);
    std::vector<std::string> less_say;
    for (const std::string& line : with.log) {
        if (!is_event(line, "say")) {
            less_say.push_back(line);
        }
    }
    EXPECT_EQ(less_say, without.log);
    ASSERT_EQ(with.reads.size(), without.reads.size());
    for (std::size_t i = 0; i < with.reads.size(); ++i) {
        EXPECT_TRUE(with.reads[i].pixels == without.reads[i].pixels) << i;
    }
}

TEST(SpokenForm, NumberedOptionsGetPunctuationAndNothingElseChanges) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1.Tom Cruise  2.Kurt Russell  3.Mel Gibson  4.Nick Nolte",
         "1, Tom Cruise;  2, Kurt Russell;  3, Mel Gibson;  4, Nick Nolte"},
        {" 1. Robert Duvall   2. Al Pacino", " 1, Robert Duvall;   2, Al Pacino"},
        {"1.En 1965  2.En 1958  3.En 1971  4.En 1977",
         "1, En 1965;  2, En 1958;  3, En 1971;  4, En 1977"},
        {"1.F. Trueba   2.J.L. Garci", "1, F. Trueba;   2, J.L. Garci"},
        // Not a list of options: one number only, numbers out of order, decimals, initials.
        {"   NOMBRE:       1.Ana", "   NOMBRE:       1.Ana"},
        {"2.Uno 1.Dos", "2.Uno 1.Dos"},
        {"1.5 y 2.5 puntos", "1.5 y 2.5 puntos"},
        {"Alan J. Pakula", "Alan J. Pakula"},
        {"                        BIEN, MUY BIEN", "                        BIEN, MUY BIEN"},
        {"", ""},
    };
    for (const auto& [printed, spoken] : cases) {
        EXPECT_EQ(console::spoken_form(printed), spoken) << printed;
    }
}

// Notes the screen's text handed on with every speech event.
class ScreenWatchingHost final : public ForwardingHost {
public:
    using ForwardingHost::ForwardingHost;
    void say(const host::Speech& speech) override {
        screens.emplace_back(speech.screen);
        said.emplace_back(speech.text);
        printed.emplace_back(speech.printed);
        ForwardingHost::say(speech);
    }
    std::vector<std::string> screens;
    std::vector<std::string> said;
    std::vector<std::string> printed;
};

// Beside the text for the ear, the text as printed, in UTF-8, for a host that shows it again.
TEST(SpokenScreen, EachLineComesAlsoAsPrinted) {
    auto script = std::get<std::vector<host::ScriptItem>>(host::parse_script("key x\n"));
    host::ScriptedHost scripted({}, script, nullptr);
    ScreenWatchingHost watching(scripted);
    console::Console console(watching);
    console.print_line("1.Uno  2.Dos 3.Tres");
    console.print_line("Se\xA4or 1.5");
    console.print("PULSA: ");
    (void)console.read_key();
    const std::vector<std::string> said = {"1, Uno;  2, Dos; 3, Tres", "Se\xC3\xB1or 1.5",
                                           "PULSA:"};
    const std::vector<std::string> printed = {"1.Uno  2.Dos 3.Tres", "Se\xC3\xB1or 1.5", "PULSA:"};
    EXPECT_EQ(watching.said, said);
    EXPECT_EQ(watching.printed, printed);
}

TEST(SpokenScreen, SwitchingOnReadsTheLinesSinceTheClearAndTheUnendedPromptOnce) {
    auto script =
        std::get<std::vector<host::ScriptItem>>(host::parse_script("type Al\nkey enter\n"));
    host::ScriptedHost scripted({}, script, nullptr);
    ScreenWatchingHost watching(scripted);
    console::Console console(watching);
    console.print_line("antes");
    console.clear();
    console.print_line("1.Uno  2.Dos");
    console.print("NOMBRE: ");
    (void)console.read_line("");
    console.print_line("fin");
    const std::vector<std::string> expected = {
        "antes",
        "",                           // the clear
        "1, Uno;  2, Dos",            // the options line
        "1, Uno;  2, Dos\nNOMBRE:",   // the prompt, while it is unended
        "1, Uno;  2, Dos\nNOMBRE: A", // each typed character
        "1, Uno;  2, Dos\nNOMBRE: Al",
        "1, Uno;  2, Dos\nNOMBRE: Al", // the ended line holds the prompt: not twice
        "1, Uno;  2, Dos\nNOMBRE: Al\nfin",
    };
    EXPECT_EQ(watching.screens, expected);
}

} // namespace
} // namespace zv::testing
