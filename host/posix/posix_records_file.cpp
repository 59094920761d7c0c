#include "host/posix/posix_records_file.hpp"

#include "host/records_copy_name.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zv::host {

namespace {

// What one copy step of replace() moves.
constexpr std::size_t copy_chunk = 64 * 1024;

int last_error_number() {
    return records_error_number(errno);
}

// Writes all of `bytes` at `offset`, in one pwrite(2) unless the system takes less.
int write_all(int fd, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error_number();
        }
        if (n == 0) {
            return error_disk_full;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return 0;
}

// Reads up to bytes.size() bytes at `offset`, cutting `bytes` short at the end of the file.
int read_some(int fd, std::uint64_t offset, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error_number();
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

// Copies the first `length` bytes of `from` to `to`.
int copy_start(int from, int to, std::uint64_t length) {
    std::string chunk;
    for (std::uint64_t done = 0; done < length;) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(copy_chunk, length - done)));
        if (const int error = read_some(from, done, chunk)) {
            return error;
        }
        if (chunk.empty()) {
            return error_access_refused; // the file is shorter than it was under the lock
        }
        if (const int error = write_all(to, done, chunk)) {
            return error;
        }
        done += chunk.size();
    }
    return 0;
}

// Gives `to` every extended attribute of `from` (its access lists, its labels, the user's own
// attributes): false when one cannot be read or given, as a copy without it would not be the
// same file to the user.
bool copy_extended_attributes(int from, int to) {
    // Each list or value is asked for its size first, then read; it may grow in between.
    const auto read_all = [](std::vector<char>& into, const auto& call) {
        for (;;) {
            const ssize_t size = call(nullptr, 0);
            if (size < 0) {
                return false;
            }
            into.resize(static_cast<std::size_t>(size));
            const ssize_t got = call(into.data(), into.size());
            if (got >= 0) {
                into.resize(static_cast<std::size_t>(got));
                return true;
            }
            if (errno != ERANGE) {
                return false;
            }
        }
    };
    std::vector<char> names;
    if (!read_all(names,
                  [&](char* list, std::size_t size) { return ::flistxattr(from, list, size); })) {
        return errno == ENOTSUP; // a file system without them: nothing to keep
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (!read_all(value,
                      [&](char* bytes, std::size_t size) {
                          return ::fgetxattr(from, name, bytes, size);
                      }) ||
            ::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Whether process `process` may still be running: it exists, or exists and is another user's.
bool process_running(std::uint32_t process) {
    if (process == 0 || process > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
        return true; // no process of this system: not a name its games give
    }
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

// Takes (F_WRLCK) or lets go of (F_UNLCK) an open-file lock on the whole file, without waiting.
bool set_whole_file_lock(int fd, short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0; // to the end, however far the file grows
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// Whether a lock was refused because another game holds it (or a signal came): try again.
bool lock_busy(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES || error == EINTR;
}

int sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return last_error_number();
    }
    // A file system that cannot store a folder on demand (EINVAL) keeps its names its own way.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : last_error_number();
    ::close(fd);
    return error;
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int records_error_number(int os_error) {
    switch (os_error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: // no folder can be found by that name
    case ELOOP:        // links that lead round in a circle lead nowhere
        return error_path_not_found;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return error_disk_full;
    default:
        return error_access_refused;
    }
}

PosixRecordsFile::PosixRecordsFile(const std::filesystem::path& folder, std::string_view file_name)
    : folder_(folder.string()), name_(file_name), path_((folder / name_).string()) {}

PosixRecordsFile::~PosixRecordsFile() {
    release();
}

int PosixRecordsFile::open(bool& created) {
    release();
    // Never blocks, not even on a FIFO under the name; what is not a regular file is refused.
    constexpr int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    created = false;
    fd_ = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (fd_ >= 0) {
        created = true;
    } else if (errno == ENOENT) {
        // The folder is missing, or it is there and its file system makes no files (/proc).
        return is_folder(folder_) ? error_access_refused : error_path_not_found;
    } else if (errno == EEXIST) {
        fd_ = ::open(path_.c_str(), flags);
        if (fd_ < 0 && errno == ENOENT) {
            // A link that leads nowhere stays what it is; any other name was removed between
            // the two opens, by another game: try again.
            struct stat named {};
            return ::lstat(path_.c_str(), &named) == 0 && S_ISLNK(named.st_mode)
                       ? error_path_not_found
                       : records_busy;
        }
    }
    if (fd_ < 0) {
        return last_error_number();
    }
    created_ = created;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? last_error_number() : error_access_refused;
        release();
        return error;
    }
    lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lock_fd_ < 0) {
        const int error = last_error_number();
        release();
        return error;
    }
    return 0;
}

int PosixRecordsFile::try_lock() {
    // The open-file lock is the one the Windows program honours too: Wine takes a Windows
    // program's file locks as POSIX record locks on the Unix side, and a record lock of another
    // process and an open-file lock exclude each other. Unlike a process's record lock, it stays
    // when another descriptor of the file closes. The flock(2) lock keeps out earlier builds of
    // the game, which take only that one.
    if (!set_whole_file_lock(lock_fd_, F_WRLCK)) {
        return lock_busy(errno) ? records_busy : error_access_refused;
    }
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        set_whole_file_lock(lock_fd_, F_UNLCK);
        return lock_busy(error) ? records_busy : error_access_refused;
    }
    return 0;
}

bool PosixRecordsFile::replaced() {
    struct stat open_file {};
    struct stat named_file {};
    return ::fstat(lock_fd_, &open_file) != 0 || ::stat(path_.c_str(), &named_file) != 0 ||
           open_file.st_dev != named_file.st_dev || open_file.st_ino != named_file.st_ino;
}

int PosixRecordsFile::size(std::uint64_t& bytes) {
    struct stat info {};
    if (::fstat(descriptor(), &info) != 0) {
        return last_error_number();
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int PosixRecordsFile::read(std::uint64_t offset, std::string& bytes) {
    return read_some(descriptor(), offset, bytes);
}

int PosixRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    return write_all(descriptor(), offset, bytes);
}

int PosixRecordsFile::flush() {
    if (::fsync(descriptor()) != 0) {
        return last_error_number();
    }
    // A new name in the folder, made by the open or by replace(), lasts once the folder is
    // stored too.
    return created_ || swapped_ ? sync_folder(folder_) : 0;
}

int PosixRecordsFile::truncate(std::uint64_t length) {
    return ::ftruncate(descriptor(), static_cast<off_t>(length)) == 0 ? 0 : last_error_number();
}

int PosixRecordsFile::replace(std::uint64_t keep, std::string_view tail) {
    // Only a plain file with one name can be swapped for a copy without changing what the user
    // sees of it; the copy gets its mode, its owner and its extended attributes.
    struct stat open_file {};
    struct stat named {};
    if (::fstat(descriptor(), &open_file) != 0 || ::lstat(path_.c_str(), &named) != 0 ||
        !S_ISREG(named.st_mode) || named.st_dev != open_file.st_dev ||
        named.st_ino != open_file.st_ino || open_file.st_nlink != 1) {
        return error_access_refused;
    }
    const std::string beside =
        folder_ + "/" +
        records_copy_name(name_, static_cast<std::uint32_t>(::getpid()), posix_copy_ending);
    const mode_t mode = open_file.st_mode & 07777;
    const int fd = ::open(beside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return last_error_number();
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0 ||
        ((open_file.st_uid != ::geteuid() || open_file.st_gid != ::getegid()) &&
         ::fchown(fd, open_file.st_uid, open_file.st_gid) != 0)) {
        error = last_error_number();
    }
    if (error == 0 && !copy_extended_attributes(descriptor(), fd)) {
        error = error_access_refused;
    }
    if (error == 0) {
        error = copy_start(descriptor(), fd, keep);
    }
    if (error == 0) {
        error = write_all(fd, keep, tail);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = last_error_number();
    }
    if (error == 0 && ::rename(beside.c_str(), path_.c_str()) != 0) {
        error = last_error_number();
    }
    ::close(fd);
    if (error != 0) {
        ::unlink(beside.c_str());
        return error;
    }
    swapped_ = true;
    return 0;
}

int PosixRecordsFile::close() {
    if (fd_ < 0) {
        return 0;
    }
    // The lock's descriptor keeps the open file, and so the lock.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : last_error_number();
}

int PosixRecordsFile::remove() {
    return ::unlink(path_.c_str()) == 0 ? 0 : last_error_number();
}

void PosixRecordsFile::remove_leftovers() {
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    const auto own = static_cast<std::uint32_t>(::getpid());
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(listing)) {
        const auto process = records_copy_process(name_, entry->d_name, posix_copy_ending);
        // A copy under this game's number is an earlier process's: this one builds none now.
        if (!process || (*process != own && process_running(*process))) {
            continue;
        }
        // Only a plain file of this user with no other name: never what a link leads to.
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid()) {
            gone.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : gone) {
        ::unlinkat(folder, name.c_str(), 0);
    }
    ::closedir(listing); // closes `folder` too
}

void PosixRecordsFile::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (lock_fd_ >= 0) {
        ::close(lock_fd_); // the last descriptor of the open file: the lock goes with it
        lock_fd_ = -1;
    }
    swapped_ = false;
    created_ = false;
}

std::optional<RecordsFailure> append_records_line(const std::filesystem::path& folder,
                                                  std::string_view line,
                                                  std::string_view file_name) {
    PosixRecordsFile file(folder, file_name);
    return append_records_line(static_cast<RecordsFile&>(file), line);
}

} // namespace zv::host
