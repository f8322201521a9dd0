#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/VTMarkdownUtils/EndPositionMap.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"

// What travels with one parsed fragment document into the flattener and nested containers.
class DocumentContext {
  public:
    struct ReferenceDisplay {
        CitationMaker::Display display;
        std::int64_t responseId;
    };

    static std::shared_ptr<DocumentContext> make() { return std::make_shared<DocumentContext>(); }

    // The message fragment the document was parsed from: diagrams of two fragments of one message
    // are told apart by it.
    std::int64_t fragmentId = 0;
    // The end-position map of a document parsed from still-streaming, preprocessed text. Copying it
    // costs nothing however long the text is, so a streamed update hands over its own.
    std::optional<VTMarkdownUtils::EndPositionMap> textUpperBoundary;
    // A reference number to the badge to draw and the response it points to.
    std::function<std::optional<ReferenceDisplay>(std::int64_t)> referenceDisplayResolver;
    // A citation number to the number drawn on its badge.
    std::function<std::optional<std::int64_t>(std::int64_t)> citationDisplayResolver;
};
