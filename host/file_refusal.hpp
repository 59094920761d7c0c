// Why a file the player named was not read. The numbers are also the web page's.
#pragma once

namespace zv::host {

enum class FileRefusal {
    missing = 0,
    access_refused = 1,
    folder = 2,
    not_a_plain_file = 3, // a FIFO, a device, a socket: never read, so never waited on
    too_large = 4,
    unreadable = 5,
    outside_the_site = 6, // a web page's ?banco= that names no file of the site's own folder
};

} // namespace zv::host
