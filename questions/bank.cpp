/*
 * Builds the two kinds of Bank, told apart by whether texts_ is null; lookups go through records_,
 * the one span that serves both.
 */
#include "questions/bank.hpp"

#include "host/records_file.hpp"
#include "questions/records_file_name.hpp"

namespace zv::questions {

const Bank& Bank::original() {
    static const Bank bank = [] {
        Bank original;
        original.records_ = question_bank();
        return original;
    }();
    return bank;
}

// Members initialise in declaration order, so own_records_ must stay declared before records_,
// which views the vector only once it is filled.
Bank::Bank(std::string title, std::unique_ptr<const std::string> texts,
           std::vector<QuestionRecord> records)
    : title_(std::move(title)), texts_(std::move(texts)), own_records_(std::move(records)),
      records_(own_records_) {}

const QuestionRecord* Bank::find(int draw_value) const {
    for (const QuestionRecord& record : records_) {
        if (record.draw_value == draw_value) {
            return &record;
        }
    }
    return nullptr;
}

std::string Bank::records_file_name() const {
    return is_original() ? host::records_file_name : own_records_file_name(title_);
}

} // namespace zv::questions
