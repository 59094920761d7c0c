/*
 * Gives tests a scratch folder that lives as long as its object, and reads whole files byte for
 * byte.
 */
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace zv::testing {

namespace fs = std::filesystem;

// Two folders alive in one test need different purposes: with the same one, the second would empty
// the first.
TempFolder::TempFolder(std::string_view purpose) {
    std::string name = "zv-" + std::string(purpose) + "-" + std::to_string(::getpid());
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("-") + test->test_suite_name() + "." + test->name();
    }
    std::replace(name.begin(), name.end(), '/', '_'); // parameterised tests have slashes
    path_ = fs::temp_directory_path() / name;
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, as a destructor must not.
    fs::remove_all(path_, ignored);
}

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace zv::testing
