#pragma once

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Markdown/PendingBlockDirective.hpp"
#include "src/Markdown/PendingDoxygenCommand.hpp"
#include "src/Markdown/RangeTracker.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Markdown/TrimmedLine.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One container of the block-directive pre-parser: the root, a run of plain Markdown lines, a block directive
// holding containers, or a Doxygen command holding lines.
struct ParseContainer {
    struct root {
        std::vector<ParseContainer> children;
    };
    struct lineRun {
        std::vector<TrimmedLine> lines;
        bool isInCodeFence = false;  // the run is inside an open fenced code block
    };
    struct blockDirective {
        PendingBlockDirective directive;
        std::vector<ParseContainer> children;
    };
    struct doxygenCommand {
        PendingDoxygenCommand command;
        std::vector<TrimmedLine> lines;
    };

    std::variant<root, lineRun, blockDirective, doxygenCommand> value;

    // The root as one document; the line runs are parsed with `options`.
    Document convertToDocument(const std::optional<std::string>& source, ParseOptions options) const;
    // The raw nodes of this container; `ranges` grows by every range met.
    std::vector<RawMarkupPtr> convertToRawMarkup(RangeTracker& ranges, const ParseContainer* parent,
                                                 ParseOptions options) const;

    // The column from which this container's contents are measured.
    int64_t indentationAdjustment(const ParseContainer* parent) const;
    // Lets this container, or for a line run or command its parent, learn the indentation of its contents.
    void updateIndentation(ParseContainer* parent, const TrimmedLine& line);

    // A text dump of the container tree, for debugging.
    std::string description() const;

  private:
    void describe(std::string& out, int indentation) const;
};
