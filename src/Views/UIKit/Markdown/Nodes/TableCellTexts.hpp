#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"

// The cell texts of a table, kept small: a table of many thousands of cells keeps each cell's
// characters and, per run, where it ends and an index into the table's few distinct attribute sets.
// Attributed strings are made again when a row is shown or measured.
class TableCellTexts {
  public:
    // Starts a new row; cells added go to it.
    void addRow();
    void addCell(const UIKit::NSAttributedString& text);
    // Keeps the first `rows` rows only.
    void keepRows(std::size_t rows);

    std::size_t rowCount() const { return rows_.size(); }
    std::size_t cellCount() const { return cellCount_; }
    std::size_t cellCount(std::size_t row) const { return rows_.at(row).size(); }
    UIKit::NSAttributedString cell(std::size_t row, std::size_t column) const;
    std::vector<UIKit::NSAttributedString> row(std::size_t row) const;

  private:
    struct Run {
        std::uint32_t byteEnd;
        std::uint32_t attributes;
    };
    struct Cell {
        std::string text;
        std::uint32_t firstRun = 0;
        std::uint32_t runCount = 0;
    };
    std::uint32_t attributesIndex(const UIKit::NSAttributes& attributes);

    std::vector<std::vector<Cell>> rows_;
    std::vector<Run> runs_;
    std::vector<UIKit::NSAttributes> attributes_;
    std::size_t cellCount_ = 0;
};
