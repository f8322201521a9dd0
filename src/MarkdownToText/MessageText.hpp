#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "src/Markdown/Document.hpp"
#include "src/models/AppModels/Message.hpp"

// The text of one message as copying and text selection give it. A user message is always its
// prompt. An answer is its Markdown printed as plain text, or its raw Markdown (with or without the
// citation markers). Reasoning, search, tool and tip fragments never take part.
namespace MessageText {

enum class Mode {
    // The answer's Markdown as written.
    raw,
    // The answer's Markdown as written, "[citation:N]" markers removed.
    rawWithoutCitations,
    // The answer parsed and printed back as plain text.
    withoutMarkdownSyntax,
};

// Parsed answers, keyed by the whole text; the chat page keeps one and shares it with its list.
using DocumentCache = std::unordered_map<std::string, Document>;

// The cached document of a settled text, parsed (with display-dollar and boxed math) and stored on
// a miss.
const Document& cachedDocument(const std::string& text, DocumentCache& cache);
// Whether the cache's parse of `text` is its parse under the chat options alone, so that a document
// parsed so may be stored for it: display-dollar and boxed math start only at '$' and '\\'.
bool cacheParsesAsChat(std::string_view text);

// The message's text in the mode; only `withoutMarkdownSyntax` reads or fills the cache. The raw
// modes and user prompts are trimmed of whitespace at both ends; printed Markdown is not.
std::string text(const AppModels::Message& message, Mode mode, DocumentCache& cache);

// Every "[citation:N]" marker (any number of digits) removed, the text around it kept.
std::string removingCitationMarkers(const std::string& text);

}  // namespace MessageText
