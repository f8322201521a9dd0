#pragma once

// Compares one update of a streamed text with preprocessing the text and parsing the output from scratch.

#include "src/Markdown/Document.hpp"
#include "src/Markdown/MarkupTreeDumper.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace StreamedMarkdownCheck {

inline std::string rangeText(const std::optional<SourceRange>& range) {
    return range ? range->diagnosticDescription(false) : "none";
}

// Where two raw trees first differ in shape, kind, payload or source range; empty when they do not.
inline std::string firstDifference(const RawMarkup& got, const RawMarkup& want, const std::string& path) {
    if (!(got.data() == want.data()))
        return path + ": " + got.data().description() + " instead of " + want.data().description();
    if (got.parsedRange() != want.parsedRange())
        return path + " (" + want.data().description() + "): range " + rangeText(got.parsedRange()) +
               " instead of " + rangeText(want.parsedRange());
    if (got.childCount() != want.childCount())
        return path + " (" + want.data().description() + "): " + std::to_string(got.childCount()) +
               " children instead of " + std::to_string(want.childCount());
    for (int64_t i = 0; i < got.childCount(); ++i) {
        auto difference = firstDifference(*got.child(i), *want.child(i), path + "/" + std::to_string(i));
        if (!difference.empty()) return difference;
    }
    return {};
}

// Empty when the update is what the preprocessing and a parse of the whole output give for `text`.
inline std::string differenceFromWholeParse(const VTMarkdownUtils::StreamedMarkdownUpdate& update,
                                            std::string_view text, ParseOptions options) {
    auto preprocessed = VTMarkdownUtils::preprocessMarkdownText(text);
    if (update.outputBytes != preprocessed.output.size())
        return "output of " + std::to_string(update.outputBytes) + " bytes instead of " +
               std::to_string(preprocessed.output.size());
    if (update.sourceEndRelativePositionInOutputUTF8.entries() !=
        preprocessed.sourceEndRelativePositionInOutputUTF8)
        return "another end-position map";
    const auto whole = Document::parsing(preprocessed.output, std::nullopt, options);
    auto difference = firstDifference(*update.document.raw().markup, *whole.raw().markup, "document");
    if (difference.empty()) return {};
    // The top-level blocks from the first that differs, as trees.
    std::string trees;
    for (const Document* document : {&update.document, &whole}) {
        trees += document == &whole ? "\n--- whole:" : "\n--- streamed:";
        bool differs = false;
        for (int64_t i = 0; i < document->childCount(); ++i) {
            const auto* other = document == &whole ? &update.document : &whole;
            differs = differs || i >= other->childCount() ||
                      !firstDifference(*document->raw().markup->child(i), *other->raw().markup->child(i), "")
                           .empty();
            if (differs) trees += "\n" + dumpTree(*document->childAt(i), MarkupDumpOptions::sourceRanges);
        }
    }
    return difference + trees;
}

}  // namespace StreamedMarkdownCheck
