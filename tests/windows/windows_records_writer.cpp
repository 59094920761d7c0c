// zv_records_writer over the Windows records file (tests/support/records_writer.hpp).
#include "host/windows/windows_records_file.hpp"
#include "tests/support/records_writer.hpp"

int main(int argc, char** argv) {
    return zv::testing::records_writer_main(argc, argv, [](const std::filesystem::path& folder) {
        return std::make_unique<zv::host::WindowsRecordsFile>(folder);
    });
}
