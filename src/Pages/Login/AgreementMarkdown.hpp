#pragma once

#include "platform/uikit/NSAttributedString.hpp"

#include <string>
#include <string_view>

// The agreement texts are localised formats filled with Markdown links, then read as Markdown: the
// bracketed links become runs carrying their addresses.
namespace AgreementMarkdown {

// "[name](<address>)", with the name's and the address's Markdown punctuation escaped, so that a
// name or an address from outside cannot end the link early or add markup of its own.
std::string link(std::string_view name, std::string_view address);

// The text of the Markdown, its links as link runs. Paragraphs are separated by a line break.
UIKit::NSAttributedString attributedString(std::string_view markdown);

}  // namespace AgreementMarkdown
