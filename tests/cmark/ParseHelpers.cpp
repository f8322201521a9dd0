/*
 * Turns markdown into a tree that frees itself, and turns trees into strings or a depth that tests
 * can compare. parse() does all the parsing; inlines() calls it and renders one block on a single
 * line, while dump(), positions() and maxDepth() walk a tree the caller already holds. Node
 * payloads for dump() and inlines() come from the same describe(), so a change to its format
 * alters the expected strings of both. The walkers depend on which node kinds the iterator leaves
 * without an exit event.
 */
#include "tests/cmark/ParseHelpers.hpp"

#include <cstring>

#include "src/cmark/syntax_extension.h"

namespace CmarkTest {

// Registration has to come before the lookups by name below; repeating it on every call is fine,
// as the core extensions register only once.
Tree parse(std::string_view markdown, int options, unsigned extensions) {
  cmark_register_core_extensions();
  cmark_parser *parser = cmark_parser_create(options);
  // The array, not the bit mask, fixes the order of attachment, which matters because opening
  // hooks are tried in that order.
  const std::pair<unsigned, const char *> names[] = {
      {table, "table"}, {strikethrough, "strikethrough"}, {tasklist, "tasklist"}, {autolink, "autolink"}};
  for (auto [bit, name] : names)
    if (extensions & bit)
      cmark_parser_add_extension(parser, cmark_find_extension(name));
  // Passes the length along, so the view needn't end in a NUL and may contain one.
  cmark_parser_push_text(parser, markdown.data(), markdown.size());
  cmark_node *root = cmark_parser_complete(parser);
  // The finished tree doesn't depend on the parser, so the parser can go before the tree is handed
  // to its owner.
  cmark_parser_destroy(parser);
  return Tree(root);
}

namespace {

// Null and empty both print as "", and quotes inside the text aren't escaped: the text "t" ok
// prints as ""t" ok".
std::string quoted(const char *s) { return std::string("\"") + (s ? s : "") + "\""; }

std::string describe(cmark_node *n) {
  std::string out = cmark_node_kind_name(n);
  switch (n->type) {
  case CMARK_NODE_TEXT:
  case CMARK_NODE_CODE:
  case CMARK_NODE_HTML_INLINE:
  case CMARK_NODE_HTML_BLOCK:
  case CMARK_NODE_FOOTNOTE_REFERENCE:
    out += " " + quoted(cmark_node_literal_text(n));
    break;
  case CMARK_NODE_CODE_BLOCK:
    out += " " + quoted(cmark_node_fence_info_text(n)) + " " + quoted(cmark_node_literal_text(n));
    out += cmark_node_fence_closed(n) ? " closed" : " open";
    break;
  case CMARK_NODE_HEADING:
    out += " " + std::to_string(cmark_node_heading_level(n));
    break;
  case CMARK_NODE_LINK:
  case CMARK_NODE_IMAGE:
    out += " " + quoted(cmark_node_link_destination(n));
    // An empty title is left out, so a link without one ends after its destination.
    if (*cmark_node_link_title(n))
      out += " " + quoted(cmark_node_link_title(n));
    break;
  case CMARK_NODE_ATTRIBUTE:
    out += " " + quoted(cmark_node_attribute_text(n));
    break;
  case CMARK_NODE_VANTOREL_CITATION:
    out += " " + std::to_string(cmark_node_citation_index(n)) + (cmark_node_citation_is_reference(n) ? " ref" : "");
    break;
  case CMARK_NODE_VANTOREL_LATEX:
    out += " " + quoted(cmark_node_literal_text(n)) + (cmark_node_latex_is_block(n) ? " block" : "");
    break;
  case CMARK_NODE_EMPH:
    // Shows which delimiter made the emphasis, so "*a*" and "_a_" give "emph *" and "emph _".
    out += std::string(" ") + static_cast<char>(cmark_node_emphasis_char(n));
    break;
  case CMARK_NODE_LIST:
    out += cmark_node_list_kind(n) == CMARK_ORDERED_LIST ? " ordered " + std::to_string(cmark_node_list_first_number(n))
                                                         : " bullet";
    out += n->as.list.is_tight ? " tight" : " loose";
    break;
  default:
    break;
  }
  // Extension kinds get their numbers at run time, so they can't be case labels above and are told
  // apart by name.
  if (std::strcmp(cmark_node_kind_name(n), "table_cell") == 0) {
    int colspan = cmark_table_cell_get_colspan(n), rowspan = cmark_table_cell_get_rowspan(n);
    // The usual 1x1 is left out; a cell two columns wide prints " span 2x1", columns first.
    if (colspan != 1 || rowspan != 1)
      out += " span " + std::to_string(colspan) + "x" + std::to_string(rowspan);
  }
  if (std::strcmp(cmark_node_kind_name(n), "tasklist") == 0)
    out += cmark_tasklist_item_is_checked(n) ? " [x]" : " [ ]";
  return out;
}

// Appends to out, calling itself for children: "***a***" becomes emph *(strong(text "a")).
void inlineList(std::string &out, cmark_node *first) {
  for (cmark_node *c = first; c; c = c->next) {
    if (c != first)
      out += " | ";
    out += describe(c);
    if (c->first_child) {
      out += "(";
      inlineList(out, c->first_child);
      out += ")";
    }
  }
}

}  // namespace

// Depth grows on entering a container and shrinks on its exit event, so the text in a paragraph is
// indented by four spaces.
std::string dump(cmark_node *root) {
  std::string out;
  cmark_iter *iter = cmark_iter_start(root);
  cmark_event_type ev;
  int depth = 0;
  while ((ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *n = cmark_iter_current(iter);
    if (ev == CMARK_EVENT_EXIT) {
      depth--;
      continue;
    }
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + describe(n) + "\n";
    // The iterator sends no exit event for these kinds. The list must agree with it: a missing
    // kind would leave later lines too deep, and an extra one would drive depth below zero, which
    // the cast to size_t turns into a huge length. Childless containers still get an exit, so
    // having no children isn't the test.
    bool leaf = n->type == CMARK_NODE_TEXT || n->type == CMARK_NODE_SOFTBREAK || n->type == CMARK_NODE_LINEBREAK ||
                n->type == CMARK_NODE_CODE || n->type == CMARK_NODE_HTML_INLINE ||
                n->type == CMARK_NODE_CODE_BLOCK || n->type == CMARK_NODE_HTML_BLOCK ||
                n->type == CMARK_NODE_THEMATIC_BREAK;
    if (!leaf)
      depth++;
  }
  cmark_iter_finish(iter);
  return out;
}

std::string positions(cmark_node *root) {
  std::string out;
  cmark_iter *iter = cmark_iter_start(root);
  for (cmark_event_type ev; (ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node *n = cmark_iter_current(iter);
    if (ev == CMARK_EVENT_EXIT)
      continue;
    out += std::string(cmark_node_kind_name(n)) + " " + std::to_string(cmark_node_first_line(n)) + ":" +
           std::to_string(cmark_node_first_column(n)) + "-" + std::to_string(cmark_node_last_line(n)) + ":" +
           std::to_string(cmark_node_last_column(n));
    // The text goes in raw, so a block of several code lines spreads over several lines of output.
    if (cmark_node_kind(n) == CMARK_NODE_CODE_BLOCK)
      out += std::string(" [") + cmark_node_literal_text(n) + "] " + std::to_string(cmark_node_fence_closed(n));
    out += "\n";
  }
  cmark_iter_finish(iter);
  return out;
}

std::string inlines(std::string_view markdown, int options, unsigned extensions) {
  Tree tree = parse(markdown, options, extensions);
  cmark_iter *iter = cmark_iter_start(tree.get());
  cmark_event_type ev;
  // Stays only if no paragraph, heading or table cell is found; a block that is found but empty
  // gives an empty string instead.
  std::string out = "(no inline block)";
  while ((ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *n = cmark_iter_current(iter);
    // Takes the first match in document order at any depth, so a paragraph inside a list item
    // counts, and later blocks are never looked at.
    if (ev == CMARK_EVENT_ENTER && (n->type == CMARK_NODE_PARAGRAPH || n->type == CMARK_NODE_HEADING ||
                                    std::strcmp(cmark_node_kind_name(n), "table_cell") == 0)) {
      out.clear();
      inlineList(out, n->first_child);
      break;
    }
  }
  cmark_iter_finish(iter);
  return out;
}

// Counts nested nodes that have children: for "> a" the document, quote and paragraph give 3, and
// the text adds nothing.
int maxDepth(cmark_node *root) {
  int depth = 0, best = 0;
  cmark_iter *iter = cmark_iter_start(root);
  cmark_event_type ev;
  while ((ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *n = cmark_iter_current(iter);
    if (ev == CMARK_EVENT_EXIT) {
      depth--;
    } else if (n->first_child) {
      depth++;
      if (depth > best)
        best = depth;
    } else {
      bool leaf = n->type == CMARK_NODE_TEXT || n->type == CMARK_NODE_SOFTBREAK || n->type == CMARK_NODE_LINEBREAK ||
                  n->type == CMARK_NODE_CODE || n->type == CMARK_NODE_HTML_INLINE ||
                  n->type == CMARK_NODE_CODE_BLOCK || n->type == CMARK_NODE_HTML_BLOCK ||
                  n->type == CMARK_NODE_THEMATIC_BREAK;
      // A childless container raises depth only to balance its coming exit event; best is left
      // alone, so an empty document gives 0.
      if (!leaf)
        depth++;
    }
  }
  cmark_iter_finish(iter);
  return best;
}

}  // namespace CmarkTest
