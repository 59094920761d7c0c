// Appending one line to RECORDS.TXT, the same on every host: the write position is the first
// end-of-file mark (0x1A) among the file's last 256 bytes, or its end, and a failed append leaves
// the records folder exactly as it was. The open, the lock and its wait, the write and its undo
// are ruled here; each host gives only the file operations and its way of waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

inline constexpr const char* records_file_name = "RECORDS.TXT";

// True for RECORDS.TXT and for the names of the records files of banks of one's own:
// "RECORDS-", 1 to 40 capital ASCII letters, digits and hyphens, ".TXT". A host writes no
// other file.
bool plain_records_file_name(std::string_view name);
inline constexpr std::uint8_t end_of_file_mark = 0x1A;
inline constexpr std::size_t end_of_file_window = 256;

// The error numbers of the report.
inline constexpr int error_path_not_found = 76;
inline constexpr int error_access_refused = 75;
inline constexpr int error_disk_full = 61;
// Not an error number: the program was told to stop at once (window closed, signal) while the
// append waited for another game's lock. Nothing was written.
inline constexpr int error_stopped = -2;

// The step that failed; its number appears in the error report.
enum class RecordsStep { open = 5, write = 6, close = 7 };

struct RecordsFailure {
    int error_number; // 76 path not found, 75 access refused, 61 disk full; or error_stopped
    RecordsStep step;
    // Empty when the file holds its old bytes again. Else one line that names the file and
    // says what it holds now, for the report.
    std::string unrestored = {};
    bool stopped() const { return error_number == error_stopped; }
    friend bool operator==(const RecordsFailure&, const RecordsFailure&) = default;
};

// A try that must be made again: another program or game holds the file or its lock.
inline constexpr int records_busy = -1;

// The operations on RECORDS.TXT that one system offers. Each returns 0, or the error number
// (76, 75 or 61) that stands for what went wrong; those that say so may return records_busy.
class RecordsFile {
public:
    virtual ~RecordsFile() = default;

    // Opens the file for reading and writing, creating it when it is missing (never its folder),
    // without locking it; `created` tells whether this open made the file. records_busy when
    // the open should be tried again in a moment.
    virtual int open(bool& created) = 0;
    // Tries once, without waiting, to take the exclusive lock on the open file: records_busy
    // while another game holds it.
    virtual int try_lock() = 0;
    // True when the name no longer leads to the open file: another game removed or replaced it
    // between this open and the lock.
    virtual bool replaced() = 0;

    virtual int size(std::uint64_t& bytes) = 0;
    // Reads up to bytes.size() bytes at `offset`; `bytes` is cut short at the end of the file.
    virtual int read(std::uint64_t offset, std::string& bytes) = 0;
    virtual int write(std::uint64_t offset, std::string_view bytes) = 0;
    // Makes what was written (or replaced) durable.
    virtual int flush() = 0;
    virtual int truncate(std::uint64_t length) = 0;
    // Puts, in one step that no kill can split, a file holding the open file's first `keep`
    // bytes and then `tail` in the place of the file under its name. An error (then nothing has
    // changed) where the system cannot do that, for instance for want of room beside the file.
    virtual int replace(std::uint64_t keep, std::string_view tail) = 0;
    // Closes what the line was written through: the system's last word on the write. The lock
    // stays held, and the file can still be read, written, flushed and truncated for an undo.
    virtual int close() = 0;
    // Deletes the file by its name; the lock stays held until release().
    virtual int remove() = 0;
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
std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line,
                                                  LockWait& wait);
std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line);

} // namespace zv::host
