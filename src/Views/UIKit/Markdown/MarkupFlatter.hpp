#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapter.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatResult.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "src/Views/UIKit/Markdown/ThinkingMarkdownAdapter.hpp"

// Turns a Markdown node into the pieces its node views show: each run of prose becomes one
// attributed string, with every inline node turned into attributes, an attachment or literal
// characters, and each block that needs a view of its own becomes a result carrying its node, in
// document order. The vertical rhythm between blocks is written into the text as separator lines.
// Stateless; main thread only. Nothing fails: what cannot be shown degrades to text or to nothing.
template <MarkdownAdapter Adapter>
struct MarkupFlatter {
    MarkupFlatter() = delete;

    // Nesting beyond these is shown as its plain text: inline nodes inside inline nodes, and
    // block quotes and lists inside block quotes and list items (each level of which narrows the
    // column: past eight, what is left to read in would be too narrow).
    static constexpr int maxInlineDepth = 48;
    static constexpr int maxBlockNesting = 8;

    static std::vector<MarkupFlatResult> flatten(const Markup& markup,
                                                 const DocumentContext& documentContext);
    // The children of a document, paragraph or block quote, with separators between them.
    static std::vector<MarkupFlatResult> flattenContainer(const Markup& markup,
                                                          const DocumentContext& documentContext);
    // The text results of the children, one after the other; other results are dropped.
    static UIKit::NSMutableAttributedString childrenText(const Markup& markup,
                                                         const DocumentContext& documentContext);
    // The styled pieces of text that reaches the end of a still-streaming document.
    static std::vector<MarkupFlatResult> streamingText(std::string_view text);
    static bool isSeparable(const Markup& markup);
    static bool isStandalone(const Markup& markup);
    // Adjacent text results joined; empty ones dropped.
    static std::vector<MarkupFlatResult> mergeTexts(std::vector<MarkupFlatResult> results);

    // Where the flattening of a container's children stands between two of them: what the
    // separator before the next child depends on.
    struct ContainerState {
        bool prevSeparable = false;
        bool lastIsText = false;
    };
    // The children [first, last) of a document, as `flattenWhole` of the document flattens them,
    // going on from `state` (the state after the children before `first`) and leaving it after
    // `last`. Not merged: `mergeTexts` of the pieces of consecutive calls, one after the other, is
    // `flattenWhole` of the document.
    static std::vector<MarkupFlatResult> flattenDocumentChildren(const Markup& document, std::int64_t first,
                                                                 std::int64_t last,
                                                                 const DocumentContext& documentContext,
                                                                 ContainerState& state, int nestingLevel = 0);

    // The three ways a container flattens what it is given. `nestingLevel` is the container's depth
    // below the fragment's root container (0).
    static std::vector<MarkupFlatResult> flattenWhole(const Markup& markup,
                                                      const DocumentContext& documentContext,
                                                      int nestingLevel = 0);
    static std::vector<MarkupFlatResult> flattenChildren(const Markup& markup,
                                                         const DocumentContext& documentContext,
                                                         int nestingLevel = 0);
    static std::vector<MarkupFlatResult> flattenQuoteChildren(const Markup& markup,
                                                              const DocumentContext& documentContext,
                                                              int nestingLevel = 0);

    // A table cell's content as one string.
    static UIKit::NSMutableAttributedString cellText(const Markup& markup,
                                                     const DocumentContext& documentContext);
    static std::optional<UIKit::NSAttributedString> cellPiece(const Markup& markup,
                                                              const DocumentContext& documentContext);

    // The attribute sets the flattener styles its own strings with.
    static UIKit::NSAttributes bodyAttributes();
    static UIKit::NSAttributes inlineCodeAttributes();
    static UIKit::NSAttributes breakAttributes();
    static UIKit::NSAttributes headingAttributes(int level);
};

extern template struct MarkupFlatter<ResponseMarkdownAdapter>;
extern template struct MarkupFlatter<ThinkingMarkdownAdapter>;
