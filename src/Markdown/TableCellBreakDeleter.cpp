/*
 * Replaces a visited soft break with a text of one space.
 */
#include "src/Markdown/TableCellBreakDeleter.hpp"

MarkupPtr Table::Cell::BreakDeleter::visitSoftBreak(const SoftBreak&) {
    return Text(" ").boxed();
}
