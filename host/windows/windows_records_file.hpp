// The Windows side of SystemRecordsFile (host/system_records_file.hpp): CreateFileW, ReadFile
// and WriteFile at explicit offsets, FlushFileBuffers, and a LockFileEx lock over the whole file
// that keeps two games from writing at the same time. The line is written through a duplicate
// of the handle that holds the lock, so that closing it keeps the lock.
#pragma once

#include "host/system_records_file.hpp"

namespace zv::host {

// The error that stands for a Windows error code (GetLastError).
RecordsError records_error(unsigned long windows_error);

} // namespace zv::host
