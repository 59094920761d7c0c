#include "host/windows/speech_setting.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

namespace zv::host {

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close() {
        const bool closed = !valid() || CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

} // namespace

std::optional<std::filesystem::path> user_speech_setting_file() {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: the path even when the folder is missing; storing the setting makes it.
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> file;
    if (SUCCEEDED(result) && path != nullptr && *path != L'\0') {
        file = std::filesystem::path(path) / L"zelvorantiquembrasol" / L"speech";
    }
    CoTaskMemFree(path);
    return file;
}

std::optional<bool> load_speech_setting(const std::filesystem::path& file) {
    // Shared with everyone, so that a game storing the setting meanwhile is never refused.
    const Handle setting(CreateFileW(file.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!setting.valid() || GetFileType(setting.get()) != FILE_TYPE_DISK ||
        !GetFileSizeEx(setting.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > speech_setting_limit) {
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so a file that grew since the look is noticed.
    std::string text(speech_setting_limit + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(setting.get(), text.data() + length, static_cast<DWORD>(text.size() - length),
                      &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        length += got;
        if (length > speech_setting_limit) {
            return std::nullopt;
        }
    }
    text.resize(length);
    return speech_setting_of_text(text);
}

bool store_speech_setting(const std::filesystem::path& file, bool on) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The file beside is made afresh (whatever stood there removed, also when read-only) and is
    // renamed over the setting only once it is whole, so a failed write never leaves half a
    // setting.
    const std::filesystem::path partial = file.wstring() + L".new";
    SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(partial.c_str());
    Handle beside(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!beside.valid()) {
        return false;
    }
    const std::string_view text = speech_setting_text(on);
    DWORD written = 0;
    const bool whole =
        WriteFile(beside.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size() && FlushFileBuffers(beside.get());
    if (!beside.close() || !whole ||
        !MoveFileExW(partial.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(partial.c_str());
        return false;
    }
    return true;
}

} // namespace zv::host
