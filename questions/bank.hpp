// The questions a game plays: the original's 112, or a bank of the player's own read from a
// bank file (bank_file.hpp). The game draws from one and asks what it finds.
#pragma once

#include "questions/question_bank.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::questions {

class Bank {
public:
    // The original's records, compiled in.
    static const Bank& original();

    // A bank of the player's own: `title` and the texts are code page 850; `records` point into
    // `texts`, which the bank keeps where it is for as long as it lives.
    Bank(std::string title, std::unique_ptr<const std::string> texts,
         std::vector<QuestionRecord> records);

    Bank(Bank&&) = default;
    Bank& operator=(Bank&&) = default;
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    bool is_original() const { return texts_ == nullptr; }
    // Empty for the original.
    std::string_view title() const { return title_; }
    std::span<const QuestionRecord> records() const { return records_; }

    // The record with that draw value, searched in bank order, or nullptr.
    const QuestionRecord* find(int draw_value) const;

    // Where a top-band game of this bank writes its line: RECORDS.TXT for the original, a file
    // named from the title for a bank of one's own (records_file_name.hpp).
    std::string records_file_name() const;

private:
    Bank() = default;

    std::string title_;
    std::unique_ptr<const std::string> texts_;
    // A moved vector keeps its elements where they are, so records_ stays valid.
    std::vector<QuestionRecord> own_records_;
    std::span<const QuestionRecord> records_;
};

} // namespace zv::questions
