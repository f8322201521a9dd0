/*
 * Turns Markdown into HTML by parsing it into a cmark tree and writing that tree out in a single
 * walk. markdownToHtml picks the options and extensions for a flavor, feeds the parser, hands the
 * finished tree to renderHtml and then frees tree and parser. renderHtml appends to one string as
 * the iterator enters and leaves nodes, and a few table variables carry state between those
 * events. The helpers escape text, link targets and raw HTML on their way into that string.
 * Extensions must be registered before they are looked up and attached before any text is pushed.
 */
#include "tools/md2html/HtmlRenderer.hpp"

#include <cstdio>
#include <cstring>

#include "src/cmark/cmark.h"
#include "src/cmark/syntax_extension.h"

namespace CmarkHtml {
namespace {

// Works in one pass, so the "&" of an entity it has just written is not escaped again. Apostrophes
// stay as they are, which is why attribute values filled from here must be in double quotes.
void escapeHtml(std::string &out, std::string_view s) {
  for (char c : s) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
  }
}

bool hrefSafe(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  // strchr also matches the terminating zero of its string, so the c != 0 test keeps a zero byte
  // from counting as allowed. "%" is in the set so that an already encoded "%20" is not encoded
  // twice.
  return std::strchr("-_.!~*'();/?:@&=+$,%#", c) != nullptr && c != 0;
}

void escapeHref(std::string &out, std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : s) {
    // The table lookup below needs an unsigned value: a signed char of 0x80 or more would give a
    // negative index. Byte 0xC3 gives hex[12] and hex[3], so "%C3".
    auto c = static_cast<unsigned char>(ch);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '\'') {
      out += "&#x27;";
    } else if (hrefSafe(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

// Building a string_view from a null pointer is undefined, so null becomes an empty view here. The
// view borrows the node's text and must not outlive the tree.
std::string_view text(const char *s) { return s ? std::string_view(s) : std::string_view(); }

// Ends the current line unless the output is empty or already at a line start, so calling it both
// after one block and before the next leaves no blank line.
void cr(std::string &out) {
  if (!out.empty() && out.back() != '\n')
    out += '\n';
}

// A paragraph in an item of a tight list gets no <p> tags: "- a" becomes <li>a</li>. The null
// checks cover a paragraph with no parent or grandparent.
bool isTightParagraph(cmark_node *node) {
  cmark_node *parent = node->parent;
  if (!parent || !parent->parent)
    return false;
  if (parent->type != CMARK_NODE_ITEM)
    return false;
  return parent->parent->type == CMARK_NODE_LIST && parent->parent->as.list.is_tight;
}

// Returned as a view so that comparing it with a literal compares characters, not pointers.
std::string_view kindName(cmark_node *node) { return cmark_node_kind_name(node); }

// Plain text of an image description.
void appendPlain(std::string &out, cmark_node *node) {
  // A second iterator walks the image's subtree, leaving the caller's iterator where it was. Only
  // leaf text is kept, so the description "a *b* c" gives "a b c".
  cmark_iter *iter = cmark_iter_start(node);
  cmark_event_type ev;
  while ((ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *cur = cmark_iter_current(iter);
    if (ev != CMARK_EVENT_ENTER || cur == node)
      continue;
    switch (cur->type) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_VANTOREL_LATEX:
      escapeHtml(out, text(cmark_node_literal_text(cur)));
      break;
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
      out += ' ';
      break;
    default:
      break;
    }
  }
  cmark_iter_finish(iter);
}

// A missing filter, or one without a callback, allows everything. The view starts at the "<" but
// runs to the end of the HTML, not just to the end of the tag.
bool tagAllowed(cmark_syntax_extension *filter, std::string_view html) {
  if (!filter || !filter->html_filter_func)
    return true;
  return filter->html_filter_func(filter, reinterpret_cast<const unsigned char *>(html.data()), html.size()) != 0;
}

// Writes raw HTML, turning the "<" of every disallowed tag into "&lt;".
void rawHtml(std::string &out, std::string_view html, cmark_syntax_extension *filter) {
  if (!filter) {
    out += html;
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < html.size(); i++) {
    if (html[i] != '<')
      continue;
    // With "<b><script>" and a filter that refuses script, i = 3 copies "<b>", writes "&lt;" and
    // sets start to 4; the final append adds "script>". A refused "<" at the very end leaves start
    // equal to the size, which substr accepts.
    if (!tagAllowed(filter, html.substr(i))) {
      out += html.substr(start, i - start);
      out += "&lt;";
      start = i + 1;
    }
  }
  out += html.substr(start);
}

}  // namespace

int optionWord(Flavor flavor) {
  switch (flavor) {
  case Flavor::plain: return CMARK_OPT_TABLE_SPANS;
  // Same word as plain: the two flavors differ in the extensions that markdownToHtml attaches.
  case Flavor::gfm: return CMARK_OPT_TABLE_SPANS;
  case Flavor::chat:
    // The top bit is set, so the value does not fit a signed int and needs the explicit cast.
    return static_cast<int>(0xF7D00002u);
  }
  return 0;
}

// The caller keeps ownership of root; the returned string holds copies, so the tree may be freed
// afterwards.
std::string renderHtml(cmark_node *root, int options, bool filterTags) {
  (void)options;
  cmark_register_core_extensions();
  // The lookup finds registered extensions only, hence the call above. If it returns null, rawHtml
  // copies raw HTML unchanged.
  cmark_syntax_extension *filter = filterTags ? cmark_find_extension("tagfilter") : nullptr;
  std::string out;
  bool inTableHeader = false;
  bool inTbody = false;
  // Index of the next cell in the current row: counting the cells before each one made wide rows quadratic.
  int cellIndex = 0;
  cmark_iter *iter = cmark_iter_start(root);
  cmark_event_type ev;
  while ((ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *node = cmark_iter_current(iter);
    bool entering = ev == CMARK_EVENT_ENTER;
    std::string_view name = kindName(node);
    // Table and strikethrough nodes are told apart by kind name and end in continue, so they do
    // not reach the switch on node->type.
    if (name == "table") {
      if (entering) {
        cr(out);
        out += "<table>\n";
      } else {
        // The body is opened by the first non-header row and closed here, so a table with only a
        // header gets no <tbody>. Resetting the flag lets the next table open its own.
        if (inTbody)
          out += "</tbody>\n";
        inTbody = false;
        out += "</table>\n";
      }
      continue;
    }
    if (name == "table_header" || name == "table_row") {
      bool header = name == "table_header";
      if (entering) {
        cellIndex = 0;
        if (header) {
          out += "<thead>\n";
          inTableHeader = true;
        } else if (!inTbody) {
          out += "<tbody>\n";
          inTbody = true;
        }
        out += "<tr>\n";
      } else {
        out += "</tr>\n";
        if (header) {
          out += "</thead>\n";
          inTableHeader = false;
        }
      }
      continue;
    }
    if (name == "table_cell") {
      // Covered cells are counted too, which keeps col in step with the table's columns: after a
      // cell spanning columns 0 and 1 and the cell it covers, the next one gets col 2.
      int col = entering ? cellIndex++ : 0;
      int colspan = cmark_table_cell_get_colspan(node);
      int rowspan = cmark_table_cell_get_rowspan(node);
      // A span of 0 marks a cell covered by another. The test runs on both events, so neither the
      // opening nor the closing tag is written.
      if (colspan == 0 || rowspan == 0) {
        if (entering && node->first_child) {
          // A covered cell writes nothing: skip its inlines.
          iter->next.ev_type = CMARK_EVENT_EXIT;
          iter->next.node = node;
        }
        continue;
      }
      const char *tag = inTableHeader ? "th" : "td";
      if (entering) {
        out += '<';
        out += tag;
        cmark_node *table = node->parent ? node->parent->parent : nullptr;
        const uint8_t *al = table ? cmark_table_get_alignments(table) : nullptr;
        // The bound check keeps a row with more cells than the table has columns from reading past
        // the alignment array.
        if (al && col < cmark_table_get_columns(table)) {
          switch (al[col]) {
          case 'l': out += " align=\"left\""; break;
          case 'c': out += " align=\"center\""; break;
          case 'r': out += " align=\"right\""; break;
          default: break;
          }
        }
        if (colspan > 1)
          out += " colspan=\"" + std::to_string(colspan) + "\"";
        if (rowspan > 1)
          out += " rowspan=\"" + std::to_string(rowspan) + "\"";
        out += '>';
      } else {
        out += "</";
        out += tag;
        out += ">\n";
      }
      continue;
    }
    if (name == "strikethrough") {
      out += entering ? "<del>" : "</del>";
      continue;
    }
    switch (node->type) {
    case CMARK_NODE_DOCUMENT:
      break;
    case CMARK_NODE_BLOCK_QUOTE:
      if (entering) {
        cr(out);
        out += "<blockquote>\n";
      } else {
        cr(out);
        out += "</blockquote>\n";
      }
      break;
    case CMARK_NODE_LIST:
      if (entering) {
        cr(out);
        if (node->as.list.list_kind == CMARK_BULLET_LIST) {
          out += "<ul>\n";
        } else if (node->as.list.first_number == 1) {
          out += "<ol>\n";
        } else {
          // A list starting at 3 becomes <ol start="3">; a start of 1 is the HTML default and is
          // left out above.
          out += "<ol start=\"" + std::to_string(node->as.list.first_number) + "\">\n";
        }
      } else {
        cr(out);
        out += node->as.list.list_kind == CMARK_BULLET_LIST ? "</ul>\n" : "</ol>\n";
      }
      break;
    case CMARK_NODE_ITEM:
      if (entering) {
        cr(out);
        out += "<li>";
        // A task item has the ordinary item type and differs only by its kind name, so the check
        // sits inside this case.
        if (name == "tasklist")
          out += cmark_tasklist_item_is_checked(node) ? "<input type=\"checkbox\" checked=\"\" disabled=\"\" /> "
                                                      : "<input type=\"checkbox\" disabled=\"\" /> ";
      } else {
        out += "</li>\n";
      }
      break;
    case CMARK_NODE_HEADING:
      if (entering) {
        cr(out);
        out += "<h" + std::to_string(node->as.heading.level) + ">";
      } else {
        out += "</h" + std::to_string(node->as.heading.level) + ">\n";
      }
      break;
    // Code blocks, text, breaks and raw HTML are leaves, which cmark visits with an enter event
    // only, so their cases do not test entering.
    case CMARK_NODE_CODE_BLOCK: {
      cr(out);
      std::string_view info = text(cmark_node_fence_info_text(node));
      if (info.empty()) {
        out += "<pre><code>";
      } else {
        // Only the first word names the language: "cpp numbered" gives language-cpp. With no
        // separator, end is npos and substr takes the whole string.
        size_t end = info.find_first_of(" \t\n");
        out += "<pre><code class=\"language-";
        escapeHtml(out, info.substr(0, end));
        out += "\">";
      }
      escapeHtml(out, text(cmark_node_literal_text(node)));
      out += "</code></pre>\n";
      break;
    }
    case CMARK_NODE_HTML_BLOCK:
      cr(out);
      rawHtml(out, text(cmark_node_literal_text(node)), filter);
      cr(out);
      break;
    case CMARK_NODE_THEMATIC_BREAK:
      cr(out);
      out += "<hr />\n";
      break;
    case CMARK_NODE_PARAGRAPH:
      // Tested on both events, so the opening and closing tags are dropped together.
      if (isTightParagraph(node))
        break;
      if (entering) {
        cr(out);
        out += "<p>";
      } else {
        out += "</p>\n";
      }
      break;
    case CMARK_NODE_TEXT:
      escapeHtml(out, text(cmark_node_literal_text(node)));
      break;
    case CMARK_NODE_LINEBREAK:
      out += "<br />\n";
      break;
    case CMARK_NODE_SOFTBREAK:
      out += '\n';
      break;
    case CMARK_NODE_CODE:
      out += "<code>";
      escapeHtml(out, text(cmark_node_literal_text(node)));
      out += "</code>";
      break;
    case CMARK_NODE_HTML_INLINE:
      rawHtml(out, text(cmark_node_literal_text(node)), filter);
      break;
    case CMARK_NODE_EMPH:
      out += entering ? "<em>" : "</em>";
      break;
    case CMARK_NODE_STRONG:
      out += entering ? "<strong>" : "</strong>";
      break;
    case CMARK_NODE_LINK:
      if (entering) {
        out += "<a href=\"";
        escapeHref(out, text(cmark_node_link_destination(node)));
        out += '"';
        std::string_view title = text(cmark_node_link_title(node));
        if (!title.empty()) {
          out += " title=\"";
          escapeHtml(out, title);
          out += '"';
        }
        out += '>';
      } else {
        out += "</a>";
      }
      break;
    case CMARK_NODE_IMAGE:
      if (entering) {
        out += "<img src=\"";
        escapeHref(out, text(cmark_node_link_destination(node)));
        out += "\" alt=\"";
        appendPlain(out, node);
        out += '"';
        std::string_view title = text(cmark_node_link_title(node));
        if (!title.empty()) {
          out += " title=\"";
          escapeHtml(out, title);
          out += '"';
        }
        out += " />";
        // The description was written as the alt text: skip the children.
        iter->next.ev_type = CMARK_EVENT_EXIT;
        iter->next.node = node;
        (void)cmark_iter_next(iter);
      }
      break;
    case CMARK_NODE_ATTRIBUTE:
      if (entering) {
        out += "<span data-attributes=\"";
        escapeHtml(out, text(cmark_node_attribute_text(node)));
        out += "\">";
      } else {
        out += "</span>";
      }
      break;
    case CMARK_NODE_FOOTNOTE_REFERENCE:
      if (entering) {
        out += "<sup class=\"footnote-ref\">";
        escapeHtml(out, text(cmark_node_literal_text(node)));
        out += "</sup>";
      }
      break;
    case CMARK_NODE_FOOTNOTE_DEFINITION:
      if (entering) {
        cr(out);
        out += "<section class=\"footnote\">\n";
      } else {
        cr(out);
        out += "</section>\n";
      }
      break;
    case CMARK_NODE_VANTOREL_CITATION:
      if (entering) {
        out += cmark_node_citation_is_reference(node) ? "<cite class=\"reference\">" : "<cite>";
        out += std::to_string(cmark_node_citation_index(node));
        out += "</cite>";
      }
      break;
    case CMARK_NODE_VANTOREL_LATEX:
      if (entering) {
        out += cmark_node_latex_is_block(node) ? "<math display=\"block\">" : "<math>";
        escapeHtml(out, text(cmark_node_literal_text(node)));
        out += "</math>";
      }
      break;
    default:
      break;
    }
  }
  cmark_iter_finish(iter);
  return out;
}

std::string markdownToHtml(std::string_view markdown, Flavor flavor) {
  cmark_register_core_extensions();
  int options = optionWord(flavor);
  cmark_parser *parser = cmark_parser_create(options);
  if (flavor != Flavor::plain) {
    const char *names[] = {"table", "strikethrough", "tasklist", "autolink"};
    for (const char *name : names) {
      // Chat attaches the same extensions as gfm apart from strikethrough.
      if (flavor == Flavor::chat && std::strcmp(name, "strikethrough") == 0)
        continue;
      // An extension that is not found is skipped without an error, and its syntax is then parsed
      // without it.
      if (cmark_syntax_extension *ext = cmark_find_extension(name))
        cmark_parser_add_extension(parser, ext);
    }
  }
  cmark_parser_push_text(parser, markdown.data(), markdown.size());
  cmark_node *root = cmark_parser_complete(parser);
  // Filtering is off here, so raw HTML in the Markdown reaches the output unchanged.
  std::string html = renderHtml(root, options, false);
  cmark_node_destroy(root);
  cmark_parser_destroy(parser);
  return html;
}

}  // namespace CmarkHtml
