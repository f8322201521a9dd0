#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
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

// The parse of a fragment's text while it is being written, kept by the fragment's view from one update to
// the next, so that each update reads only what the text's unsettled end adds: empty until the text is
// live, and again once it has settled.
using LiveFragmentParse = std::optional<VTMarkdownUtils::StreamedMarkdown>;

// The owner's makers of fragment documents: parsing and the caches of settled texts are theirs; the live
// parse is the view's, which they read on.
using MakeResponseMarkdown = std::function<ParsedFragmentMarkdown(
    const AppModels::Message& message, const AppModels::Message::ResponseFragment& fragment,
    bool isLastResponse, LiveFragmentParse& liveParse)>;
using MakeThinkMarkdown = std::function<ParsedFragmentMarkdown(
    const AppModels::Message& message, const AppModels::Message::ThinkFragment& fragment,
    LiveFragmentParse& liveParse)>;
// A citation number to the number its badge shows.
using CitationDisplayResolver = std::function<std::optional<std::int64_t>(std::int64_t)>;
