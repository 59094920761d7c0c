// Appending one line to RECORDS.TXT, the same on every host: the write position is the first
// end-of-file mark (0x1A) among the file's last 256 bytes, or its end, and a failed append leaves
// the records folder exactly as it was. The open, the lock and its wait, the write and its undo,
// the copy that the undo builds beside the file and the sweep of the copies that killed games
// left are ruled here and in system_records_file.hpp; each system gives only small operations on
// its files, and each host its way of waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zv::host {

inline constexpr const char* records_file_name = "RECORDS.TXT";

// True for RECORDS.TXT and for the names of the records files of banks of one's own:
// "RECORDS-", 1 to 40 capital ASCII letters, digits and hyphens, ".TXT". A host writes no
// other file.
bool plain_records_file_name(std::string_view name);
inline constexpr std::uint8_t end_of_file_mark = 0x1A;
inline constexpr std::size_t end_of_file_window = 256;

// What went wrong, as the error report numbers it.
enum class RecordsError { path_not_found = 76, access_refused = 75, disk_full = 61 };

constexpr int error_number(RecordsError error) {
    return static_cast<int>(error);
}

// The step that failed; its number appears in the error report.
enum class RecordsStep { open = 5, write = 6, close = 7 };

struct RecordsFailure {
    RecordsError error;
    RecordsStep step;
    // Empty when the file holds its old bytes again. Else one line that names the file and
    // says what it holds now, for the report.
    std::string unrestored = {};
    friend bool operator==(const RecordsFailure&, const RecordsFailure&) = default;
};

// The line is in the file.
struct RecordsSaved {
    friend bool operator==(RecordsSaved, RecordsSaved) = default;
};
// The program was told to stop at once (window closed, signal) while the append waited for
// another game's lock. Nothing was written.
struct RecordsStopped {
    friend bool operator==(RecordsStopped, RecordsStopped) = default;
};
// What an append came to.
using RecordsOutcome = std::variant<RecordsSaved, RecordsFailure, RecordsStopped>;

// An operation that has no value to give but its success.
struct RecordsDone {
    friend bool operator==(RecordsDone, RecordsDone) = default;
};

// What an operation on the records file gave: its value, or the error that stands for what went
// wrong.
template <typename T = RecordsDone>
class [[nodiscard]] RecordsResult {
public:
    RecordsResult(T value) : result_(std::move(value)) {}
    RecordsResult(RecordsError error) : result_(error) {}

    bool failed() const { return std::holds_alternative<RecordsError>(result_); }
    RecordsError error() const { return std::get<RecordsError>(result_); }
    const T& value() const { return std::get<T>(result_); }
    T& value() { return std::get<T>(result_); }
    friend bool operator==(const RecordsResult&, const RecordsResult&) = default;

private:
    std::variant<T, RecordsError> result_;
};

// What an open found: the file was there, or this open made it; or another program holds it,
// and the open is to be tried again in a moment.
enum class RecordsOpening { opened, created, busy };
// What a try of the lock found: it is this game's now, or another game holds it.
enum class RecordsLocking { locked, busy };

// The operations on RECORDS.TXT that the rule works with.
class RecordsFile {
public:
    virtual ~RecordsFile() = default;

    // Opens the file for reading and writing, creating it when it is missing (never its folder),
    // without locking it.
    virtual RecordsResult<RecordsOpening> open() = 0;
    // Tries once, without waiting, to take the exclusive lock on the open file.
    virtual RecordsResult<RecordsLocking> try_lock() = 0;
    // True when the name no longer leads to the open file: another game removed or replaced it
    // between this open and the lock.
    virtual bool replaced() = 0;

    virtual RecordsResult<std::uint64_t> size() = 0;
    // Up to `length` bytes at `offset`; fewer at the end of the file.
    virtual RecordsResult<std::string> read(std::uint64_t offset, std::size_t length) = 0;
    virtual RecordsResult<> write(std::uint64_t offset, std::string_view bytes) = 0;
    // Makes what was written (or replaced) durable.
    virtual RecordsResult<> flush() = 0;
    virtual RecordsResult<> truncate(std::uint64_t length) = 0;
    // Puts, in one step that no kill can split, a file holding the open file's first `keep`
    // bytes and then `tail` in the place of the file under its name. An error (then nothing has
    // changed) where the system cannot do that, for instance for want of room beside the file.
    virtual RecordsResult<> replace(std::uint64_t keep, std::string_view tail) = 0;
    // Closes what the line was written through: the system's last word on the write. The lock
    // stays held, and the file can still be read, written, flushed and truncated for an undo.
    virtual RecordsResult<> close() = 0;
    // Deletes the file by its name; the lock stays held until release().
    virtual RecordsResult<> remove() = 0;
    // Deletes what an undo left beside the file when its game was killed while it built the
    // copy of replace(): only such copies of this system's games, plain files of this user whose
    // process has ended; never the file itself or any other. Called under the lock; a copy that
    // cannot be removed stays, unreported (the records are whole either way).
    virtual void remove_leftovers() = 0;
    // Lets go of the lock and closes all that is still open. Safe to call at any time.
    virtual void release() = 0;
    // The file's full path, as the report names it.
    virtual std::string path() const = 0;
};

// How the host waits for another game's lock: a limit on the whole open, the clock, and a
// pause that watches for the program's end. The default sleeps on the steady clock.
class LockWait {
public:
    explicit LockWait(std::chrono::milliseconds limit = std::chrono::seconds(5)) : limit_(limit) {}
    virtual ~LockWait() = default;

    std::chrono::milliseconds limit() const { return limit_; }
    virtual std::chrono::steady_clock::time_point now();
    // Lets `step` pass; false when the program must stop at once (the window was closed, a
    // signal came).
    virtual bool pause(std::chrono::milliseconds step);

private:
    std::chrono::milliseconds limit_;
};

// The time between two tries of a held file or lock.
inline constexpr auto lock_poll_step = std::chrono::milliseconds(2);

// The write position in a file whose last bytes (at most 256) are `tail` and whose length is
// `size`.
std::uint64_t records_write_position(std::string_view tail, std::uint64_t size);

// Appends `line` at the write position, holding the lock from the open to the end of the undo.
// On failure the file is given back its old bytes and length, or removed when this append made
// it; when that cannot be done, the failure says so.
RecordsOutcome append_under_lock(RecordsFile& file, std::string_view line, LockWait& wait);

} // namespace zv::host
