/*
 * Gathers a Doxygen command line by line: each added line moves the command's end, and the first
 * suitable one fixes its inner indentation. The kind is rendered as text by visiting its variant.
 */
#include "src/Markdown/PendingDoxygenCommand.hpp"

#include "src/Markdown/UnicodeText.hpp"

namespace {
struct KindText {
    std::string operator()(const PendingDoxygenCommand::CommandKind::param& kind) const {
        return "'param' Argument: '" + std::string(kind.name) + "'";
    }
    std::string operator()(const PendingDoxygenCommand::CommandKind::discussion&) const { return "'discussion'"; }
    std::string operator()(const PendingDoxygenCommand::CommandKind::note&) const { return "'note'"; }
    std::string operator()(const PendingDoxygenCommand::CommandKind::abstract&) const { return "'abstract'"; }
    std::string operator()(const PendingDoxygenCommand::CommandKind::returns&) const { return "'returns'"; }
};
}  // namespace

std::string PendingDoxygenCommand::CommandKind::description() const {
    return std::visit(KindText{}, value);
}

void PendingDoxygenCommand::addLine(const TrimmedLine& line) {
    int64_t characters = 0;
    // Columns count characters, not bytes, so the loop steps from one character end to the next.
    for (std::size_t at = 0; at < line.untrimmedText.size();
         at = UnicodeText::nextCharacterEnd(line.untrimmedText, at))
        ++characters;
    endLocation = SourceLocation(line.lineNumber.value_or(0), 1 + characters, line.source);
    if (innerIndentation) return;
    // The command's own line never sets the indentation of the lines that follow.
    if (auto location = line.location(); location && location->line == atLocation.line) return;
    // A line of only spaces and tabs leaves the indentation open for a later line to settle.
    if (line.text().find_first_not_of(" \t") != std::string_view::npos)
        innerIndentation = line.indentationColumnCount();
}
