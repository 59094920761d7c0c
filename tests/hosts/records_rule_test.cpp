// The shared records rule on a file in memory: the open, the lock and their one deadline while
// the file is held, vanishes or is replaced; and every failure after the lock, undone under the
// lock so that the file shows only its old bytes or the old bytes with the whole line.
#include "tests/support/memory_records_file.hpp"

#include <gtest/gtest.h>

namespace zv::testing {
namespace {

using namespace std::chrono_literals;
using host::RecordsError;
using host::RecordsFailure;
using host::RecordsOutcome;
using host::RecordsSaved;
using host::RecordsStep;

// The line is 24 bytes long, and that length decides which undo each of the file_cases below calls
// for.
const std::string line = "\"Ana\",150,\"01-01-2000\"\r\n";

RecordsOutcome append(MemoryRecordsFile& file, VirtualLockWait& wait) {
    return host::append_under_lock(file, line, wait);
}

// The failure an append came to; none when it came to another end.
std::optional<RecordsFailure> failure_of(const RecordsOutcome& outcome) {
    const auto* failure = std::get_if<RecordsFailure>(&outcome);
    return failure ? std::optional(*failure) : std::nullopt;
}

const RecordsOutcome saved = RecordsSaved{};

TEST(RecordsOpen, WaitsForTheLockThenWrites) {
    MemoryRecordsFile file(std::string("old\r\n"));
    file.held_tries = 10;
    VirtualLockWait wait;
    EXPECT_EQ(append(file, wait), saved);
    EXPECT_EQ(file.bytes(), "old\r\n" + line);
    EXPECT_EQ(wait.waited, 20ms);
    EXPECT_FALSE(file.locked());
}

TEST(RecordsOpen, TriesABusyOpenAgain) {
    MemoryRecordsFile file(std::nullopt);
    file.busy_opens = 3;
    VirtualLockWait wait;
    EXPECT_EQ(append(file, wait), saved);
    EXPECT_EQ(file.bytes(), line);
    EXPECT_EQ(wait.pauses, 3);
}

// Another game's doings while this one waits for the lock, and what the append must end with.
struct OpenCase {
    const char* name;
    std::optional<std::string> before;
    int held_tries;
    // At each try of the lock, given its number from 0.
    std::function<void(MemoryRecordsFile&, int)> other_game;
    RecordsOutcome result;
    std::optional<std::string> after;
    int opens;
};

TEST(RecordsOpen, FileThatVanishesIsReplacedOrIsHeldWithinOneDeadline) {
    const OpenCase cases[] = {
        {"the other game removes the file it made: this one makes it again", std::nullopt, 0,
         [](MemoryRecordsFile& f, int n) {
             if (n == 0) {
                 f.vanish();
             }
         },
         saved, line, 2},
        {"the other game puts a new file in its place: the line goes there", std::string("old\r\n"),
         0,
         [](MemoryRecordsFile& f, int n) {
             if (n == 0) {
                 f.replace_by_name("new\r\n");
             }
         },
         saved, "new\r\n" + line, 2},
        {"held past the deadline: 75, the file as it was", std::string("old\r\n"), 1 << 20, nullptr,
         RecordsFailure{RecordsError::access_refused, RecordsStep::open}, "old\r\n", 1},
        {"replaced at every try: 75 at the one deadline", std::string("old\r\n"), 0,
         [](MemoryRecordsFile& f, int) { f.replace_by_name("old\r\n"); },
         RecordsFailure{RecordsError::access_refused, RecordsStep::open}, "old\r\n", 0},
        {"held 4 s, replaced, held 4 s more: the deadline does not start again",
         std::string("old\r\n"), 2000,
         [](MemoryRecordsFile& f, int n) {
             if (n == 2000) {
                 f.replace_by_name("old\r\n");
             } else if (n == 2001) {
                 f.held_tries = 2000;
             }
         },
         RecordsFailure{RecordsError::access_refused, RecordsStep::open}, "old\r\n", 2},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRecordsFile file(c.before);
        file.held_tries = c.held_tries;
        int tries = 0;
        if (c.other_game) {
            file.on_try_lock = [&](MemoryRecordsFile& f) { c.other_game(f, tries++); };
        }
        VirtualLockWait wait(5s);
        EXPECT_EQ(append(file, wait), c.result);
        EXPECT_EQ(file.bytes(), c.after);
        EXPECT_LE(wait.waited, 5s + host::lock_poll_step);
        if (c.opens > 0) {
            EXPECT_EQ(file.opens, c.opens);
        }
        EXPECT_FALSE(file.locked());
        EXPECT_FALSE(file.open_now());
    }
}

TEST(RecordsOpen, StopWhileTheLockIsHeldEndsAtOnceWithNothingWritten) {
    MemoryRecordsFile file(std::string("old\r\n"));
    file.held_tries = 1 << 20;
    VirtualLockWait wait;
    wait.stop_after = 5;
    EXPECT_TRUE(std::holds_alternative<host::RecordsStopped>(append(file, wait)));
    EXPECT_EQ(wait.pauses, 5);
    EXPECT_EQ(file.bytes(), "old\r\n");
    EXPECT_TRUE(file.changes.empty());
    EXPECT_FALSE(file.open_now());
}

// What a killed game left beside the file is cleared under the lock, once the lock is taken,
// whether the append then succeeds or fails; never by an append that does not get the lock.
TEST(RecordsOpen, LeftoversAreRemovedOnlyUnderTheLock) {
    struct Case {
        const char* name;
        int held_tries;
        std::optional<int> stop_after;
        std::vector<Outcome> outcomes;
        std::vector<bool> sweeps;
    };
    const Case cases[] = {
        {"written after a wait", 10, std::nullopt, {}, {true}},
        {"failed at the write",
         0,
         std::nullopt,
         {Outcome::done, Outcome::done, Outcome::refused},
         {true}},
        {"held past the deadline", 1 << 20, std::nullopt, {}, {}},
        {"stopped while waiting", 1 << 20, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRecordsFile file(std::string("old\r\n"));
        file.held_tries = c.held_tries;
        file.outcomes = c.outcomes;
        VirtualLockWait wait;
        wait.stop_after = c.stop_after;
        static_cast<void>(append(file, wait));
        EXPECT_EQ(file.leftover_sweeps, c.sweeps);
    }
}

// The old files of the three ways an undo goes, and a file the append makes.
struct FileCase {
    const char* name;
    std::optional<std::string> before;
};

const FileCase file_cases[] = {
    {"the line lies inside the old length (a mark with a long tail after it)",
     "\"Old\",150,\"01-01-1995\"\r\n\x1A" + std::string(40, 'z')},
    {"the line lies past the old end (no mark)", std::string("\"Old\",150,\"01-01-1995\"\r\n")},
    {"the line covers the mark and goes past the old end",
     std::string("\"Old\",150,\"01-01-1995\"\r\n\x1Azz")},
    {"no file before", std::nullopt},
};

// The file with the line, as a successful append leaves it.
std::optional<std::string> with_line(const std::optional<std::string>& before) {
    std::string old = before.value_or("");
    // The new line starts at the first mark, or at the end of the file when there is no mark.
    const std::size_t mark = old.find('\x1A');
    const std::size_t position = mark == std::string::npos ? old.size() : mark;
    std::string after = old.substr(0, position) + line;
    // Old bytes beyond the line stay. In the first of the file_cases the mark is at 24 and the
    // line ends at 48, so the last 17 of 65 bytes are kept. In the third the old file has only 27
    // bytes, and nothing is left to keep.
    if (after.size() < old.size()) {
        after += old.substr(after.size());
    }
    return after;
}

// Calls after the lock: size 0, read 1, write 2, flush 3, close 4, then the undo's.
struct FailureCase {
    const char* name;
    // One outcome is used up by each call, in order. These lists end at the failing call, so the
    // undo's own calls succeed.
    std::vector<Outcome> outcomes;
    RecordsFailure result;
    bool kill_safe; // every change shows the old file or the file with the whole line
};

TEST(RecordsUndo, EveryFailureAfterTheLockIsUndoneUnderItAndNoInstantShowsPartOfALine) {
    const FailureCase failures[] = {
        {"the write is refused",
         {Outcome::done, Outcome::done, Outcome::refused},
         {RecordsError::disk_full, RecordsStep::write},
         true},
        {"half the line is written",
         {Outcome::done, Outcome::done, Outcome::half_done},
         {RecordsError::disk_full, RecordsStep::write},
         false},
        {"the flush fails",
         {Outcome::done, Outcome::done, Outcome::done, Outcome::refused},
         {RecordsError::disk_full, RecordsStep::write},
         true},
        {"the close fails",
         {Outcome::done, Outcome::done, Outcome::done, Outcome::done, Outcome::done_but_fails},
         {RecordsError::disk_full, RecordsStep::close},
         true},
    };
    for (const FileCase& f : file_cases) {
        for (const FailureCase& c : failures) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            MemoryRecordsFile file(f.before);
            file.outcomes = c.outcomes;
            VirtualLockWait wait;
            EXPECT_EQ(failure_of(append(file, wait)), c.result);
            EXPECT_EQ(file.bytes(), f.before) << "not put back";
            EXPECT_FALSE(file.locked());
            for (std::size_t i = 0; i < file.changes.size(); ++i) {
                const auto& change = file.changes[i];
                const bool new_empty_file = !f.before && change.bytes == std::string();
                EXPECT_TRUE(change.locked || (i == 0 && new_empty_file))
                    << "change " << i << " without the lock";
                if (c.kill_safe) {
                    EXPECT_TRUE(change.bytes == f.before || change.bytes == with_line(f.before) ||
                                new_empty_file)
                        << "change " << i << " shows part of a line";
                }
            }
        }
    }
}

TEST(RecordsUndo, WithoutRoomToRebuildTheFileTheMarkComesBackFirst) {
    const std::string before = "\"Old\",150,\"01-01-1995\"\r\n\x1Azz";
    MemoryRecordsFile file(before);
    // The flush fails; the rebuild beside the file is refused.
    file.outcomes = {Outcome::done, Outcome::done, Outcome::done, Outcome::refused,
                     Outcome::refused};
    VirtualLockWait wait;
    EXPECT_EQ(failure_of(append(file, wait)),
              (RecordsFailure{RecordsError::disk_full, RecordsStep::write}));
    EXPECT_EQ(file.bytes(), before);
    ASSERT_EQ(file.changes.size(), 3u);
    // Between the two steps: the old bytes with their mark, then the end of the line.
    EXPECT_EQ(file.changes[1].bytes, before + line.substr(3));
}

TEST(RecordsUndo, AFileThatCannotBePutBackIsReportedWithItsState) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::vector<Outcome> outcomes;
        std::string unrestored;
    };
    const std::string old = "old\r\n";
    const Case cases[] = {
        {"the flush fails, then the truncation",
         old,
         {Outcome::done, Outcome::done, Outcome::done, Outcome::refused, Outcome::refused},
         "/memory/RECORDS.TXT could not be put back: it still holds the unsaved line"},
        {"half the line is written, then the truncation fails",
         old,
         {Outcome::done, Outcome::done, Outcome::half_done, Outcome::refused},
         "/memory/RECORDS.TXT could not be put back: it may hold part of the unsaved line"},
        {"the truncation is done but not confirmed",
         old,
         {Outcome::done, Outcome::done, Outcome::done, Outcome::refused, Outcome::done,
          Outcome::refused},
         "/memory/RECORDS.TXT holds its old bytes again, but the system did not confirm that "
         "they are stored"},
        {"the file this game made cannot be removed",
         std::nullopt,
         {Outcome::done, Outcome::done, Outcome::done, Outcome::refused, Outcome::refused},
         "/memory/RECORDS.TXT could not be put back: it still holds the unsaved line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRecordsFile file(c.before);
        file.outcomes = c.outcomes;
        file.error = RecordsError::access_refused;
        VirtualLockWait wait;
        const auto failure = failure_of(append(file, wait));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->error, RecordsError::access_refused);
        EXPECT_EQ(failure->step, RecordsStep::write);
        EXPECT_EQ(failure->unrestored, c.unrestored);
        EXPECT_FALSE(file.locked());
    }
}

} // namespace
} // namespace zv::testing
