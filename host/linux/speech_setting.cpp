#include "host/linux/speech_setting.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zv::host {

std::string speech_setting_file(const std::string& config_folder) {
    return config_folder + "/zelvorantiquembrasol/speech";
}

bool load_speech_setting(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "r");
    if (in == nullptr) {
        return false;
    }
    char text[16] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    std::string_view word(text, length);
    const auto first = word.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return false;
    }
    word.remove_prefix(first);
    word = word.substr(0, word.find_last_not_of(" \t\r\n") + 1);
    return word == "on";
}

bool store_speech_setting(const std::string& file, bool on) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // Written beside and renamed, so a failed write never leaves half a file.
    const std::string partial = file + ".new";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fputs(on ? "on\n" : "off\n", out) >= 0;
    if (std::fclose(out) != 0 || !written || std::rename(partial.c_str(), file.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace zv::host
