// RECORDS.TXT on a POSIX file system: open(2), pread/pwrite, fsync, and a lock that keeps two
// games from writing at the same time, the Windows program under Wine among them: an open-file
// record lock over the whole file and an flock(2) lock. The lock is taken on a second
// descriptor of the same open file, so that closing the one the line went through keeps it.
#pragma once

#include "host/records_file.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::host {

class PosixRecordsFile final : public RecordsFile {
public:
    // The file `file_name` (RECORDS.TXT, or a bank's records file) in `folder`.
    explicit PosixRecordsFile(const std::filesystem::path& folder,
                              std::string_view file_name = records_file_name);
    ~PosixRecordsFile() override;
    PosixRecordsFile(const PosixRecordsFile&) = delete;
    PosixRecordsFile& operator=(const PosixRecordsFile&) = delete;

    int open(bool& created) override;
    int try_lock() override;
    bool replaced() override;
    int size(std::uint64_t& bytes) override;
    int read(std::uint64_t offset, std::string& bytes) override;
    int write(std::uint64_t offset, std::string_view bytes) override;
    int flush() override;
    int truncate(std::uint64_t length) override;
    int replace(std::uint64_t keep, std::string_view tail) override;
    int close() override;
    int remove() override;
    void remove_leftovers() override;
    void release() override;
    std::string path() const override { return path_; }

private:
    // The descriptor for reads and writes: the data one, or the lock's once that is closed.
    int descriptor() const { return fd_ >= 0 ? fd_ : lock_fd_; }

    std::string folder_;
    std::string name_;
    std::string path_;
    int fd_ = -1;
    int lock_fd_ = -1;
    // open() made the file, or replace() put a new file under the name: flush() then makes
    // the folder durable too.
    bool created_ = false;
    bool swapped_ = false;
};

// The error number that stands for an operating-system error (errno).
int records_error_number(int os_error);

// Appends `line` to the records file `file_name` in `folder` with the rule of records_file.hpp.
std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line,
                                                  std::string_view file_name = records_file_name);

} // namespace zv::host
