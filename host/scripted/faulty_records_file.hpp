// A records file whose chosen step fails once, with a chosen error, after its real operation has
// been done: every failure path of the append, and its undoing, can then be tried on a real file
// without a broken disk.
#pragma once

#include "host/records_file.hpp"

namespace zv::host {

struct RecordsFault {
    RecordsStep step;
    RecordsError error;
    friend bool operator==(const RecordsFault&, const RecordsFault&) = default;
};

class FaultyRecordsFile final : public RecordsFile {
public:
    FaultyRecordsFile(RecordsFile& inner, RecordsFault fault) : inner_(inner), fault_(fault) {}

    RecordsResult<RecordsOpening> open() override { return inner_.open(); }
    RecordsResult<RecordsLocking> try_lock() override { return inner_.try_lock(); }
    bool replaced() override { return inner_.replaced(); }
    RecordsResult<std::uint64_t> size() override { return inner_.size(); }
    // The open step fails on reading the tail: the file is open (and may be new) by then.
    RecordsResult<std::string> read(std::uint64_t offset, std::size_t length) override {
        return fail_after(RecordsStep::open, inner_.read(offset, length));
    }
    RecordsResult<> write(std::uint64_t offset, std::string_view bytes) override {
        return inner_.write(offset, bytes);
    }
    // The write step fails once the line is in the file.
    RecordsResult<> flush() override { return fail_after(RecordsStep::write, inner_.flush()); }
    RecordsResult<> truncate(std::uint64_t length) override { return inner_.truncate(length); }
    RecordsResult<> replace(std::uint64_t keep, std::string_view tail) override {
        return inner_.replace(keep, tail);
    }
    RecordsResult<> close() override { return fail_after(RecordsStep::close, inner_.close()); }
    RecordsResult<> remove() override { return inner_.remove(); }
    void remove_leftovers() override { inner_.remove_leftovers(); }
    void release() override { inner_.release(); }
    std::string path() const override { return inner_.path(); }

private:
    template <typename T>
    RecordsResult<T> fail_after(RecordsStep step, RecordsResult<T> result) {
        if (result.failed() || used_ || step != fault_.step) {
            return result;
        }
        used_ = true;
        return fault_.error;
    }

    RecordsFile& inner_;
    RecordsFault fault_;
    bool used_ = false;
};

} // namespace zv::host
