#include "host/windows/windows_records_file.hpp"

#include "host/records_copy_name.hpp"

#include <windows.h>

#include <aclapi.h>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace zv::host {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr unsigned long error_disk_quota_exceeded = 1295;
// Flags of the file-information classes of newer systems (Windows 10), which the headers offer
// only to builds for them; older systems refuse these classes and the classic ones serve.
constexpr DWORD rename_replace_if_exists = 0x1;
constexpr DWORD rename_posix_semantics = 0x2;
constexpr DWORD disposition_delete = 0x1;
constexpr DWORD disposition_posix_semantics = 0x2;
constexpr auto disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
struct DispositionFlags {
    DWORD flags;
};
// ReadFile and WriteFile move at most this much at a time.
constexpr std::size_t chunk = 1u << 30;
// What one copy step of replace() moves.
constexpr std::size_t copy_chunk = 64 * 1024;

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

int last_error_number() {
    return records_error_number(GetLastError());
}

int read_some(HANDLE handle, std::uint64_t offset, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED where = at_offset(offset + done);
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, chunk));
        if (!ReadFile(handle, bytes.data() + done, want, &n, &where)) {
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

// Writes all of `bytes` at `offset`, in one WriteFile unless the system takes less.
int write_all(HANDLE handle, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        OVERLAPPED where = at_offset(offset);
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size(), chunk));
        if (!WriteFile(handle, bytes.data(), want, &n, &where)) {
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

// Copies the first `length` bytes of `from` to `to`.
int copy_start(HANDLE from, HANDLE to, std::uint64_t length) {
    std::string part;
    for (std::uint64_t done = 0; done < length;) {
        part.resize(static_cast<std::size_t>(std::min<std::uint64_t>(copy_chunk, length - done)));
        if (const int error = read_some(from, done, part)) {
            return error;
        }
        if (part.empty()) {
            return error_access_refused; // the file is shorter than it was under the lock
        }
        if (const int error = write_all(to, done, part)) {
            return error;
        }
        done += part.size();
    }
    return 0;
}

// Renames the open file `handle` to `target`, replacing what is there even while it is open
// (with the handles of the games that share it for deletion); false where the system cannot.
bool rename_over(HANDLE handle, const std::wstring& target) {
    const std::size_t name_bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    const DWORD flags = rename_replace_if_exists | rename_posix_semantics;
    std::memcpy(buffer.data(), &flags, sizeof flags); // the Flags that share ReplaceIfExists' place
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, target.data(), name_bytes);
    return SetFileInformationByHandle(handle, rename_info_ex, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// The name as text of the Windows API (records copy names are ASCII).
std::wstring wide(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// The ASCII name, or nothing for a name with other characters.
std::optional<std::string> ascii(const std::wstring& name) {
    std::string out;
    for (const wchar_t c : name) {
        if (c <= 0 || c > 0x7F) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Whether process `process` may still be running: it exists, or exists and cannot be asked.
bool process_running(DWORD process) {
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr) {
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    }
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
}

// Whether the open file belongs to this user: its owner is the user, or the owner that this
// user's new files get (the administrators' group, for an administrator).
bool owned_by_this_user(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool own = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
            DWORD bytes = 0;
            GetTokenInformation(token, kind, nullptr, 0, &bytes);
            std::vector<unsigned char> buffer(bytes);
            if (bytes == 0 || !GetTokenInformation(token, kind, buffer.data(), bytes, &bytes)) {
                continue;
            }
            // TOKEN_USER and TOKEN_OWNER both begin with the SID's address.
            PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
            own = own || EqualSid(owner, sid) != 0;
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return own;
}

// The full path the system gives for an open file or folder, with every link on the way
// resolved.
std::optional<std::wstring> final_path(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

// Deletes the file `name` in `folder` (whose final path is `folder_path`) when it is a plain
// file of this user with one name that no one has open.
void remove_if_own_copy(const std::filesystem::path& folder, const std::wstring& folder_path,
                        const std::wstring& name) {
    // No sharing: a copy that its game still has open is not opened. The link itself is opened,
    // never what it leads to, and a folder is not opened at all, where the system can; where it
    // opens what a link leads to (Wine, for a link of the file system beneath), the final path
    // tells: it is not the folder's with this name.
    HANDLE handle =
        CreateFileW((folder / name).c_str(), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::wstring separator = folder_path.ends_with(L'\\') ? L"" : L"\\";
    BY_HANDLE_FILE_INFORMATION info{};
    constexpr DWORD not_plain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & not_plain) == 0 &&
        info.nNumberOfLinks == 1 && final_path(handle) == folder_path + separator + name &&
        owned_by_this_user(handle)) {
        FILE_DISPOSITION_INFO on_close{};
        on_close.DeleteFile = TRUE;
        SetFileInformationByHandle(handle, FileDispositionInfo, &on_close, sizeof on_close);
    }
    CloseHandle(handle);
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
    case ERROR_FILENAME_EXCED_RANGE:  // no folder can be found by that name
    case ERROR_CANT_RESOLVE_FILENAME: // links that lead round in a circle lead nowhere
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
                                       std::string_view file_name)
    : folder_(folder), name_(file_name), path_(folder / wide(name_)) {}

WindowsRecordsFile::~WindowsRecordsFile() {
    release();
}

std::string WindowsRecordsFile::path() const {
    const std::u8string name = path_.u8string();
    return {reinterpret_cast<const char*>(name.data()), name.size()};
}

int WindowsRecordsFile::open(bool& created) {
    release();
    // Shared with other games, which then wait for the lock; never the folder.
    HANDLE handle = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Another program that holds the file without sharing it is waited for as a lock.
        return GetLastError() == ERROR_SHARING_VIOLATION ? records_busy : last_error_number();
    }
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    lock_ = handle;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        release();
        return error_access_refused;
    }
    HANDLE data = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &data, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        const int error = last_error_number();
        release();
        return error;
    }
    data_ = data;
    return 0;
}

int WindowsRecordsFile::try_lock() {
    OVERLAPPED whole = at_offset(0);
    if (LockFileEx(lock_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        locked_ = true;
        return 0;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? records_busy : error_access_refused;
}

bool WindowsRecordsFile::replaced() {
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(lock_, FileStandardInfo, &standard, sizeof standard) ||
        standard.DeletePending) {
        return true;
    }
    HANDLE named = CreateFileW(path_.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION open_file{};
    BY_HANDLE_FILE_INFORMATION named_file{};
    const bool same = GetFileInformationByHandle(lock_, &open_file) &&
                      GetFileInformationByHandle(named, &named_file) &&
                      open_file.dwVolumeSerialNumber == named_file.dwVolumeSerialNumber &&
                      open_file.nFileIndexHigh == named_file.nFileIndexHigh &&
                      open_file.nFileIndexLow == named_file.nFileIndexLow;
    CloseHandle(named);
    return !same;
}

int WindowsRecordsFile::size(std::uint64_t& bytes) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle(), &length)) {
        return last_error_number();
    }
    bytes = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
}

int WindowsRecordsFile::read(std::uint64_t offset, std::string& bytes) {
    return read_some(handle(), offset, bytes);
}

int WindowsRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    return write_all(handle(), offset, bytes);
}

int WindowsRecordsFile::flush() {
    return FlushFileBuffers(handle()) ? 0 : last_error_number();
}

int WindowsRecordsFile::truncate(std::uint64_t length) {
    // A file already of that length is left alone: Wine sets an end that is not below the
    // current one by writing a byte there, which a full disk refuses, and so a line whose write
    // failed without a byte stored would look as if it could not be taken away again.
    LARGE_INTEGER now{};
    if (!GetFileSizeEx(handle(), &now)) {
        return last_error_number();
    }
    if (static_cast<std::uint64_t>(now.QuadPart) == length) {
        return 0;
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(handle(), FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : last_error_number();
}

int WindowsRecordsFile::replace(std::uint64_t keep, std::string_view tail) {
    BY_HANDLE_FILE_INFORMATION open_file{};
    if (!GetFileInformationByHandle(handle(), &open_file) || open_file.nNumberOfLinks != 1) {
        return error_access_refused; // a file of several names keeps them only if kept in place
    }
    const std::filesystem::path beside =
        folder_ / wide(records_copy_name(name_, GetCurrentProcessId(), windows_copy_ending));
    HANDLE copy = CreateFileW(beside.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
        return last_error_number();
    }
    int error = copy_start(handle(), copy, keep);
    if (error == 0) {
        error = write_all(copy, keep, tail);
    }
    if (error == 0 && !FlushFileBuffers(copy)) {
        error = last_error_number();
    }
    bool renamed = false;
    if (error == 0) {
        renamed = rename_over(copy, path_.wstring());
    }
    CloseHandle(copy);
    if (error == 0 && !renamed &&
        !MoveFileExW(beside.c_str(), path_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = last_error_number();
    }
    if (error != 0) {
        DeleteFileW(beside.c_str());
    }
    return error;
}

int WindowsRecordsFile::close() {
    if (data_ == nullptr) {
        return 0;
    }
    // The lock's handle keeps the file open, and so the lock.
    const BOOL closed = CloseHandle(data_);
    data_ = nullptr;
    return closed ? 0 : last_error_number();
}

int WindowsRecordsFile::remove() {
    // The name goes at once where the system can (so that a game opening it meanwhile makes a
    // new file); elsewhere the file goes when the last handle to it closes.
    DispositionFlags now{disposition_delete | disposition_posix_semantics};
    if (SetFileInformationByHandle(handle(), disposition_info_ex, &now, sizeof now)) {
        return 0;
    }
    FILE_DISPOSITION_INFO on_close{};
    on_close.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle(), FileDispositionInfo, &on_close, sizeof on_close)
               ? 0
               : last_error_number();
}

void WindowsRecordsFile::remove_leftovers() {
    const std::filesystem::path pattern = folder_ / (L"." + path_.filename().wstring() + L".*" +
                                                     wide(std::string(windows_copy_ending)));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::wstring> names;
    do {
        names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    HANDLE listing = CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    const auto folder_path = final_path(listing);
    CloseHandle(listing);
    if (!folder_path) {
        return;
    }
    for (const std::wstring& name : names) {
        const auto text = ascii(name);
        const auto process =
            text ? records_copy_process(name_, *text, windows_copy_ending) : std::nullopt;
        // A copy under this game's number is an earlier process's: this one builds none now.
        if (process && (*process == GetCurrentProcessId() || !process_running(*process))) {
            remove_if_own_copy(folder_, *folder_path, name);
        }
    }
}

void WindowsRecordsFile::release() {
    if (data_ != nullptr) {
        CloseHandle(data_);
        data_ = nullptr;
    }
    if (lock_ != nullptr) {
        if (locked_) {
            OVERLAPPED whole = at_offset(0);
            UnlockFileEx(lock_, 0, MAXDWORD, MAXDWORD, &whole);
            locked_ = false;
        }
        CloseHandle(lock_);
        lock_ = nullptr;
    }
}

} // namespace zv::host
