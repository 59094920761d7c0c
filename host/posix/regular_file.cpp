#include "host/posix/regular_file.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

bool regular_within(const struct stat& status, std::size_t limit) {
    return S_ISREG(status.st_mode) && status.st_size >= 0 &&
           static_cast<std::size_t>(status.st_size) <= limit;
}

} // namespace

std::variant<std::string, FileRefusal> read_regular_file_or_refusal(const std::string& path,
                                                                    std::size_t limit) {
    const auto refusal = [&](const struct stat& status) {
        return S_ISREG(status.st_mode) ? FileRefusal{FileRefusal::Why::too_large}
                                       : FileRefusal{FileRefusal::Why::not_regular};
    };
    // A look before the open keeps devices from being opened at all (opening one may have
    // effects of its own); the open never waits for a FIFO's writer, and the look at what was
    // opened covers a file swapped in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return FileRefusal{FileRefusal::Why::cannot_open, errno};
    }
    if (!regular_within(named, limit)) {
        return refusal(named);
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0) {
        return FileRefusal{FileRefusal::Why::cannot_open, errno};
    }
    if (!regular_within(opened, limit)) {
        return refusal(opened);
    }
    // One byte more than the limit is asked for, so a file that grew since the look is noticed.
    std::string text(static_cast<std::size_t>(opened.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            if (length > limit) {
                return FileRefusal{FileRefusal::Why::too_large};
            }
            text.resize(std::min(limit + 1, length * 2 + 64));
        }
        const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileRefusal{FileRefusal::Why::cannot_open, errno};
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    text.resize(length);
    return text;
}

std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit) {
    auto text = read_regular_file_or_refusal(path, limit);
    if (auto* read = std::get_if<std::string>(&text)) {
        return std::move(*read);
    }
    return std::nullopt;
}

} // namespace zv::host
