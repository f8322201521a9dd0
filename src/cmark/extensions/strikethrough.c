/*
 * Turns paired runs of tildes into strikethrough nodes in two steps. The match step makes a text
 * node of each run and pushes it as a delimiter when it could open or close. Given an opener and a
 * closer, the insert step changes the opener's text node into the strikethrough and moves the
 * nodes between them into it. The node kind is set by the create function, so that must run first.
 */
#include <string.h>

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/inlines.h"
#include "src/cmark/node.h"
#include "src/cmark/parser.h"

cmark_node_type CMARK_NODE_STRIKETHROUGH;

static cmark_node *match_tildes(cmark_syntax_extension *self, cmark_parser *parser,
                                cmark_inline_parser *inline_parser);

/* Asked at every character an inline extension takes: the test is made before the frame of the real work. */
static cmark_node *match(cmark_syntax_extension *self, cmark_parser *parser, cmark_node *parent,
                         unsigned char character, cmark_inline_parser *inline_parser) {
  (void)parent;
  return character == '~' ? match_tildes(self, parser, inline_parser) : NULL;
}

__attribute__((noinline)) static cmark_node *match_tildes(cmark_syntax_extension *self, cmark_parser *parser,
                                                          cmark_inline_parser *inline_parser) {
  int left_flanking, right_flanking, punct_before, punct_after;
  int delims = inline_scan_delimiters(inline_parser, 100, '~', &left_flanking, &right_flanking, &punct_before,
                                      &punct_after);
  cmark_node *res = cmark_node_make(parser->arena, parser->mem, CMARK_NODE_TEXT, 0);
  cmark_chunk *text = inline_get_text(inline_parser);
  /* The offset is already past the run, hence the subtraction: a run of two ending at offset 7
     gives the two bytes from 5. */
  res->as.literal = cmark_chunk_dup(text, inline_get_offset(inline_parser) - delims, delims);
  res->start_line = res->end_line = inline_get_line(inline_parser);
  res->start_column = inline_get_column(inline_parser) - delims;
  res->end_column = inline_get_column(inline_parser) - 1;

  /* A run of three or more, or a single tilde under the double-tilde option, stays plain text. */
  if ((left_flanking || right_flanking) &&
      (delims == 2 || (!(parser->options & CMARK_OPT_STRIKETHROUGH_DOUBLE_TILDE) && delims == 1)))
    inline_push_delimiter(inline_parser, '~', left_flanking, right_flanking, res);
  (void)self;
  return res;
}

static delimiter *insert(cmark_syntax_extension *self, cmark_parser *parser, cmark_inline_parser *inline_parser,
                         delimiter *opener, delimiter *closer) {
  (void)parser;
  /* Read now, since the closer is removed before the return. */
  delimiter *res = closer->next;
  cmark_node *strikethrough = opener->inl_text;
  /* Runs of unequal length, as in "~~a~", stay text, yet their delimiters are still removed below. */
  if (opener->inl_text->as.literal.len == closer->inl_text->as.literal.len &&
      cmark_node_change_kind(strikethrough, CMARK_NODE_STRIKETHROUGH)) {
    cmark_node_set_extension(strikethrough, self);
    int depth = 0;
    cmark_node *tmp = opener->inl_text->next;
    while (tmp && tmp != closer->inl_text) {
      /* Saved first, because the move relinks tmp. */
      cmark_node *next = tmp->next;
      if (tmp->nesting > depth)
        depth = tmp->nesting;
      cmark_node_add_last_child(strikethrough, tmp);
      tmp = next;
    }
    /* One more than the deepest child: children at 0 and 2 give 3. */
    strikethrough->nesting = depth + 1;
    /* Must precede the destroy, which ends the closer node's life. */
    strikethrough->end_column = closer->inl_text->start_column + closer->inl_text->as.literal.len - 1;
    cmark_node_destroy(closer->inl_text);
  }
  delimiter *delim = closer;
  /* Delimiters between the two go as well, so none inside can pair with one outside. */
  while (delim != NULL && delim != opener) {
    delimiter *tmp_delim = delim->previous;
    inline_remove_delimiter(inline_parser, delim);
    delim = tmp_delim;
  }
  inline_remove_delimiter(inline_parser, opener);
  return res;
}

static const char *get_type_string(cmark_syntax_extension *extension, cmark_node *node) {
  (void)extension;
  return node->type == CMARK_NODE_STRIKETHROUGH ? "strikethrough" : "<unknown>";
}

static int can_contain(cmark_syntax_extension *extension, cmark_node *node, cmark_node_type child_type) {
  (void)extension;
  if (node->type != CMARK_NODE_STRIKETHROUGH)
    return 0;
  return (child_type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE;
}

cmark_syntax_extension *cmark_strikethrough_extension_create(void) {
  cmark_syntax_extension *ext = cmark_syntax_extension_create("strikethrough");
  cmark_syntax_extension_set_get_type_string_func(ext, get_type_string);
  cmark_syntax_extension_set_can_contain_func(ext, can_contain);
  CMARK_NODE_STRIKETHROUGH = cmark_syntax_extension_add_node(1);
  cmark_syntax_extension_set_match_inline(ext, match);
  cmark_syntax_extension_set_inline_from_delim(ext, insert);
  cmark_mem *mem = cmark_default_allocator();
  /* The list holds the character itself in the pointer, not an address. */
  cmark_llist *special_chars = cmark_list_push_back(mem, NULL, (void *)(size_t)'~');
  cmark_syntax_extension_set_special_inline_chars(ext, special_chars);
  cmark_syntax_extension_set_emphasis(ext, 1);
  return ext;
}
