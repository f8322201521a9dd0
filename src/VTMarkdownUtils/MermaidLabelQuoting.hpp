#pragma once

#include <string>
#include <string_view>

namespace VTMarkdownUtils {

// Rewrites Mermaid source so that the text of every outermost "[...]", "{...}" and "|...|" label is a
// trimmed, double-quoted string; a label still open at the end is kept as written. Pure.
std::string quoteMermaidLabels(std::string_view source);

}  // namespace VTMarkdownUtils
