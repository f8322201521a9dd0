#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/cmark/cmark.h"

namespace CmarkTest {

// Which extensions to attach, in the order the parse entry attaches them.
enum Extensions : unsigned {
  none = 0,
  table = 1,
  strikethrough = 2,
  tasklist = 4,
  autolink = 8,
  gfm = table | strikethrough | tasklist | autolink,
  chat = table | tasklist | autolink,
};

inline constexpr int kChatOptions = static_cast<int>(0xFFD00002u);

struct TreeDeleter {
  void operator()(cmark_node *node) const { cmark_node_destroy(node); }
};
using Tree = std::unique_ptr<cmark_node, TreeDeleter>;

Tree parse(std::string_view markdown, int options = 0, unsigned extensions = none);

// One line per node, indented by depth: "kind" plus its payload, e.g. `text "a"`, `code_block "js" closed`.
std::string dump(cmark_node *root);

// One line per node entered: kind, source positions and, for a code block, its text and closed flag.
std::string positions(cmark_node *root);

// Inline children of the first block that holds inlines, on one line: `text "a" | emph(text "b")`.
std::string inlines(std::string_view markdown, int options = 0, unsigned extensions = none);

int maxDepth(cmark_node *root);

}  // namespace CmarkTest
