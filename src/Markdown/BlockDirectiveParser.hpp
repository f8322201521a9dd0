#pragma once

#include "src/Markdown/Document.hpp"
#include "src/Markdown/LazySplitLines.hpp"
#include "src/Markdown/ParseContainer.hpp"
#include "src/Markdown/ParseOptions.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The block-directive pre-parser: sorts the lines of a text into line runs, block directives and Doxygen
// commands on a stack of open containers, leaving directive syntax inside code alone.
class BlockDirectiveParser {
  public:
    // Directives nested deeper than this stay plain text, so the conversion's depth stays bounded.
    static constexpr int maxDirectiveDepth = 64;

    // Reads every line, then closes all containers but the root.
    BlockDirectiveParser(const LazySplitLines& lines, ParseOptions options);

    // The whole road for the document entry: lines, containers, one document.
    static Document parseDocument(std::string_view text, const std::optional<std::string>& source,
                                  ParseOptions options);

    std::vector<ParseContainer> stack;  // the root first, the innermost last
    ParseOptions options;

    void acceptLine(const TrimmedLine& line);
    // Removes the innermost container and appends it to its parent.
    void closeTopContainer();
    void push(ParseContainer container);
    void updateIndentation(const TrimmedLine& line);

    bool isCodeLine(const TrimmedLine& line) const;
    bool isInsideDirectiveContents() const;

    std::optional<PendingBlockDirective> parseDirectiveOpening(const TrimmedLine& line) const;
    std::optional<std::pair<PendingDoxygenCommand, TrimmedLine>> parseDoxygenCommandOpening(
        const TrimmedLine& line) const;

  private:
    const ParseContainer* parentOfTop() const;
    int openDirectiveCount() const;
    void acceptByInnermost(const TrimmedLine& line);
};
