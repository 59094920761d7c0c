// A bank file of the player's own as a host hands it to the game: its bytes as the host read
// them, or why it could not read them. The host only reads; the game makes a bank of the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zv::host {

// Why a bank file the player named was not read. The numbers are also the web page's.
enum class BankFileRefusal {
    missing = 0,
    access_refused = 1,
    folder = 2,
    not_a_plain_file = 3, // a FIFO, a device, a socket: never read, so never waited on
    too_large = 4,
    unreadable = 5,
    outside_the_site = 6, // a web page's ?banco= that names no file of the site's own folder
};

// The most bytes a bank file may hold; a larger one is not read.
inline constexpr std::size_t largest_bank_file = 1024 * 1024;

struct BankFile {
    std::string name; // as the player knows it (the path given, the name of the file chosen), UTF-8
    std::string bytes; // empty when refused
    std::optional<BankFileRefusal> refusal;
};

} // namespace zv::host
