// Appending one line to RECORDS.TXT: the write position is the first end-of-file mark (0x1A)
// among the file's last 256 bytes, or its end. A failed write leaves the file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::host {

inline constexpr const char* records_file_name = "RECORDS.TXT";
inline constexpr std::uint8_t end_of_file_mark = 0x1A;
inline constexpr std::size_t end_of_file_window = 256;

// The step that failed; its number appears in the error report.
enum class RecordsStep { open = 5, write = 6, close = 7 };

struct RecordsFailure {
    int error_number; // 76 path not found, 75 access refused, 61 disk full
    RecordsStep step;
    friend bool operator==(const RecordsFailure&, const RecordsFailure&) = default;
};

// The write position in a file whose last bytes (at most 256) are `tail` and whose length is
// `size`.
std::uint64_t records_write_position(std::string_view tail, std::uint64_t size);

// The error number that stands for an operating-system error.
int records_error_number(int os_error);

// Appends `line` to RECORDS.TXT in `folder` (the folder is never created).
std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line);

} // namespace zv::host
