// Files for the tests: a fresh folder for each test, and reading a whole file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv::testing {

// An empty folder in the system's temporary folder, named after `purpose`, the process and the
// running test; removed with all it holds when the TempFolder goes.
class TempFolder {
public:
    explicit TempFolder(std::string_view purpose);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// The bytes of a file, or nothing when it cannot be opened.
std::optional<std::string> read_file(const std::filesystem::path& path);

} // namespace zv::testing
