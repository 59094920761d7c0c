#include "host/windows/windows_records_file.hpp"

#include <windows.h>

#include <limits>
#include <thread>

namespace zv::host {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr unsigned long error_disk_quota_exceeded = 1295;
constexpr auto lock_poll_step = std::chrono::milliseconds(2);
// ReadFile and WriteFile move at most this much at a time.
constexpr std::size_t chunk = 1u << 30;

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

int last_error_number() {
    return records_error_number(GetLastError());
}

} // namespace

int records_error_number(unsigned long windows_error) {
    switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return error_path_not_found;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case error_disk_quota_exceeded:
        return error_disk_full;
    default: // access denied, sharing or lock violation, write protect, and the rest
        return error_access_refused;
    }
}

WindowsRecordsFile::WindowsRecordsFile(const std::filesystem::path& folder,
                                       std::chrono::milliseconds lock_wait)
    : path_(folder / records_file_name), lock_wait_(lock_wait) {}

WindowsRecordsFile::~WindowsRecordsFile() {
    close();
}

bool WindowsRecordsFile::lock() {
    const auto deadline = std::chrono::steady_clock::now() + lock_wait_;
    for (;;) {
        OVERLAPPED whole = at_offset(0);
        if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole)) {
            locked_ = true;
            return true;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(lock_poll_step);
    }
}

bool WindowsRecordsFile::removed_meanwhile() {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(handle_, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

int WindowsRecordsFile::open(bool& created) {
    const auto deadline = std::chrono::steady_clock::now() + lock_wait_;
    for (;;) {
        // Shared with other games, which then wait for the lock; never the folder.
        HANDLE handle = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // Another program that holds the file without sharing it is waited for as a lock.
            if (GetLastError() == ERROR_SHARING_VIOLATION &&
                std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(lock_poll_step);
                continue;
            }
            return last_error_number();
        }
        created = GetLastError() != ERROR_ALREADY_EXISTS;
        handle_ = handle;
        if (!lock()) {
            close();
            return error_access_refused;
        }
        // A game that held the lock may have removed the file it had made; then this handle
        // names a file that is going away, and the open starts again.
        if (!removed_meanwhile()) {
            return 0;
        }
        close();
        if (std::chrono::steady_clock::now() >= deadline) {
            return error_access_refused;
        }
    }
}

int WindowsRecordsFile::size(std::uint64_t& bytes) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle_, &length)) {
        return last_error_number();
    }
    bytes = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
}

int WindowsRecordsFile::read(std::uint64_t offset, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED where = at_offset(offset + done);
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, chunk));
        if (!ReadFile(handle_, bytes.data() + done, want, &n, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return last_error_number();
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    bytes.resize(done);
    return 0;
}

int WindowsRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        OVERLAPPED where = at_offset(offset);
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size(), chunk));
        if (!WriteFile(handle_, bytes.data(), want, &n, &where)) {
            return last_error_number();
        }
        if (n == 0) {
            return error_disk_full;
        }
        bytes.remove_prefix(n);
        offset += n;
    }
    return 0;
}

int WindowsRecordsFile::flush() {
    return FlushFileBuffers(handle_) ? 0 : last_error_number();
}

int WindowsRecordsFile::truncate(std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : last_error_number();
}

int WindowsRecordsFile::close() {
    if (handle_ == nullptr) {
        return 0;
    }
    if (locked_) {
        OVERLAPPED whole = at_offset(0);
        UnlockFileEx(handle_, 0, MAXDWORD, MAXDWORD, &whole);
        locked_ = false;
    }
    const BOOL closed = CloseHandle(handle_);
    handle_ = nullptr;
    return closed ? 0 : last_error_number();
}

void WindowsRecordsFile::remove() {
    if (handle_ == nullptr) {
        DeleteFileW(path_.c_str());
        return;
    }
    // Marked for deletion while the lock is still held, so that no other game writes into it
    // meanwhile; it goes when the handle closes.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition);
    close();
}

} // namespace zv::host
