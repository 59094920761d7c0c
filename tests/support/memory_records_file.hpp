// A records file in memory, for the shared records rule: the name and the open file are apart
// (so another game can remove or replace the file between an open and the lock), the lock is
// the open file's, so that several MemoryRecordsFiles on one MemoryFolder exclude each other as
// games do, the lock can be held by another game for a number of tries, any operation can fail
// in any of the ways a system fails, and every change of what the name shows is kept in order,
// with whether the lock was held while it happened. A virtual clock waits for the lock.
#pragma once

#include "host/records_copy_name.hpp"
#include "host/records_file.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv::testing {

// How one operation goes.
enum class Outcome {
    done,           // as asked
    refused,        // fails, nothing done
    done_but_fails, // done, then reported as failed (a close whose flush of the data fails)
    half_done,      // a write: its first half is written, then it fails
};

// One file's bytes, and which MemoryRecordsFile holds its lock.
struct MemoryNode {
    std::string bytes;
    const void* locked_by = nullptr;
};
using Node = std::shared_ptr<MemoryNode>;

// The ending of the names of the copies that memory games build beside the file.
inline constexpr std::string_view memory_copy_ending = ".memory.new";

// The folder: the file under the name RECORDS.TXT, if any, and the names of the files beside
// it (the player's own, and copies that killed games left).
struct MemoryFolder {
    Node named;
    std::vector<std::string> beside;
};

class MemoryRecordsFile final : public host::RecordsFile {
public:
    // A folder of its own whose file under the name is none, or these bytes.
    explicit MemoryRecordsFile(const std::optional<std::string>& bytes)
        : folder_(std::make_shared<MemoryFolder>()) {
        if (bytes) {
            folder_->named = std::make_shared<MemoryNode>(MemoryNode{*bytes});
        }
    }
    // The file in a folder that other MemoryRecordsFiles share.
    explicit MemoryRecordsFile(std::shared_ptr<MemoryFolder> folder) : folder_(std::move(folder)) {}
    ~MemoryRecordsFile() override { release(); }
    MemoryRecordsFile(const MemoryRecordsFile&) = delete;
    MemoryRecordsFile& operator=(const MemoryRecordsFile&) = delete;

    // Opens that report busy before one succeeds; tries of the lock that find it held.
    int busy_opens = 0;
    int held_tries = 0;
    // Called at each try of the lock, before it is answered: another game's doings.
    std::function<void(MemoryRecordsFile&)> on_try_lock;
    // The outcome of each operation after the lock, in call order (size, read, write, flush,
    // truncate, replace, close, remove); `done` past the end. Failures are `error`.
    std::vector<Outcome> outcomes;
    host::RecordsError error = host::RecordsError::disk_full;

    // What the name shows after each change, in order, and whether the lock was held then.
    struct Change {
        std::optional<std::string> bytes;
        bool locked;
    };
    std::vector<Change> changes;
    int opens = 0;
    int releases = 0;
    // Whether the lock was held at each call of remove_leftovers().
    std::vector<bool> leftover_sweeps;

    std::optional<std::string> bytes() const {
        return folder_->named ? std::optional<std::string>(folder_->named->bytes) : std::nullopt;
    }
    bool locked() const { return opened_ != nullptr && opened_->locked_by == this; }
    bool open_now() const { return opened_ != nullptr; }

    // Another game's doings between an open and the lock.
    void vanish() { folder_->named.reset(); }
    void replace_by_name(const std::string& bytes) {
        folder_->named = std::make_shared<MemoryNode>(MemoryNode{bytes});
    }

    host::RecordsResult<host::RecordsOpening> open() override {
        release();
        if (busy_opens > 0) {
            --busy_opens;
            return host::RecordsOpening::busy;
        }
        ++opens;
        const bool created = folder_->named == nullptr;
        if (created) {
            folder_->named = std::make_shared<MemoryNode>();
            note();
        }
        opened_ = folder_->named;
        return created ? host::RecordsOpening::created : host::RecordsOpening::opened;
    }
    host::RecordsResult<host::RecordsLocking> try_lock() override {
        if (on_try_lock) {
            on_try_lock(*this);
        }
        if (held_tries > 0) {
            --held_tries;
            return host::RecordsLocking::busy;
        }
        if (opened_->locked_by != nullptr && opened_->locked_by != this) {
            return host::RecordsLocking::busy;
        }
        opened_->locked_by = this;
        return host::RecordsLocking::locked;
    }
    bool replaced() override { return opened_ != folder_->named; }

    host::RecordsResult<std::uint64_t> size() override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        const std::uint64_t size = opened_->bytes.size();
        return outcome == Outcome::done ? host::RecordsResult<std::uint64_t>(size) : error;
    }
    host::RecordsResult<std::string> read(std::uint64_t offset, std::size_t length) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        const std::string& all = opened_->bytes;
        std::string bytes = offset >= all.size() ? std::string() : all.substr(offset, length);
        return outcome == Outcome::done ? host::RecordsResult<std::string>(std::move(bytes))
                                        : error;
    }
    host::RecordsResult<> write(std::uint64_t offset, std::string_view bytes) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        if (outcome == Outcome::half_done) {
            bytes = bytes.substr(0, bytes.size() / 2);
        }
        std::string& all = opened_->bytes;
        if (all.size() < offset + bytes.size()) {
            all.resize(offset + bytes.size(), '\0');
        }
        all.replace(offset, bytes.size(), bytes);
        note();
        return result(outcome);
    }
    host::RecordsResult<> flush() override { return next() == Outcome::done ? done() : error; }
    host::RecordsResult<> truncate(std::uint64_t length) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        opened_->bytes.resize(length, '\0');
        note();
        return result(outcome);
    }
    host::RecordsResult<> replace(std::uint64_t keep, std::string_view tail) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        // The new file takes the name; this game's lock stays on the file it opened, which it
        // then reads and writes (it is the new one only by name).
        folder_->named = std::make_shared<MemoryNode>(
            MemoryNode{opened_->bytes.substr(0, keep) + std::string(tail)});
        note();
        return result(outcome);
    }
    host::RecordsResult<> close() override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        return result(outcome);
    }
    host::RecordsResult<> remove() override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        if (folder_->named == opened_) {
            folder_->named.reset();
        }
        note();
        return result(outcome);
    }
    // Removes the copies beside the file (no process of a memory game runs after it).
    void remove_leftovers() override {
        leftover_sweeps.push_back(locked());
        std::erase_if(folder_->beside, [](const std::string& name) {
            return host::records_copy_process(host::records_file_name, name, memory_copy_ending)
                .has_value();
        });
    }
    void release() override {
        if (opened_ != nullptr) {
            ++releases;
            if (opened_->locked_by == this) {
                opened_->locked_by = nullptr;
            }
        }
        opened_.reset();
    }
    std::string path() const override { return "/memory/RECORDS.TXT"; }

private:
    static host::RecordsResult<> done() { return host::RecordsDone{}; }
    host::RecordsResult<> result(Outcome outcome) const {
        return outcome == Outcome::done ? done() : error;
    }
    Outcome next() {
        const std::size_t call = calls_++;
        return call < outcomes.size() ? outcomes[call] : Outcome::done;
    }
    void note() { changes.push_back({bytes(), locked()}); }

    std::shared_ptr<MemoryFolder> folder_;
    Node opened_;
    std::size_t calls_ = 0;
};

// The lock's wait on a virtual clock: each pause moves it on by its step; `stop_after` pauses
// (when set) the program is told to stop.
class VirtualLockWait final : public host::LockWait {
public:
    explicit VirtualLockWait(std::chrono::milliseconds limit = std::chrono::seconds(5))
        : LockWait(limit) {}

    std::optional<int> stop_after;
    int pauses = 0;
    std::chrono::milliseconds waited{0};

    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::time_point(waited);
    }
    bool pause(std::chrono::milliseconds step) override {
        if (stop_after && pauses >= *stop_after) {
            return false;
        }
        ++pauses;
        waited += step;
        return true;
    }
};

} // namespace zv::testing
