#include "host/windows/desktop_folder.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace zv::host {

std::optional<std::filesystem::path> windows_desktop_folder() {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: the path even when the folder is missing, so that opening the file in
    // it reports the missing folder; without KF_FLAG_CREATE it is not made.
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && path != nullptr && *path != L'\0') {
        folder = std::filesystem::path(path);
    }
    CoTaskMemFree(path);
    return folder;
}

} // namespace zv::host
