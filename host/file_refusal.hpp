// Why a file the player named was not read.
#pragma once

namespace zv::host {

enum class FileRefusal {
    missing,
    access_refused,
    folder,
    not_a_plain_file, // a FIFO, a device, a socket: never read, so never waited on
    too_large,
    unreadable,
};

} // namespace zv::host
