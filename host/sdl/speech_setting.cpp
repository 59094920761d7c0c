/*
 * Keeps one on/off word in a small text file, read by load_speech_setting and replaced as a whole
 * by store_speech_setting.
 */
#include "host/sdl/speech_setting.hpp"

#include <fstream>
#include <string>
#include <system_error>

namespace zv::host {

std::filesystem::path speech_setting_file(const std::filesystem::path& config_folder) {
    return config_folder / "zelvorantiquembrasol" / "speech";
}

bool load_speech_setting(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string word;
    // Extraction skips white space and fails on a missing or empty file, which gives false.
    return in >> word && word == "on";
}

bool store_speech_setting(const std::filesystem::path& file, bool on) {
    std::error_code error;
    // The error is not checked here: without the folder, the write below fails and returns false.
    std::filesystem::create_directories(file.parent_path(), error);
    // Written beside and renamed, so a failed write never leaves half a file.
    const std::filesystem::path partial = file.string() + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        if (!(out << (on ? "on\n" : "off\n")) || !out.flush()) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    // The inner scope has closed the stream by now, so the complete file is what gets renamed.
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

} // namespace zv::host
