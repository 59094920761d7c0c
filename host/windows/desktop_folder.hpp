// The user's Desktop folder as Windows knows it (FOLDERID_Desktop), wherever it is: "Escritorio"
// on a Spanish Windows, inside OneDrive when that holds it.
#pragma once

#include <filesystem>
#include <optional>

namespace zv::host {

// The folder's path, whether it exists or not (it is never created); nullopt when Windows
// gives none.
std::optional<std::filesystem::path> windows_desktop_folder();

} // namespace zv::host
