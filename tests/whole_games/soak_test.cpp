// The soak: many whole games with seeded random keys through the scripted host. A player follows
// the game screen by screen, picks each key (title keys, answers, other keys, names typed with
// erasing and stray keys, replay choices) and checks at every key read that the screen is the one
// the rules lead to, the score moved only as they allow, the turns stay within 0 to 20, the cursor
// and the text stay on the grid, every game reaches the replay prompt or the exit, and every
// top-band game leaves its line in the records file.
//
// ZV_SOAK_GAMES sets the number of games (default 200), ZV_SOAK_SEED the seed. With 1000 games or
// more, the memory at the end of the last game must be within 5 % of that at the end of the 100th:
// the resident memory (VmRSS), or under AddressSanitizer, whose own bookkeeping grows the resident
// memory for a long time (freed blocks held back, allocation stacks), the live heap. The full soak:
//   ZV_SOAK_GAMES=10000 build/sanitize/tests/soak_test
#include "console/clock.hpp"
#include "console/host_closed.hpp"
#include "game/game.hpp"
#include "tests/support/forwarding_host.hpp"
#include "tests/support/game_planner.hpp"
#include "tests/support/screen_rows.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using host::Frame;
using host::Key;
using host::KeyEvent;

constexpr int right_figure_first_divisor = 10847; // A of octave 0
constexpr int wrong_figure_first_divisor = 16070; // D of octave 0
constexpr int longest_typed_name = 330;
// Key reads of a game without its name: 20 title screens, 19 questions, the score line, the band
// message or two finale keys, the replay prompt and the goodbye screen.
constexpr int most_reads_without_name = 44;
// Every run gets a script of the same length (so that memory measured in different runs is
// comparable): enough for its games and a few long names.
constexpr int most_games_in_a_run = 60;
constexpr int reads_for_names = 3000;
constexpr int script_reads = most_games_in_a_run * most_reads_without_name + reads_for_names;

const std::string goodbye_row = "                       QUE TENGAS UN BUEN D\xD6"
                                "A";
const std::string credits_text = "Juego programado por Tolvasen";

long env_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

#if defined(__SANITIZE_ADDRESS__)
#define ZV_SOAK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_SOAK_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ZV_SOAK_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif

// The bytes the program holds on the heap (AddressSanitizer's count; -1 without it).
long live_heap_bytes() {
#ifdef ZV_SOAK_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The name a typed line stores: leading blanks, tabs and line feeds skipped; text in double
// quotes up to the next quote (or the end); otherwise up to the first comma.
std::string name_field(std::string line) {
    const std::size_t start = line.find_first_not_of(" \t\n");
    line.erase(0, start == std::string::npos ? line.size() : start);
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return line.substr(0, line.find(','));
}

struct Figures {
    long games = 0;
    long runs = 0;
    long key_reads = 0;
    long top_band_games = 0;
    long title_exits = 0;
    long goodbyes = 0;
    long failures = 0;
    long games_wanted = 0;
    // At the end of the 100th game and of the last.
    long resident_after_100 = -1;
    long resident_at_end = -1;
    long heap_after_100 = -1;
    long heap_at_end = -1;
};

// What the player expects the next key read to be.
enum class Expect {
    title,
    question,
    score_line,
    band_message,
    name_prompt,
    finale_key,
    credits,
    replay_prompt,
    goodbye,
    exit,
};

// Plays one run (one program start) of `games_wanted` games and checks every read.
class Player {
public:
    Player(std::mt19937_64& random, int games_wanted, const host::ScriptedOptions& options,
           Figures& figures)
        : random_(random), games_wanted_(games_wanted), options_(options), figures_(figures) {
        new_game();
    }

    // The key for the read whose screen is `frame`, at time `now`; nullopt stops the run.
    std::optional<KeyEvent> key_for(host::KeyReader reader, const Frame& frame, QueueTicks now) {
        ++figures_.key_reads;
        ++reads_;
        check_grid(frame);
        if (broken_) {
            return std::nullopt;
        }
        const bool line_read = reader == host::KeyReader::line;
        if (line_read != (expect_ == Expect::name_prompt)) {
            fail(line_read ? "a line read where a key was expected" : "a key read in the name");
            return std::nullopt;
        }
        switch (expect_) {
        case Expect::title:
            return on_title(frame, now);
        case Expect::question:
            return on_question(frame);
        case Expect::score_line:
            return on_score_line(frame, now);
        case Expect::band_message:
            expect(frame_row(frame, 11).size() > 3 && frame.cursor_row == 12, "band message");
            expect_ = Expect::replay_prompt;
            return any_key();
        case Expect::name_prompt:
            return on_name_key(frame);
        case Expect::finale_key:
            check_records_line();
            expect_ = Expect::credits;
            return any_key();
        case Expect::credits:
            expect(screen_has(frame, credits_text), "credits screen");
            expect_ = Expect::replay_prompt;
            return any_key();
        case Expect::replay_prompt:
            return on_replay_prompt(frame);
        case Expect::goodbye:
            expect(frame_row(frame, 5) == goodbye_row, "goodbye screen");
            ++figures_.goodbyes;
            expect_ = Expect::exit;
            return any_key();
        case Expect::exit:
            fail("a key read after the program should have ended");
            return std::nullopt;
        }
        return std::nullopt;
    }

    void tone(int divisor) {
        rights_heard_ += divisor == right_figure_first_divisor;
        wrongs_heard_ += divisor == wrong_figure_first_divisor;
    }

    // run_game returned `status` (or the host stopped it: nullopt).
    void ended(std::optional<int> status) {
        if (broken_) {
            return;
        }
        if (!status) {
            fail("the run stopped before the program ended");
        } else if (*status != 0) {
            fail("exit status " + std::to_string(*status));
        } else if (expect_ != Expect::exit) {
            fail("the program ended in the middle of a game");
        }
    }

    void check_grid(const Frame& frame) {
        expect(frame.cursor_row >= 1 && frame.cursor_row <= 29 && frame.cursor_column >= 1 &&
                   frame.cursor_column <= 80,
               "cursor off the grid at " + std::to_string(frame.cursor_row) + "," +
                   std::to_string(frame.cursor_column));
        expect(frame_row(frame, 30).empty(), "text on row 30");
    }

private:
    std::optional<KeyEvent> on_title(const Frame& frame, QueueTicks now) {
        ++titles_;
        expect(frame_row(frame, 2) == title_row && frame.cursor_row == 3, "title screen");
        if (titles_ == 1) {
            game_start_ = now;
        } else {
            check_verdict();
        }
        if (chance(0.0015)) {
            ++figures_.title_exits;
            game_done();
            expect_ = Expect::exit;
            return KeyEvent::of_char('j');
        }
        // The twentieth title key ends the game after 19 questions (the turn counter reaches 20).
        expect_ = titles_ == 20 ? Expect::score_line : Expect::question;
        KeyEvent key = other_key();
        while (key == KeyEvent::of_char('j')) {
            key = other_key();
        }
        return key;
    }

    std::optional<KeyEvent> on_question(const Frame& frame) {
        const questions::QuestionRecord* record = question_on_screen(frame);
        expect(record != nullptr, "question screen");
        expect_ = Expect::title;
        if (!record) {
            return std::nullopt;
        }
        KeyEvent key = other_key();
        const auto correct = static_cast<std::uint8_t>(record->correct_option.at(0));
        if (chance(skill_)) {
            key = KeyEvent::of_char(correct);
        } else if (chance(0.7)) {
            key = KeyEvent::of_char(static_cast<std::uint8_t>('1' + pick(4)));
        }
        // The verdict the rules give this key: +10, -10 or none.
        const bool digit = key.key == Key::character && key.code >= '1' && key.code <= '4';
        pending_verdict_ = !digit ? 0 : key.code == correct ? 10 : -10;
        rights_heard_ = 0;
        wrongs_heard_ = 0;
        return key;
    }

    // Between a question and the next title screen the score moved by exactly the verdict's
    // 10 points, and only that verdict's tune was heard.
    void check_verdict() {
        const int heard = 10 * rights_heard_ - 10 * wrongs_heard_;
        expect(rights_heard_ + wrongs_heard_ <= 1 && heard == pending_verdict_,
               "verdict " + std::to_string(heard) + " for a key worth " +
                   std::to_string(pending_verdict_));
        score_ += static_cast<float>(heard); // +10, -10 or 0: exact in a float
        pending_verdict_ = 0;
        rights_heard_ = 0;
        wrongs_heard_ = 0;
    }

    std::optional<KeyEvent> on_score_line(const Frame& frame, QueueTicks now) {
        const std::string row = frame_row(frame, 8);
        expect(row.rfind(score_prefix, 0) == 0 && frame.cursor_row == 9, "score line");
        const float shown =
            std::strtof(row.c_str() + std::min(row.size(), score_prefix.size()), nullptr);
        // The score is the verdicts' sum less the game's duration in whole seconds.
        const float penalty = score_ - shown;
        const double seconds = static_cast<double>(now / queue_ticks_per_clock_tick -
                                                   game_start_ / queue_ticks_per_clock_tick) *
                               console::seconds_per_clock_tick;
        expect(penalty == std::floor(penalty) && penalty >= seconds - 1 && penalty <= seconds + 1,
               "score " + row + " after verdicts worth " + std::to_string(score_) + " and " +
                   std::to_string(seconds) + " s");
        const std::string number =
            (shown < 0 ? "-" : " ") + std::to_string(static_cast<long>(std::fabs(shown))) + " ";
        expect(row == std::string(score_prefix) + number + " PUNTOS", "score line text " + row);
        final_score_ = shown;
        expect_ = shown >= 140 ? Expect::name_prompt : Expect::band_message;
        if (shown >= 140) {
            ++figures_.top_band_games;
            plan_name();
        }
        return any_key();
    }

    // The keys typed at the name prompt, ending with Enter, and what they leave in the line.
    void plan_name() {
        name_keys_.clear();
        typed_.clear();
        int count = chance(0.15) ? 200 + pick(longest_typed_name - 200) : pick(30);
        // Keep enough of the script for the rest of this game and the games after it.
        const int reserved =
            reads_ + 4 + (games_wanted_ - games_played_ - 1) * most_reads_without_name;
        count = std::max(0, std::min(count, script_reads - reserved - 1));
        // Some long names are plain letters, so that the whole of the 255 characters is stored.
        const bool plain = count >= 200 && chance(0.5);
        std::string line;
        for (int i = 0; i < count; ++i) {
            const KeyEvent key =
                plain ? KeyEvent::of_char(static_cast<std::uint8_t>('a' + pick(26))) : name_key();
            name_keys_.push_back(key);
            if (key.key == Key::left || key == KeyEvent::of_char(8)) {
                if (!line.empty()) {
                    line.pop_back();
                }
            } else if (key == KeyEvent::of_char(27)) {
                line.clear();
            } else if (key.key == Key::character && key.code >= 0x20 && line.size() < 255) {
                line += static_cast<char>(key.code);
            }
        }
        name_keys_.push_back(KeyEvent::of_char(13));
        typed_ = line;
        next_name_key_ = 0;
    }

    KeyEvent name_key() {
        static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789  ,,\"\"'.-_\xA4\xA5\xA0\x82\xA1\xA2\xA3"
                                           "\x81\xA8\xAD";
        const int kind = pick(100);
        if (kind < 70) {
            return KeyEvent::of_char(static_cast<std::uint8_t>(
                letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))]));
        }
        if (kind < 78) {
            return KeyEvent::of_char(8);
        }
        if (kind < 82) {
            return KeyEvent::of_key(Key::left);
        }
        if (kind < 84) {
            return KeyEvent::of_char(27);
        }
        if (kind < 90) {
            return KeyEvent::of_key(pick(22) == 0 ? Key::left : Key::other);
        }
        if (kind < 94) {
            // Tab and the other control characters but Enter, Esc and Backspace.
            std::uint8_t c = 0;
            while (c == 0 || c == 8 || c == 13 || c == 27) {
                c = static_cast<std::uint8_t>(1 + pick(31));
            }
            return KeyEvent::of_char(c);
        }
        return KeyEvent::of_char(static_cast<std::uint8_t>(0x80 + pick(128)));
    }

    std::optional<KeyEvent> on_name_key(const Frame& frame) {
        if (next_name_key_ == 0) {
            expect(frame_row(frame, 14) == "   NOMBRE:" && frame.cursor_row == 14 &&
                       frame.cursor_column == 18,
                   "name prompt");
            records_before_ = read_file(options_.records_dir / "RECORDS.TXT").value_or("");
        }
        const KeyEvent key = name_keys_.at(next_name_key_++);
        if (next_name_key_ == name_keys_.size()) {
            expect_ = Expect::finale_key;
        }
        return key;
    }

    // The records file holds what it held before and the game's line after it.
    void check_records_line() {
        char date[16];
        std::snprintf(date, sizeof date, "%02d-%02d-%04d", options_.date.month, options_.date.day,
                      options_.date.year);
        const std::string line = "\"" + name_field(typed_) + "\"," +
                                 std::to_string(static_cast<long>(final_score_)) + ",\"" + date +
                                 "\"\r\n";
        expect(read_file(options_.records_dir / "RECORDS.TXT").value_or("") ==
                   records_before_ + line,
               "records file after the line " + line);
        // Nothing of the name is kept to the next game, so that the memory figures are the game's.
        std::string().swap(records_before_);
        std::string().swap(typed_);
        std::vector<KeyEvent>().swap(name_keys_);
    }

    std::optional<KeyEvent> on_replay_prompt(const Frame& frame) {
        expect(frame_row(frame, 6) == replay_row, "replay prompt");
        game_done();
        if (games_played_ < games_wanted_) {
            new_game();
            return KeyEvent::of_char('c');
        }
        const int choice = pick(10);
        if (choice < 4) {
            expect_ = Expect::goodbye;
            return KeyEvent::of_char(choice < 2 ? 'j' : 'J');
        }
        expect_ = Expect::exit;
        KeyEvent key = other_key();
        while (key == KeyEvent::of_char('c') || key == KeyEvent::of_char('j') ||
               key == KeyEvent::of_char('J')) {
            key = other_key();
        }
        return key;
    }

    void game_done() {
        ++games_played_;
        ++figures_.games;
        if (figures_.games == 100 || figures_.games == figures_.games_wanted) {
            (figures_.games == 100 ? figures_.resident_after_100 : figures_.resident_at_end) =
                resident_kb();
            (figures_.games == 100 ? figures_.heap_after_100 : figures_.heap_at_end) =
                live_heap_bytes();
        }
    }

    void new_game() {
        expect_ = Expect::title;
        titles_ = 0;
        score_ = 0; // a replayed game starts from 0
        // Some players know every answer, so that the top band and the name prompt come up.
        const double skills[] = {0.0, 0.0, 0.3, 0.9, 1.0, 1.0};
        skill_ = skills[pick(6)];
    }

    // Any key: a character, a control key or a key without a character.
    KeyEvent any_key() {
        const int kind = pick(10);
        if (kind < 6) {
            return KeyEvent::of_char(static_cast<std::uint8_t>(0x20 + pick(224)));
        }
        if (kind < 8) {
            const std::uint8_t controls[] = {8, 9, 13, 27, 0};
            return KeyEvent::of_char(controls[pick(5)]);
        }
        return KeyEvent::of_key(pick(22) == 0 ? Key::left : Key::other);
    }

    KeyEvent other_key() {
        const int kind = pick(20);
        if (kind == 0) {
            return KeyEvent::of_char(static_cast<std::uint8_t>("jJcC"[pick(4)]));
        }
        if (kind < 4) {
            return KeyEvent::of_char(static_cast<std::uint8_t>('0' + pick(10)));
        }
        return any_key();
    }

    static bool screen_has(const Frame& frame, const std::string& text) {
        for (int row = 1; row <= 29; ++row) {
            if (frame_row(frame, row).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    void expect(bool ok, const std::string& what) {
        if (!ok) {
            fail(what);
        }
    }
    void fail(const std::string& what) {
        if (broken_) {
            return;
        }
        broken_ = true;
        ++figures_.failures;
        if (figures_.failures <= 10) {
            ADD_FAILURE() << "run " << figures_.runs << ", game " << games_played_ + 1
                          << " of the run, key read " << reads_ << ": " << what;
        }
    }

    std::mt19937_64& random_;
    int games_wanted_;
    host::ScriptedOptions options_;
    Figures& figures_;

    Expect expect_ = Expect::title;
    bool broken_ = false;
    int reads_ = 0;
    int games_played_ = 0;
    int titles_ = 0;
    double skill_ = 0;
    float score_ = 0;
    float final_score_ = 0;
    int pending_verdict_ = 0;
    int rights_heard_ = 0;
    int wrongs_heard_ = 0;
    QueueTicks game_start_ = 0;
    std::vector<KeyEvent> name_keys_;
    std::size_t next_name_key_ = 0;
    std::string typed_;
    std::string records_before_;
};

// Forwards to the scripted host, which keeps the time line and the event log and takes one script
// key per read (each behind its own wait); the key pressed is the player's.
class SoakHost final : public ForwardingHost {
public:
    SoakHost(host::ScriptedHost& inner, Player& player) : ForwardingHost(inner), player_(player) {}

    std::optional<KeyEvent> read_key(host::KeyReader reader) override {
        const auto key = player_.key_for(reader, frame(), now());
        if (!key || !ForwardingHost::read_key(reader)) {
            return std::nullopt;
        }
        return key;
    }
    bool wait_for_sound(QueueTicks until) override {
        player_.check_grid(frame());
        return ForwardingHost::wait_for_sound(until);
    }
    void play(const host::SoundEntry& entry) override {
        player_.tone(entry.divisor);
        ForwardingHost::play(entry);
    }

private:
    Player& player_;
};

// The script of a run: one key per read, each behind a wait of its own (mostly short, now and
// then seconds, rarely a minute).
std::vector<host::ScriptItem> run_script_items(std::mt19937_64& random) {
    std::vector<host::ScriptItem> items;
    items.reserve(2 * script_reads);
    for (int i = 0; i < script_reads; ++i) {
        const auto roll = random() % 1000;
        QueueTicks wait = static_cast<QueueTicks>(random() % 8) * queue_ticks_per_clock_tick / 2;
        if (roll < 20) {
            wait = static_cast<QueueTicks>(random() % (5 * 582));
        } else if (roll < 22) {
            wait = static_cast<QueueTicks>(random() % (60 * 582));
        }
        items.emplace_back(host::ScriptWait{wait});
        items.emplace_back(host::ScriptKey{KeyEvent::of_char('x')});
    }
    return items;
}

TEST(Soak, RandomGamesKeepTheRules) {
    const long games = env_number("ZV_SOAK_GAMES", 200);
    const auto seed = static_cast<std::uint64_t>(env_number("ZV_SOAK_SEED", 1996));
    std::mt19937_64 random(seed);

    const TempFolder folder("soak");
    std::FILE* log = std::fopen("/dev/null", "w");
    ASSERT_NE(log, nullptr);

    Figures figures;
    figures.games_wanted = games;
    // A run that fails ends without counting its game, so failures also end the soak.
    while (figures.games < games && figures.failures < 10) {
        ++figures.runs;
        // Mostly a few games a run, now and then a long series of replays.
        const long run_games = random() % 20 == 0
                                   ? 30 + static_cast<long>(random() % (most_games_in_a_run - 29))
                                   : 1 + static_cast<long>(random() % 8);
        const int wanted = static_cast<int>(std::min(run_games, games - figures.games));
        host::ScriptedOptions options;
        // Now and then a run starts shortly before midnight, so that games cross it.
        options.start_tick =
            random() % 5 == 0 ? clock_ticks_per_day - 1 - static_cast<std::int64_t>(random() % 2000)
                              : static_cast<std::int64_t>(random() % clock_ticks_per_day);
        options.date = {1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                        1990 + static_cast<int>(random() % 40)};
        options.records_dir = folder.path();
        fs::remove(folder / "RECORDS.TXT");

        Player player(random, wanted, options, figures);
        host::ScriptedHost host(options, run_script_items(random), log);
        SoakHost soak(host, player);
        console::Console console(soak);
        try {
            player.ended(game::run_game(console));
        } catch (const console::HostClosed&) {
            player.ended(std::nullopt);
        }
    }
    std::fclose(log);

    std::printf("soak: seed %llu, %ld games in %ld runs, %ld key reads, %ld top-band games, "
                "%ld left at a title screen, %ld goodbyes, %ld failures\n",
                static_cast<unsigned long long>(seed), figures.games, figures.runs,
                figures.key_reads, figures.top_band_games, figures.title_exits, figures.goodbyes,
                figures.failures);
    std::printf("soak: VmRSS %ld kB after the first 100 games, %ld kB at the end\n",
                figures.resident_after_100, figures.resident_at_end);
    if (under_address_sanitizer) {
        std::printf("soak: live heap %ld bytes after the first 100 games, %ld bytes at the end\n",
                    figures.heap_after_100, figures.heap_at_end);
    }
    EXPECT_EQ(figures.failures, 0);
    if (games >= 100) {
        EXPECT_GT(figures.top_band_games, 0);
    }
    if (games >= 1000) {
        const long before =
            under_address_sanitizer ? figures.heap_after_100 : figures.resident_after_100;
        const long after = under_address_sanitizer ? figures.heap_at_end : figures.resident_at_end;
        EXPECT_LE(after, before + before / 20) << "memory grew from " << before << " to " << after;
    }
}

} // namespace
} // namespace zv::testing
