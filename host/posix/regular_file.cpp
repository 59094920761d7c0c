#include "host/posix/regular_file.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Why a file of this status is not read, if it is not.
std::optional<FileRefusal> refusal_of(const struct stat& status, std::size_t limit) {
    if (S_ISDIR(status.st_mode)) {
        return FileRefusal::folder;
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 0) {
        return FileRefusal::not_a_plain_file;
    }
    if (static_cast<std::size_t>(status.st_size) > limit) {
        return FileRefusal::too_large;
    }
    return std::nullopt;
}

FileRefusal refusal_of_error(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRefusal::missing;
    case EACCES:
    case EPERM:
        return FileRefusal::access_refused;
    default:
        return FileRefusal::unreadable;
    }
}

} // namespace

std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit) {
    auto read = read_plain_file(path, limit);
    if (auto* text = std::get_if<std::string>(&read)) {
        return std::move(*text);
    }
    return std::nullopt;
}

std::variant<std::string, FileRefusal> read_plain_file(const std::string& path, std::size_t limit) {
    // A look before the open keeps devices from being opened at all (opening one may have
    // effects of its own); the open never waits for a FIFO's writer, and the look at what was
    // opened covers a file swapped in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return refusal_of_error(errno);
    }
    if (const auto refusal = refusal_of(named, limit)) {
        return *refusal;
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return refusal_of_error(errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        return FileRefusal::unreadable;
    }
    if (const auto refusal = refusal_of(opened, limit)) {
        return *refusal;
    }
    // One byte more than the limit is asked for, so a file that grew since the look is noticed.
    std::string text(static_cast<std::size_t>(opened.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            if (length > limit) {
                return FileRefusal::too_large;
            }
            text.resize(std::min(limit + 1, length * 2 + 64));
        }
        const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileRefusal::unreadable;
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    text.resize(length);
    return text;
}

} // namespace zv::host
