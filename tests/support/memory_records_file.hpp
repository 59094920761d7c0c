// A records file in memory, for the shared records rule: the name and the open file are apart
// (so another game can remove or replace the file between an open and the lock), the lock can be
// held by another game for a number of tries, any operation can fail in any of the ways a system
// fails, and every change of what the name shows is kept in order, with whether the lock was
// held while it happened. A virtual clock waits for the lock.
#pragma once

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

class MemoryRecordsFile final : public host::RecordsFile {
public:
    using Node = std::shared_ptr<std::string>;

    // The file under the name: none, or these bytes.
    explicit MemoryRecordsFile(std::optional<std::string> bytes) {
        if (bytes) {
            named_ = std::make_shared<std::string>(*bytes);
        }
    }

    // Opens that report busy before one succeeds; tries of the lock that find it held.
    int busy_opens = 0;
    int held_tries = 0;
    // Called at each try of the lock, before it is answered: another game's doings.
    std::function<void(MemoryRecordsFile&)> on_try_lock;
    // The outcome of each operation after the lock, in call order (size, read, write, flush,
    // truncate, replace, close, remove); `done` past the end. Failures are `error`.
    std::vector<Outcome> outcomes;
    int error = host::error_disk_full;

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
        return named_ ? std::optional<std::string>(*named_) : std::nullopt;
    }
    bool locked() const { return locked_; }
    bool open_now() const { return opened_ != nullptr; }

    // Another game's doings between an open and the lock.
    void vanish() { named_.reset(); }
    void replace_by_name(const std::string& bytes) {
        named_ = std::make_shared<std::string>(bytes);
    }

    int open(bool& created) override {
        if (busy_opens > 0) {
            --busy_opens;
            return host::records_busy;
        }
        ++opens;
        created = named_ == nullptr;
        if (created) {
            named_ = std::make_shared<std::string>();
            note();
        }
        opened_ = named_;
        data_open_ = true;
        return 0;
    }
    int try_lock() override {
        if (on_try_lock) {
            on_try_lock(*this);
        }
        if (held_tries > 0) {
            --held_tries;
            return host::records_busy;
        }
        locked_ = true;
        return 0;
    }
    bool replaced() override { return opened_ != named_; }

    int size(std::uint64_t& bytes) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        bytes = opened_->size();
        return outcome == Outcome::done ? 0 : error;
    }
    int read(std::uint64_t offset, std::string& bytes) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        bytes = offset >= opened_->size() ? std::string() : opened_->substr(offset, bytes.size());
        return outcome == Outcome::done ? 0 : error;
    }
    int write(std::uint64_t offset, std::string_view bytes) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        if (outcome == Outcome::half_done) {
            bytes = bytes.substr(0, bytes.size() / 2);
        }
        if (opened_->size() < offset + bytes.size()) {
            opened_->resize(offset + bytes.size(), '\0');
        }
        opened_->replace(offset, bytes.size(), bytes);
        note();
        return outcome == Outcome::done ? 0 : error;
    }
    int flush() override { return next() == Outcome::done ? 0 : error; }
    int truncate(std::uint64_t length) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        opened_->resize(length, '\0');
        note();
        return outcome == Outcome::done ? 0 : error;
    }
    int replace(std::uint64_t keep, std::string_view tail) override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        named_ = std::make_shared<std::string>(opened_->substr(0, keep) + std::string(tail));
        note();
        return outcome == Outcome::done ? 0 : error;
    }
    int close() override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        data_open_ = false;
        return outcome == Outcome::done ? 0 : error;
    }
    int remove() override {
        const Outcome outcome = next();
        if (outcome == Outcome::refused) {
            return error;
        }
        if (named_ == opened_) {
            named_.reset();
        }
        note();
        return outcome == Outcome::done ? 0 : error;
    }
    void remove_leftovers() override { leftover_sweeps.push_back(locked_); }
    void release() override {
        if (opened_ != nullptr) {
            ++releases;
        }
        opened_.reset();
        data_open_ = false;
        locked_ = false;
    }
    std::string path() const override { return "/memory/RECORDS.TXT"; }

private:
    Outcome next() {
        const std::size_t call = calls_++;
        return call < outcomes.size() ? outcomes[call] : Outcome::done;
    }
    void note() { changes.push_back({bytes(), locked_}); }

    Node named_;
    Node opened_;
    bool data_open_ = false;
    bool locked_ = false;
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
