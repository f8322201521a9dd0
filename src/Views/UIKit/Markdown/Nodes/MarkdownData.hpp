#pragma once

#include <memory>
#include <string>

#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"

// A fragment's parsed document, its context and the text it was parsed from.
struct MarkdownData {
    Document document;
    std::shared_ptr<DocumentContext> docContext;
    std::string raw;
    // The stream's update when the document is one of a text being written (its document is
    // `document`).
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> streamed = nullptr;
};
