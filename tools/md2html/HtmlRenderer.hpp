#pragma once

#include <string>
#include <string_view>

struct cmark_node;

namespace CmarkHtml {

// Which extensions a parse attaches and which option word it uses.
enum class Flavor { plain, gfm, chat };

int optionWord(Flavor flavor);

// Parses the text with the flavor's options and extensions and renders it as HTML.
std::string markdownToHtml(std::string_view markdown, Flavor flavor);

// Renders a finished parser tree as HTML (CommonMark's reference conventions).
std::string renderHtml(cmark_node *root, int options, bool filterTags);

}  // namespace CmarkHtml
