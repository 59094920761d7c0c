#include "host/windows/windows_records_file.hpp"

#include "host/records_copy_name.hpp"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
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

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

RecordsError last_error() {
    return records_error(GetLastError());
}

// Reads at most into.size() bytes (and at most `chunk`) at `offset`, in one call.
RecordsResult<std::size_t> read_once(HANDLE handle, std::uint64_t offset, std::span<char> into) {
    OVERLAPPED where = at_offset(offset);
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min(into.size(), chunk));
    if (!ReadFile(handle, into.data(), want, &n, &where)) {
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return std::size_t{0};
        }
        return last_error();
    }
    return std::size_t{n};
}

// Writes at most `bytes` (and at most `chunk`) at `offset`, in one call.
RecordsResult<std::size_t> write_once(HANDLE handle, std::uint64_t offset, std::string_view bytes) {
    OVERLAPPED where = at_offset(offset);
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min(bytes.size(), chunk));
    if (!WriteFile(handle, bytes.data(), want, &n, &where)) {
        return last_error();
    }
    return std::size_t{n};
}

// Done when the call `succeeded` (gave a value other than 0), else the system's error.
RecordsResult<> done_unless(BOOL succeeded) {
    if (!succeeded) {
        return last_error();
    }
    return RecordsDone{};
}

// Renames the open file `handle` to `target` through the information class `kind`, with
// `flags` in the place that ReplaceIfExists has in the classic class; false where the system
// cannot.
bool rename_by_handle(HANDLE handle, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind,
                      DWORD flags) {
    const std::size_t name_bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    std::memcpy(buffer.data(), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, target.data(), name_bytes);
    return SetFileInformationByHandle(handle, kind, info, static_cast<DWORD>(buffer.size())) != 0;
}

// Renames the open file `handle` to `target`, replacing what is there even while it is open
// (with the handles of the games that share it for deletion); false where the system cannot.
bool rename_over_by_handle(HANDLE handle, const std::wstring& target) {
    return rename_by_handle(handle, target, rename_info_ex,
                            rename_replace_if_exists | rename_posix_semantics);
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

// The copy beside the file: a handle nobody else may open, and its name in the folder until it
// is renamed over the file.
class Copy final : public RecordsCopy {
public:
    // It is to stand under the name `target`.
    Copy(std::filesystem::path path, HANDLE handle, const std::filesystem::path& target)
        : path_(std::move(path)), handle_(handle), target_(target) {}
    ~Copy() override {
        close();
        if (!renamed_) {
            DeleteFileW(path_.c_str());
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    RecordsResult<std::size_t> write_at(std::uint64_t offset, std::string_view bytes) override {
        return write_once(handle_, offset, bytes);
    }
    RecordsResult<> flush() override { return done_unless(FlushFileBuffers(handle_)); }
    // By its handle where the system can (replacing the file even while other games have it
    // open, shared for deletion); else, once closed, by its name.
    RecordsResult<> rename_over() override {
        renamed_ = rename_over_by_handle(handle_, target_.wstring());
        close();
        if (!renamed_) {
            if (!MoveFileExW(path_.c_str(), target_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                return last_error();
            }
            renamed_ = true;
        }
        return RecordsDone{};
    }

private:
    void close() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

    std::filesystem::path path_;
    HANDLE handle_;
    const std::filesystem::path& target_;
    bool renamed_ = false;
};

} // namespace

struct SystemRecordsFile::Handles {
    std::filesystem::path folder;
    std::filesystem::path path;
    HANDLE lock = nullptr; // null when closed
    HANDLE data = nullptr;
    bool locked = false;

    // The handle for reads and writes: the duplicate, or the lock's once that is closed.
    HANDLE handle() const { return data != nullptr ? data : lock; }
};

RecordsError records_error(unsigned long windows_error) {
    // A name too long, or links that lead round in a circle, lead to no folder either; access
    // denied, a sharing or lock violation, write protection and the rest are access refused.
    static constexpr unsigned long missing[] = {
        ERROR_FILE_NOT_FOUND,       ERROR_PATH_NOT_FOUND,       ERROR_INVALID_DRIVE,
        ERROR_BAD_NETPATH,          ERROR_BAD_NET_NAME,         ERROR_DIRECTORY,
        ERROR_FILENAME_EXCED_RANGE, ERROR_CANT_RESOLVE_FILENAME};
    static constexpr unsigned long full[] = {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL,
                                             error_disk_quota_exceeded};
    return records_error_among<unsigned long>(windows_error, missing, full);
}

SystemRecordsFile::SystemRecordsFile(const std::filesystem::path& folder,
                                     std::string_view file_name)
    : name_(file_name), handles_(std::make_unique<Handles>(Handles{folder, folder / wide(name_)})) {
}

SystemRecordsFile::~SystemRecordsFile() {
    release();
}

std::string SystemRecordsFile::path() const {
    const std::u8string name = handles_->path.u8string();
    return {reinterpret_cast<const char*>(name.data()), name.size()};
}

RecordsResult<RecordsOpening> SystemRecordsFile::open() {
    release();
    // Shared with other games, which then wait for the lock; never the folder.
    HANDLE handle = CreateFileW(handles_->path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Another program that holds the file without sharing it is waited for as a lock.
        if (GetLastError() == ERROR_SHARING_VIOLATION) {
            return RecordsOpening::busy;
        }
        return last_error();
    }
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    handles_->lock = handle;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        release();
        return RecordsError::access_refused;
    }
    HANDLE data = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &data, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        const RecordsError error = last_error();
        release();
        return error;
    }
    handles_->data = data;
    return created ? RecordsOpening::created : RecordsOpening::opened;
}

RecordsResult<RecordsLocking> SystemRecordsFile::try_lock() {
    OVERLAPPED whole = at_offset(0);
    if (LockFileEx(handles_->lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        handles_->locked = true;
        return RecordsLocking::locked;
    }
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
        return RecordsLocking::busy;
    }
    return RecordsError::access_refused;
}
bool SystemRecordsFile::replaced() {
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(handles_->lock, FileStandardInfo, &standard,
                                      sizeof standard) ||
        standard.DeletePending) {
        return true;
    }
    HANDLE named = CreateFileW(handles_->path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION open_file{};
    BY_HANDLE_FILE_INFORMATION named_file{};
    const bool same = GetFileInformationByHandle(handles_->lock, &open_file) &&
                      GetFileInformationByHandle(named, &named_file) &&
                      open_file.dwVolumeSerialNumber == named_file.dwVolumeSerialNumber &&
                      open_file.nFileIndexHigh == named_file.nFileIndexHigh &&
                      open_file.nFileIndexLow == named_file.nFileIndexLow;
    CloseHandle(named);
    return !same;
}

RecordsResult<std::uint64_t> SystemRecordsFile::size() {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handles_->handle(), &length)) {
        return last_error();
    }
    return static_cast<std::uint64_t>(length.QuadPart);
}

RecordsResult<std::size_t> SystemRecordsFile::read_at(std::uint64_t offset, std::span<char> into) {
    return read_once(handles_->handle(), offset, into);
}

RecordsResult<std::size_t> SystemRecordsFile::write_at(std::uint64_t offset,
                                                       std::string_view bytes) {
    return write_once(handles_->handle(), offset, bytes);
}

RecordsResult<> SystemRecordsFile::flush() {
    return done_unless(FlushFileBuffers(handles_->handle()));
}

RecordsResult<> SystemRecordsFile::truncate(std::uint64_t length) {
    // A file already of that length is left alone: Wine sets an end that is not below the
    // current one by writing a byte there, which a full disk refuses, and so a line whose write
    // failed without a byte stored would look as if it could not be taken away again.
    LARGE_INTEGER now{};
    if (!GetFileSizeEx(handles_->handle(), &now)) {
        return last_error();
    }
    if (static_cast<std::uint64_t>(now.QuadPart) == length) {
        return RecordsDone{};
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return done_unless(
        SetFileInformationByHandle(handles_->handle(), FileEndOfFileInfo, &end, sizeof end));
}

RecordsResult<std::unique_ptr<RecordsCopy>> SystemRecordsFile::make_copy() {
    BY_HANDLE_FILE_INFORMATION open_file{};
    if (!GetFileInformationByHandle(handles_->handle(), &open_file) ||
        open_file.nNumberOfLinks != 1) {
        return RecordsError::access_refused; // a file of several names keeps them only in place
    }
    std::filesystem::path beside =
        handles_->folder / wide(records_copy_name(name_, own_process(), copy_ending()));
    HANDLE copy = CreateFileW(beside.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
        return last_error();
    }
    return std::unique_ptr<RecordsCopy>(
        std::make_unique<Copy>(std::move(beside), copy, handles_->path));
}

RecordsResult<> SystemRecordsFile::close() {
    if (handles_->data == nullptr) {
        return RecordsDone{};
    }
    // The lock's handle keeps the file open, and so the lock.
    const BOOL closed = CloseHandle(handles_->data);
    handles_->data = nullptr;
    return done_unless(closed);
}

RecordsResult<> SystemRecordsFile::remove() {
    // The name goes at once where the system can (so that a game opening it meanwhile makes a
    // new file).
    DispositionFlags now{disposition_delete | disposition_posix_semantics};
    if (SetFileInformationByHandle(handles_->handle(), disposition_info_ex, &now, sizeof now)) {
        return RecordsDone{};
    }
    // Elsewhere the file goes only when the last handle to it closes, and a game that opened it
    // meanwhile would not see that it goes (Wine tells it nothing): it would write its line into
    // a file about to vanish. So the file first leaves the name, under that of a copy beside it
    // (the next write sweeps it up if anything is left).
    const auto beside =
        handles_->folder / wide(records_copy_name(name_, own_process(), copy_ending()));
    if (!rename_by_handle(handles_->handle(), beside.wstring(), FileRenameInfo, 0)) {
        return last_error();
    }
    FILE_DISPOSITION_INFO on_close{};
    on_close.DeleteFile = TRUE;
    SetFileInformationByHandle(handles_->handle(), FileDispositionInfo, &on_close, sizeof on_close);
    return RecordsDone{};
}

std::vector<std::string> SystemRecordsFile::folder_names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((handles_->folder / L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if (auto name = ascii(found.cFileName)) {
            names.push_back(std::move(*name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string_view SystemRecordsFile::copy_ending() {
    return windows_copy_ending;
}

std::uint32_t SystemRecordsFile::own_process() {
    return GetCurrentProcessId();
}

bool SystemRecordsFile::process_running(std::uint32_t process) {
    // It exists, or exists and cannot be asked.
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr) {
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    }
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
}

void SystemRecordsFile::remove_if_own_plain_file(const std::string& name) const {
    HANDLE listing = CreateFileW(handles_->folder.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    const auto folder_path = final_path(listing);
    CloseHandle(listing);
    if (folder_path) {
        remove_if_own_copy(handles_->folder, *folder_path, wide(name));
    }
}

void SystemRecordsFile::release() {
    if (handles_->data != nullptr) {
        CloseHandle(handles_->data);
        handles_->data = nullptr;
    }
    if (handles_->lock != nullptr) {
        if (handles_->locked) {
            OVERLAPPED whole = at_offset(0);
            UnlockFileEx(handles_->lock, 0, MAXDWORD, MAXDWORD, &whole);
            handles_->locked = false;
        }
        CloseHandle(handles_->lock);
        handles_->lock = nullptr;
    }
}

} // namespace zv::host
