// A bank of the player's own, played by the game's rules: the example bank played whole through
// the replay tool with --banco, its records line in its own file and none in RECORDS.TXT, its
// questions drawn by the dice rule with the odds of their draw values, a bank given at a title
// screen starting the next game, and a bank that cannot be played refused before the game starts.
#include "questions/bank_file.hpp"
#include "questions/draw_values.hpp"
#include "tests/support/forwarding_host.hpp"
#include "tests/support/game_planner.hpp"
#include "tests/support/test_files.hpp"

#include "app/run_game.hpp"
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

const questions::Bank& example_bank() {
    static const questions::Bank bank = [] {
        auto read = questions::parse_bank_file(read_file(ZV_EXAMPLE_BANK).value_or(""));
        return std::move(std::get<questions::Bank>(read));
    }();
    return bank;
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// The replay tool as a program: `arguments`, then the script in a file.
Result replay(const std::string& arguments, const std::string& script) {
    const TempFolder dir("own-bank-replay");
    std::ofstream(dir / "script.txt") << script;
    const std::string command = std::string(ZV_REPLAY_TOOL) + " " + arguments + " " +
                                (dir / "script.txt").string() + " > " + (dir / "out").string() +
                                " 2> " + (dir / "err").string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir / "out").value_or(""),
            read_file(dir / "err").value_or("")};
}

TEST(OwnBank, TheExampleBankIsPlayedWholeAndItsRecordsGoToItsOwnFile) {
    const TempFolder records("own-bank-records");
    const std::string script = plan_game(answer_counts(19, 0), {}, "", example_bank()) +
                               "key x\nkey x\ntype Ana\nkey enter\nkey x\nkey x\nkey j\nkey x\n";
    const Result r = replay(std::string("--date 12-24-1996 --records-dir ") +
                                records.path().string() + " --banco " + ZV_EXAMPLE_BANK,
                            script);
    ASSERT_EQ(r.status, 0) << r.err;
    // Every question screen shows one of the bank's records, as the original's are shown.
    int questions = 0;
    std::size_t at = 0;
    while ((at = r.out.find("{\"event\":\"read\"", at)) != std::string::npos) {
        const std::size_t end = r.out.find('\n', at);
        const std::string line = r.out.substr(at, end - at);
        at = end;
        const std::string row5 = screen_row(line, 5);
        if (row5.rfind("\xC2\xBF", 0) == 0) { // "¿" in UTF-8
            ++questions;
        }
    }
    EXPECT_EQ(questions, 19);
    const std::string name = example_bank().records_file_name();
    EXPECT_EQ(name, "RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT");
    const auto line = read_file(records / name);
    ASSERT_TRUE(line) << "no " << name;
    EXPECT_EQ(line->rfind("\"Ana\",", 0), 0u) << *line;
    EXPECT_TRUE(line->ends_with(",\"12-24-1996\"\r\n")) << *line;
    EXPECT_FALSE(fs::exists(records / "RECORDS.TXT"));
}

// The questions come with the odds of their draw values: a record's share of the turns is its
// weight (the throws of five dice that give its value) over the weights of all the bank's.
TEST(OwnBank, ItsQuestionsComeWithTheOddsOfTheirDrawValues) {
    const auto& bank = example_bank();
    std::map<int, int> throws; // draw value -> throws of five dice, out of 7776
    for (int d1 = 1; d1 <= 6; ++d1) {
        for (int d2 = 1; d2 <= 6; ++d2) {
            for (int d3 = 1; d3 <= 6; ++d3) {
                for (int d4 = 1; d4 <= 6; ++d4) {
                    for (int d5 = 1; d5 <= 6; ++d5) {
                        ++throws[d2 * d3 * d4 * d5 + (d1 >= 3 ? 1 : 0)];
                    }
                }
            }
        }
    }
    double all = 0;
    for (const auto& record : bank.records()) {
        all += throws[record.draw_value];
    }
    // Games of 19 passed questions, one after the other, each turn started after its own
    // number of clock ticks (the clock reading seeds the dice).
    std::string script;
    const int games = 150;
    unsigned pause = 1;
    for (int g = 0; g < games; ++g) {
        for (int q = 0; q < 19; ++q) {
            pause = (pause * 1103515245u + 12345u) % 2147483648u;
            script += "ticks " + std::to_string(1 + pause % 97) + "\nkey x\nkey 0\n";
        }
        script += "key x\nkey x\nkey x\nkey c\n";
    }
    const RecordedRun run = run_script(script, {}, bank);
    std::map<const questions::QuestionRecord*, int> asked;
    int turns = 0;
    for (const host::Frame& frame : run.reads) {
        if (const auto* record = question_on_screen(frame, bank)) {
            ++asked[record];
            ++turns;
        }
    }
    ASSERT_EQ(turns, games * 19);
    for (const auto& record : bank.records()) {
        const double p = throws[record.draw_value] / all;
        const double expected = p * turns;
        const double sigma = std::sqrt(turns * p * (1 - p));
        EXPECT_LE(std::abs(asked[&record] - expected), 4 * sigma + 1)
            << "draw value " << record.draw_value << ": " << asked[&record] << " of " << turns;
    }
}

// Speech hears a bank's question as it hears the game's own: the question, then its options with
// a comma after each number and a semicolon before the next, also when they take two rows.
TEST(OwnBank, SpeechReadsABanksQuestionAsTheGamesOwn) {
    const std::string long_option(50, 'o');
    const auto read = questions::parse_bank_file("título: Larga\n\n¿Cuál?\n*1. " + long_option +
                                                 "\n2. 1994\n3. Dos\n4. " + long_option + "\n");
    const auto& bank = std::get<questions::Bank>(read);
    ASSERT_GT(bank.records()[0].options_line.size(), 80u);
    host::ScriptedOptions options;
    options.say = true;
    const RecordedRun run = run_script("key x\nkey 0\nkey j\n", options, bank);
    std::vector<std::string> lines;
    for (const std::string& event : run.events("say")) {
        if (event.find("\"kind\":\"line\"") != std::string::npos) {
            lines.push_back(event.substr(event.find("\"text\":\"") + 8));
        }
    }
    const std::string heard = "1, " + long_option + ";   2, 1994;   3, Dos;   4, " + long_option;
    const auto question = std::find(lines.begin(), lines.end(), "¿Cuál?\"}");
    ASSERT_NE(question, lines.end());
    ASSERT_NE(question + 1, lines.end());
    EXPECT_EQ(*(question + 1), heard + "\"}");
}

// Gives a bank file at the first title screen read after `after` reads, as a window or a page
// does when the player drops or chooses one.
class GivingHost final : public ForwardingHost {
public:
    GivingHost(host::Host& inner, host::BankFile file, int after)
        : ForwardingHost(inner), file_(std::move(file)), after_(after) {}

    std::optional<host::KeyEvent> read_key(host::KeyReader reader) override {
        if (reader == host::KeyReader::title && reads_++ >= after_ && !given_) {
            given_ = true;
            return host::KeyEvent::of_key(host::Key::bank_given);
        }
        return ForwardingHost::read_key(reader);
    }
    std::optional<host::BankFile> take_given_bank() override {
        return std::exchange(file_, std::nullopt);
    }
    void report_refused_bank(std::string_view report) override { reports_.emplace_back(report); }

    std::vector<std::string> reports_;

private:
    std::optional<host::BankFile> file_;
    int after_;
    int reads_ = 0;
    bool given_ = false;
};

struct GivenRun {
    std::vector<host::Frame> reads;
    std::vector<std::string> reports;
    int status = 0;
};

GivenRun run_with_given_bank(const std::string& script, host::BankFile file, int after) {
    auto parsed = host::parse_script(script);
    host::ScriptedHost scripted({}, std::move(std::get<std::vector<host::ScriptItem>>(parsed)),
                                nullptr);
    GivingHost giving(scripted, std::move(file), after);
    struct Recording final : ForwardingHost {
        using ForwardingHost::ForwardingHost;
        std::optional<host::KeyEvent> read_key(host::KeyReader reader) override {
            reads.push_back(frame());
            return ForwardingHost::read_key(reader);
        }
        std::vector<host::Frame> reads;
    } recording(giving);
    console::Console console(recording);
    const app::GameEnd end = app::run_game(console, "zelvorantiquembrasol-replay", 3);
    return {recording.reads, giving.reports_, end.status};
}

TEST(OwnBank, ABankGivenAtATitleScreenStartsTheNextGameWithIt) {
    const std::string text = read_file(ZV_EXAMPLE_BANK).value_or("");
    // Three questions of the original, then the bank at the fourth title screen.
    const GivenRun run = run_with_given_bank(
        "key x\nkey 1\nkey x\nkey 1\nkey x\nkey 1\nkey x\nkey 1\nkey x\nkey 0\nkey j\n",
        {"cine.txt", text, std::nullopt}, 3);
    EXPECT_TRUE(run.reports.empty());
    ASSERT_GE(run.reads.size(), 10u);
    // Before: the original's questions; after: a new start-up (the logo and the title) and
    // the bank's.
    EXPECT_NE(question_on_screen(run.reads[1]), nullptr);
    EXPECT_NE(question_on_screen(run.reads[5]), nullptr);
    EXPECT_EQ(frame_row(run.reads[6], 2), frame_row(run.reads[0], 2)); // the title again
    int own = 0;
    for (std::size_t i = 7; i < run.reads.size(); ++i) {
        if (question_on_screen(run.reads[i], example_bank()) != nullptr) {
            ++own;
        }
        EXPECT_EQ(question_on_screen(run.reads[i]), nullptr) << "an original question after";
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(run.status, 0);
}

TEST(OwnBank, ABankThatCannotBePlayedIsRefusedAndTheGameGoesOn) {
    const GivenRun run = run_with_given_bank(
        "key x\nkey 1\nkey x\nkey 1\nkey j\n",
        {"mal.txt", "t\xC3\xADtulo: x\n\n\xC2\xBFUna?\n1. a\n", std::nullopt}, 1);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0], "mal.txt:4:5: falta la opci\xC3\xB3n 2; cada pregunta tiene cuatro.\n"
                              "mal.txt:4:5: option 2 is missing; every question has four.");
    // The title screen waits again, as it was, and the original's questions go on.
    ASSERT_EQ(run.reads.size(), 6u);
    EXPECT_EQ(run.reads[3].text, run.reads[2].text);
    EXPECT_NE(question_on_screen(run.reads[4]), nullptr);
    const GivenRun unread =
        run_with_given_bank("key j\n", {"/x", "", host::BankFileRefusal::folder}, 0);
    ASSERT_EQ(unread.reports.size(), 1u);
    EXPECT_EQ(unread.reports[0],
              "/x: es una carpeta, no un archivo.\n/x: it is a folder, not a file.");
}

TEST(OwnBank, ABankThatCannotBePlayedStopsTheReplayToolBeforeTheGame) {
    const TempFolder dir("own-bank-bad");
    std::ofstream(dir / "not-utf8.txt") << "t\xC3\xADtulo: x\n\n\xBFUna?\n";
    std::ofstream(dir / "large.txt") << std::string(questions::largest_bank_file + 1, '#');
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::string where;
        const char* english;
    };
    const Case cases[] = {
        {dir / "not-utf8.txt", ":3:1: ", "this is not UTF-8 text"},
        {dir / "large.txt", ": ", "larger than 1 MiB"},
        {dir / "fifo", ": ", "not a plain file"},
        {dir.path(), ": ", "a folder"},
        {dir / "missing.txt", ": ", "does not exist"},
    };
    for (const Case& c : cases) {
        const Result r = replay("--banco " + c.file.string(), "key j\n");
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_TRUE(r.out.empty()) << c.file;
        const std::string lead = "zelvorantiquembrasol-replay: " + c.file.string() + c.where;
        EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\n" + lead), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.english), std::string::npos) << r.err;
    }
    EXPECT_EQ(replay("--banco", "key j\n").status, 2);
}

} // namespace
} // namespace zv::testing
