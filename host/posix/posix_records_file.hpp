// RECORDS.TXT on a POSIX file system: open(2), pread/pwrite, fsync, and an flock(2) lock that
// keeps two games from writing at the same time.
#pragma once

#include "host/records_file.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::host {

class PosixRecordsFile final : public RecordsFile {
public:
    // The file RECORDS.TXT in `folder`; `lock_wait` bounds the wait for another game's lock.
    explicit PosixRecordsFile(const std::filesystem::path& folder,
                              std::chrono::milliseconds lock_wait = std::chrono::seconds(5));
    ~PosixRecordsFile() override;
    PosixRecordsFile(const PosixRecordsFile&) = delete;
    PosixRecordsFile& operator=(const PosixRecordsFile&) = delete;

    int open(bool& created) override;
    int size(std::uint64_t& bytes) override;
    int read(std::uint64_t offset, std::string& bytes) override;
    int write(std::uint64_t offset, std::string_view bytes) override;
    int flush() override;
    int truncate(std::uint64_t length) override;
    int close() override;
    void remove() override;

private:
    // Takes the lock on the open file, polling until `deadline`.
    bool lock(std::chrono::steady_clock::time_point deadline);

    std::string path_;
    std::chrono::milliseconds lock_wait_;
    int fd_ = -1;
};

// The error number that stands for an operating-system error (errno).
int records_error_number(int os_error);

// Appends `line` to RECORDS.TXT in `folder` with the rule of records_file.hpp.
std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line);

} // namespace zv::host
