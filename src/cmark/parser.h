#ifndef VT_CMARK_PARSER_H
#define VT_CMARK_PARSER_H

#include "src/cmark/map.h"
#include "src/cmark/node.h"

#ifdef __cplusplus
extern "C" {
#endif

struct cmark_parser {
  cmark_mem *mem;
  cmark_map *refmap;
  cmark_node *root;
  cmark_node *current;
  int32_t line_number;
  int32_t offset;
  int32_t column;
  int32_t first_nonspace;
  int32_t first_nonspace_column;
  /* Offset and column the first non-blank was last measured from; -1 when not yet on this line. Each pair of
     offset and column stays adjacent (compared as one word). */
  int32_t nonspace_from_offset;
  int32_t nonspace_from_column;
  int32_t thematic_break_kill_pos;
  int32_t indent;
  bool blank;
  bool partially_consumed_tab;
  cmark_strbuf curline;
  int32_t last_line_length;
  cmark_strbuf linebuf;
  int32_t options;
  bool last_buffer_ended_with_cr;
  uint64_t total_size;
  cmark_llist *syntax_extensions;
  cmark_llist *inline_syntax_extensions;
  /* The attached extensions that have a block opening hook, gathered as text comes in (see gather_openers). */
  cmark_syntax_extension **openers;
  int32_t n_openers;
  int32_t openers_room;
  int32_t (*backslash_ispunct)(unsigned char c);
  int8_t *skip_chars;
  int8_t *special_chars;
  /* Where the nodes of the document being parsed come from. */
  cmark_arena *arena;
  /* Storage for the content of the next block that takes lines: a leaf gathers its lines in a roomy buffer
     and keeps an exact copy when it is finalized, so its lines cost no repeated growth. */
  unsigned char *spare;
  bufsize_t spare_size;
  /* The line being processed (curline, or a line feed ended line of the pushed text itself); empty between
     lines. */
  cmark_chunk line;
  /* Inline content parsed as the text comes in (see parse_finished_blocks): the last top-level block done,
     the line after which the next blocks are looked at, and whether the inline extensions' special
     characters are in the tables meanwhile. */
  cmark_node *inlines_parsed_to;
  int32_t next_inline_batch;
  bool inline_chars_added;
};

cmark_node *add_child(cmark_parser *parser, cmark_node *parent, cmark_node_type block_type, int start_column);
/* add_child for a block whose owner keeps `extra` bytes after the record (cmark_node_trailer). */
cmark_node *add_child_sized(cmark_parser *parser, cmark_node *parent, cmark_node_type block_type, int start_column,
                            size_t extra);
void cmark_manage_extensions_special_characters(cmark_parser *parser, int add);

#ifdef __cplusplus
}
#endif

#endif
