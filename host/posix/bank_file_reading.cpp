#include "host/posix/bank_file_reading.hpp"

#include "host/posix/regular_file.hpp"

namespace zv::host {

BankFile load_bank_file(const std::string& path) {
    auto read = read_plain_file(path, largest_bank_file);
    if (auto* refusal = std::get_if<FileRefusal>(&read)) {
        return {path, {}, *refusal};
    }
    return {path, std::move(std::get<std::string>(read)), std::nullopt};
}

} // namespace zv::host
