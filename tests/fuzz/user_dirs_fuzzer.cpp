// Any user-dirs.dirs text: the desktop folder found is absolute and holds no NUL byte, a valid
// line added at the end wins, and the file read from a home folder gives what its text gives.
// Any folder name written as the XDG tools write it is read back exactly.
//
// Input: a flags byte (bit 0: no home; bit 1: the rest is a folder name, else it is the file's
// text), then the rest.
#include "host/linux/records_folder.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zv::host;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "user-dirs fuzzer: %s\n", what);
        std::abort();
    }
}

// A home folder for the whole run, in memory when the machine offers it, removed at exit.
class TempHome {
public:
    TempHome() {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        path_ = base / ("zv-user-dirs-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path_ / ".config");
        ::setenv("HOME", path_.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~TempHome() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const TempHome& temp_home() {
    static const TempHome home;
    return home;
}

void check_text(std::string_view text, const std::optional<std::string>& home) {
    const auto found = desktop_dir_of(text, home);
    if (found) {
        check(found->is_absolute(), "a relative desktop folder");
        check(found->string().find('\0') == std::string::npos, "a NUL byte in the folder");
        check(!home || found->string().rfind(*home, 0) == 0 || found->string()[0] == '/',
              "neither in the home nor absolute");
    }
    const std::string last = "XDG_DESKTOP_DIR=\"/last/one\"";
    check(desktop_dir_of(std::string(text) + "\n" + last, home) == fs::path("/last/one"),
          "a valid last line does not win");
    check(records_folder_for(home, std::string(text)) ==
              (found  ? found
               : home ? std::optional(fs::path(*home) / "Desktop")
                      : std::nullopt),
          "the records folder is neither the desktop folder nor the fallback");
}

// A folder name as the XDG tools write it: in double quotes, with ", \, $ and ` escaped.
void check_name(std::string_view name, const std::optional<std::string>& home) {
    std::string folder;
    for (const char c : name) {
        if (c != '\n' && c != '\0') {
            folder += c;
        }
    }
    std::string quoted;
    for (const char c : folder) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    check(desktop_dir_of("XDG_DESKTOP_DIR=\"/" + quoted + "\"\n", home) == fs::path("/" + folder),
          "an absolute folder name read otherwise");
    const auto in_home = desktop_dir_of("XDG_DESKTOP_DIR=\"$HOME/" + quoted + "\"\n", home);
    check(home ? in_home == fs::path(*home + "/" + folder) : !in_home,
          "a folder name in the home read otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<std::string> home =
        (data[0] & 1) ? std::nullopt : std::optional<std::string>("/home/ana");
    if (data[0] & 2) {
        check_name(rest, home);
        return 0;
    }
    check_text(rest, home);

    // The same text as the file in a home folder, read by the lookup of the desktop host.
    const fs::path home_folder = temp_home().path();
    std::ofstream(home_folder / ".config" / "user-dirs.dirs", std::ios::binary) << rest;
    check(desktop_records_folder() == records_folder_for(home_folder.string(), std::string(rest)),
          "the file read differs from its text");
    return 0;
}
