/*
 * Turns one size-limited read into either the bank's bytes or a reason for the player, looking at
 * the path a second time only to tell a folder from other things that are not plain files.
 */
#include "host/posix/bank_file_reading.hpp"

#include "host/posix/regular_file.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace zv::host {

namespace {

BankFileRefusal refusal_of_error(int error) {
    switch (error) {
    case ENOENT:
    // Also a path that runs through a plain file as if it were a folder.
    case ENOTDIR:
        return BankFileRefusal::missing;
    case EACCES:
    case EPERM:
        return BankFileRefusal::access_refused;
    default:
        return BankFileRefusal::unreadable;
    }
}

} // namespace

BankFile load_bank_file(const std::string& path) {
    auto read = read_regular_file_or_refusal(path, largest_bank_file);
    if (auto* bytes = std::get_if<std::string>(&read)) {
        return {path, std::move(*bytes), std::nullopt};
    }
    const FileRefusal refusal = std::get<FileRefusal>(read);
    // Stands unless one of the two tests below replaces it.
    BankFileRefusal why = BankFileRefusal::too_large;
    if (refusal.why == FileRefusal::Why::cannot_open) {
        why = refusal_of_error(refusal.os_error);
    } else if (refusal.why == FileRefusal::Why::not_regular) {
        // A folder is told apart from a FIFO or a device, which it never opened.
        struct stat status {};
        // If this look fails, the name having gone since the read, the answer is still
        // not_a_plain_file.
        why = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
                  ? BankFileRefusal::folder
                  : BankFileRefusal::not_a_plain_file;
    }
    return {path, {}, why};
}

} // namespace zv::host
