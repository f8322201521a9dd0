/*
 * Builds the plain string for a message by walking its fragments in order, choosing by role and
 * mode what each contributes, then joining and trimming the result.
 */
#include "src/Pages/Session/SessionMessage/MessageList/MessageText.hpp"

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/MarkdownToText/MarkupTextGenerator.hpp"

namespace MessageText {

namespace {

// Strips only these four characters; a text made of nothing else comes back empty.
std::string trimmedText(const std::string& text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::string text(const AppModels::Message& message, Mode mode) {
    std::string joined;
    bool first = true;
    // Tracks the first part with a flag, so empty parts keep their line: "a", "" and "b" join as
    // "a", a blank line and "b".
    const auto add = [&](const std::string& part) {
        if (!first) joined += "\n";
        joined += part;
        first = false;
    };
    for (const auto& fragment : message.fragments) {
        if (message.role == AppModels::MessageRole::user) {
            if (auto request = fragment.request()) add(request->content);
            continue;
        }
        const auto response = fragment.response();
        if (!response) continue;
        if (mode == Mode::raw) {
            add(response->content);
        } else {
            // Each response is parsed as its own document, so Markdown left open in one cannot
            // spill into the next.
            const auto document =
                Document::parsing(response->content, std::nullopt, ParseOptions::chatExtensions);
            add(MarkdownToText::MarkupTextGenerator::generateText(document));
        }
    }
    return trimmedText(joined);
}

}  // namespace MessageText
