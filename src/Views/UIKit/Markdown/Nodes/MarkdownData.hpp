#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

// A fragment's parsed document, its context and the text it was parsed from. It lives for one update of a
// fragment's view: `raw` reads the fragment's own text, which is not copied (an answer being written would
// copy all of it at every frame).
struct MarkdownData {
    Document document;
    std::shared_ptr<DocumentContext> docContext;
    std::string_view raw;
    // The stream's update when the document is one of a text being written (its document is
    // `document`).
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> streamed = nullptr;
};

// Makes `label` (a fragment view's accessibility label) the text of `raw`. A text that goes on from the
// label, as one being written does, only appends what it adds: the label is not copied anew every frame.
inline void followText(std::string& label, std::string_view raw) {
    if (raw.size() >= label.size() && raw.starts_with(label)) {
        label.append(raw.substr(label.size()));
    } else {
        label.assign(raw);
    }
}

// Shows a fragment's parsed text in `column`, a container of node views: an empty text takes no room;
// the accessibility label follows the text; a streamed update keeps the views of its settled blocks, and
// `shown` holds it while it shows (those views point into its document).
template <class Column>
void showFragmentText(Column& column, const MarkdownData& markdownData,
                      std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate>& shown) {
    if (markdownData.raw.empty()) {
        setFlexShown(column, false);
        column.isAccessibilityElement = false;
        return;
    }
    column.isAccessibilityElement = true;
    followText(column.accessibilityLabel, markdownData.raw);
    setFlexShown(column, true);
    static const DocumentContext noContext;
    const DocumentContext& documentContext = markdownData.docContext ? *markdownData.docContext : noContext;
    if (markdownData.streamed) {
        shown = markdownData.streamed;
        column.loadStreamed(*shown, documentContext);
        return;
    }
    shown.reset();
    column.load(markdownData.document, documentContext);
}
