#ifndef VT_CMARK_INLINES_H
#define VT_CMARK_INLINES_H

#include "src/cmark/parser.h"
#include "src/cmark/syntax_extension.h"

#ifdef __cplusplus
extern "C" {
#endif

struct delimiter {
  struct delimiter *previous;
  struct delimiter *next;
  cmark_node *inl_text;
  bufsize_t position;
  bufsize_t length;          /* delimiters still unused */
  bufsize_t original_length; /* the whole run, which the rule of three weighs */
  unsigned char delim_char;
  bool can_open;
  bool can_close;
};

typedef struct bracket {
  struct bracket *previous;
  cmark_node *inl_text;
  bufsize_t position;
  int kind; /* 0 link, 1 image, 2 attribute */
  bool later_bracket;
  bool inside_link;
  bool inside_image;
  bool inside_attribute;
  int inner_nesting; /* deepest nesting of the nodes after the opener */
} bracket;

#define MAXBACKTICKS 80

struct subject {
  cmark_mem *mem;
  /* Nodes and delimiter records come from here; null: from mem. */
  cmark_arena *arena;
  cmark_chunk input;
  unsigned html_skip;
  int line;
  bufsize_t pos;
  int block_column;
  bufsize_t line_start;
  cmark_map *refmap;
  delimiter *last_delim;
  bracket *last_bracket;
  bool closers_scanned;
  bool link_openers_blocked;
  /* Closer searches of the math forms, so that unclosed openers are not rescanned: for each form the
     start of the last search and where its closer was found (-1: none up to the end). */
  bufsize_t math_from[4];
  bufsize_t math_found[4];
  /* Matching closing brace of each opening brace, computed once when boxed math is first tried. */
  bufsize_t *brace_match;
  /* The last plain text run appended; a run that follows it directly in the text extends it. */
  cmark_node *last_run;
  /* Set once a text node is appended right after another: only then has the block text to merge. */
  bool text_adjacent;
  /* Text nodes made for delimiters and brackets, less those replaced by the containers they made. */
  int referenced_text;
  /* closer_positions is cleared when the first code span is looked for, not for every block. */
  bool closers_cleared;
  bufsize_t closer_positions[MAXBACKTICKS + 1];
};

void parse_block_inlines(cmark_parser *parser, cmark_node *parent, cmark_map *refmap, int options);
bufsize_t parse_reference_definition(cmark_mem *mem, cmark_chunk *input, cmark_map *refmap);
bufsize_t parse_attribute_definition(cmark_mem *mem, cmark_chunk *input, cmark_map *refmap);

/* Services for extensions; the small ones inline, as the matchers ask them at every candidate. */
static inline bufsize_t inline_get_offset(cmark_inline_parser *parser) { return parser->pos; }
static inline void inline_set_offset(cmark_inline_parser *parser, bufsize_t offset) { parser->pos = offset; }
static inline int inline_get_column(cmark_inline_parser *parser) {
  return parser->pos - parser->line_start + 1 + parser->block_column;
}
static inline int inline_get_line(cmark_inline_parser *parser) { return parser->line; }
static inline cmark_chunk *inline_get_text(cmark_inline_parser *parser) { return &parser->input; }
static inline int inline_in_bracket(cmark_inline_parser *parser, int kind) {
  bracket *b = parser->last_bracket;
  if (!b)
    return 0;
  if (kind == 0)
    return b->inside_link;
  if (kind == 1)
    return b->inside_image;
  if (kind == 2)
    return b->inside_attribute;
  return 0;
}
int inline_scan_delimiters(cmark_inline_parser *parser, int max_delims, unsigned char c, int *left_flanking,
                           int *right_flanking, int *punct_before, int *punct_after);
void inline_push_delimiter(cmark_inline_parser *parser, unsigned char c, int can_open, int can_close,
                           cmark_node *inl_text);
void inline_remove_delimiter(cmark_inline_parser *parser, delimiter *delim);
void node_unput(cmark_node *node, int n);

void add_special_char(cmark_parser *parser, unsigned char c, bool emphasis);
void remove_special_char(cmark_parser *parser, unsigned char c, bool emphasis);
void set_default_special_chars(int8_t **table, bool copy);
void set_default_skip_chars(int8_t **table, bool copy);

#ifdef __cplusplus
}
#endif

#endif
