#include "host/posix/posix_records_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zv::host {

namespace {

constexpr auto lock_poll_step = std::chrono::milliseconds(2);

// True when `fd` is still the file at `path` (not one removed or replaced meanwhile).
bool same_file(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named_file {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named_file) == 0 &&
           open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

} // namespace

int records_error_number(int os_error) {
    switch (os_error) {
    case ENOENT:
    case ENOTDIR:
        return error_path_not_found;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return error_disk_full;
    default:
        return error_access_refused;
    }
}

PosixRecordsFile::PosixRecordsFile(const std::filesystem::path& folder,
                                   std::chrono::milliseconds lock_wait)
    : path_((folder / records_file_name).string()), lock_wait_(lock_wait) {}

PosixRecordsFile::~PosixRecordsFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool PosixRecordsFile::lock(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(lock_poll_step);
    }
}

int PosixRecordsFile::open(bool& created) {
    const auto deadline = std::chrono::steady_clock::now() + lock_wait_;
    for (;;) {
        created = false;
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        }
        if (fd_ < 0) {
            return records_error_number(errno);
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            const int error =
                S_ISREG(info.st_mode) ? records_error_number(errno) : error_access_refused;
            close();
            return error;
        }
        if (!lock(deadline)) {
            close();
            return error_access_refused;
        }
        // Another game that held the lock may have removed the file it had made; then this
        // descriptor names a file nobody will see, and the open starts again.
        if (same_file(fd_, path_)) {
            return 0;
        }
        close();
        if (std::chrono::steady_clock::now() >= deadline) {
            return error_access_refused;
        }
    }
}

int PosixRecordsFile::size(std::uint64_t& bytes) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return records_error_number(errno);
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int PosixRecordsFile::read(std::uint64_t offset, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return records_error_number(errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

int PosixRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return records_error_number(errno);
        }
        if (n == 0) {
            return error_disk_full;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return 0;
}

int PosixRecordsFile::flush() {
    return ::fsync(fd_) == 0 ? 0 : records_error_number(errno);
}

int PosixRecordsFile::truncate(std::uint64_t length) {
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : records_error_number(errno);
}

int PosixRecordsFile::close() {
    if (fd_ < 0) {
        return 0;
    }
    // Closing releases the lock.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : records_error_number(errno);
}

void PosixRecordsFile::remove() {
    // Unlinked while the lock is still held, so that no other game writes into it meanwhile.
    ::unlink(path_.c_str());
    close();
}

std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line) {
    PosixRecordsFile file(folder);
    return append_records_line(static_cast<RecordsFile&>(file), line);
}

} // namespace zv::host
