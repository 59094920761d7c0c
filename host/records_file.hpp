// Appending one line to RECORDS.TXT, the same on every host: the write position is the first
// end-of-file mark (0x1A) among the file's last 256 bytes, or its end, and a failed append leaves
// the records folder exactly as it was. Each host gives only the file operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

inline constexpr const char* records_file_name = "RECORDS.TXT";
inline constexpr std::uint8_t end_of_file_mark = 0x1A;
inline constexpr std::size_t end_of_file_window = 256;

// The error numbers of the report.
inline constexpr int error_path_not_found = 76;
inline constexpr int error_access_refused = 75;
inline constexpr int error_disk_full = 61;

// The step that failed; its number appears in the error report.
enum class RecordsStep { open = 5, write = 6, close = 7 };

struct RecordsFailure {
    int error_number; // 76 path not found, 75 access refused, 61 disk full
    RecordsStep step;
    friend bool operator==(const RecordsFailure&, const RecordsFailure&) = default;
};

// The operations on RECORDS.TXT that one system offers. Each returns 0, or the error number
// (76, 75 or 61) that stands for what went wrong.
class RecordsFile {
public:
    virtual ~RecordsFile() = default;

    // Opens the file for reading and writing, creating it when it is missing (never its folder),
    // and holds an exclusive lock on it until close(); waits a few seconds at most for the lock
    // (75 when it cannot be had). `created` tells whether this open made the file.
    virtual int open(bool& created) = 0;
    virtual int size(std::uint64_t& bytes) = 0;
    // Reads up to bytes.size() bytes at `offset`; `bytes` is cut short at the end of the file.
    virtual int read(std::uint64_t offset, std::string& bytes) = 0;
    virtual int write(std::uint64_t offset, std::string_view bytes) = 0;
    // Makes what was written durable.
    virtual int flush() = 0;
    virtual int truncate(std::uint64_t length) = 0;
    // Releases the lock and closes the file.
    virtual int close() = 0;
    // Closes the file if it is open and deletes it.
    virtual void remove() = 0;
};

// The write position in a file whose last bytes (at most 256) are `tail` and whose length is
// `size`.
std::uint64_t records_write_position(std::string_view tail, std::uint64_t size);

// Appends `line` at the write position. On failure the file is given back its old bytes and
// length, or removed when this append created it.
std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line);

} // namespace zv::host
