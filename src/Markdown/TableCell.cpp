/*
 * Builds table cells and reads or changes their spans, which live together in one payload. Each
 * setter therefore writes a whole new payload.
 */
#include "src/Markdown/TableCell.hpp"

namespace {
constexpr std::string_view tableCellSource = "Markdown/TableCell";
}

// The range is the children's span when `inheritSourceRange` is set, else absent.
Table::Cell::Cell(uint64_t colspan, uint64_t rowspan, std::vector<RawMarkupPtr> children,
                  bool inheritSourceRange, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::tableCell{colspan, rowspan},
                           inheritSourceRange ? RawMarkup::spanningRange(children) : std::nullopt,
                           children)) {}

uint64_t Table::Cell::colspan() const {
    return payload<RawMarkupData::tableCell>(tableCellSource).colspan;
}

uint64_t Table::Cell::rowspan() const {
    return payload<RawMarkupData::tableCell>(tableCellSource).rowspan;
}

// The row span is read back and passed along; leaving it out would lose its current value.
void Table::Cell::setColspan(uint64_t colspan) {
    replaceRawData(RawMarkupData::tableCell{colspan, rowspan()});
}

void Table::Cell::setRowspan(uint64_t rowspan) {
    replaceRawData(RawMarkupData::tableCell{colspan(), rowspan});
}

std::string Table::Cell::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
