#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/models/AppModels/Message.hpp"

// A fragment's text parsed for its view, with a context of its own for the resolvers to go on.
struct ParsedFragmentMarkdown {
    Document document;
    std::shared_ptr<DocumentContext> documentContext;
    // Set for the text of an answer being written: the update of its stream, whose document is
    // `document`, so that the views of its settled blocks stay as they are.
    std::shared_ptr<const VTMarkdownUtils::StreamedMarkdownUpdate> streamed = nullptr;
};

// The owner's makers of fragment documents (parsing and caching are theirs).
using MakeResponseMarkdown = std::function<ParsedFragmentMarkdown(
    const AppModels::Message& message, const AppModels::Message::ResponseFragment& fragment, bool isLastResponse)>;
using MakeThinkMarkdown = std::function<ParsedFragmentMarkdown(const AppModels::Message& message,
                                                               const AppModels::Message::ThinkFragment& fragment)>;
// A citation number to the number its badge shows.
using CitationDisplayResolver = std::function<std::optional<std::int64_t>(std::int64_t)>;
