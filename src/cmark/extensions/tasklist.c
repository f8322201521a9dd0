/*
 * Turns list items that begin with a checkbox into task items. The opening hook never makes a
 * block of its own: when the line's marker is followed by a box, it tags the enclosing item node
 * with the extension, stores whether the box is ticked and returns NULL. The other hooks answer
 * for the item's name, continuation lines and children, and the accessor reads the stored flag
 * back.
 */
#include <string.h>

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/parser.h"

static const char *get_type_string(cmark_syntax_extension *extension, cmark_node *node) {
  (void)extension;
  return node->type == CMARK_NODE_ITEM ? "tasklist" : "<unknown>";
}

static int spacechar(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

/* Length of "marker [x] " at the start of the line, 0 when there is none. */
static int scan_tasklist(const unsigned char *p, int len) {
  int i = 0;
  while (i < len && spacechar(p[i]))
    i++;
  if (i < len && (p[i] == '*' || p[i] == '+' || p[i] == '-')) {
    i++;
  } else if (i < len && p[i] >= '0' && p[i] <= '9') {
    while (i < len && p[i] >= '0' && p[i] <= '9')
      i++;
    /* Any one byte but a line feed is taken as the delimiter after the digits: "12) [x] a" scans
       to 8. */
    if (i >= len || p[i] == '\n')
      return 0;
    i++;
  } else {
    return 0;
  }
  int spaces = i;
  while (i < len && spacechar(p[i]))
    i++;
  if (i == spaces)
    return 0;
  if (i + 3 > len || p[i] != '[' || (p[i + 1] != ' ' && p[i + 1] != 'x' && p[i + 1] != 'X') || p[i + 2] != ']')
    return 0;
  i += 3;
  int after = i;
  while (i < len && spacechar(p[i]))
    i++;
  if (i == after)
    return 0;
  return i;
}

static cmark_node *open_tasklist_item(cmark_syntax_extension *self, int indented, cmark_parser *parser,
                                      cmark_node *parent_container, unsigned char *input, int len) {
  (void)indented;
  if (parent_container->type != CMARK_NODE_ITEM)
    return NULL;
  if (!scan_tasklist(input, len))
    return NULL;
  cmark_node_set_extension(parent_container, self);
  cmark_parser_skip(parser, input, 3, false);
  /* Relies on the offset standing at "[" before the skip of three: two back from the new offset is
     then the character between the brackets. */
  unsigned char box = input[cmark_parser_offset(parser) - 2];
  parent_container->as.list.is_checked = box == 'x' || box == 'X';
  return NULL;
}

static int matches(cmark_syntax_extension *self, cmark_parser *parser, unsigned char *input, int len,
                   cmark_node *parent_container) {
  (void)self;
  (void)len;
  /* With marker_indent 0 and content_indent 2, a line needs an indent of 2 to stay in the item. A
     blank line stays too, but only once the item has a child. */
  int need = parent_container->as.list.marker_indent + parent_container->as.list.content_indent;
  if (parser->indent >= need) {
    cmark_parser_skip(parser, input, need, true);
    return 1;
  }
  if (parser->blank && parent_container->first_child) {
    cmark_parser_skip(parser, input, parser->first_nonspace - parser->offset, false);
    return 1;
  }
  return 0;
}

static int can_contain(cmark_syntax_extension *extension, cmark_node *node, cmark_node_type child_type) {
  (void)extension;
  (void)child_type;
  return node->type == CMARK_NODE_ITEM;
}

bool cmark_tasklist_item_is_checked(cmark_node *node) {
  if (!node || !node->extension || strcmp(cmark_node_kind_name(node), "tasklist") != 0)
    return false;
  return node->as.list.is_checked;
}

cmark_syntax_extension *cmark_tasklist_extension_create(void) {
  cmark_syntax_extension *ext = cmark_syntax_extension_create("tasklist");
  cmark_syntax_extension_set_last_block_matches(ext, matches);
  cmark_syntax_extension_set_get_type_string_func(ext, get_type_string);
  cmark_syntax_extension_set_try_opening_block(ext, open_tasklist_item);
  cmark_syntax_extension_set_can_contain_func(ext, can_contain);
  return ext;
}
