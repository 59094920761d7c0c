// What every RecordsFile must do for the records rule, one typed GoogleTest suite run over each:
// the in-memory double, and the system's file (POSIX on Linux, the Windows one under Wine). A
// test file instantiates it with a place type that gives:
//   Place()                              a fresh place for RECORDS.TXT, empty
//   static bool may_refuse_replace       whether replace() may fail with nothing changed while
//                                        the file is open (see the test of replace())
//   std::unique_ptr<host::RecordsFile> file()   a game's file object on it (several may share it)
//   void put(const std::string& bytes)   the file under the name holds `bytes` (the same file)
//   bool put_anew(const std::string& bytes)     another file takes the name, holding `bytes`
//                                        (false where the system refuses while the file is open)
//   std::optional<std::string> bytes()   what the name shows; nothing when there is no file
//   std::set<std::string> beside()       the names beside RECORDS.TXT
//   void put_beside(const std::string& name)    a plain file of the player beside it
//   std::string leave_copy()             what a game killed while it built its copy left beside
//                                        (its name)
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Name, RecordsFileContract, Types<Place>).
#pragma once

#include "host/records_file.hpp"
#include "host/scripted/faulty_records_file.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zv::testing {

template <typename Place>
class RecordsFileContract : public ::testing::Test {
protected:
    // Opens `file` and takes its lock, as a game does once the file is free.
    static void open_and_lock(host::RecordsFile& file) {
        const auto opened = file.open();
        ASSERT_FALSE(opened.failed());
        ASSERT_NE(opened.value(), host::RecordsOpening::busy);
        ASSERT_EQ(file.try_lock(), host::RecordsLocking::locked);
    }
    static host::RecordsOutcome append(host::RecordsFile& file, std::string_view line) {
        host::LockWait wait(std::chrono::milliseconds(300));
        return host::append_under_lock(file, line, wait);
    }

    Place place_;
};

TYPED_TEST_SUITE_P(RecordsFileContract);

inline const std::string old_line = "\"Old\",150,\"01-01-1995\"\r\n";
inline const std::string new_line = "\"Bego\xA4"
                                    "a\",171,\"01-02-2003\"\r\n";

TYPED_TEST_P(RecordsFileContract, OpenMakesAMissingFileAndFindsOneThere) {
    auto first = this->place_.file();
    EXPECT_EQ(first->open(), host::RecordsOpening::created);
    EXPECT_EQ(this->place_.bytes(), std::string());
    EXPECT_EQ(first->size(), std::uint64_t{0});
    first->release();
    auto second = this->place_.file();
    EXPECT_EQ(second->open(), host::RecordsOpening::opened);
    second->release();
    EXPECT_EQ(this->place_.bytes(), std::string()) << "a file made stays when released";
}

TYPED_TEST_P(RecordsFileContract, ReadGivesTheBytesAndFewerAtTheEnd) {
    this->place_.put(old_line);
    auto file = this->place_.file();
    this->open_and_lock(*file);
    EXPECT_EQ(file->size(), std::uint64_t{old_line.size()});
    EXPECT_EQ(file->read(0, old_line.size()), old_line);
    EXPECT_EQ(file->read(1, 3), old_line.substr(1, 3));
    EXPECT_EQ(file->read(old_line.size() - 2, 10), std::string("\r\n"));
    EXPECT_EQ(file->read(old_line.size() + 5, 10), std::string());
}

TYPED_TEST_P(RecordsFileContract, WritesAndTruncationsChangeTheFileUnderItsName) {
    this->place_.put(old_line);
    auto file = this->place_.file();
    this->open_and_lock(*file);
    EXPECT_EQ(file->write(old_line.size(), new_line), host::RecordsDone{});
    EXPECT_EQ(file->flush(), host::RecordsDone{});
    EXPECT_EQ(this->place_.bytes(), old_line + new_line);
    EXPECT_EQ(file->write(1, "X"), host::RecordsDone{});
    EXPECT_EQ(file->truncate(old_line.size()), host::RecordsDone{});
    EXPECT_EQ(file->flush(), host::RecordsDone{});
    EXPECT_EQ(this->place_.bytes(), "\"Xld\",150,\"01-01-1995\"\r\n");
    EXPECT_EQ(file->size(), std::uint64_t{old_line.size()});
}

TYPED_TEST_P(RecordsFileContract, TheLockKeepsAnotherGameOutUntilItIsLetGo) {
    this->place_.put(old_line);
    auto first = this->place_.file();
    auto second = this->place_.file();
    this->open_and_lock(*first);
    const auto opened = second->open();
    ASSERT_FALSE(opened.failed());
    ASSERT_NE(opened.value(), host::RecordsOpening::busy);
    EXPECT_EQ(second->try_lock(), host::RecordsLocking::busy);
    EXPECT_EQ(second->try_lock(), host::RecordsLocking::busy);
    first->release();
    EXPECT_EQ(second->try_lock(), host::RecordsLocking::locked);
    EXPECT_FALSE(second->replaced());
    second->release();
}

// The close is the system's last word on the write; the lock and the file stay for an undo.
TYPED_TEST_P(RecordsFileContract, TheLockAndTheFileOutliveTheClose) {
    this->place_.put(old_line);
    auto first = this->place_.file();
    this->open_and_lock(*first);
    EXPECT_EQ(first->write(old_line.size(), new_line), host::RecordsDone{});
    EXPECT_EQ(first->close(), host::RecordsDone{});
    auto second = this->place_.file();
    ASSERT_FALSE(second->open().failed());
    EXPECT_EQ(second->try_lock(), host::RecordsLocking::busy);
    EXPECT_EQ(first->read(0, old_line.size()), old_line);
    EXPECT_EQ(first->truncate(old_line.size()), host::RecordsDone{});
    EXPECT_EQ(first->flush(), host::RecordsDone{});
    EXPECT_EQ(this->place_.bytes(), old_line);
    first->release();
    EXPECT_EQ(second->try_lock(), host::RecordsLocking::locked);
}

// A game that opened the file finds that the name no longer leads to it once another game
// removed it, or (where the system lets a file be renamed over one that is open) put another
// file in its place.
TYPED_TEST_P(RecordsFileContract, ReplacedTellsThatTheNameLeadsElsewhere) {
    this->place_.put(old_line);
    auto file = this->place_.file();
    this->open_and_lock(*file);
    EXPECT_FALSE(file->replaced());
    file->release();
    ASSERT_FALSE(file->open().failed());
    auto other = this->place_.file();
    ASSERT_FALSE(other->open().failed());
    EXPECT_EQ(other->remove(), host::RecordsDone{});
    other->release();
    EXPECT_EQ(file->try_lock(), host::RecordsLocking::locked);
    EXPECT_TRUE(file->replaced());
    file->release();
    this->place_.put(old_line);
    this->open_and_lock(*file);
    if (this->place_.put_anew(new_line)) {
        EXPECT_TRUE(file->replaced());
        file->release();
        this->open_and_lock(*file);
        EXPECT_FALSE(file->replaced());
        EXPECT_EQ(file->read(0, 100), new_line);
    } else {
        EXPECT_FALSE(file->replaced()) << "nothing took the name";
    }
}

// replace() puts a file of the open file's first bytes and a tail in its place, in one step,
// nothing left beside it, and a game that opened the old file finds it replaced. A system may
// refuse where it cannot rename a file over one that is open (Windows without renames of POSIX
// semantics, as under Wine: Place::may_refuse_replace): then nothing changes.
TYPED_TEST_P(RecordsFileContract, ReplacePutsTheKeptStartAndATailInTheFilesPlace) {
    const std::string tail = "\x1A"
                             "zz";
    for (const bool another_game_waits : {false, true}) {
        SCOPED_TRACE(another_game_waits ? "another game waits" : "alone");
        this->place_.put(old_line + tail + new_line);
        auto first = this->place_.file();
        auto waiting = this->place_.file();
        this->open_and_lock(*first);
        if (another_game_waits) {
            ASSERT_FALSE(waiting->open().failed());
        }
        const auto replaced = first->replace(old_line.size(), tail);
        if (!TypeParam::may_refuse_replace) {
            EXPECT_FALSE(replaced.failed());
        }
        EXPECT_EQ(first->flush(), host::RecordsDone{});
        EXPECT_EQ(this->place_.bytes(),
                  replaced.failed() ? old_line + tail + new_line : old_line + tail);
        EXPECT_EQ(this->place_.beside(), std::set<std::string>());
        first->release();
        if (another_game_waits) {
            EXPECT_EQ(waiting->try_lock(), host::RecordsLocking::locked);
            EXPECT_EQ(waiting->replaced(), !replaced.failed());
        }
    }
}

// remove() takes the name at once, also while another game has the file open; the lock stays
// until release().
TYPED_TEST_P(RecordsFileContract, RemoveTakesTheNameAndKeepsTheLock) {
    this->place_.put(old_line);
    auto first = this->place_.file();
    auto waiting = this->place_.file();
    this->open_and_lock(*first);
    ASSERT_FALSE(waiting->open().failed());
    EXPECT_EQ(first->remove(), host::RecordsDone{});
    EXPECT_EQ(this->place_.bytes(), std::nullopt);
    EXPECT_EQ(waiting->try_lock(), host::RecordsLocking::busy);
    first->release();
    EXPECT_EQ(waiting->try_lock(), host::RecordsLocking::locked);
    EXPECT_TRUE(waiting->replaced());
    waiting->release();
    auto next = this->place_.file();
    EXPECT_EQ(next->open(), host::RecordsOpening::created);
    next->release();
    EXPECT_EQ(this->place_.beside(), std::set<std::string>()) << "nothing left beside";
}

TYPED_TEST_P(RecordsFileContract, TheSweepTakesOnlyTheCopiesKilledGamesLeft) {
    this->place_.put(old_line);
    this->place_.put_beside("player.txt");
    this->place_.leave_copy();
    this->place_.leave_copy();
    auto file = this->place_.file();
    this->open_and_lock(*file);
    file->remove_leftovers();
    file->release();
    EXPECT_EQ(this->place_.beside(), std::set<std::string>({"player.txt"}));
    EXPECT_EQ(this->place_.bytes(), old_line);
}

// The rule through the file: a new file, a file with an end-of-file mark, and failures at the
// write undone in each of the undo's three ways, nothing left beside.
TYPED_TEST_P(RecordsFileContract, TheRuleAppendsAndUndoesThroughIt) {
    {
        auto file = this->place_.file();
        EXPECT_EQ(this->append(*file, new_line), host::RecordsOutcome(host::RecordsSaved{}));
        EXPECT_EQ(this->place_.bytes(), new_line);
    }
    const std::string befores[] = {
        old_line + "\x1A" + std::string(40, 'z'), // the line lies inside the old length
        old_line,                                 // past the old end
        old_line + "\x1A" + "zz",                 // over the mark and past the old end
    };
    for (const std::string& before : befores) {
        SCOPED_TRACE(before.size());
        this->place_.put(before);
        auto file = this->place_.file();
        host::FaultyRecordsFile faulty(*file,
                                       {host::RecordsStep::write, host::RecordsError::disk_full});
        EXPECT_EQ(this->append(faulty, new_line),
                  host::RecordsOutcome(host::RecordsFailure{host::RecordsError::disk_full,
                                                            host::RecordsStep::write}));
        EXPECT_EQ(this->place_.bytes(), before);
        EXPECT_EQ(this->place_.beside(), std::set<std::string>());
        EXPECT_EQ(this->append(*file, new_line), host::RecordsOutcome(host::RecordsSaved{}));
        const std::size_t mark = before.find('\x1A');
        std::string expected = before.substr(0, mark) + new_line;
        if (expected.size() < before.size()) {
            expected += before.substr(expected.size());
        }
        EXPECT_EQ(this->place_.bytes(), expected);
    }
}

TYPED_TEST_P(RecordsFileContract, TheRuleWaitsForAnotherGamesLockThenGivesUp) {
    this->place_.put(old_line);
    auto holder = this->place_.file();
    this->open_and_lock(*holder);
    auto file = this->place_.file();
    EXPECT_EQ(this->append(*file, new_line),
              host::RecordsOutcome(host::RecordsFailure{host::RecordsError::access_refused,
                                                        host::RecordsStep::open}));
    EXPECT_EQ(this->place_.bytes(), old_line);
    holder->release();
    EXPECT_EQ(this->append(*file, new_line), host::RecordsOutcome(host::RecordsSaved{}));
    EXPECT_EQ(this->place_.bytes(), old_line + new_line);
}

REGISTER_TYPED_TEST_SUITE_P(
    RecordsFileContract, OpenMakesAMissingFileAndFindsOneThere, ReadGivesTheBytesAndFewerAtTheEnd,
    WritesAndTruncationsChangeTheFileUnderItsName, TheLockKeepsAnotherGameOutUntilItIsLetGo,
    TheLockAndTheFileOutliveTheClose, ReplacedTellsThatTheNameLeadsElsewhere,
    ReplacePutsTheKeptStartAndATailInTheFilesPlace, RemoveTakesTheNameAndKeepsTheLock,
    TheSweepTakesOnlyTheCopiesKilledGamesLeft, TheRuleAppendsAndUndoesThroughIt,
    TheRuleWaitsForAnotherGamesLockThenGivesUp);

} // namespace zv::testing
