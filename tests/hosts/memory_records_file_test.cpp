// The in-memory double of the records file keeps the contract of every RecordsFile.
#include "host/records_copy_name.hpp"
#include "tests/support/memory_records_file.hpp"
#include "tests/support/records_file_suite.hpp"

namespace zv::testing {
namespace {

// A folder in memory that the double's file objects share.
class MemoryPlace {
public:
    static constexpr bool may_refuse_replace = false;

    std::unique_ptr<host::RecordsFile> file() {
        return std::make_unique<MemoryRecordsFile>(folder_);
    }
    // Changes the bytes inside the existing node, so whoever already holds that node sees them;
    // put_anew() instead puts a new node under the name and leaves the old one to its holders.
    void put(const std::string& bytes) {
        if (folder_->named) {
            folder_->named->bytes = bytes;
        } else {
            folder_->named = std::make_shared<MemoryNode>(MemoryNode{bytes});
        }
    }
    bool put_anew(const std::string& bytes) {
        folder_->named = std::make_shared<MemoryNode>(MemoryNode{bytes});
        return true;
    }
    // No file gives nullopt, which a test can tell from a file that is there but empty.
    std::optional<std::string> bytes() const {
        return folder_->named ? std::optional(folder_->named->bytes) : std::nullopt;
    }
    std::set<std::string> beside() const {
        return {folder_->beside.begin(), folder_->beside.end()};
    }
    void put_beside(const std::string& name) { folder_->beside.push_back(name); }
    // Leaves a copy's name as a killed game would, with a new process number at each call: 100,
    // then 101. The name is returned so that the caller can look for it in beside().
    std::string leave_copy() {
        std::string name =
            host::records_copy_name(host::records_file_name, next_process_++, memory_copy_ending);
        folder_->beside.push_back(name);
        return name;
    }

private:
    std::shared_ptr<MemoryFolder> folder_ = std::make_shared<MemoryFolder>();
    std::uint32_t next_process_ = 100;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, RecordsFileContract, ::testing::Types<MemoryPlace>);

} // namespace
} // namespace zv::testing
