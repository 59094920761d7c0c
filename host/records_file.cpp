#include "host/records_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {

namespace {

// Writes all of `bytes` at `offset`; false with errno set on failure.
bool write_all(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool read_all(int fd, std::string& out, off_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + done, out.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            out.resize(done);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

RecordsFailure failure(int os_error, RecordsStep step) {
    return {records_error_number(os_error), step};
}

} // namespace

std::uint64_t records_write_position(std::string_view tail, std::uint64_t size) {
    const std::size_t mark = tail.find(static_cast<char>(end_of_file_mark));
    if (mark == std::string_view::npos) {
        return size;
    }
    return size - tail.size() + mark;
}

int records_error_number(int os_error) {
    switch (os_error) {
    case ENOENT:
    case ENOTDIR:
        return 76;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 61;
    default:
        return 75;
    }
}

std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line) {
    const std::string path = (folder / records_file_name).string();

    // Open the file for reading and writing, creating it when it is missing; remember whether it
    // was created so that a failed write can take it away again.
    bool created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        created = true;
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        return failure(errno, RecordsStep::open);
    }

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EACCES;
        ::close(fd);
        return failure(error, RecordsStep::open);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t tail_length = std::min<std::uint64_t>(size, end_of_file_window);
    std::string tail(tail_length, '\0');
    if (!read_all(fd, tail, static_cast<off_t>(size - tail_length))) {
        const int error = errno;
        ::close(fd);
        return failure(error, RecordsStep::open);
    }
    const std::uint64_t position = records_write_position(tail, size);
    // The bytes the line will overwrite (those from the mark on), kept to undo a failed write.
    const std::string overwritten =
        tail.substr(static_cast<std::size_t>(position - (size - tail_length)), line.size());

    if (!write_all(fd, line, static_cast<off_t>(position)) || ::fsync(fd) != 0) {
        const int error = errno;
        if (created) {
            ::unlink(path.c_str());
        } else {
            // Give back the old length first (that frees the space), then the old bytes.
            [[maybe_unused]] const int truncated = ::ftruncate(fd, static_cast<off_t>(size));
            write_all(fd, overwritten, static_cast<off_t>(position));
        }
        ::close(fd);
        return failure(error, RecordsStep::write);
    }
    if (::close(fd) != 0) {
        return failure(errno, RecordsStep::close);
    }
    return std::nullopt;
}

} // namespace zv::host
