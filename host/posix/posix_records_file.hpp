// The POSIX side of SystemRecordsFile (host/system_records_file.hpp): open(2), pread/pwrite,
// fsync, and a lock that keeps two games from writing at the same time, the Windows program
// under Wine among them: an open-file record lock over the whole file and an flock(2) lock.
// The lock is taken on a second descriptor of the same open file, so that closing the one the
// line went through keeps it.
#pragma once

#include "host/system_records_file.hpp"

namespace zv::host {

// The error that stands for an operating-system error (errno).
RecordsError records_error(int os_error);

} // namespace zv::host
