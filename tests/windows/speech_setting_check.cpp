// zv_windows_speech_setting_check: the Windows host's speech setting, run under Wine (or on
// Windows) in a scratch folder given as its first argument. The setting is kept and read back;
// a file that says neither word, is too large, is a folder or is held unshared counts as
// missing; storing makes the missing folders, replaces what stands beside and never leaves half a
// setting. Given a second folder, on a read-only file system and holding a setting that says
// "off", storing fails and leaves it as it was. Prints one line a case and "N passed, N failed".
#include "host/windows/speech_setting.hpp"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using zv::host::load_speech_setting;
using zv::host::store_speech_setting;

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    (ok ? passed : failed) += 1;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes as a C string literal would show them, at most the first eight.
std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes.substr(0, 8)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return bytes.size() > 8 ? text + "..." : text;
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Only the setting is in its folder: nothing beside it was left behind.
bool alone(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename() != file.filename()) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zv_windows_speech_setting_check SCRATCH [READ_ONLY]\n");
        return 2;
    }
    const fs::path file =
        fs::path(argv[1]) / "Application Data" / "zelvorantiquembrasol" / "speech";

    const auto user_file = zv::host::user_speech_setting_file();
    check(user_file && user_file->filename() == "speech" &&
              user_file->parent_path().filename() == "zelvorantiquembrasol" &&
              user_file->is_absolute(),
          "the user's setting is zelvorantiquembrasol\\speech in the application-data folder");

    check(!load_speech_setting(file), "no setting yet: missing");
    check(store_speech_setting(file, true) && load_speech_setting(file) == true &&
              contents(file) == "on\n" && alone(file),
          "speech on is kept, in a folder made for it, nothing left beside");
    check(store_speech_setting(file, false) && load_speech_setting(file) == false &&
              contents(file) == "off\n" && alone(file),
          "speech off replaces it");

    struct Text {
        std::string bytes;
        std::optional<bool> setting;
    };
    const Text texts[] = {
        {"  on \r\n", true},
        {"\toff", false},
        {"", std::nullopt},
        {"o", std::nullopt},
        {"ON\r\n", std::nullopt},
        {"on off\n", std::nullopt},
        {std::string("on\0", 3), std::nullopt},
        {"\xFF\xFE\x6F\x00\x6E\x00", std::nullopt}, // "on" in UTF-16, as Notepad may save it
        {"on" + std::string(zv::host::speech_setting_limit - 2, ' '), true},
        {"on" + std::string(zv::host::speech_setting_limit - 1, ' '), std::nullopt}, // too large
    };
    for (const Text& text : texts) {
        put(file, text.bytes);
        check(load_speech_setting(file) == text.setting,
              "a setting of " + std::to_string(text.bytes.size()) + " bytes \"" +
                  shown(text.bytes) + "\" is " +
                  (text.setting ? (*text.setting ? "on" : "off") : "missing"));
    }

    put(file, "off\n");
    {
        const HANDLE unshared = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        check(unshared != INVALID_HANDLE_VALUE && !load_speech_setting(file),
              "a setting another program holds unshared counts as missing");
        check(!store_speech_setting(file, true) && alone(file),
              "and is not replaced, nothing left beside");
        CloseHandle(unshared);
        check(contents(file) == "off\n", "it is unchanged");
    }

    // What stands where the new file is written first is replaced.
    const fs::path beside = file.wstring() + L".new";
    put(beside, "on\n half");
    check(store_speech_setting(file, false) && contents(file) == "off\n" && alone(file),
          "a file left beside by a game that stopped is replaced");
    put(beside, "x");
    SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_READONLY);
    check(store_speech_setting(file, true) && contents(file) == "on\n" && alone(file),
          "also a read-only one");

    fs::remove(file);
    fs::create_directory(file);
    check(!load_speech_setting(file), "a folder in the setting's place counts as missing");
    check(!store_speech_setting(file, true) && fs::is_directory(file) && alone(file),
          "and stays, nothing left beside");
    fs::remove(file);

    const fs::path plain = fs::path(argv[1]) / "plain";
    put(plain, "x");
    check(!store_speech_setting(plain / "zelvorantiquembrasol" / "speech", true) &&
              contents(plain) == "x",
          "a setting whose folder cannot be made is not kept");

    if (argc == 3) {
        const fs::path read_only = fs::path(argv[2]) / "speech";
        const std::string before = contents(read_only);
        check(before == "off\n" && load_speech_setting(read_only) == false,
              "the setting on a read-only file system is read");
        check(!store_speech_setting(read_only, true) && contents(read_only) == before &&
                  alone(read_only),
              "it cannot be stored there, and stays as it was");
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
