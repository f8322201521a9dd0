#pragma once

#include <string>

#include "src/models/AppModels/Message.hpp"

// The text of a message, for each place that needs one.
namespace MessageText {

enum class Mode {
    // Copying: a prompt's text; an answer's responses as plain text without Markdown syntax.
    copy,
    // Copying with the syntax kept, and the selection page: the raw texts of the responses.
    raw,
};

// A prompt: its request texts joined by newlines. An answer: its response texts (as the mode
// says) joined by newlines. Thinking, search and tool fragments never count. Trimmed of spaces and
// newlines at both ends.
std::string text(const AppModels::Message& message, Mode mode);

}  // namespace MessageText
