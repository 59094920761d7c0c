// A bank file of the player's own as a host hands it to the game: its bytes as the host read
// them, or why it could not read them. The host only reads; the game makes a bank of the text.
#pragma once

#include "host/file_refusal.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace zv::host {

// The most bytes a bank file may hold; a larger one is not read.
inline constexpr std::size_t largest_bank_file = 1024 * 1024;

struct BankFile {
    std::string name; // as the player knows it (the path given, the name of the file chosen), UTF-8
    std::string bytes; // empty when refused
    std::optional<FileRefusal> refusal;
};

} // namespace zv::host
