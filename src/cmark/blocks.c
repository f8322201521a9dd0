/* Block phase: lines in, open containers kept, block nodes out. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "src/cmark/entities.h"
#include "src/cmark/inlines.h"
#include "src/cmark/parser.h"
#include "src/cmark/scanners.h"
#include "src/cmark/syntax_extension.h"
#include "src/cmark/utf8.h"

#define CODE_INDENT 4
#define TAB_STOP 4
/* Bounds the footnote definitions and list items that one line can open: `depth` in
   open_new_blocks counts its rounds from 1, so rounds 1 to 99 try these starts and later ones do
   not. */
#define MAX_BLOCK_ATTEMPTS 100

/* In this mode paragraphs keep their leading blanks, blank lines are added to an open paragraph
   instead of ending it, and finalize does not remove a paragraph without content. */
#define WHITESPACE_MODE(p) (((p)->options & (CMARK_OPT_PARAGRAPHS_ONLY | CMARK_OPT_PRESERVE_WHITESPACE)) != 0)

static inline bool S_is_line_end_char(unsigned char c) { return c == '\n' || c == '\r'; }
static inline bool S_is_space_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }
/* A position past the end reads as 0, which is no marker, blank or line end, so the loops over a
   line stop there without a bounds test of their own. */
static inline unsigned char peek_at(cmark_chunk *input, bufsize_t pos) {
  return pos < input->len ? input->data[pos] : 0;
}

static void S_parser_feed(cmark_parser *parser, const unsigned char *buffer, size_t len);
static void S_process_line(cmark_parser *parser, const unsigned char *buffer, bufsize_t bytes, bool has_line_end);
static void parse_finished_blocks(cmark_parser *parser);

/* OPEN marks a block that can still take lines; check_open_blocks follows the chain of open last
   children, and finalize clears the flag. end_line starts as the start line, which lets finalize
   see that a block closed on the very line that opened it, such as a one-line HTML block, also
   ends there. */
static cmark_node *make_block(cmark_parser *parser, cmark_node_type tag, int start_line, int start_column,
                              size_t extra) {
  cmark_node *e = cmark_node_make(parser->arena, parser->mem, tag, extra);
  e->flags = CMARK_NODE__OPEN;
  e->start_line = start_line;
  e->start_column = start_column;
  e->end_line = start_line;
  return e;
}

/* Brings the parser back to an empty document. What outlives a document (options, extensions,
   character tables, the spare buffer, the openers array) is saved first, because the memset below
   wipes every field; a new field that must survive has to be saved and restored here too. On the
   first call, from the constructor, the calloc'ed parser has no root, refmap or arena yet, and
   each of these may be null. */
static void cmark_parser_reset(cmark_parser *parser) {
  cmark_llist *saved_exts = parser->syntax_extensions;
  cmark_llist *saved_inline_exts = parser->inline_syntax_extensions;
  int saved_options = parser->options;
  cmark_mem *saved_mem = parser->mem;
  int8_t *saved_skip = parser->skip_chars;
  int8_t *saved_special = parser->special_chars;
  unsigned char *saved_spare = parser->spare;
  bufsize_t saved_spare_size = parser->spare_size;
  cmark_syntax_extension **saved_openers = parser->openers;
  int32_t saved_openers_room = parser->openers_room;

  if (parser->root)
    cmark_node_destroy(parser->root);
  if (parser->refmap)
    map_free(parser->refmap);
  cmark_strbuf_release(&parser->curline);
  cmark_strbuf_release(&parser->linebuf);
  /* This drops the parser's own reference. Nodes that are still alive, such as the tree
     cmark_parser_complete is about to return, keep the arena's blocks until they are freed. */
  cmark_arena_close(parser->arena);

  memset(parser, 0, sizeof(cmark_parser));
  parser->mem = saved_mem;
  parser->options = saved_options;
  parser->syntax_extensions = saved_exts;
  parser->inline_syntax_extensions = saved_inline_exts;
  parser->skip_chars = saved_skip;
  parser->special_chars = saved_special;
  parser->spare = saved_spare;
  parser->spare_size = saved_spare_size;
  parser->openers = saved_openers;
  parser->openers_room = saved_openers_room;
  parser->backslash_ispunct = NULL;

  cmark_strbuf_prepare(parser->mem, &parser->curline, 256);
  cmark_strbuf_prepare(parser->mem, &parser->linebuf, 0);

  parser->arena = cmark_arena_new(parser->mem);
  cmark_node *document = make_block(parser, CMARK_NODE_DOCUMENT, 1, 1, 0);
  parser->arena->root = document;
  parser->root = document;
  parser->current = document;
  parser->refmap = reference_map_new(parser->mem);
}

cmark_parser *cmark_parser_create_with_allocator(int options, cmark_mem *mem) {
  cmark_parser *parser = (cmark_parser *)mem->calloc(1, sizeof(cmark_parser));
  parser->mem = mem;
  parser->options = options;
  set_default_skip_chars(&parser->skip_chars, false);
  set_default_special_chars(&parser->special_chars, false);
  cmark_parser_reset(parser);
  return parser;
}

cmark_parser *cmark_parser_create(int options) { return cmark_parser_create_with_allocator(options, cmark_default_allocator()); }

void cmark_parser_destroy(cmark_parser *parser) {
  if (parser == NULL)
    return;
  cmark_mem *mem = parser->mem;
  /* The two tables belong to the parser only once an inline extension was attached:
     cmark_parser_add_extension allocates them with the first one. Until then they are the shared
     defaults and must not be freed. */
  if (parser->inline_syntax_extensions) {
    mem->free(parser->skip_chars);
    mem->free(parser->special_chars);
  }
  if (parser->root)
    cmark_node_destroy(parser->root);
  if (parser->refmap)
    map_free(parser->refmap);
  cmark_arena_close(parser->arena);
  mem->free(parser->spare);
  mem->free(parser->openers);
  cmark_strbuf_release(&parser->curline);
  cmark_strbuf_release(&parser->linebuf);
  cmark_list_release(mem, parser->syntax_extensions);
  cmark_list_release(mem, parser->inline_syntax_extensions);
  mem->free(parser);
}

static void drop_early_inlines(cmark_parser *parser);

/* Every extension joins the block list; one with an inline hook joins the inline list as well. The
   first of those replaces the shared default character tables with private copies of 256 entries,
   so that marking an extension's characters does not change other parsers. The result is 1 in
   every case. */
int cmark_parser_add_extension(cmark_parser *parser, cmark_syntax_extension *extension) {
  /* This has to come before the lists change: it unmarks the special characters by walking the
     inline list, which must still be the one they were marked from. */
  drop_early_inlines(parser);
  parser->syntax_extensions = cmark_list_push_back(parser->mem, parser->syntax_extensions, extension);
  if (extension->match_inline || extension->insert_inline_from_delim) {
    if (!parser->inline_syntax_extensions) {
      parser->skip_chars = (int8_t *)parser->mem->calloc(256, 1);
      parser->special_chars = (int8_t *)parser->mem->calloc(256, 1);
      set_default_skip_chars(&parser->skip_chars, true);
      set_default_special_chars(&parser->special_chars, true);
    }
    parser->inline_syntax_extensions = cmark_list_push_back(parser->mem, parser->inline_syntax_extensions, extension);
  }
  return 1;
}

/* The first line of ln from pos holds nothing but spaces and tabs. */
static bool is_blank(cmark_strbuf *s, bufsize_t offset) {
  while (offset < s->size) {
    switch (s->ptr[offset]) {
    case '\r':
    case '\n':
      return true;
    case ' ':
    case '\t':
      offset++;
      break;
    default:
      return false;
    }
  }
  /* Running off the end counts as blank as well, so a paragraph emptied by its reference
     definitions is reported as having no content. */
  return true;
}

/* These blocks hold lines of text. open_new_blocks stops as soon as the container is one of them,
   and add_text_to_container adds to them directly rather than opening a paragraph inside. */
static inline bool accepts_lines(cmark_node_type block_type) {
  return block_type == CMARK_NODE_PARAGRAPH || block_type == CMARK_NODE_HEADING || block_type == CMARK_NODE_CODE_BLOCK;
}

#define FIRST_SPARE 4096

/* A block's first line goes into the parser's spare buffer, which the block then owns. */
static void take_spare(cmark_parser *parser, cmark_strbuf *content) {
  /* The callers test that the content has neither memory nor bytes, so nothing is lost when its
     pointer is replaced. */
  if (parser->spare == NULL) {
    cmark_strbuf_grow(content, FIRST_SPARE);
    return;
  }
  content->ptr = parser->spare;
  content->asize = parser->spare_size;
  content->ptr[content->size] = 0;
  /* Ownership has moved to the block. Leaving the pointer here would let the next block write into
     the same memory. */
  parser->spare = NULL;
  parser->spare_size = 0;
}

/* Keeps the larger of the two buffers as the spare and frees the other: with a spare of 4096 bytes
   and a returned buffer of 16384, the 4096 are freed and the next block starts with 16384. Either
   way the caller no longer owns `roomy` and must drop its pointer to it. */
static void give_back_roomy(cmark_parser *parser, unsigned char *roomy, bufsize_t roomy_size) {
  if (parser->spare == NULL || parser->spare_size < roomy_size) {
    parser->mem->free(parser->spare);
    parser->spare = roomy;
    parser->spare_size = roomy_size;
  } else {
    parser->mem->free(roomy);
  }
}

/* A finished block keeps an exact copy of its content and hands a roomy buffer back as the spare. The copy
   lives in the document's arena, borrowed by the buffer. */
static void settle_content(cmark_parser *parser, cmark_strbuf *content) {
  /* With an asize of 0 the buffer owns no memory: nothing was added to it, or its bytes are
     already borrowed from the arena. There is then nothing to copy or to hand back. */
  if (content->asize == 0)
    return;
  unsigned char *roomy = content->ptr;
  bufsize_t roomy_size = content->asize;
  unsigned char *copy = (unsigned char *)cmark_arena_take(parser->arena, (size_t)content->size + 1);
  memcpy(copy, roomy, (size_t)content->size + 1);
  content->ptr = copy;
  content->asize = 0;
  give_back_roomy(parser, roomy, roomy_size);
}

/* A finished leaf's literal, from byte `from` of its content: a NUL-terminated copy in the document's arena.
   The content buffer is left empty and a roomy buffer goes back as the spare. */
static cmark_chunk settle_literal(cmark_parser *parser, cmark_strbuf *content, bufsize_t from) {
  /* `from` may equal the size, as for a fenced block with nothing after its info line; the literal
     is then an empty, terminated string. */
  bufsize_t len = content->size - from;
  unsigned char *copy = (unsigned char *)cmark_arena_take(parser->arena, (size_t)len + 1);
  if (len > 0)
    memcpy(copy, content->ptr + from, (size_t)len);
  copy[len] = 0;
  if (content->asize > 0)
    give_back_roomy(parser, content->ptr, content->asize);
  /* The old buffer now belongs to the parser or is freed, so the content must stop pointing at it.
     The shared initial buffer with an asize of 0 marks it as owning nothing. */
  content->ptr = cmark_strbuf__initbuf;
  content->asize = 0;
  content->size = 0;
  cmark_chunk literal = {copy, len, CMARK_CHUNK_TERMINATED};
  return literal;
}

static inline void append_bytes(cmark_strbuf *content, const unsigned char *data, bufsize_t len);

/* Appends the line from the parser's offset on. If a prefix took only some columns of a tab, the
   rest of that tab is written as spaces and the offset steps over its byte: at column 6 the next
   tab stop is 8, so two spaces are added. Without this, code behind a list marker or quote would
   lose or gain indentation. */
static inline void add_line(cmark_node *node, cmark_chunk *ch, cmark_parser *parser) {
  CMARK_ASSERT("blocks", node->flags & CMARK_NODE__OPEN);
  cmark_strbuf *content = &node->content;
  if (content->asize == 0 && content->size == 0)
    take_spare(parser, content);
  if (parser->partially_consumed_tab) {
    parser->offset += 1;
    int chars_to_tab = TAB_STOP - (parser->column % TAB_STOP);
    for (int i = 0; i < chars_to_tab; i++)
      cmark_strbuf_append_byte(&node->content, ' ');
  }
  append_bytes(content, ch->data + parser->offset, ch->len - parser->offset);
}

static inline void append_bytes(cmark_strbuf *content, const unsigned char *data, bufsize_t len) {
  /* The length can be negative: cutting the closing run off a heading such as "# ##" can leave the
     line shorter than the offset already reached. */
  if (len <= 0)
    return;
  /* Strictly less, so that the terminating NUL fits too: with an asize of 4096 and a size of 4000,
     95 bytes are copied here and 96 go through the growing append. */
  if (content->size + len < content->asize) {
    memcpy(content->ptr + content->size, data, (size_t)len);
    content->size += len;
    content->ptr[content->size] = 0;
  } else {
    cmark_strbuf_append(content, data, len);
  }
}

/* Bytes for an open block's content, as add_line adds a line from the offset when no tab is split. */
static void append_content(cmark_parser *parser, cmark_node *node, const unsigned char *data, bufsize_t len) {
  CMARK_ASSERT("blocks", node->flags & CMARK_NODE__OPEN);
  cmark_strbuf *content = &node->content;
  if (content->asize == 0 && content->size == 0)
    take_spare(parser, content);
  append_bytes(content, data, len);
}

/* Finds the last byte that is not blank and cuts at the first line end after it, so trailing blank
   lines go while blanks on the last text line stay. For "a  \n\n" the backward scan stops at the
   "a", the forward one at the first line feed, and "a  " is left. Content made of blanks alone
   becomes empty. */
static void remove_trailing_blank_lines(cmark_strbuf *ln) {
  bufsize_t i;
  for (i = ln->size - 1; i >= 0; --i) {
    unsigned char c = ln->ptr[i];
    if (c != ' ' && c != '\t' && !S_is_line_end_char(c))
      break;
  }
  if (i < 0) {
    cmark_strbuf_empty(ln);
    return;
  }
  for (; i < ln->size; ++i) {
    if (S_is_line_end_char(ln->ptr[i])) {
      cmark_strbuf_cut(ln, i);
      break;
    }
  }
}

/* A list or an item answers for its last child, recursively, and other blocks answer from their
   own flag. The result is stored in the node along with BLANK_TESTED, because each enclosing list
   asks again when it is finalized and deep nesting would otherwise be walked over and over. */
static bool S_ends_with_blank_line(cmark_node *node) {
  if (node->flags & CMARK_NODE__BLANK_TESTED)
    return (node->flags & CMARK_NODE__ENDS_BLANK) != 0;
  node->flags |= CMARK_NODE__BLANK_TESTED;
  if ((node->type == CMARK_NODE_LIST || node->type == CMARK_NODE_ITEM) && node->last_child) {
    bool answer = S_ends_with_blank_line(node->last_child);
    if (answer)
      node->flags |= CMARK_NODE__ENDS_BLANK;
    else
      node->flags &= (uint16_t)~CMARK_NODE__ENDS_BLANK;
    return answer;
  }
  return (node->flags & CMARK_NODE__ENDS_BLANK) != 0;
}

static inline void S_set_last_line_blank(cmark_node *node, bool is_blank_line) {
  if (is_blank_line)
    node->flags |= CMARK_NODE__ENDS_BLANK;
  else
    node->flags &= (uint16_t)~CMARK_NODE__ENDS_BLANK;
}

/* Takes definitions off the front of a paragraph, one after another, and returns whether text is
   left. The parse functions give the number of bytes they used, and 0, for something that only
   looks like a definition, ends the loop. It runs when a paragraph closes, and also when an
   underline is about to turn one into a heading, so that definitions do not become heading text. */
static bool consume_reference_definitions(cmark_parser *parser, cmark_node *b) {
  if (!(parser->options & CMARK_OPT_NO_REFERENCE_DEFINITIONS)) {
    cmark_chunk chunk = {b->content.ptr, b->content.size, 0};
    bufsize_t pos;
    for (;;) {
      if (chunk.len > 0 && chunk.data[0] == '[')
        pos = parse_reference_definition(parser->mem, &chunk, parser->refmap);
      else if (chunk.len > 1 && chunk.data[0] == '^' && chunk.data[1] == '[')
        pos = parse_attribute_definition(parser->mem, &chunk, parser->refmap);
      else
        break;
      if (pos == 0)
        break;
      chunk.data += pos;
      chunk.len -= pos;
    }
    /* All definitions are dropped in one move at the end; the chunk only advances over the buffer
       until then, so the bytes must not shift during the loop. */
    cmark_strbuf_drop_front(&b->content, (bufsize_t)(chunk.data - b->content.ptr));
  }
  return !is_blank(&b->content, 0);
}

/* Closes a block: sets its end position, then brings the collected content into its final form for
   the type. It returns the parent, the next block up. The parent is read first because a paragraph
   without content is destroyed here; a caller must go on with the result and not touch the block
   again. */
static cmark_node *finalize(cmark_parser *parser, cmark_node *b) {
  cmark_node *parent = b->parent;
  CMARK_ASSERT("blocks", b->flags & CMARK_NODE__OPEN);
  b->flags &= (uint16_t)~CMARK_NODE__OPEN;

  /* process_line sets the length to 0 when it is done, so 0 means that no line is in progress, as
     at the end of the document. The block then ends with the last line processed. */
  if (parser->line.len == 0) {
    b->end_line = parser->line_number;
    b->end_column = parser->last_line_length;
  } else if (b->type == CMARK_NODE_DOCUMENT || (b->type == CMARK_NODE_CODE_BLOCK && b->as.code.is_fenced) ||
             (b->type == CMARK_NODE_HEADING && b->as.heading.is_setext) || b->end_line >= parser->line_number) {
    /* The current line is recorded as the end, and its line end is not counted in the column: the
       5 bytes of "```\r\n" give column 3. */
    b->end_line = parser->line_number;
    b->end_column = parser->line.len;
    if (b->end_column && parser->line.data[b->end_column - 1] == '\n')
      b->end_column -= 1;
    if (b->end_column && parser->line.data[b->end_column - 1] == '\r')
      b->end_column -= 1;
  } else {
    /* The line that closes the block is not part of it, so the block ends where the line before it
       did. */
    b->end_line = parser->line_number - 1;
    b->end_column = parser->last_line_length;
  }

  cmark_strbuf *node_content = &b->content;
  switch (b->type) {
  case CMARK_NODE_PARAGRAPH: {
    bool has_content = consume_reference_definitions(parser, b);
    /* Comes after the definitions are gone, so the arena copy is only as long as the text that
       stays, and before a possible destroy, so the roomy buffer is kept as the spare. */
    settle_content(parser, node_content);
    if (!has_content && !WHITESPACE_MODE(parser))
      cmark_node_destroy(b);
    break;
  }
  case CMARK_NODE_CODE_BLOCK:
    if (!b->as.code.is_fenced) {
      /* An indented block takes in blank lines because more code may follow them. The ones at its
         end turned out not to be followed by any, so they are cut and a single line feed closes
         the literal. */
      remove_trailing_blank_lines(node_content);
      cmark_strbuf_append_byte(node_content, '\n');
    } else {
      /* The info string is the first line; one pass finds its end and whether it has anything to decode. */
      static const unsigned char info_stop[256] = {['\n'] = 1, ['\r'] = 1, ['&'] = 2, ['\\'] = 2};
      const unsigned char *info = node_content->ptr;
      bufsize_t size = node_content->size;
      bool plain = true;
      bufsize_t pos = 0;
      /* Class 1 ends the info string; class 2, an ampersand or a backslash, only notes that
         decoding is needed and the scan goes on. For content starting "c++\n" the loop ends at
         position 3 with `plain` still true. */
      for (;; pos++) {
        while (pos < size && !info_stop[info[pos]])
          pos++;
        if (pos >= size || info_stop[info[pos]] == 1)
          break;
        plain = false;
      }
      CMARK_ASSERT("blocks", pos < node_content->size);
      if (plain) {
        /* Nothing to decode: the trimmed bytes as they are. */
        bufsize_t start = 0, end = pos;
        while (start < end && cmark_is_space(info[start]))
          start++;
        while (end > start && cmark_is_space(info[end - 1]))
          end--;
        unsigned char *text = (unsigned char *)cmark_arena_take(parser->arena, (size_t)(end - start) + 1);
        memcpy(text, info + start, (size_t)(end - start));
        text[end - start] = 0;
        b->as.code.info_text.data = text;
        b->as.code.info_text.len = end - start;
        b->as.code.info_text.alloc = CMARK_CHUNK_TERMINATED;
      } else {
        cmark_strbuf tmp = CMARK_BUF_INIT(parser->mem);
        decode_entities_append(&tmp, info, pos);
        cmark_strbuf_trim_both(&tmp);
        cmark_strbuf_remove_escapes(&tmp);
        b->as.code.info_text = cmark_chunk_buf_detach(&tmp);
        /* The decoded text comes from the parser's allocator and not from the arena. A tree that
           is dropped together with its arena visits only the nodes listed as owners, so without
           this call the text would leak. */
        cmark_node_note_owner(b);
      }
      /* Steps over CR, LF or both, so the body starts at the second line: after "c++\r\n" it
         starts at byte 5. */
      if (node_content->ptr[pos] == '\r')
        pos += 1;
      if (pos < node_content->size && node_content->ptr[pos] == '\n')
        pos += 1;
      b->as.code.body_text = settle_literal(parser, node_content, pos);
      break;
    }
    b->as.code.body_text = settle_literal(parser, node_content, 0);
    break;
  case CMARK_NODE_HTML_BLOCK:
    b->as.literal = settle_literal(parser, node_content, 0);
    break;
  case CMARK_NODE_LIST: {
    /* The list is loose if a blank line separates two items, or two blocks directly inside an
       item; a blank line after everything does not count. "- a\n\n- b" is loose, since the first
       item ends blank and has a successor, while "- a\n- b\n\n" stays tight. */
    b->as.list.is_tight = true;
    for (cmark_node *item = b->first_child; item; item = item->next) {
      if ((item->flags & CMARK_NODE__ENDS_BLANK) && item->next) {
        b->as.list.is_tight = false;
        break;
      }
      for (cmark_node *subitem = item->first_child; subitem; subitem = subitem->next) {
        if (S_ends_with_blank_line(subitem) && (item->next || subitem->next)) {
          b->as.list.is_tight = false;
          break;
        }
      }
      if (!b->as.list.is_tight)
        break;
    }
    /* Every item gets the list's final answer; until now each held the zero from its marker data. */
    for (cmark_node *item = b->first_child; item; item = item->next)
      item->as.list.is_tight = b->as.list.is_tight;
    break;
  }
  default:
    settle_content(parser, node_content);
    break;
  }
  return parent;
}

cmark_node *add_child(cmark_parser *parser, cmark_node *parent, cmark_node_type block_type, int start_column) {
  return add_child_sized(parser, parent, block_type, start_column, 0);
}

/* Adds an open block as the last child of the nearest block, from `parent` upwards, that accepts
   its type, and finalizes those passed over on the way. The block starts on the current line at
   the given column, which counts from 1. parser->current is left alone: add_text_to_container sets
   it once the innermost block of the line is known. */
cmark_node *add_child_sized(cmark_parser *parser, cmark_node *parent, cmark_node_type block_type, int start_column,
                            size_t extra) {
  CMARK_ASSERT("blocks", parent);
  /* The first test apart from the loop: the parent nearly always takes the child, and that path is then laid
     out straight. */
  if (!cmark_node_accepts(parent, block_type)) {
    do
      parent = finalize(parser, parent);
    while (!cmark_node_accepts(parent, block_type));
  }
  cmark_node *child = make_block(parser, block_type, parser->line_number, start_column, extra);
  child->parent = parent;
  if (parent->last_child) {
    parent->last_child->next = child;
    child->prev = parent->last_child;
  } else {
    parent->first_child = child;
    child->prev = NULL;
  }
  parent->last_child = child;
  return child;
}

/* Moves offset and column by `count` bytes or, with `columns`, by that many columns; the two
   differ only at tabs. Moving 2 columns into a tab at column 0 leaves the offset on the tab, sets
   the column to 2 and marks the tab as partially consumed; add_line later supplies its other 2
   columns as spaces. It stops early at the end of the line. */
static void S_advance_offset_by(cmark_parser *parser, cmark_chunk *input, bufsize_t count, bool columns) {
  const unsigned char *d = input->data;
  bufsize_t len = input->len;
  bufsize_t offset = parser->offset;
  int column = parser->column;
  bool partial = parser->partially_consumed_tab;
  while (count > 0 && offset < len) {
    /* Bytes above the tab (most of them) each take one column. */
    bufsize_t stop = len - offset < count ? len : offset + count;
    bufsize_t i = offset;
    if (stop - offset >= 16) {
      /* A long stretch, such as the rest of a line: up to its first tab at once. A line holds no NUL byte
         (the feed cuts lines at one, and a line given to cmark_parser_skip ends at its first). */
      const unsigned char *tab = (const unsigned char *)memchr(d + offset, '\t', (size_t)(stop - offset));
      i = tab ? (bufsize_t)(tab - d) : stop;
    } else {
      while (i < stop && d[i] > '\t')
        i++;
    }
    if (i > offset) {
      column += i - offset;
      count -= i - offset;
      offset = i;
      partial = false;
      continue;
    }
    unsigned char c = d[offset];
    if (c == '\t') {
      int chars_to_tab = TAB_STOP - (column % TAB_STOP);
      if (columns) {
        /* The tab's byte is passed only when all its columns are used up. Otherwise the offset
           stays, so a later call can take the remaining columns. */
        partial = chars_to_tab > count;
        int chars_to_advance = chars_to_tab < count ? chars_to_tab : count;
        column += chars_to_advance;
        offset += partial ? 0 : 1;
        count -= chars_to_advance;
      } else {
        partial = false;
        column += chars_to_tab;
        offset += 1;
        count -= 1;
      }
    } else if (c == 0) {
      break;
    } else {
      /* Bytes 1 to 8 stop the short scan above and are counted one at a time here, with one column
         each. */
      partial = false;
      offset += 1;
      column += 1;
      count -= 1;
    }
  }
  parser->offset = offset;
  parser->column = column;
  parser->partially_consumed_tab = partial;
}

/* Advancing over bytes known to hold no tab, such as a fence run: each takes one column. */
static inline void S_advance_plain(cmark_parser *parser, bufsize_t count) {
  parser->offset += count;
  parser->column += count;
  parser->partially_consumed_tab = false;
}

/* Advancing by nothing, as for most lines that start at their first non-blank, changes nothing. */
static inline void S_advance_offset(cmark_parser *parser, cmark_chunk *input, bufsize_t count, bool columns) {
  if (count > 0)
    S_advance_offset_by(parser, input, count, columns);
}

/* Advancing one column over the blank at the offset: a space takes its column at once. */
static inline void S_advance_blank(cmark_parser *parser, cmark_chunk *input) {
  if (peek_at(input, parser->offset) == ' ')
    S_advance_plain(parser, 1);
  else
    S_advance_offset(parser, input, 1, true);
}

/* Advancing by columns into the indentation just measured (up to the first non-blank byte and at most one
   column past it): where the blanks take one column a byte, as spaces do, bytes and columns go together. */
static inline void S_advance_indent(cmark_parser *parser, cmark_chunk *input, bufsize_t count) {
  /* Equal numbers of bytes and columns mean that each blank is one column wide. Two spaces and a
     tab from column 0 are 3 bytes but 4 columns, so they take the slower call that can split a
     tab. */
  if (count > 0 && parser->first_nonspace - parser->offset == parser->indent)
    S_advance_plain(parser, count);
  else
    S_advance_offset(parser, input, count, true);
}

/* Finds the first byte that is neither space nor tab without moving the offset. A tab reaches to
   the next multiple of 4, counted from the line's real column and not from the offset: a space and
   a tab from column 2 lead to columns 3 and 4, an indent of 2. */
static void measure_leading_blanks(cmark_parser *parser, cmark_chunk *input) {
  const unsigned char *d = input->data;
  bufsize_t len = input->len;
  bufsize_t pos = parser->offset;
  int column = parser->column;
  int chars_to_tab = TAB_STOP - (column % TAB_STOP);
  while (pos < len) {
    unsigned char c = d[pos];
    if (c == ' ') {
      pos += 1;
      column += 1;
      chars_to_tab = chars_to_tab - 1;
      if (chars_to_tab == 0)
        chars_to_tab = TAB_STOP;
    } else if (c == '\t') {
      pos += 1;
      column += chars_to_tab;
      chars_to_tab = TAB_STOP;
    } else {
      break;
    }
  }
  parser->first_nonspace = pos;
  parser->first_nonspace_column = column;
  parser->indent = column - parser->column;
  /* A line that runs out without a line end, possible for the last one in whitespace mode, does
     not count as blank even if it holds only spaces. */
  parser->blank = pos < len && S_is_line_end_char(d[pos]);
}

/* The result depends only on the offset, the column and the line, so a line whose position has not moved
   since the last measure (most paragraph and list lines) keeps it. */
static inline void S_find_first_nonspace(cmark_parser *parser, cmark_chunk *input) {
  /* Offset and column are compared as one word: the fields lie next to each other in both pairs. */
  _Static_assert(offsetof(cmark_parser, column) == offsetof(cmark_parser, offset) + 4 &&
                     offsetof(cmark_parser, nonspace_from_column) == offsetof(cmark_parser, nonspace_from_offset) + 4,
                 "offset and column pairs are adjacent");
  uint64_t at, from;
  memcpy(&at, &parser->offset, sizeof at);
  memcpy(&from, &parser->nonspace_from_offset, sizeof from);
  if (at == from)
    return;
  parser->nonspace_from_offset = parser->offset;
  parser->nonspace_from_column = parser->column;
  /* The offset moved, but is still inside the blanks measured before, so the first non-blank byte
     is the same and only the indent shrinks. With that byte at column 6 and the parser now at
     column 2, the indent is 4. */
  if (parser->first_nonspace > parser->offset) {
    parser->indent = parser->first_nonspace_column - parser->column;
    parser->blank = S_is_line_end_char(peek_at(input, parser->first_nonspace));
    return;
  }
  bufsize_t pos = parser->offset;
  if (pos < input->len && (input->data[pos] == ' ' || input->data[pos] == '\t')) {
    measure_leading_blanks(parser, input);
    return;
  }
  /* No blank at the offset: the first non-blank byte is right here. */
  parser->first_nonspace = pos;
  parser->first_nonspace_column = parser->column;
  parser->indent = 0;
  parser->blank = pos < input->len && S_is_line_end_char(input->data[pos]);
}

static inline void reset_line_state(cmark_parser *parser) {
  parser->offset = 0;
  parser->column = 0;
  parser->first_nonspace = 0;
  parser->first_nonspace_column = 0;
  /* No offset is ever -1, so the first S_find_first_nonspace of a line does not take the previous
     line's result for its own. */
  parser->nonspace_from_offset = -1;
  parser->thematic_break_kill_pos = 0;
  parser->indent = 0;
  parser->blank = false;
  parser->partially_consumed_tab = false;
}

/* Accepts three or more of the same marker with only spaces and tabs between them, up to a line
   end. A failed scan records where it stopped, and open_new_blocks does not scan again from before
   that position, as the same byte would stop it. In "* * * a" the scan fails at byte 6, so the
   items nested at bytes 2 and 4 skip the test; a long row of markers would otherwise cost
   quadratic time. */
static bool S_scan_thematic_break(cmark_parser *parser, cmark_chunk *input, bufsize_t offset) {
  bufsize_t i;
  unsigned char c, nextc = '\0';
  int n;
  c = peek_at(input, offset);
  if (!(c == '*' || c == '_' || c == '-')) {
    parser->thematic_break_kill_pos = offset;
    return false;
  }
  n = 1;
  i = offset + 1;
  while ((nextc = peek_at(input, i))) {
    if (nextc == c) {
      n++;
    } else if (nextc != ' ' && nextc != '\t') {
      break;
    }
    i++;
  }
  if (n >= 3 && (nextc == '\r' || nextc == '\n'))
    return true;
  parser->thematic_break_kill_pos = i;
  return false;
}

/* Returns the length of the marker, or 0 if there is none, and fills in everything but the
   indents, which open_new_blocks adds. "12) x" gives 3 with the number 12 and a parenthesis
   delimiter. Where the marker would interrupt a paragraph, an item without text and a number other
   than 1 are refused, so a wrapped sentence whose next line starts with "14." remains text. */
static bufsize_t parse_list_marker(cmark_chunk *input, bufsize_t pos, bool interrupts_paragraph, cmark_list *data) {
  unsigned char c;
  bufsize_t startpos = pos;
  c = peek_at(input, pos);
  if (c != '*' && c != '-' && c != '+' && !cmark_is_digit(c))
    return 0;
  memset(data, 0, sizeof(*data));
  if (c == '*' || c == '-' || c == '+') {
    pos++;
    if (!cmark_is_space(peek_at(input, pos)))
      return 0;
    if (interrupts_paragraph) {
      bufsize_t i = pos;
      while (S_is_space_or_tab(peek_at(input, i)))
        ++i;
      if (S_is_line_end_char(peek_at(input, i)))
        return 0;
    }
    data->list_kind = CMARK_BULLET_LIST;
    data->bullet_char = c;
    data->first_number = 0;
    data->delimiter = CMARK_NO_DELIM;
  } else if (cmark_is_digit(c)) {
    int start = 0;
    int digits = 0;
    /* Stops after nine digits, which keeps the number within an int (at most 999999999). A tenth
       digit is then found where the delimiter should be, and the marker is refused. */
    do {
      start = (10 * start) + (peek_at(input, pos) - '0');
      pos++;
      digits++;
    } while (digits < 9 && cmark_is_digit(peek_at(input, pos)));
    if (interrupts_paragraph && start != 1)
      return 0;
    c = peek_at(input, pos);
    if (c != '.' && c != ')')
      return 0;
    pos++;
    if (!cmark_is_space(peek_at(input, pos)))
      return 0;
    if (interrupts_paragraph) {
      bufsize_t i = pos;
      while (S_is_space_or_tab(peek_at(input, i)))
        ++i;
      if (S_is_line_end_char(peek_at(input, i)))
        return 0;
    }
    data->list_kind = CMARK_ORDERED_LIST;
    data->bullet_char = 0;
    data->first_number = start;
    data->delimiter = c == '.' ? CMARK_PERIOD_DELIM : CMARK_PAREN_DELIM;
  } else {
    return 0;
  }
  return pos - startpos;
}

/* The numbers are not compared: "1." followed by "7." stays one list. A different bullet or
   delimiter starts a new one, so "- a" followed by "+ b" makes two lists. */
static bool lists_match(cmark_list *list_data, cmark_list *item_data) {
  return list_data->list_kind == item_data->list_kind && list_data->delimiter == item_data->delimiter &&
         list_data->bullet_char == item_data->bullet_char;
}

static int block_depth(cmark_node *node) {
  int depth = 0;
  for (cmark_node *cur = node; cur && cur->parent; cur = cur->parent)
    depth++;
  return depth;
}

/* Counting means a walk up to the root, so the result is kept in *nesting, where a negative value
   means unknown. open_new_blocks sets it back to -1 whenever its container may have changed. */
static inline int known_depth(int *nesting, cmark_node *container) {
  if (*nesting < 0)
    *nesting = block_depth(container);
  return *nesting;
}

/* Removes a heading's closing run, which must follow a blank: "# Title ##" becomes "# Title",
   while "# C#" keeps its last mark because a letter comes before it. */
static void chop_trailing_hashtags(cmark_chunk *ch) {
  bufsize_t n, orig_n;
  cmark_chunk_rtrim(ch);
  orig_n = n = ch->len - 1;
  while (n >= 0 && peek_at(ch, n) == '#')
    n--;
  if (n != orig_n && n >= 0 && S_is_space_or_tab(peek_at(ch, n))) {
    ch->len = n;
    cmark_chunk_rtrim(ch);
  }
}

/* Takes up to 3 columns of indentation, the ">" and at most one column after it. If that column
   comes from a tab, the rest of the tab still counts as indentation of the quoted content. */
static bool parse_block_quote_prefix(cmark_parser *parser, cmark_chunk *input) {
  bufsize_t matched = parser->indent <= 3 && peek_at(input, parser->first_nonspace) == '>';
  if (matched) {
    S_advance_indent(parser, input, parser->indent + 1);
    if (S_is_space_or_tab(peek_at(input, parser->offset)))
      S_advance_blank(parser, input);
    return true;
  }
  return false;
}

/* The definition goes on with a line indented by at least 4 columns, or with one that holds
   nothing but its line end. */
static bool parse_footnote_definition_block_prefix(cmark_parser *parser, cmark_chunk *input) {
  if (parser->indent >= 4) {
    S_advance_indent(parser, input, CODE_INDENT);
    return true;
  }
  if (input->len > 0 && S_is_line_end_char(input->data[0]))
    return true;
  return false;
}

static bool parse_node_item_prefix(cmark_parser *parser, cmark_chunk *input, cmark_node *container) {
  /* The line belongs to the item if it is indented at least as far as the item's text. For " 1. x"
     the marker indent is 1 and the content indent 3, so 4 columns are needed and taken off. */
  if (parser->indent >= container->as.list.marker_indent + container->as.list.content_indent) {
    S_advance_indent(parser, input, container->as.list.marker_indent + container->as.list.content_indent);
    return true;
  }
  /* A blank line needs no indentation, but continues only an item that already has a block in it.
     An item that began empty is ended by the first blank line. */
  if (parser->blank && container->first_child != NULL) {
    S_advance_offset(parser, input, parser->first_nonspace - parser->offset, false);
    return true;
  }
  return false;
}

/* 1: continues, 0: does not, -1: a closing fence ended the block and the line. */
static int parse_code_block_prefix(cmark_parser *parser, cmark_chunk *input, cmark_node *container) {
  if (!container->as.code.is_fenced) {
    if (parser->indent >= CODE_INDENT) {
      S_advance_indent(parser, input, CODE_INDENT);
      return 1;
    }
    /* Blank lines continue an indented block even with fewer than 4 columns; finalize cuts those
       that end up last. */
    if (parser->blank) {
      S_advance_offset(parser, input, parser->first_nonspace - parser->offset, false);
      return 1;
    }
    return 0;
  }
  bufsize_t matched = 0;
  if (parser->indent <= 3 && peek_at(input, parser->first_nonspace) == container->as.code.fence_char)
    matched = scan_close_code_fence(input, parser->first_nonspace);
  /* The closing run must be at least as long as the opening one, so a line of three backticks
     inside a block opened with four is code. A line that is no fence leaves `matched` at 0. */
  if (matched >= container->as.code.fence_run) {
    container->as.code.is_closed = 1;
    if (parser->offset == parser->first_nonspace)
      S_advance_plain(parser, matched);
    else
      S_advance_offset(parser, input, matched, false);
    /* The parent becomes current, so the next line is matched outside the block, and -1 tells the
       caller that nothing of this line is left to place. */
    parser->current = finalize(parser, container);
    return -1;
  }
  /* Takes off as much indentation as the opening fence had and no more: after a fence indented by
     2, "    x" keeps two spaces, and a line with a single blank loses just that one. */
  int i = container->as.code.fence_indent;
  while (i > 0 && S_is_space_or_tab(peek_at(input, parser->offset))) {
    S_advance_blank(parser, input);
    i--;
  }
  return 1;
}

/* Types 1 to 5 run on over blank lines until add_text_to_container finds their end condition.
   Types 6 and 7 have none and stop at a blank line. */
static bool parse_html_block_prefix(cmark_parser *parser, cmark_node *container) {
  int html_block_type = container->as.html_block_type;
  CMARK_ASSERT("blocks", html_block_type >= 1 && html_block_type <= 7);
  if (html_block_type <= 5)
    return true;
  return !parser->blank;
}

/* The type 7 start reads on past the line feed and needs the NUL byte after it, which a line read where it
   stands in the pushed text lacks: such a line is scanned in a copy. */
static bufsize_t scan_html_block_start_7_line(cmark_parser *parser, cmark_chunk *input, bufsize_t offset) {
  if (input->data == parser->curline.ptr)
    return scan_html_block_start_7(input, offset);
  /* The line does not live in curline here, as the test above showed, so that buffer is free to
     hold the copy. It is emptied again before the next line needs it. */
  cmark_strbuf_assign(&parser->curline, input->data, input->len);
  cmark_chunk copy = {parser->curline.ptr, parser->curline.size, 0};
  bufsize_t matched = scan_html_block_start_7(&copy, offset);
  cmark_strbuf_empty(&parser->curline);
  return matched;
}

/* Walks down the open blocks from the document, each taking its own prefix off the line, and
   returns the deepest one that matched. At the first mismatch that is the parent of the failing
   block, and *all_matched stays false. Unmatched blocks are not closed here, because the line may
   still continue a paragraph inside them. NULL comes back only with *closed_fence set, when the
   line was used up. */
static cmark_node *check_open_blocks(cmark_parser *parser, cmark_chunk *input, bool *all_matched, bool *closed_fence) {
  cmark_node *container = parser->root;
  *all_matched = false;
  *closed_fence = false;
  while (container->last_child && (container->last_child->flags & CMARK_NODE__OPEN)) {
    container = container->last_child;
    S_find_first_nonspace(parser, input);
    /* An extension's block is matched by its own hook, whatever its type; with no such hook it
       does not go on past its line. */
    if (container->extension) {
      if (!container->extension->last_block_matches ||
          !container->extension->last_block_matches(container->extension, parser, input->data, input->len, container))
        goto done;
      continue;
    }
    switch (container->type) {
    case CMARK_NODE_BLOCK_QUOTE:
      if (!parse_block_quote_prefix(parser, input))
        goto done;
      break;
    case CMARK_NODE_ITEM:
      if (!parse_node_item_prefix(parser, input, container))
        goto done;
      break;
    case CMARK_NODE_CODE_BLOCK: {
      int res = parse_code_block_prefix(parser, input, container);
      if (res < 0) {
        *closed_fence = true;
        return NULL;
      }
      if (res == 0)
        goto done;
      break;
    }
    case CMARK_NODE_HEADING:
      /* A heading takes no second line, so any following line ends it. */
      goto done;
    case CMARK_NODE_HTML_BLOCK:
      if (!parse_html_block_prefix(parser, container))
        goto done;
      break;
    case CMARK_NODE_PARAGRAPH:
      if (parser->blank && !WHITESPACE_MODE(parser))
        goto done;
      break;
    case CMARK_NODE_FOOTNOTE_DEFINITION:
      if (!parse_footnote_definition_block_prefix(parser, input))
        goto done;
      break;
    default:
      break;
    }
  }
  *all_matched = true;
  return container;
done:
  return container->parent;
}

/* The first bytes of the core block starts: block quote, heading, code fence, HTML block, setext underline,
   thematic break, footnote definition and list marker. */
static const bool core_block_start[256] = {
    ['>'] = 1, ['#'] = 1, ['`'] = 1, ['~'] = 1, ['<'] = 1, ['='] = 1, ['-'] = 1, ['*'] = 1, ['_'] = 1, ['['] = 1,
    ['+'] = 1, ['0'] = 1, ['1'] = 1, ['2'] = 1, ['3'] = 1, ['4'] = 1, ['5'] = 1, ['6'] = 1, ['7'] = 1, ['8'] = 1,
    ['9'] = 1,
};

static inline cmark_node *try_opener(cmark_syntax_extension *ext, int indented, cmark_parser *parser,
                                     cmark_node *container, cmark_chunk *input) {
  return ext->try_opening_block ? ext->try_opening_block(ext, indented, parser, container, input->data, input->len)
                                : NULL;
}

/* Opens the blocks that start on this line, one start a round, each inside the one before: "> - a"
   opens a quote, then a list with its item, and leaves "a" for add_text_to_container. The order of
   the tests decides between starts that share a byte. Under a paragraph "---" is tried as a
   heading underline before it can be a thematic break, and "* * *" is tried as a break before it
   can be three nested items. */
static void open_new_blocks(cmark_parser *parser, cmark_node **container, cmark_chunk *input, bool all_matched) {
  bool indented;
  cmark_list data;
  /* While the innermost open block is a paragraph, an indented line may simply continue it, so it
     must not start indented code. The flag is cleared after a round that opened a container, since
     the rest of the line then lies in a new block. */
  bool maybe_lazy = parser->current->type == CMARK_NODE_PARAGRAPH;
  cmark_node_type cont_type = (*container)->type;
  bufsize_t matched = 0;
  int lev = 0;
  int depth = 0;
  /* Depth of the container, found only when a container start needs it. */
  int nesting = -1;

  while (cont_type != CMARK_NODE_CODE_BLOCK && cont_type != CMARK_NODE_HTML_BLOCK) {
    depth++;
    S_find_first_nonspace(parser, input);
    indented = parser->indent >= CODE_INDENT;
    bufsize_t fns = parser->first_nonspace;
    /* Every block start is known by its first byte; the scanners run only where one can match. */
    unsigned char c = peek_at(input, fns);
    /* Most lines start with a byte that starts no core block; the tests for one are passed over at once. */
    const bool start = core_block_start[c];

    if (start && !indented && c == '>' && known_depth(&nesting, *container) + 1 < CMARK_MAX_BLOCK_DEPTH) {
      /* A quote or a footnote definition adds one level to the tree and a list marker up to two,
         the list and its item; the tests keep the tree below CMARK_MAX_BLOCK_DEPTH accordingly. */
      S_advance_offset(parser, input, fns - parser->offset, false);
      S_advance_plain(parser, 1);
      if (S_is_space_or_tab(peek_at(input, parser->offset)))
        S_advance_blank(parser, input);
      *container = add_child(parser, *container, CMARK_NODE_BLOCK_QUOTE, fns + 1);
    } else if (start && !indented && c == '#' && (matched = scan_atx_heading_start(input, fns))) {
      bufsize_t hashpos;
      int level = 0;
      S_advance_offset(parser, input, fns + matched - parser->offset, false);
      *container = add_child(parser, *container, CMARK_NODE_HEADING, fns + 1);
      /* The scanner only tells that a heading starts and how far its prefix reaches; the level is
         counted here from the marks themselves. */
      hashpos = cmark_chunk_strchr(input, '#', fns);
      while (peek_at(input, hashpos) == '#') {
        level++;
        hashpos++;
      }
      (*container)->as.heading.level = level;
      (*container)->as.heading.is_setext = false;
      (*container)->internal_offset = matched;
    } else if (start && !indented && (c == '`' || c == '~') && (matched = scan_open_code_fence(input, fns))) {
      *container = add_child(parser, *container, CMARK_NODE_CODE_BLOCK, fns + 1);
      (*container)->as.code.is_fenced = 1;
      (*container)->as.code.is_closed = 0;
      (*container)->as.code.fence_char = peek_at(input, fns);
      (*container)->as.code.fence_run = (uint8_t)(matched > 255 ? 255 : matched);
      (*container)->as.code.fence_indent = (uint8_t)(fns - parser->offset);
      (*container)->as.code.info_text = cmark_chunk_literal("");
      S_advance_offset(parser, input, fns - parser->offset, false);
      /* What follows the fence is added as the block's first content line, and finalize later cuts
         the info string from it. */
      S_advance_plain(parser, matched);
    } else if (start && !indented && c == '<' && ((matched = scan_html_block_start(input, fns)) ||
                             (cont_type != CMARK_NODE_PARAGRAPH && (matched = scan_html_block_start_7_line(parser, input, fns))))) {
      *container = add_child(parser, *container, CMARK_NODE_HTML_BLOCK, fns + 1);
      (*container)->as.html_block_type = matched;
    } else if (start && !indented && (c == '=' || c == '-') && cont_type == CMARK_NODE_PARAGRAPH &&
               !(parser->options & CMARK_OPT_NO_SETEXT_HEADINGS) && (lev = scan_setext_heading_line(input, fns))) {
      /* A paragraph made only of definitions has no text for a heading. It then stays a paragraph,
         the loop ends because it accepts lines, and the underline is added to it as text. */
      if (consume_reference_definitions(parser, *container)) {
        (*container)->type = CMARK_NODE_HEADING;
        (*container)->as.heading.level = lev;
        (*container)->as.heading.is_setext = true;
        /* Moves to the last byte of the line, its line feed. The rest then measures as blank, so
           the underline does not become part of the heading. */
        S_advance_offset(parser, input, input->len - 1 - parser->offset, false);
      }
    } else if (start && !indented && (c == '*' || c == '-' || c == '_') && !(cont_type == CMARK_NODE_PARAGRAPH && !all_matched) &&
               parser->thematic_break_kill_pos <= fns && S_scan_thematic_break(parser, input, fns)) {
      *container = add_child(parser, *container, CMARK_NODE_THEMATIC_BREAK, fns + 1);
      /* Only the line feed is left, so add_text_to_container sees a blank rest and opens no
         paragraph for it. */
      S_advance_offset(parser, input, input->len - 1 - parser->offset, false);
    } else if (start && !indented && c == '[' && (parser->options & CMARK_OPT_FOOTNOTES) && depth < MAX_BLOCK_ATTEMPTS &&
               known_depth(&nesting, *container) + 1 < CMARK_MAX_BLOCK_DEPTH &&
               (matched = scan_footnote_definition(input, fns))) {
      /* Starts after the "[^" and shortens the match back to its closing bracket, which is dropped
         as well: "[^note]: x" gives "note". */
      cmark_chunk c = cmark_chunk_dup(input, fns + 2, matched - 2);
      while (c.len > 0 && c.data[c.len - 1] != ']')
        --c.len;
      --c.len;
      cmark_node *def = add_child(parser, *container, CMARK_NODE_FOOTNOTE_DEFINITION, fns + matched + 1);
      def->as.literal.data = (unsigned char *)parser->mem->calloc((size_t)c.len + 1, 1);
      memcpy(def->as.literal.data, c.data, (size_t)c.len);
      def->as.literal.len = c.len;
      def->as.literal.alloc = 1;
      cmark_node_note_owner(def);
      def->internal_offset = matched;
      *container = def;
      S_advance_offset(parser, input, fns + matched - parser->offset, false);
    } else if (start && parser->indent < 4 && (c == '*' || c == '-' || c == '+' || cmark_is_digit(c)) && depth < MAX_BLOCK_ATTEMPTS &&
               known_depth(&nesting, *container) + 2 < CMARK_MAX_BLOCK_DEPTH &&
               (matched = parse_list_marker(input, fns, cont_type == CMARK_NODE_PARAGRAPH, &data))) {
      S_advance_offset(parser, input, fns - parser->offset, false);
      S_advance_plain(parser, matched);
      /* Remembers the position right after the marker, because the blanks that follow are first
         measured and may have to be given back. */
      bool save_partially_consumed_tab = parser->partially_consumed_tab;
      bufsize_t save_offset = parser->offset;
      int save_column = parser->column;
      /* Stops once more than 5 columns are taken; that is enough to tell ordinary spacing from
         indented code. */
      while (parser->column - save_column <= 5 && S_is_space_or_tab(peek_at(input, parser->offset)))
        S_advance_blank(parser, input);
      int i = parser->column - save_column;
      /* One to four columns of blanks belong to the marker, so "-  a" has a content indent of 1 +
         2 = 3. With five or more, the item starts with indented code: only one column belongs to
         the marker and the others are given back as the code's indentation. An item without text
         on its first line also counts one column, however many blanks follow the marker. */
      if (i >= 5 || i < 1 || S_is_line_end_char(peek_at(input, parser->offset))) {
        data.content_indent = matched + 1;
        parser->offset = save_offset;
        parser->column = save_column;
        parser->partially_consumed_tab = save_partially_consumed_tab;
        if (i > 0)
          S_advance_blank(parser, input);
      } else {
        data.content_indent = matched + i;
      }
      data.marker_indent = parser->indent;
      /* The item joins the list only if the line got as far as that list and the markers agree. A
         new list takes over the data of its first item, including the start number. */
      if (cont_type != CMARK_NODE_LIST || !lists_match(&((*container)->as.list), &data)) {
        *container = add_child(parser, *container, CMARK_NODE_LIST, fns + 1);
        (*container)->as.list = data;
      }
      *container = add_child(parser, *container, CMARK_NODE_ITEM, fns + 1);
      (*container)->as.list = data;
    } else if (indented && !maybe_lazy && !parser->blank) {
      S_advance_indent(parser, input, CODE_INDENT);
      *container = add_child(parser, *container, CMARK_NODE_CODE_BLOCK, parser->offset + 1);
      (*container)->as.code.is_fenced = 0;
      (*container)->as.code.is_closed = 0;
      (*container)->as.code.fence_char = 0;
      (*container)->as.code.fence_run = 0;
      (*container)->as.code.fence_indent = 0;
      (*container)->as.code.info_text = cmark_chunk_literal("");
    } else {
      /* The first two hooks are called from sites of their own: one site taking turns between two hooks has
         its indirect call mispredicted nearly every time. */
      const int32_t n_openers = parser->n_openers;
      cmark_node *new_container =
          n_openers > 0 ? try_opener(parser->openers[0], indented, parser, *container, input) : NULL;
      if (!new_container && n_openers > 1)
        new_container = try_opener(parser->openers[1], indented, parser, *container, input);
      for (int32_t i = 2; !new_container && i < n_openers; i++)
        new_container = try_opener(parser->openers[i], indented, parser, *container, input);
      /* The first hook that returns a block wins. If none does, the line opens nothing more and
         the rest of it is text. */
      if (!new_container)
        break;
      *container = new_container;
    }

    /* Such a block holds text and no child blocks, so nothing further can start on this line. */
    if (accepts_lines((*container)->type))
      break;
    cont_type = (*container)->type;
    maybe_lazy = false;
    nesting = -1;
  }
}

/* Places what is left of the line. It first updates the blank-line flags that decide whether lists
   are tight, then either continues an open paragraph lazily or closes the unmatched blocks, and
   finally adds the text to the container or to a new paragraph. The block that took the line
   becomes parser->current. */
static void add_text_to_container(cmark_parser *parser, cmark_node *container, cmark_node *last_matched_container,
                                  cmark_chunk *input) {
  cmark_node *tmp;
  S_find_first_nonspace(parser, input);

  /* A blank line that reaches this container also follows its last child; finalize reads that flag
     when it decides whether a list is loose. */
  if (parser->blank && container->last_child)
    S_set_last_line_blank(container->last_child, true);

  const cmark_node_type ctype = container->type;
  /* Some blank rests do not separate blocks and are not counted: the rest after a lone ">", after
     a heading or a thematic break, inside fenced code, and on the first line of an item that
     starts empty. */
  const bool last_line_blank =
      (parser->blank && ctype != CMARK_NODE_BLOCK_QUOTE && ctype != CMARK_NODE_HEADING &&
       ctype != CMARK_NODE_THEMATIC_BREAK && !(ctype == CMARK_NODE_CODE_BLOCK && container->as.code.is_fenced) &&
       !(ctype == CMARK_NODE_ITEM && container->first_child == NULL && container->start_line == parser->line_number));
  S_set_last_line_blank(container, last_line_blank);

  /* Only the innermost block can now end in a blank line, so a flag that an earlier line left on
     any ancestor is cleared. */
  tmp = container;
  while (tmp->parent) {
    S_set_last_line_blank(tmp->parent, false);
    tmp = tmp->parent;
  }

  /* Lazy continuation: some open blocks did not match and the line opened nothing, but the
     innermost open block is a paragraph. The text joins it, so "> a" followed by "b" is a single
     paragraph in the quote. */
  if (parser->current != last_matched_container && container == last_matched_container &&
      (!parser->blank || WHITESPACE_MODE(parser)) && parser->current->type == CMARK_NODE_PARAGRAPH) {
    add_line(parser->current, input, parser);
    return;
  }

  /* Now it is certain that the line does not continue the unmatched blocks, so they are closed
     from the innermost outwards up to the last one that matched. */
  while (parser->current != last_matched_container) {
    parser->current = finalize(parser, parser->current);
    CMARK_ASSERT("blocks", parser->current != NULL);
  }

  if (container->type == CMARK_NODE_CODE_BLOCK) {
    add_line(container, input, parser);
  } else if (container->type == CMARK_NODE_HTML_BLOCK) {
    add_line(container, input, parser);
    /* The end condition is tested after the line was added, so the line with the end marker
       belongs to the block. The opening line is tested too, so a block can start and end on the
       same line. */
    bool matches_end_condition;
    switch (container->as.html_block_type) {
    case 1:
      matches_end_condition = scan_html_block_end_1(input, parser->first_nonspace);
      break;
    case 2:
      matches_end_condition = scan_html_block_end_2(input, parser->first_nonspace);
      break;
    case 3:
      matches_end_condition = scan_html_block_end_3(input, parser->first_nonspace);
      break;
    case 4:
      matches_end_condition = scan_html_block_end_4(input, parser->first_nonspace);
      break;
    case 5:
      matches_end_condition = scan_html_block_end_5(input, parser->first_nonspace);
      break;
    default:
      matches_end_condition = false;
      break;
    }
    if (matches_end_condition)
      container = finalize(parser, container);
  } else if (parser->blank && !WHITESPACE_MODE(parser)) {
    /* nothing to add */
  } else if (accepts_lines(container->type)) {
    if (container->type == CMARK_NODE_HEADING && !container->as.heading.is_setext)
      chop_trailing_hashtags(input);
    if (!WHITESPACE_MODE(parser))
      S_advance_offset(parser, input, parser->first_nonspace - parser->offset, false);
    add_line(container, input, parser);
  } else {
    /* No open block takes text directly, so a paragraph is opened. Its start is the first
       non-blank byte or, in whitespace mode, the offset, as the leading blanks are then part of
       the text. */
    bufsize_t start = WHITESPACE_MODE(parser) ? parser->offset : parser->first_nonspace;
    container = add_child(parser, container, CMARK_NODE_PARAGRAPH, start + 1);
    if (!WHITESPACE_MODE(parser))
      S_advance_offset(parser, input, parser->first_nonspace - parser->offset, false);
    add_line(container, input, parser);
  }
  parser->current = container;
}

/* True for an open fenced block directly under the document whose fence was not indented. Such a
   block takes no prefix off a line, which is what lets its lines be added whole. */
static inline bool plain_code_open(cmark_parser *parser) {
  cmark_node *code = parser->current;
  return code->type == CMARK_NODE_CODE_BLOCK && code->as.code.is_fenced && code->as.code.fence_indent == 0 &&
         code->parent == parser->root && parser->root->last_child == code && (code->flags & CMARK_NODE__OPEN);
}

/* Measures a line of an open top-level fenced code block as the general path would, and gives its first
   non-blank byte. */
static inline unsigned char measure_code_line(cmark_parser *parser, cmark_chunk *input) {
  /* Relies on reset_line_state having just run: for a line without leading blanks the indent and
     the first non-blank position are already 0, and only `blank` has to be set. */
  unsigned char c = input->data[0];
  if (!S_is_space_or_tab(c)) {
    parser->blank = S_is_line_end_char(c);
    return c;
  }
  measure_leading_blanks(parser, input);
  return peek_at(input, parser->first_nonspace);
}

/* A line was added to the block: neither it nor the document ends in a blank line. */
static inline void note_code_line(cmark_parser *parser, cmark_node *code) {
  S_set_last_line_blank(code, false);
  S_set_last_line_blank(parser->root, false);
}

/* Most lines of a fenced code block at the top level go into it as they are: no closing fence can start
   them and no indentation is taken off. Such a line is added here with the same effects as the general
   path (which would match the block, open nothing and add the line whole); false for any other line. */
static bool add_fenced_code_line(cmark_parser *parser, cmark_chunk *input) {
  cmark_node *code = parser->current;
  if (!plain_code_open(parser) || parser->offset != 0 || input->len == 0)
    return false;
  /* A line whose first non-blank byte is the fence character may close the block, so the general
     path decides, even if the line turns out to be code. */
  if (measure_code_line(parser, input) == code->as.code.fence_char)
    return false;
  note_code_line(parser, code);
  add_line(code, input, parser);
  return true;
}

/* The line ends in its line feed, except an unterminated last line in whitespace mode. A line copied into
   curline is followed by a NUL byte; one read where it stands in the pushed text is not, and is read-only. */
static void process_line(cmark_parser *parser, cmark_chunk *input) {
  /* Takes one line through the block phase: match the open blocks, open new ones, add the rest.
     Each step starts at the offset and column the step before it left in the parser, so their
     order is fixed. */
  cmark_node *last_matched_container;
  bool all_matched = true;
  bool closed_fence = false;
  cmark_node *container;
  cmark_node *current;

  parser->line = *input;
  reset_line_state(parser);

  /* A byte order mark at the start of the text is skipped. The column stays 0, so the indentation
     of the first line is measured as if the mark were not there. */
  if (parser->line_number == 0 && input->len >= 3 && memcmp(input->data, "\xef\xbb\xbf", 3) == 0)
    parser->offset += 3;

  parser->line_number++;

  if (add_fenced_code_line(parser, input))
    goto finished;

  last_matched_container = check_open_blocks(parser, input, &all_matched, &closed_fence);
  if (closed_fence || !last_matched_container)
    goto finished;

  container = last_matched_container;
  current = parser->current;
  if (!(parser->options & CMARK_OPT_PARAGRAPHS_ONLY))
    open_new_blocks(parser, &container, input, all_matched);
  /* The core block starts leave parser->current alone, so a change means that an extension's hook
     has moved it; the rest of the line is then not added here. */
  if (current == parser->current)
    add_text_to_container(parser, container, last_matched_container, input);

finished:
  /* The length without the line end is kept for the next line, which may show that a block already
     ended on this one; finalize uses it as the end column. */
  parser->last_line_length = input->len;
  if (parser->last_line_length && input->data[parser->last_line_length - 1] == '\n')
    parser->last_line_length -= 1;
  if (parser->last_line_length && input->data[parser->last_line_length - 1] == '\r')
    parser->last_line_length -= 1;
  /* Tells finalize that no line is in progress any more. */
  parser->line.len = 0;
  if (parser->line_number >= parser->next_inline_batch)
    parse_finished_blocks(parser);
}

/* Processes a line from a copy in curline. It serves the lines that cannot be read where they
   stand: those pieced together in linebuf, those ended by a lone CR or a CR and LF, those to be
   validated, and the last one without a line end. `bytes` excludes the line end, and a line feed
   is added when has_line_end is set. */
static void S_process_line(cmark_parser *parser, const unsigned char *buffer, bufsize_t bytes, bool has_line_end) {
  cmark_strbuf *line = &parser->curline;
  /* Validation can change the length, so it appends to the buffer and the room is not worked out
     beforehand. */
  if (parser->options & CMARK_OPT_VALIDATE_UTF8) {
    cmark_strbuf_empty(line);
    utf8_validate_append(line, buffer, bytes);
  } else {
    /* Room for the bytes, a line feed and the terminating NUL. */
    if (bytes + 2 > line->asize)
      cmark_strbuf_grow(line, bytes + 2);
    if (bytes > 0)
      memcpy(line->ptr, buffer, (size_t)bytes);
    line->size = bytes;
    line->ptr[bytes] = 0;
  }
  if (has_line_end && (line->size == 0 || !S_is_line_end_char(line->ptr[line->size - 1]))) {
    if (line->size + 1 < line->asize) {
      line->ptr[line->size++] = '\n';
      line->ptr[line->size] = 0;
    } else {
      cmark_strbuf_append_byte(line, '\n');
    }
  }
  cmark_chunk input = {line->ptr, line->size, 0};
  process_line(parser, &input);
  cmark_strbuf_empty(line);
}

static const unsigned char replacement_char[] = {0xEF, 0xBF, 0xBD};

/* The first line feed, carriage return or NUL byte at or after p, or end. */
static inline const unsigned char *find_line_end(const unsigned char *p, const unsigned char *end) {
#if defined(__SSE2__)
  /* Compares 16 bytes at a time with all three values. The lowest set bit of the mask is the first
     hit: a mask of 0x0120 gives p + 5. The plain loop below handles the last 15 bytes or fewer, so
     nothing past `end` is read. */
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128((const __m128i *)p);
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, nul));
    int mask = _mm_movemask_epi8(hit);
    if (mask)
      return p + __builtin_ctz((unsigned)mask);
    p += 16;
  }
#endif
  while (p < end && *p != '\n' && *p != '\r' && *p != '\0')
    p++;
  return p;
}

/* The lines from p on that add_fenced_code_line would take into the open code block one by one, as long as
   they end in a line feed within the pushed text, are taken at once: their bytes are appended together and
   the parser is left as after the last of them. Returns where the first line not taken starts. */
static const unsigned char *take_code_lines(cmark_parser *parser, const unsigned char *p, const unsigned char *end) {
  cmark_node *code = parser->current;
  const unsigned char fence = code->as.code.fence_char;
  const unsigned char *start = p, *last = p;
  int lines = 0;
  while (p < end) {
    const unsigned char *q = p;
    while (q < end && S_is_space_or_tab(*q))
      q++;
    /* A possible closing fence is left to the general path, and so are blanks that run to the end
       of the pushed text, since the rest of their line is yet to come. */
    if (q >= end || *q == fence)
      break;
    const unsigned char *eol = find_line_end(q, end);
    /* A line cut off by the end of the push, or stopped by a CR or a NUL byte, needs the handling
       in S_parser_feed and is not taken. */
    if (eol >= end || *eol != '\n')
      break;
    last = p;
    p = eol + 1;
    lines++;
  }
  if (lines == 0)
    return start;
  note_code_line(parser, code);
  append_content(parser, code, start, (bufsize_t)(p - start));
  parser->line_number += lines;
  /* The last line taken is set up and measured as if it had been processed alone, so the position
     and blank state are the same as after adding the lines one by one. */
  cmark_chunk input = {(unsigned char *)last, (bufsize_t)(p - last), 0};
  parser->line = input;
  reset_line_state(parser);
  measure_code_line(parser, &input);
  /* Minus the line feed. No CR can come before it, because the scan stops at the first CR. */
  parser->last_line_length = input.len - 1;
  parser->line.len = 0;
  return p;
}

/* The block opening step runs on nearly every line and tries the extensions in attachment order; it walks
   only those that have a hook. They are gathered anew for each push, so a hook set after its extension was
   attached takes effect from the next push on. */
static void gather_openers(cmark_parser *parser) {
  int32_t n = 0;
  for (cmark_llist *tmp = parser->syntax_extensions; tmp; tmp = tmp->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp->data;
    if (!ext->try_opening_block)
      continue;
    /* Grows from 4 to 8, 16 and so on. The array survives cmark_parser_reset, so later pushes
       usually find it large enough. */
    if (n == parser->openers_room) {
      int32_t room = n ? 2 * n : 4;
      parser->openers = (cmark_syntax_extension **)parser->mem->realloc(parser->openers, (size_t)room * sizeof(ext));
      parser->openers_room = room;
    }
    parser->openers[n++] = ext;
  }
  parser->n_openers = n;
}

/* Cuts the pushed bytes into lines, which may end in LF, CR or both. A line without an end waits
   in linebuf for the next push or for cmark_parser_complete: pushing "ab" and then "c\n" processes
   the single line "abc". While linebuf holds something, the rest of that line is joined to it and
   not read in place. */
static void S_parser_feed(cmark_parser *parser, const unsigned char *buffer, size_t len) {
  gather_openers(parser);
  uint64_t total = parser->total_size + (uint64_t)len;
  /* Capped rather than wrapped, so the cast to uint32_t in cmark_parser_complete keeps the size. */
  parser->total_size = total > UINT32_MAX ? UINT32_MAX : total;

  /* A line that ends in its line feed is read where it stands; the block phase never writes a line and
     never reads past its line feed. */
  bool in_place = len < CMARK_BUFSIZE_MAX && !(parser->options & CMARK_OPT_VALIDATE_UTF8);
  const unsigned char *end = buffer + len;

  /* The CR that ended the last push has already closed its line. A line feed at the start of this
     one is the second half of that line end, and reading it as a line would add a blank one. */
  if (parser->last_buffer_ended_with_cr && buffer < end && *buffer == '\n')
    buffer++;
  parser->last_buffer_ended_with_cr = false;

  while (buffer < end) {
    if (in_place && parser->linebuf.size == 0 && plain_code_open(parser)) {
      buffer = take_code_lines(parser, buffer, end);
      if (buffer >= end)
        break;
    }
    const unsigned char *eol = find_line_end(buffer, end);
    if (eol < end && *eol == '\n' && in_place && parser->linebuf.size == 0) {
      /* The usual line: ended by a line feed, read where it stands. */
      cmark_chunk input = {(unsigned char *)buffer, (bufsize_t)(eol - buffer) + 1, 0};
      process_line(parser, &input);
      buffer = eol + 1;
      continue;
    }
    if (eol >= end) {
      /* The line is not finished; its bytes are copied because the caller's buffer is not kept
         after the push. */
      cmark_strbuf_append(&parser->linebuf, buffer, (bufsize_t)(end - buffer));
      break;
    }
    /* A NUL byte does not end the line. It is replaced by the three UTF-8 bytes of U+FFFD, and the
       line is collected further in linebuf, so "a\0b\n" becomes one line of five bytes and its
       line feed. */
    if (*eol == '\0') {
      cmark_strbuf_append(&parser->linebuf, buffer, (bufsize_t)(eol - buffer));
      cmark_strbuf_append(&parser->linebuf, replacement_char, 3);
      buffer = eol + 1;
      continue;
    }
    if (parser->linebuf.size > 0) {
      cmark_strbuf_append(&parser->linebuf, buffer, (bufsize_t)(eol - buffer));
      S_process_line(parser, parser->linebuf.ptr, parser->linebuf.size, true);
      cmark_strbuf_empty(&parser->linebuf);
    } else {
      S_process_line(parser, buffer, (bufsize_t)(eol - buffer), true);
    }
    buffer = eol;
    if (*buffer == '\r') {
      buffer++;
      /* Whether a line feed follows this CR is known only with the next push, so that is left to
         the test at the top. */
      if (buffer == end) {
        parser->last_buffer_ended_with_cr = true;
        break;
      }
    }
    if (buffer < end && *buffer == '\n')
      buffer++;
  }
}

void cmark_parser_push_text(cmark_parser *parser, const char *bytes, size_t length) {
  S_parser_feed(parser, (const unsigned char *)bytes, length);
}

static bool in_list(cmark_llist *list, unsigned char c) {
  for (; list; list = list->next)
    if ((unsigned char)(size_t)list->data == c)
      return true;
  return false;
}

/* A special character that every extension naming it calls a word-start character, and that the core does
   not handle, is marked 2 in the special table: text runs stop at it only where a word starts. */
static bool word_start_only(cmark_parser *parser, unsigned char c) {
  int8_t *core;
  set_default_special_chars(&core, false);
  if (core[c])
    return false;
  for (cmark_llist *tmp_ext = parser->inline_syntax_extensions; tmp_ext; tmp_ext = tmp_ext->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp_ext->data;
    if (in_list(ext->special_inline_chars, c) && !in_list(ext->word_start_chars, c))
      return false;
  }
  return true;
}

/* Marks the characters of all inline extensions in the parser's tables, or unmarks them. The
   tables outlive a document, so marks made for an inline pass have to be taken out again with the
   same list of extensions. */
void cmark_manage_extensions_special_characters(cmark_parser *parser, int add) {
  for (cmark_llist *tmp_ext = parser->inline_syntax_extensions; tmp_ext; tmp_ext = tmp_ext->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp_ext->data;
    for (cmark_llist *tmp_char = ext->special_inline_chars; tmp_char; tmp_char = tmp_char->next) {
      unsigned char c = (unsigned char)(size_t)tmp_char->data;
      if (add)
        add_special_char(parser, c, ext->emphasis);
      else
        remove_special_char(parser, c, ext->emphasis);
    }
  }
  if (!add)
    return;
  /* A second pass, because word_start_only asks every extension about a character and the entries
     it lowers to the word-start mark must have been added before. */
  for (cmark_llist *tmp_ext = parser->inline_syntax_extensions; tmp_ext; tmp_ext = tmp_ext->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp_ext->data;
    for (cmark_llist *tmp_char = ext->word_start_chars; tmp_char; tmp_char = tmp_char->next) {
      unsigned char c = (unsigned char)(size_t)tmp_char->data;
      if (parser->special_chars[c] && word_start_only(parser, c))
        parser->special_chars[c] = 2;
    }
  }
}

/* An extension that has the hook decides for its nodes, whatever their type; otherwise paragraphs
   and headings hold inlines. */
static bool contains_inlines(cmark_node *node) {
  if (node->extension && node->extension->contains_inlines_func)
    return node->extension->contains_inlines_func(node->extension, node) != 0;
  return node->type == CMARK_NODE_PARAGRAPH || node->type == CMARK_NODE_HEADING;
}

/* The nodes of the subtree in document order, as the iterator enters them: the children a node has when it
   is entered are visited, so the inline content just parsed into a block is not. Each block that holds
   inlines has them parsed, or with `drop`, its inline content taken away again. */
static inline void walk_inline_blocks(cmark_parser *parser, cmark_node *root, bool drop) {
  for (cmark_node *cur = root; cur;) {
    cmark_node *child = cur->first_child;
    if (contains_inlines(cur)) {
      if (drop) {
        while (cur->first_child)
          cmark_node_destroy(cur->first_child);
        child = NULL;
      } else {
        parse_block_inlines(parser, cur, parser->refmap, parser->options);
      }
    }
    if (child) {
      cur = child;
      continue;
    }
    /* Climbs to the nearest ancestor with a following sibling, but not above `root`: when the walk
       is back there it ends, even if `root` has siblings of its own. */
    while (cur != root && cur->next == NULL)
      cur = cur->parent;
    cur = cur == root ? NULL : cur->next;
  }
}

/* Without reference definitions and footnotes, a block's inline content depends on nothing but the block,
   the options and the attached extensions, and a top-level block that is finished never changes again. The
   inline content of such blocks is then parsed every few hundred lines, while their records and text are
   still in the cache, rather than after the whole text, when a long document has pushed them out of it;
   the tree is the same. */
#define INLINE_BATCH_LINES 256

static bool inlines_early(const cmark_parser *parser) {
  return (parser->options & CMARK_OPT_NO_REFERENCE_DEFINITIONS) && !(parser->options & CMARK_OPT_FOOTNOTES);
}

/* The first top-level block whose inline content is not parsed yet. */
static cmark_node *first_unparsed_block(const cmark_parser *parser) {
  return parser->inlines_parsed_to ? parser->inlines_parsed_to->next : parser->root->first_child;
}

static void parse_finished_blocks(cmark_parser *parser) {
  parser->next_inline_batch = parser->line_number + INLINE_BATCH_LINES;
  if (!inlines_early(parser))
    return;
  cmark_node *top = first_unparsed_block(parser);
  /* An open block can still take lines, so parsing its inlines now would miss text. */
  if (!top || (top->flags & CMARK_NODE__OPEN))
    return;
  /* The characters are marked once, with the first batch, and stay marked for the later ones. */
  if (!parser->inline_chars_added) {
    cmark_manage_extensions_special_characters(parser, true);
    parser->inline_chars_added = true;
  }
  for (; top && !(top->flags & CMARK_NODE__OPEN); top = top->next) {
    walk_inline_blocks(parser, top, false);
    /* Moved with each block, so that the next batch, or process_inlines at the end, goes on with
       the block after it and none is parsed twice. */
    parser->inlines_parsed_to = top;
  }
}

/* An extension attached in the middle of a document takes part in the inline content of every block: what
   was parsed early is dropped, to be parsed again with it. */
static void drop_early_inlines(cmark_parser *parser) {
  cmark_node *last = parser->inlines_parsed_to;
  if (!last)
    return;
  /* Only the blocks up to the last one parsed early have inline content to take away. */
  for (cmark_node *top = parser->root->first_child; top; top = top->next) {
    walk_inline_blocks(parser, top, true);
    if (top == last)
      break;
  }
  parser->inlines_parsed_to = NULL;
  if (parser->inline_chars_added) {
    cmark_manage_extensions_special_characters(parser, false);
    parser->inline_chars_added = false;
  }
}

static void process_inlines(cmark_parser *parser) {
  /* Marks for the rest of the document and unmarks below. Blocks that earlier batches parsed are
     skipped, as the loop starts at the first unparsed one. */
  cmark_manage_extensions_special_characters(parser, true);
  /* The document itself never holds inlines: its blocks are walked one by one. */
  for (cmark_node *top = first_unparsed_block(parser); top; top = top->next)
    walk_inline_blocks(parser, top, false);
  cmark_manage_extensions_special_characters(parser, false);
}

static int sort_footnote_by_ix(const void *_a, const void *_b) {
  cmark_footnote *a = *(cmark_footnote *const *)_a;
  cmark_footnote *b = *(cmark_footnote *const *)_b;
  /* Two comparisons instead of a subtraction, which could wrap around for unsigned numbers. */
  return (a->ix > b->ix) - (a->ix < b->ix);
}

/* Numbers the footnotes in the order of their first use. One walk collects the definitions; a
   second gives each reference its number, so references to b, a and b become 1, 2 and 1. The used
   definitions then move to the end of the document in that order, and the unused ones leave the
   tree. Two walks are needed because a reference may come before its definition. */
static void process_footnotes(cmark_parser *parser) {
  cmark_map *map = footnote_map_new(parser->mem);
  cmark_iter *iter = cmark_iter_start(parser->root);
  cmark_event_type ev_type;
  while ((ev_type = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *cur = cmark_iter_current(iter);
    if (ev_type == CMARK_EVENT_EXIT && cur->type == CMARK_NODE_FOOTNOTE_DEFINITION)
      cmark_footnote_create(map, cur);
  }
  cmark_iter_finish(iter);

  iter = cmark_iter_start(parser->root);
  unsigned int ix = 0;
  bool looked_up = false;
  while ((ev_type = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *cur = cmark_iter_current(iter);
    if (ev_type != CMARK_EVENT_EXIT || cur->type != CMARK_NODE_FOOTNOTE_REFERENCE)
      continue;
    looked_up = true;
    cmark_footnote *footnote = (cmark_footnote *)map_lookup(map, &cur->as.literal);
    if (footnote) {
      /* An ix of 0 means not used yet, so only the first reference hands out a number. */
      if (!footnote->ix)
        footnote->ix = ++ix;
      cur->parent_footnote_def = footnote->node;
      /* Counts the references to this definition; each one keeps its own position in that count,
         so the second use of a footnote gets 2 here. */
      footnote->node->footnote += 1;
      cur->footnote = footnote->node->footnote;
      char n[32];
      snprintf(n, sizeof n, "%u", footnote->ix);
      /* The label was needed for the lookup and is now replaced by the number as text. */
      cmark_chunk_free(parser->mem, &cur->as.literal);
      cmark_strbuf buf = CMARK_BUF_INIT(parser->mem);
      cmark_strbuf_append_cstr(&buf, n);
      cur->as.literal = cmark_chunk_buf_detach(&buf);
      cmark_node_note_owner(cur);
    } else {
      /* A label without a definition is no footnote: the reference turns back into the text it was
         written as, "[^label]". */
      cmark_node *text = cmark_node_make(parser->arena, parser->mem, CMARK_NODE_TEXT, 0);
      cmark_strbuf buf = CMARK_BUF_INIT(parser->mem);
      cmark_strbuf_append_cstr(&buf, "[^");
      cmark_strbuf_append(&buf, cur->as.literal.data, cur->as.literal.len);
      cmark_strbuf_append_byte(&buf, ']');
      text->as.literal = cmark_chunk_buf_detach(&buf);
      cmark_node_note_owner(text);
      cmark_node_put_after(cur, text);
      /* The walk goes on from the replacement, which is a leaf. */
      iter->next.ev_type = CMARK_EVENT_ENTER;
      iter->next.node = text;
      cmark_node_destroy(cur);
    }
  }
  cmark_iter_finish(iter);

  if (looked_up && map->sorted) {
    /* Sorts a copy by number and leaves the map's own array in its order. */
    cmark_map_entry **sorted = (cmark_map_entry **)parser->mem->calloc(map->size ? map->size : 1, sizeof(cmark_map_entry *));
    memcpy(sorted, map->sorted, map->size * sizeof(cmark_map_entry *));
    qsort(sorted, map->size, sizeof(cmark_map_entry *), sort_footnote_by_ix);
    for (unsigned int i = 0; i < map->size; i++) {
      cmark_footnote *footnote = (cmark_footnote *)sorted[i];
      /* Definitions without a reference still have ix 0, come first in the sorted array and are
         only taken out of the tree. */
      if (!footnote->ix) {
        cmark_node_unlink(footnote->node);
        continue;
      }
      cmark_node_unlink(footnote->node);
      cmark_node_add_last_child(parser->root, footnote->node);
      /* The definition now belongs to the document; with the pointer cleared, the cleanup of the
         map below no longer reaches it. */
      footnote->node = NULL;
    }
    parser->mem->free(sorted);
  }
  footnote_map_unlink_all(map);
  map_free(map);
}

/* Ends the document and returns its tree, which then belongs to the caller. The steps build on
   each other: the waiting last line is processed, all blocks are closed, the inlines are parsed,
   the footnotes are resolved, and the extensions see the finished tree. The parser is then empty
   again and can take the next document with the same options and extensions. */
cmark_node *cmark_parser_complete(cmark_parser *parser) {
  if (!parser->root)
    return NULL;
  if (parser->linebuf.size) {
    gather_openers(parser);
    /* The last line gets the line feed it lacks, except in whitespace mode, where the text is kept
       as it was pushed. */
    S_process_line(parser, parser->linebuf.ptr, parser->linebuf.size, !WHITESPACE_MODE(parser));
    cmark_strbuf_empty(&parser->linebuf);
  }
  /* Closes from the innermost block outwards, as finalize returns the parent each time. The
     document has no parent and is closed by the separate call after the loop. */
  while (parser->current != parser->root)
    parser->current = finalize(parser, parser->current);
  finalize(parser, parser->root);

  /* The limit follows the size of the text but is at least 100000: a text of 3000 bytes gets
     100000 and one of 300000 bytes gets 300000. It is set here because the full size is known only
     now and the inline phase comes next. */
  parser->refmap->max_ref_size = parser->total_size > 100000 ? (uint32_t)parser->total_size : 100000;
  process_inlines(parser);
  /* The inline phase merged the text of every block; only footnotes add text after it. */
  if (parser->options & CMARK_OPT_FOOTNOTES) {
    process_footnotes(parser);
    /* A reference turned back into text can stand next to other text nodes, which are joined here. */
    merge_adjacent_text(parser->root);
  }

  cmark_strbuf_release(&parser->curline);
  cmark_strbuf_release(&parser->linebuf);

  cmark_node *res = parser->root;
  for (cmark_llist *extensions = parser->syntax_extensions; extensions; extensions = extensions->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)extensions->data;
    if (ext->postprocess_func) {
      /* A hook may return another root, which the next hook then receives; a null result keeps the
         current one. */
      cmark_node *processed = ext->postprocess_func(ext, parser, res);
      if (processed)
        res = processed;
    }
  }
  /* Cleared before the reset, which would otherwise destroy the tree that is being returned. */
  parser->root = NULL;
  cmark_parser_reset(parser);
  return res;
}

cmark_node *cmark_parser_document(cmark_parser *parser) { return parser->root; }
int cmark_parser_line_number(cmark_parser *parser) { return parser->line_number; }

int cmark_parser_offset(cmark_parser *parser) { return parser->offset; }
/* This and the blank flag come from the last measurement of the line. cmark_parser_skip moves the
   offset without measuring again, so after a skip they still describe the earlier position. */
int cmark_parser_first_nonspace(cmark_parser *parser) { return parser->first_nonspace; }
int cmark_parser_line_is_blank(cmark_parser *parser) { return parser->blank; }

cmark_node *cmark_parser_add_block(cmark_parser *parser, cmark_node *parent, cmark_node_type kind, int start_column) {
  return add_child(parser, parent, kind, start_column);
}

/* Moves the parser's offset by `count` bytes or, with `columns`, by columns, in which case a tab
   may be used up in part. For a line other than the one in progress the length comes from strlen,
   so it must end in a NUL byte. */
void cmark_parser_skip(cmark_parser *parser, const unsigned char *line, int count, bool columns) {
  /* The line being processed may stand in the pushed text with no NUL byte after it. */
  bufsize_t len = line == parser->line.data ? parser->line.len : (bufsize_t)strlen((const char *)line);
  cmark_chunk input = {(unsigned char *)line, len, 0};
  S_advance_offset(parser, &input, count, columns);
}
