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

namespace zv::host {

namespace {

RecordsError last_error() {
    return records_error(errno);
}

// Runs `call` (one system call) again while a signal cuts it short.
template <typename Call>
ssize_t retried(const Call& call) {
    ssize_t result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

RecordsResult<std::size_t> written_by(ssize_t result) {
    if (result < 0) {
        return last_error();
    }
    return static_cast<std::size_t>(result);
}

RecordsResult<std::size_t> pwrite_once(int fd, std::uint64_t offset, std::string_view bytes) {
    return written_by(retried(
        [&] { return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)); }));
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

RecordsResult<> sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return last_error();
    }
    // A file system that cannot store a folder on demand (EINVAL) keeps its names its own way.
    const bool stored = ::fsync(fd) == 0 || errno == EINVAL;
    const RecordsError error = last_error();
    ::close(fd);
    if (!stored) {
        return error;
    }
    return RecordsDone{};
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The copy beside the file, under its name in the folder until it is renamed over the file.
class Copy final : public RecordsCopy {
public:
    // `swapped` is set once the copy stands under the name `target`.
    Copy(std::string path, int fd, const std::string& target, bool& swapped)
        : path_(std::move(path)), fd_(fd), target_(target), swapped_(swapped) {}
    ~Copy() override {
        ::close(fd_);
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    RecordsResult<std::size_t> write_at(std::uint64_t offset, std::string_view bytes) override {
        return pwrite_once(fd_, offset, bytes);
    }
    RecordsResult<> flush() override {
        if (::fsync(fd_) != 0) {
            return last_error();
        }
        return RecordsDone{};
    }
    RecordsResult<> rename_over() override {
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            return last_error();
        }
        renamed_ = true;
        swapped_ = true;
        return RecordsDone{};
    }

private:
    std::string path_;
    int fd_;
    const std::string& target_;
    bool& swapped_;
    bool renamed_ = false;
};

} // namespace

struct SystemRecordsFile::Handles {
    std::string folder;
    std::string path;
    int fd = -1;
    int lock_fd = -1;
    // open() made the file, or a copy was put under the name: flush() then makes the folder
    // durable too.
    bool created = false;
    bool swapped = false;

    // The descriptor for reads and writes: the data one, or the lock's once that is closed.
    int descriptor() const { return fd >= 0 ? fd : lock_fd; }
};

RecordsError records_error(int os_error) {
    // A name too long, or links that lead round in a circle, lead to no folder either.
    static constexpr int missing[] = {ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP};
    static constexpr int full[] = {ENOSPC, EDQUOT, EFBIG};
    return records_error_among<int>(os_error, missing, full);
}

SystemRecordsFile::SystemRecordsFile(const std::filesystem::path& folder,
                                     std::string_view file_name)
    : name_(file_name),
      handles_(std::make_unique<Handles>(Handles{folder.string(), (folder / name_).string()})) {}

SystemRecordsFile::~SystemRecordsFile() {
    release();
}

std::string SystemRecordsFile::path() const {
    return handles_->path;
}

RecordsResult<RecordsOpening> SystemRecordsFile::open() {
    release();
    // Never blocks, not even on a FIFO under the name; what is not a regular file is refused.
    constexpr int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    handles_->fd = ::open(handles_->path.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (handles_->fd >= 0) {
        handles_->created = true;
    } else if (errno == ENOENT) {
        // The folder is missing, or it is there and its file system makes no files (/proc).
        return is_folder(handles_->folder) ? RecordsError::access_refused
                                           : RecordsError::path_not_found;
    } else if (errno == EEXIST) {
        handles_->fd = ::open(handles_->path.c_str(), flags);
        if (handles_->fd < 0 && errno == ENOENT) {
            // A link that leads nowhere stays what it is; any other name was removed between
            // the two opens, by another game: try again.
            struct stat named {};
            if (::lstat(handles_->path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
                return RecordsError::path_not_found;
            }
            return RecordsOpening::busy;
        }
    }
    if (handles_->fd < 0) {
        return last_error();
    }
    struct stat info {};
    if (::fstat(handles_->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const RecordsError error =
            S_ISREG(info.st_mode) ? last_error() : RecordsError::access_refused;
        release();
        return error;
    }
    handles_->lock_fd = ::fcntl(handles_->fd, F_DUPFD_CLOEXEC, 0);
    if (handles_->lock_fd < 0) {
        const RecordsError error = last_error();
        release();
        return error;
    }
    return handles_->created ? RecordsOpening::created : RecordsOpening::opened;
}

RecordsResult<RecordsLocking> SystemRecordsFile::try_lock() {
    // The open-file lock is the one the Windows program honours too: Wine takes a Windows
    // program's file locks as POSIX record locks on the Unix side, and a record lock of another
    // process and an open-file lock exclude each other. Unlike a process's record lock, it stays
    // when another descriptor of the file closes. The flock(2) lock keeps out earlier builds of
    // the game, which take only that one.
    if (!set_whole_file_lock(handles_->lock_fd, F_WRLCK)) {
        if (lock_busy(errno)) {
            return RecordsLocking::busy;
        }
        return RecordsError::access_refused;
    }
    if (::flock(handles_->lock_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        set_whole_file_lock(handles_->lock_fd, F_UNLCK);
        if (lock_busy(error)) {
            return RecordsLocking::busy;
        }
        return RecordsError::access_refused;
    }
    return RecordsLocking::locked;
}

bool SystemRecordsFile::replaced() {
    struct stat open_file {};
    struct stat named_file {};
    return ::fstat(handles_->lock_fd, &open_file) != 0 ||
           ::stat(handles_->path.c_str(), &named_file) != 0 ||
           open_file.st_dev != named_file.st_dev || open_file.st_ino != named_file.st_ino;
}

RecordsResult<std::uint64_t> SystemRecordsFile::size() {
    struct stat info {};
    if (::fstat(handles_->descriptor(), &info) != 0) {
        return last_error();
    }
    return static_cast<std::uint64_t>(info.st_size);
}

RecordsResult<std::size_t> SystemRecordsFile::read_at(std::uint64_t offset, std::span<char> into) {
    const ssize_t got = retried([&] {
        return ::pread(handles_->descriptor(), into.data(), into.size(),
                       static_cast<off_t>(offset));
    });
    if (got < 0) {
        return last_error();
    }
    return static_cast<std::size_t>(got);
}

RecordsResult<std::size_t> SystemRecordsFile::write_at(std::uint64_t offset,
                                                       std::string_view bytes) {
    return pwrite_once(handles_->descriptor(), offset, bytes);
}

RecordsResult<> SystemRecordsFile::flush() {
    if (::fsync(handles_->descriptor()) != 0) {
        return last_error();
    }
    // A new name in the folder, made by the open or by a copy put in the file's place, lasts
    // once the folder is stored too.
    if (handles_->created || handles_->swapped) {
        return sync_folder(handles_->folder);
    }
    return RecordsDone{};
}

RecordsResult<> SystemRecordsFile::truncate(std::uint64_t length) {
    if (::ftruncate(handles_->descriptor(), static_cast<off_t>(length)) != 0) {
        return last_error();
    }
    return RecordsDone{};
}

RecordsResult<std::unique_ptr<RecordsCopy>> SystemRecordsFile::make_copy() {
    // Only a plain file with one name can be swapped for a copy without changing what the user
    // sees of it; the copy gets its mode, its owner and its extended attributes.
    struct stat open_file {};
    struct stat named {};
    if (::fstat(handles_->descriptor(), &open_file) != 0 ||
        ::lstat(handles_->path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        named.st_dev != open_file.st_dev || named.st_ino != open_file.st_ino ||
        open_file.st_nlink != 1) {
        return RecordsError::access_refused;
    }
    std::string beside =
        handles_->folder + "/" + records_copy_name(name_, own_process(), copy_ending());
    const mode_t mode = open_file.st_mode & 07777;
    const int fd = ::open(beside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return last_error();
    }
    auto copy = std::make_unique<Copy>(std::move(beside), fd, handles_->path, handles_->swapped);
    if (::fchmod(fd, mode) != 0 ||
        ((open_file.st_uid != ::geteuid() || open_file.st_gid != ::getegid()) &&
         ::fchown(fd, open_file.st_uid, open_file.st_gid) != 0)) {
        return last_error();
    }
    if (!copy_extended_attributes(handles_->descriptor(), fd)) {
        return RecordsError::access_refused;
    }
    return std::unique_ptr<RecordsCopy>(std::move(copy));
}

RecordsResult<> SystemRecordsFile::close() {
    if (handles_->fd < 0) {
        return RecordsDone{};
    }
    // The lock's descriptor keeps the open file, and so the lock.
    const int result = ::close(handles_->fd);
    handles_->fd = -1;
    if (result != 0) {
        return last_error();
    }
    return RecordsDone{};
}

RecordsResult<> SystemRecordsFile::remove() {
    if (::unlink(handles_->path.c_str()) != 0) {
        return last_error();
    }
    return RecordsDone{};
}

std::vector<std::string> SystemRecordsFile::folder_names() const {
    std::vector<std::string> names;
    DIR* listing = ::opendir(handles_->folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

std::string_view SystemRecordsFile::copy_ending() {
    return posix_copy_ending;
}

std::uint32_t SystemRecordsFile::own_process() {
    return static_cast<std::uint32_t>(::getpid());
}

bool SystemRecordsFile::process_running(std::uint32_t process) {
    // It exists, or exists and is another user's.
    if (process == 0 || process > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
        return true; // no process of this system: not a name its games give
    }
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

void SystemRecordsFile::remove_if_own_plain_file(const std::string& name) const {
    const std::string beside = handles_->folder + "/" + name;
    struct stat info {};
    if (::lstat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
        info.st_uid == ::geteuid()) {
        ::unlink(beside.c_str());
    }
}

void SystemRecordsFile::release() {
    if (handles_->fd >= 0) {
        ::close(handles_->fd);
        handles_->fd = -1;
    }
    if (handles_->lock_fd >= 0) {
        ::close(handles_->lock_fd); // the last descriptor of the open file: the lock goes with it
        handles_->lock_fd = -1;
    }
    handles_->created = false;
    handles_->swapped = false;
}

} // namespace zv::host
