// RECORDS.TXT through the Windows file API: CreateFileW, ReadFile and WriteFile at explicit
// offsets, FlushFileBuffers, and a LockFileEx lock over the whole file that keeps two games from
// writing at the same time. The line is written through a duplicate of the handle that holds
// the lock, so that closing it keeps the lock.
#pragma once

#include "host/records_file.hpp"

#include <filesystem>

namespace zv::host {

class WindowsRecordsFile final : public RecordsFile {
public:
    // The file `file_name` (RECORDS.TXT, or a bank's records file) in `folder`.
    explicit WindowsRecordsFile(const std::filesystem::path& folder,
                                std::string_view file_name = records_file_name);
    ~WindowsRecordsFile() override;
    WindowsRecordsFile(const WindowsRecordsFile&) = delete;
    WindowsRecordsFile& operator=(const WindowsRecordsFile&) = delete;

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
    std::string path() const override;

private:
    // The handle for reads and writes: the duplicate, or the lock's once that is closed.
    void* handle() const { return data_ != nullptr ? data_ : lock_; }

    std::filesystem::path folder_;
    std::string name_;
    std::filesystem::path path_;
    void* lock_ = nullptr; // a HANDLE; null when closed
    void* data_ = nullptr;
    bool locked_ = false;
};

// The error number that stands for a Windows error code (GetLastError).
int records_error_number(unsigned long windows_error);

} // namespace zv::host
