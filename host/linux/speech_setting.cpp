#include "host/linux/speech_setting.hpp"

#include "host/linux/config_folder.hpp"
#include "host/posix/regular_file.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zv::host {

std::string speech_setting_file(const std::string& config_folder) {
    return config_folder + "/zelvorantiquembrasol/speech";
}

std::optional<std::string> user_speech_setting_file() {
    if (const auto config = user_config_folder()) {
        return speech_setting_file(*config);
    }
    return std::nullopt;
}

std::optional<bool> load_speech_setting(const std::string& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 && errno == ENOENT) {
        return std::nullopt;
    }
    const auto text = read_regular_file(file, speech_setting_limit);
    return text && speech_setting_of_text(*text).value_or(false);
}

bool store_speech_setting(const std::string& file, bool on) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // Written beside and renamed, so a failed write never leaves half a file. The file beside is
    // made afresh (whatever stood there removed), so a FIFO or a link there is never written to.
    const std::string partial = file + ".new";
    ::unlink(partial.c_str());
    const int fd =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string_view text = speech_setting_text(on);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) != 0 || !written || std::rename(partial.c_str(), file.c_str()) != 0) {
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

} // namespace zv::host
