/*
 * Turns each new document of a stream into flat results, carrying over the work done on settled
 * blocks. flatten first checks that the document, the resolvers and the caller's shown results
 * still match the stored state, and resets it if not. It then moves the newly settled blocks into
 * that state and flattens the remaining tail on the side. A text at the end of the settled part
 * stays out of the final count, because later text may merge into it.
 */
#include "src/Views/UIKit/Markdown/StreamedMarkupFlatter.hpp"

#include <utility>

template <MarkdownAdapter Adapter>
void StreamedMarkupFlatter<Adapter>::reset() {
    firstBlock_.reset();
    lastBlock_.reset();
    blocks_ = 0;
    state_ = {};
    openText_.reset();
    final_ = 0;
    finalKinds_ = {};
    hadCitationResolver_ = false;
    hadReferenceResolver_ = false;
    answers_.clear();
}

template <MarkdownAdapter Adapter>
DocumentContext StreamedMarkupFlatter<Adapter>::recording(const DocumentContext& context) {
    return answers_.recording(context);
}

template <MarkdownAdapter Adapter>
bool StreamedMarkupFlatter<Adapter>::answersHold(const DocumentContext& context) const {
    // Gaining or losing a resolver counts as a change by itself, even if no answer was noted.
    if (static_cast<bool>(context.citationDisplayResolver) != hadCitationResolver_ ||
        static_cast<bool>(context.referenceDisplayResolver) != hadReferenceResolver_)
        return false;
    return answers_.hold(context);
}

// The identity of the first and the last settled block is enough: the blocks are held here, so a
// document of another stream cannot list them.
template <MarkdownAdapter Adapter>
bool StreamedMarkupFlatter<Adapter>::continuesFrom(const Document& document,
                                                   std::int64_t settledBlockCount) const {
    if (blocks_ == 0) return true;
    const auto& root = *document.raw().markup;
    // The count tests come first so that the child lookups stay in range.
    return settledBlockCount >= blocks_ && root.childCount() >= blocks_ && root.child(0) == firstBlock_ &&
           root.child(blocks_ - 1) == lastBlock_;
}

template <MarkdownAdapter Adapter>
typename StreamedMarkupFlatter<Adapter>::Step StreamedMarkupFlatter<Adapter>::flatten(
    const Document& document, std::int64_t settledBlockCount, const DocumentContext& context,
    const DocumentContext& callerContext, bool continues, int nestingLevel) {
    using Flatter = MarkupFlatter<Adapter>;
    const std::int64_t count = document.childCount();
    settledBlockCount = std::clamp<std::int64_t>(settledBlockCount, 0, count);
    if (!continues || !continuesFrom(document, settledBlockCount) || !answersHold(callerContext)) {
        reset();
        hadCitationResolver_ = static_cast<bool>(callerContext.citationDisplayResolver);
        hadReferenceResolver_ = static_cast<bool>(callerContext.referenceDisplayResolver);
    }

    Step step;
    // Read before the totals grow below: results that become final in this call are not in kept,
    // and are handed out one more time in step.results.
    step.kept = final_;
    step.keptKinds = finalKinds_;

    // The settled part: the text that was open, then the blocks settled since.
    std::vector<MarkupFlatResult> pieces;
    // The open text goes first, as it precedes the new blocks in the document and can only merge
    // with what follows it.
    if (openText_) pieces.push_back(MarkupFlatResult::text(std::move(*openText_)));
    openText_.reset();
    for (auto& piece : Flatter::flattenDocumentChildren(document, blocks_, settledBlockCount, context, state_,
                                                        nestingLevel))
        pieces.push_back(std::move(piece));
    auto settled = Flatter::mergeTexts(std::move(pieces));
    const bool open = !settled.empty() && settled.back().isText();
    // If the merged pieces are text, non-text, text, two become final and the last text waits in
    // openText_ for the next call. If the last piece is not text, all three are final.
    const std::size_t newlyFinal = settled.size() - (open ? 1 : 0);
    for (std::size_t i = 0; i < newlyFinal; ++i) ++finalKinds_[static_cast<std::size_t>(settled[i].kind())];
    final_ += newlyFinal;
    // Copied rather than moved, since settled still goes into this step's results.
    if (open) openText_ = settled.back().textValue();
    // Skipped when no block was newly settled, which also keeps the index below from reaching -1
    // at a count of 0.
    if (settledBlockCount > blocks_) {
        const auto& root = *document.raw().markup;
        if (blocks_ == 0) firstBlock_ = root.child(0);
        lastBlock_ = root.child(settledBlockCount - 1);
        blocks_ = settledBlockCount;
    }

    // The rest, joined to the settled part.
    auto rest = state_;
    // Runs on a copy of state_: these blocks are flattened again next time, so they must not
    // advance the state beyond the settled ones.
    auto tail =
        Flatter::flattenDocumentChildren(document, settledBlockCount, count, context, rest, nestingLevel);
    if (tail.empty()) {
        step.results = std::move(settled);
        return step;
    }
    for (auto& piece : tail) settled.push_back(std::move(piece));
    // This second merge joins the open text to a text that starts the tail.
    step.results = Flatter::mergeTexts(std::move(settled));
    return step;
}

template class StreamedMarkupFlatter<ResponseMarkdownAdapter>;
template class StreamedMarkupFlatter<ThinkingMarkdownAdapter>;
