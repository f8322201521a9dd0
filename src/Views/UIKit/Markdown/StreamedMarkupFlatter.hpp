#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapter.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatResult.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ResolverAnswers.hpp"

// Flattens the successive documents of a streamed answer as `MarkupFlatter::flattenWhole` does,
// while flattening each top-level block the parse has settled only once. Settled blocks are the
// same raw nodes in every later document and never reach the streamed end, so their results do
// not change as long as the citation resolvers answer as before; the results of an update are
// those of the settled blocks, joined to those of the rest, flattened again each time. What it
// hands out tells which leading results were final already in the last update: the views that
// show them need no new load. Main thread only.
template <MarkdownAdapter Adapter>
class StreamedMarkupFlatter {
  public:
    // Results counted per `MarkupFlatResult::Case`.
    using KindCounts = std::array<std::size_t, 9>;

    struct Step {
        // The leading results that were final in the last update: they come again unchanged.
        std::size_t kept = 0;
        // How many of them are of each kind.
        KindCounts keptKinds{};
        // The results after them.
        std::vector<MarkupFlatResult> results;
    };

    // The results of `document`, whose first `settledBlockCount` top-level blocks are settled.
    // `continues`: the results of the last call are still shown as they were handed out; when it
    // is false, or when the document does not continue the last one, every result is handed out
    // again. The context must be `recording(context)` of the caller's one.
    Step flatten(const Document& document, std::int64_t settledBlockCount, const DocumentContext& context,
                 const DocumentContext& callerContext, bool continues, int nestingLevel = 0);
    // Forgets everything: the next call hands out every result.
    void reset();

    // The context with resolvers that note each answer they give, so that a later update can tell
    // whether they still give it. The copy lives only as long as this object.
    DocumentContext recording(const DocumentContext& context);

    // Settled top-level blocks whose results are held (tests).
    std::int64_t settledBlocks() const { return blocks_; }

  private:
    // Whether the resolvers still give every answer noted.
    bool answersHold(const DocumentContext& context) const;
    bool continuesFrom(const Document& document, std::int64_t settledBlockCount) const;

    RawMarkupPtr firstBlock_;
    RawMarkupPtr lastBlock_;
    std::int64_t blocks_ = 0;
    typename MarkupFlatter<Adapter>::ContainerState state_;
    // The last result of the settled blocks when it is text: what follows may join it.
    std::optional<UIKit::NSAttributedString> openText_;
    std::size_t final_ = 0;
    KindCounts finalKinds_{};

    bool hadCitationResolver_ = false;
    bool hadReferenceResolver_ = false;
    ResolverAnswers answers_;
};

extern template class StreamedMarkupFlatter<ResponseMarkdownAdapter>;
extern template class StreamedMarkupFlatter<ThinkingMarkdownAdapter>;
