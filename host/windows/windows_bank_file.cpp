/*
 * Reads a whole bank file into memory, or says why not. load_windows_bank_file checks the path's
 * attributes, the handle's type and the size in turn, and the first check that fails returns a
 * BankFile with the path, no bytes and a refusal. System errors from looking up and opening the
 * file become refusals through refusal_of_error, and Handle closes the file on every way out.
 */
#include "host/windows/windows_bank_file.hpp"

#include "host/windows/wide_text.hpp"

#include <windows.h>

namespace zv::host {

namespace {

// A file that another program holds without sharing gives ERROR_SHARING_VIOLATION, hence
// access_refused; an error without a case here is unreadable.
BankFileRefusal refusal_of_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return BankFileRefusal::missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return BankFileRefusal::access_refused;
    default:
        return BankFileRefusal::unreadable;
    }
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

BankFile load_windows_bank_file(const std::string& path) {
    const std::wstring name = wide(path);
    const auto refused = [&](BankFileRefusal refusal) { return BankFile{path, {}, refusal}; };
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return refused(refusal_of_error(GetLastError()));
    }
    // Looked at before opening, because CreateFileW refuses a folder with access denied when it
    // lacks FILE_FLAG_BACKUP_SEMANTICS, and the player would be told access_refused.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return refused(BankFileRefusal::folder);
    }
    const Handle file(CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return refused(refusal_of_error(GetLastError()));
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return refused(BankFileRefusal::not_a_plain_file);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) {
        return refused(BankFileRefusal::unreadable);
    }
    // The cast keeps the value, since a negative size was refused above.
    if (static_cast<unsigned long long>(size.QuadPart) > largest_bank_file) {
        return refused(BankFileRefusal::too_large);
    }
    // One byte more than the limit is asked for, so a file that grew since is noticed.
    std::string bytes(largest_bank_file + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        DWORD got = 0;
        // A read may bring less than was asked for, so reading goes on until one brings nothing.
        // The request is never for 0 bytes: a full buffer means the limit is passed, which returns
        // below.
        if (!ReadFile(file.get(), bytes.data() + length, static_cast<DWORD>(bytes.size() - length),
                      &got, nullptr)) {
            return refused(BankFileRefusal::unreadable);
        }
        if (got == 0) {
            break;
        }
        length += got;
        if (length > largest_bank_file) {
            return refused(BankFileRefusal::too_large);
        }
    }
    // Cuts off the unused zeros; a file that shrank meanwhile keeps just what was read.
    bytes.resize(length);
    return {path, std::move(bytes), std::nullopt};
}

} // namespace zv::host
