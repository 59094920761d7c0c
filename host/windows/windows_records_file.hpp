// RECORDS.TXT through the Windows file API: CreateFileW, ReadFile and WriteFile at explicit
// offsets, FlushFileBuffers, and a LockFileEx lock over the whole file that keeps two games from
// writing at the same time.
#pragma once

#include "host/records_file.hpp"

#include <chrono>
#include <filesystem>

namespace zv::host {

class WindowsRecordsFile final : public RecordsFile {
public:
    // The file RECORDS.TXT in `folder`; `lock_wait` bounds the wait for another game's lock.
    explicit WindowsRecordsFile(const std::filesystem::path& folder,
                                std::chrono::milliseconds lock_wait = std::chrono::seconds(5));
    ~WindowsRecordsFile() override;
    WindowsRecordsFile(const WindowsRecordsFile&) = delete;
    WindowsRecordsFile& operator=(const WindowsRecordsFile&) = delete;

    int open(bool& created) override;
    int size(std::uint64_t& bytes) override;
    int read(std::uint64_t offset, std::string& bytes) override;
    int write(std::uint64_t offset, std::string_view bytes) override;
    int flush() override;
    int truncate(std::uint64_t length) override;
    int close() override;
    void remove() override;

private:
    bool lock();
    // True when another game has removed the file since this one opened it.
    bool removed_meanwhile();

    std::filesystem::path path_;
    std::chrono::milliseconds lock_wait_;
    void* handle_ = nullptr; // a HANDLE; null when closed
    bool locked_ = false;
};

// The error number that stands for a Windows error code (GetLastError).
int records_error_number(unsigned long windows_error);

} // namespace zv::host
