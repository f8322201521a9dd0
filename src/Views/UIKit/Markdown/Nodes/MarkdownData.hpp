#pragma once

#include <memory>
#include <string>

#include "src/Markdown/Document.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"

// A fragment's parsed document, its context and the text it was parsed from.
struct MarkdownData {
    Document document;
    std::shared_ptr<DocumentContext> docContext;
    std::string raw;
};
