#include "src/Views/UIKit/Markdown/Nodes/TableCellTexts.hpp"

#include <algorithm>

using namespace UIKit;

namespace {

// Attribute sets looked for among the latest ones only: a table whose cells all differ (a link in
// each) keeps some twice rather than searching them all for each cell.
constexpr std::size_t searchedAttributes = 8;

}  // namespace

void TableCellTexts::addRow() {
    rows_.emplace_back();
}

std::uint32_t TableCellTexts::attributesIndex(const NSAttributes& attributes) {
    const std::size_t from =
        attributes_.size() > searchedAttributes ? attributes_.size() - searchedAttributes : 0;
    for (std::size_t i = attributes_.size(); i > from; --i)
        if (attributes_[i - 1] == attributes) return static_cast<std::uint32_t>(i - 1);
    attributes_.push_back(attributes);
    return static_cast<std::uint32_t>(attributes_.size() - 1);
}

void TableCellTexts::addCell(const NSAttributedString& text) {
    if (rows_.empty()) addRow();
    Cell cell{text.string(), static_cast<std::uint32_t>(runs_.size()), 0};
    for (const auto& run : text.runs()) {
        if (run.range.length == 0) continue;
        runs_.push_back(
            {static_cast<std::uint32_t>(text.byteOffset(run.range.end())), attributesIndex(run.attributes)});
        ++cell.runCount;
    }
    rows_.back().push_back(std::move(cell));
    ++cellCount_;
}

void TableCellTexts::keepRows(std::size_t rows) {
    if (rows >= rows_.size()) return;
    // Runs are added in row order: the first dropped cell's are the first of those dropped.
    for (std::size_t i = rows; i < rows_.size(); ++i) {
        cellCount_ -= rows_[i].size();
        const auto& row = rows_[i];
        if (!row.empty() && runs_.size() > row.front().firstRun) runs_.resize(row.front().firstRun);
    }
    rows_.resize(rows);
}

NSAttributedString TableCellTexts::cell(std::size_t row, std::size_t column) const {
    const Cell& cell = rows_.at(row).at(column);
    NSAttributedString text;
    std::size_t start = 0;
    for (std::uint32_t k = 0; k < cell.runCount; ++k) {
        const Run& run = runs_[cell.firstRun + k];
        text.append(std::string_view(cell.text).substr(start, run.byteEnd - start),
                    attributes_[run.attributes]);
        start = run.byteEnd;
    }
    if (start < cell.text.size()) text.append(std::string_view(cell.text).substr(start));
    return text;
}

std::vector<NSAttributedString> TableCellTexts::row(std::size_t row) const {
    std::vector<NSAttributedString> texts;
    texts.reserve(cellCount(row));
    for (std::size_t j = 0; j < cellCount(row); ++j) texts.push_back(cell(row, j));
    return texts;
}
