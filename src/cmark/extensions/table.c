/* Pipe tables with column and row spans. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/inlines.h"
#include "src/cmark/parser.h"
#include "src/cmark/utf8.h"

cmark_node_type CMARK_NODE_TABLE, CMARK_NODE_TABLE_ROW, CMARK_NODE_TABLE_CELL;

static uint16_t CMARK_NODE__TABLE_TRIED;

#define MAX_AUTOCOMPLETED_CELLS 0x80000
#define MAX_ROW_CELLS 65535

typedef struct {
  int32_t colspan;
  int32_t rowspan;
  int32_t column;
} node_cell_span;

/* A cell of a split row: where its bytes lie in the row text and its spans. Its text is the bytes from
   text_start, trimmed, with each "\|" read as "|"; it is written out only into the cell node. */
typedef struct {
  bufsize_t text_start, text_len;
  int start_offset, end_offset, internal_offset;
  node_cell_span span;
  /* The text holds a "\|". */
  bool escaped;
} row_cell;

#define LOCAL_CELLS 16

typedef struct {
  uint16_t n_columns;
  int paragraph_offset;
  row_cell *cells;
  int capacity;
  row_cell local[LOCAL_CELLS];
} table_row;

typedef struct {
  uint16_t n_columns;
  uint8_t *alignments;
  int32_t n_rows;
  int32_t n_nonempty_cells;
  /* Per column, the cell a ditto mark in the next row joins (null when there is none). */
  cmark_node **ditto_origin;
  /* Made by the parser: the record and both arrays are in the document's arena. */
  bool in_arena;
  /* The last body line split by the continuation test, kept for the row attempt on the same line. */
  int32_t split_line;
  const unsigned char *split_text;
  int split_len;
  /* Last: its cells are written before they are read, so they are not cleared. */
  table_row split;
} node_table;

typedef struct {
  bool is_header;
} node_table_row;

/* Classes of the bytes a row is split by. A stop byte is one at which the cell scanner must look closer: the
   pipe, line ends, the backslash and every byte of a multi-byte character. Blanks are skipped after a pipe,
   trimmed bytes cut from a cell's text. */
enum { CELL_STOP = 1, CELL_BLANK = 2, CELL_TRIMMED = 4 };

static const unsigned char cell_class[256] = {
    ['|'] = CELL_STOP, ['\\'] = CELL_STOP, ['\r'] = CELL_STOP | CELL_TRIMMED, ['\n'] = CELL_STOP | CELL_TRIMMED,
    [' '] = CELL_BLANK | CELL_TRIMMED, ['\t'] = CELL_BLANK | CELL_TRIMMED, ['\v'] = CELL_BLANK, ['\f'] = CELL_BLANK,
    [0x80] = 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

static inline bool spacechar(unsigned char c) { return (cell_class[c] & CELL_BLANK) != 0; }

/* Scanners over data[offset..len); 0 when offset is not below len. */

static bufsize_t scan_marker(const unsigned char *p, bufsize_t len, bufsize_t i) {
  bufsize_t start = i;
  while (i < len && spacechar(p[i]))
    i++;
  if (i < len && p[i] == ':')
    i++;
  bufsize_t dashes = i;
  while (i < len && p[i] == '-')
    i++;
  if (i == dashes)
    return -1;
  if (i < len && p[i] == ':')
    i++;
  while (i < len && spacechar(p[i]))
    i++;
  return i - start;
}

static bufsize_t scan_newline(const unsigned char *p, bufsize_t len, bufsize_t i) {
  if (i < len && p[i] == '\n')
    return 1;
  if (i + 1 < len && p[i] == '\r' && p[i + 1] == '\n')
    return 2;
  return 0;
}

static bufsize_t scan_table_start(const unsigned char *p, bufsize_t len, bufsize_t offset) {
  if (offset >= len)
    return 0;
  bufsize_t i = offset;
  if (p[i] == '|')
    i++;
  bufsize_t m = scan_marker(p, len, i);
  if (m < 0)
    return 0;
  i += m;
  while (i < len && p[i] == '|') {
    bufsize_t next = scan_marker(p, len, i + 1);
    if (next < 0)
      break;
    i += 1 + next;
  }
  if (i < len && p[i] == '|')
    i++;
  while (i < len && spacechar(p[i]))
    i++;
  bufsize_t nl = scan_newline(p, len, i);
  return nl ? i + nl - offset : 0;
}

#if defined(__SSE2__)
static inline uint32_t stop_mask16(const unsigned char *p) {
  const __m128i v = _mm_loadu_si128((const __m128i *)p);
  const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('|')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  /* The sign bits are the bytes of multi-byte characters. */
  return (uint32_t)(_mm_movemask_epi8(hit) | _mm_movemask_epi8(v));
}
#endif

/* The stop bytes of the row's 64 bytes from base: bit i is set when byte base + i is one. */
static uint64_t stop_bits(const unsigned char *p, bufsize_t len, bufsize_t base) {
  bufsize_t n = len - base < 64 ? len - base : 64;
  uint64_t bits = 0;
  bufsize_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16)
    bits |= (uint64_t)stop_mask16(p + base + i) << i;
  if (i < n && len >= 16) {
    /* The last bytes of the row, read as the 16 that end it. */
    bits |= (uint64_t)(stop_mask16(p + len - 16) >> (16 - (n - i))) << i;
    i = n;
  }
#endif
  for (; i < n; i++)
    bits |= (uint64_t)(cell_class[p[base + i]] & CELL_STOP) << i;
  return bits;
}

static inline int lowest_bit(uint64_t x) {
#if defined(__GNUC__)
  return __builtin_ctzll(x);
#else
  int i = 0;
  while (!(x & 1)) {
    x >>= 1;
    i++;
  }
  return i;
#endif
}

static bufsize_t scan_table_cell_end(const unsigned char *p, bufsize_t len, bufsize_t offset) {
  if (offset >= len || p[offset] != '|')
    return 0;
  bufsize_t i = offset + 1;
  while (i < len && spacechar(p[i]))
    i++;
  return i - offset;
}

static bufsize_t scan_table_row_end(const unsigned char *p, bufsize_t len, bufsize_t offset) {
  if (offset >= len)
    return 0;
  bufsize_t i = offset;
  while (i < len && spacechar(p[i]))
    i++;
  bufsize_t nl = scan_newline(p, len, i);
  return nl ? i + nl - offset : 0;
}

/* Appends the bytes with every "\|" turned into "|". */
static void append_unescaped(cmark_strbuf *buf, const unsigned char *string, bufsize_t len) {
  if (len <= 0)
    return;
  cmark_strbuf_grow(buf, buf->size + len);
  unsigned char *out = buf->ptr + buf->size;
  bufsize_t w = 0;
  for (bufsize_t r = 0; r < len; ++r) {
    if (string[r] == '\\' && r + 1 < len && string[r + 1] == '|')
      r++;
    out[w++] = string[r];
  }
  buf->size += w;
  buf->ptr[buf->size] = 0;
}

static inline bool is_trimmed_space(unsigned char c) { return (cell_class[c] & CELL_TRIMMED) != 0; }

static void row_init(table_row *row) {
  row->n_columns = 0;
  row->paragraph_offset = 0;
  row->cells = row->local;
  row->capacity = LOCAL_CELLS;
}

static void row_release(cmark_mem *mem, table_row *row) {
  if (row->cells != row->local)
    mem->free(row->cells);
  row->cells = row->local;
  row->capacity = LOCAL_CELLS;
  row->n_columns = 0;
}

/* Makes room for one cell more than the row has. */
static void row_grow(cmark_mem *mem, table_row *row) {
  int new_capacity = 2 * row->capacity + 1;
  row_cell *cells = (row_cell *)mem->realloc(row->cells == row->local ? NULL : row->cells,
                                             (size_t)new_capacity * sizeof(row_cell));
  if (row->cells == row->local)
    memcpy(cells, row->local, sizeof(row->local));
  row->cells = cells;
  row->capacity = new_capacity;
}

/* Splits the text into the row; false (and an empty row) when it is no row. A cell begins right after the
   pipe before it (or at the row's start), so that place is kept rather than searched for. An empty cell
   widens the nearest cell before it that is no such cell itself, found through the index of the last one:
   a row of many empty cells stays linear. */
static bool row_from_string(cmark_mem *mem, table_row *row, const unsigned char *string, int len, int options) {
  /* The ditto mark, or -1 without spans. */
  const int mark = !(options & CMARK_OPT_TABLE_SPANS) ? -1 : (options & CMARK_OPT_TABLE_DITTO_QUOTE) ? '"' : '^';
  row_cell *cells = row->cells;
  /* Cells that fit before the buffer must grow or the row has too many. */
  int room = row->capacity < MAX_ROW_CELLS - 1 ? row->capacity : MAX_ROW_CELLS - 1;
  int n = 0, last_wide = -1, paragraph_offset = 0;
  bufsize_t cell_begin = 0;
  /* The stop bytes from base on, 64 at a time; the cells are scanned forwards only. */
  bufsize_t base = 0;
  uint64_t bits = len > 0 ? stop_bits(string, len, 0) : 0;
  bufsize_t offset = scan_table_cell_end(string, len, 0);
  if (offset)
    cell_begin = 1;
  bool ok = false;
  while (offset < len) {
    /* The cell's bytes run up to an unescaped pipe, a line end or a byte that is no valid character. */
    bool escaped = false;
    bufsize_t end = offset;
    for (;;) {
      if (end - base >= 64) {
        base = end;
        bits = stop_bits(string, len, base);
      }
      uint64_t rest = bits >> (end - base);
      if (!rest) {
        end = base + 64;
        if (end >= len) {
          end = len;
          break;
        }
        continue;
      }
      end += lowest_bit(rest);
      unsigned char c = string[end];
      if (c == '\\') {
        if (end + 1 < len && string[end + 1] == '|') {
          escaped = true;
          end += 2;
        } else {
          end += 1;
        }
      } else if (c < 0x80) {
        break; /* a pipe or a line end */
      } else {
        int32_t cp;
        int k = utf8_decode_one(string + end, len - end, &cp);
        if (k < 0)
          break;
        end += k;
      }
      if (end >= len)
        break;
    }
    const bool pipe = end < len && string[end] == '|';
    if (end > offset || pipe) {
      if (n >= room) {
        if (n + 1 >= MAX_ROW_CELLS)
          goto out;
        row_grow(mem, row);
        cells = row->cells;
        room = row->capacity < MAX_ROW_CELLS - 1 ? row->capacity : MAX_ROW_CELLS - 1;
      }
      row_cell *cell = &cells[n];
      bufsize_t start = offset, stop = end;
      while (start < stop && is_trimmed_space(string[start]))
        start++;
      while (stop > start && is_trimmed_space(string[stop - 1]))
        stop--;
      int end_offset = end > offset ? end - 1 : offset;
      cell->text_start = start;
      cell->escaped = escaped;
      cell->text_len = stop - start;
      cell->start_offset = cell_begin;
      cell->end_offset = end_offset;
      cell->internal_offset = offset - cell_begin;
      cell->span.colspan = 1;
      cell->span.rowspan = 1;
      cell->span.column = 0;
      if (mark >= 0) {
        if (stop == start && cell_begin == end_offset) {
          cell->span.colspan = 0;
          if (last_wide >= 0)
            cells[last_wide].span.colspan += 1;
        } else {
          last_wide = n;
        }
        if (stop - start == 1 && string[start] == mark)
          cell->span.rowspan = 0;
      }
      n++;
    }
    if (pipe) {
      cell_begin = end + 1;
      offset = end + 1;
      while (offset < len && spacechar(string[offset]))
        offset++;
      continue;
    }
    offset = end;
    bufsize_t row_end = scan_table_row_end(string, len, offset);
    offset += row_end;
    if (!row_end || offset >= len)
      break;
    paragraph_offset = offset;
    n = 0;
    last_wide = -1;
    bufsize_t lead = scan_table_cell_end(string, len, offset);
    cell_begin = lead ? offset + 1 : offset;
    offset += lead;
  }
  ok = offset == len && n > 0;
out:
  row->paragraph_offset = paragraph_offset;
  row->n_columns = ok ? (uint16_t)n : 0;
  return ok;
}

static node_table *table_of(cmark_node *node) { return (node_table *)node->as.opaque; }

/* Cells and rows keep their records right after the node when the parser made them. */
static cmark_node *add_cell(cmark_parser *parser, cmark_node *row, int start_column) {
  cmark_node *node = add_child_sized(parser, row, CMARK_NODE_TABLE_CELL, start_column, sizeof(node_cell_span));
  return node;
}

/* Rows and cells keep their records after the node, in the arena: only one that had to allocate its record
   is listed for the release of the document (see arena.h). */
static void mark_row_or_cell(cmark_syntax_extension *self, cmark_node *node) {
  node->extension = self;
  if (node->as.opaque && node->as.opaque != cmark_node_trailer(node))
    cmark_node_note_owner(node);
}

static void *record_of(cmark_node *node, cmark_mem *mem, size_t size) {
  void *record = cmark_node_trailer(node);
  return record ? record : mem->calloc(1, size);
}

/* The text of a row's first `count` cells copied at once into the document's arena, for the cells to borrow
   in place (see buffer.h): a cell's text ends before the pipe that closes it, so each one has a byte after it
   for its NUL that belongs to no cell. The copy starts at the row's byte `*base`. */
static unsigned char *copy_row_text(cmark_parser *parser, const unsigned char *string, const table_row *row, int count,
                                    bufsize_t *base) {
  bufsize_t first = -1, last = 0;
  for (int i = 0; i < count; i++) {
    const row_cell *cell = &row->cells[i];
    if (cell->text_len <= 0)
      continue;
    if (first < 0)
      first = cell->text_start;
    last = cell->text_start + cell->text_len;
  }
  *base = first;
  if (first < 0)
    return NULL;
  unsigned char *copy = (unsigned char *)cmark_arena_take(parser->arena, (size_t)(last - first) + 1);
  memcpy(copy, string + first, (size_t)(last - first));
  return copy;
}

/* The cell borrows its text from the row's copy, with each "\|" read as "|". */
static void set_cell_text(cmark_node *node, unsigned char *text, const row_cell *cell) {
  bufsize_t len = cell->text_len;
  bufsize_t w = len;
  if (cell->escaped) {
    w = 0;
    for (bufsize_t r = 0; r < len; ++r) {
      if (text[r] == '\\' && r + 1 < len && text[r + 1] == '|')
        r++;
      text[w++] = text[r];
    }
  }
  text[w] = 0;
  if (node->content.asize)
    cmark_strbuf_release(&node->content);
  node->content.ptr = text;
  node->content.size = w;
}

static void set_cell_content(cmark_parser *parser, cmark_node *node, unsigned char *copy, bufsize_t base,
                             row_cell *cell, int column, bool with_text) {
  /* A row whose cells are all empty has no copy. */
  if (with_text && cell->text_len > 0)
    set_cell_text(node, copy + (cell->text_start - base), cell);
  node_cell_span *span = (node_cell_span *)record_of(node, parser->mem, sizeof(node_cell_span));
  *span = cell->span;
  span->column = column;
  node->as.opaque = span;
}

static cmark_node *add_row(cmark_syntax_extension *self, cmark_parser *parser, cmark_node *table, bool is_header) {
  cmark_node *row = add_child_sized(parser, table, CMARK_NODE_TABLE_ROW, table->start_column, sizeof(node_table_row));
  node_table_row *record = (node_table_row *)record_of(row, parser->mem, sizeof(node_table_row));
  record->is_header = is_header;
  row->as.opaque = record;
  mark_row_or_cell(self, row);
  return row;
}

/* Out of line, like the row opener, for the same reason. */
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static cmark_node *try_opening_table_header(cmark_syntax_extension *self, cmark_parser *parser,
                                            cmark_node *parent_container, unsigned char *input, int len) {
  cmark_mem *mem = parser->mem;
  if (parent_container->flags & CMARK_NODE__TABLE_TRIED)
    return parent_container;
  int fns = cmark_parser_first_nonspace(parser);
  if (!scan_table_start(input, len, fns))
    return parent_container;
  table_row delimiter_row, header_row;
  row_init(&delimiter_row);
  row_init(&header_row);
  cmark_node *result = parent_container;
  const unsigned char *delimiters = input + fns;
  if (!row_from_string(mem, &delimiter_row, delimiters, len - fns, parser->options))
    goto done;
  if ((parser->options & CMARK_OPT_TABLE_ONE_COLUMN_PIPE) && delimiter_row.n_columns == 1) {
    int i = 0;
    while (i < len && (input[i] == ' ' || input[i] == '\t' || input[i] == '>'))
      i++;
    if (i >= len || input[i] != '|')
      goto done;
  }
  const unsigned char *header_text = parent_container->content.ptr;
  if (!row_from_string(mem, &header_row, header_text, parent_container->content.size, parser->options) ||
      header_row.n_columns != delimiter_row.n_columns) {
    parent_container->flags |= CMARK_NODE__TABLE_TRIED;
    goto done;
  }
  if (!cmark_node_change_kind(parent_container, CMARK_NODE_TABLE))
    goto done;
  if (header_row.paragraph_offset) {
    cmark_node *paragraph = cmark_node_make(parser->arena, mem, CMARK_NODE_PARAGRAPH, 0);
    append_unescaped(&paragraph->content, header_text, header_row.paragraph_offset);
    cmark_node_note_owner(paragraph);
    cmark_strbuf_trim_both(&paragraph->content);
    if (!cmark_node_put_before(parent_container, paragraph))
      cmark_node_destroy(paragraph);
  }

  cmark_node_set_extension(parent_container, self);
  /* The record and its per-column arrays live in the document's arena, like the node. */
  size_t columns = header_row.n_columns ? header_row.n_columns : 1;
  size_t record_size = sizeof(node_table) + columns * sizeof(cmark_node *) + columns;
  unsigned char *record = (unsigned char *)cmark_arena_take(parser->arena, record_size);
  memset(record, 0, offsetof(node_table, split));
  memset(record + sizeof(node_table), 0, record_size - sizeof(node_table));
  node_table *table = (node_table *)record;
  table->in_arena = true;
  table->ditto_origin = (cmark_node **)(record + sizeof(node_table));
  table->alignments = (uint8_t *)(table->ditto_origin + columns);
  row_init(&table->split);
  table->n_columns = header_row.n_columns;
  for (int i = 0; i < delimiter_row.n_columns; i++) {
    const row_cell *c = &delimiter_row.cells[i];
    bool left = c->text_len > 0 && delimiters[c->text_start] == ':';
    bool right = c->text_len > 0 && delimiters[c->text_start + c->text_len - 1] == ':';
    table->alignments[i] = left && right ? 'c' : (left ? 'l' : (right ? 'r' : 0));
  }
  parent_container->as.opaque = table;

  cmark_node *header = add_row(self, parser, parent_container, true);
  header->start_line = header->end_line = parent_container->start_line;
  header->end_column = parent_container->start_column + parent_container->content.size - 2;

  bufsize_t base;
  unsigned char *copy = copy_row_text(parser, header_text, &header_row, header_row.n_columns, &base);
  for (int i = 0; i < header_row.n_columns; i++) {
    row_cell *cell = &header_row.cells[i];
    cmark_node *node = add_cell(parser, header, parent_container->start_column + cell->start_offset);
    node->start_line = node->end_line = parent_container->start_line;
    node->end_column = parent_container->start_column + cell->end_offset;
    node->internal_offset = cell->internal_offset;
    bool ditto = cell->span.rowspan == 0;
    set_cell_content(parser, node, copy, base, cell, i, true);
    mark_row_or_cell(self, node);
    table->ditto_origin[i] = ditto ? NULL : node;
  }
  table->n_rows += 1;
  table->n_nonempty_cells += header_row.n_columns;

  cmark_parser_skip(parser, input, len - 1 - cmark_parser_offset(parser), false);
done:
  row_release(mem, &delimiter_row);
  row_release(mem, &header_row);
  return result;
}

/* The row of the line from its first non-blank byte, split once per line for the continuation test and
   the row attempt. */
static table_row *split_line(cmark_parser *parser, node_table *table, const unsigned char *input, int len) {
  int fns = parser->first_nonspace;
  const unsigned char *text = input + fns;
  if (table->split_line != parser->line_number || table->split_text != text || table->split_len != len - fns) {
    if (table->split.cells == NULL)
      row_init(&table->split);
    row_from_string(parser->mem, &table->split, text, len - fns, parser->options);
    table->split_line = parser->line_number;
    table->split_text = text;
    table->split_len = len - fns;
  }
  return &table->split;
}

/* Kept out of line: inlined, its register saves would run on every line the hook sees, nearly all of them
   neither under a paragraph nor in a table. */
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static cmark_node *try_opening_table_row(cmark_syntax_extension *self, cmark_parser *parser,
                                         cmark_node *parent_container, unsigned char *input, int len) {
  if (parser->blank)
    return NULL;
  node_table *table = table_of(parent_container);
  if ((int64_t)table->n_columns * table->n_rows - table->n_nonempty_cells > MAX_AUTOCOMPLETED_CELLS)
    return NULL;

  cmark_node *row_node = add_row(self, parser, parent_container, false);
  row_node->end_column = parent_container->end_column;

  table_row *row = split_line(parser, table, input, len);
  if (row->n_columns == 0) {
    cmark_node_destroy(row_node);
    return NULL;
  }
  const unsigned char *text = table->split_text;

  int limit = row->n_columns < table->n_columns ? row->n_columns : table->n_columns;
  bool spans = (parser->options & CMARK_OPT_TABLE_SPANS) != 0;
  bufsize_t base;
  unsigned char *copy = copy_row_text(parser, text, row, limit, &base);
  int added = 0;
  for (int i = 0; i < limit; i++) {
    row_cell *cell = &row->cells[i];
    /* A ditto cell joins the nearest cell above it that is no ditto cell itself; the origin of each
       column is kept, so a long run of dittos costs no walk up the rows. */
    bool ditto = spans && cell->span.rowspan == 0;
    if (ditto) {
      cmark_node *origin = table->ditto_origin[i];
      if (origin && origin->as.opaque)
        ((node_cell_span *)origin->as.opaque)->rowspan += 1;
    }
    cmark_node *node = add_cell(parser, row_node, parent_container->start_column + cell->start_offset);
    node->end_column = parent_container->start_column + cell->end_offset;
    node->internal_offset = cell->internal_offset;
    set_cell_content(parser, node, copy, base, cell, i, !ditto);
    mark_row_or_cell(self, node);
    if (!ditto)
      table->ditto_origin[i] = node;
    added++;
  }
  table->n_rows += 1;
  table->n_nonempty_cells += added;
  for (int i = added; i < table->n_columns; i++) {
    cmark_node *node = cmark_parser_add_block(parser, row_node, CMARK_NODE_TABLE_CELL, 0);
    mark_row_or_cell(self, node);
    table->ditto_origin[i] = NULL;
  }
  table->split_line = 0;
  cmark_parser_skip(parser, input, len - 1 - parser->offset, false);
  return row_node;
}

static cmark_node *try_opening_table_block(cmark_syntax_extension *self, int indented, cmark_parser *parser,
                                           cmark_node *parent_container, unsigned char *input, int len) {
  if (indented)
    return NULL;
  cmark_node_type parent_type = parent_container->type;
  if (parent_type == CMARK_NODE_PARAGRAPH) {
    /* Nearly every line under a paragraph is no delimiter row, which starts with a pipe or a marker (the
       blanks the first non-blank byte passes over do not include these two). */
    if (parent_container->flags & CMARK_NODE__TABLE_TRIED)
      return parent_container;
    int fns = parser->first_nonspace;
    if (fns >= len)
      return parent_container;
    unsigned char c = input[fns];
    if (c != '|' && c != ':' && c != '-' && c != '\v' && c != '\f')
      return parent_container;
    return try_opening_table_header(self, parser, parent_container, input, len);
  }
  if (parent_type == CMARK_NODE_TABLE)
    return try_opening_table_row(self, parser, parent_container, input, len);
  return NULL;
}

static int matches(cmark_syntax_extension *self, cmark_parser *parser, unsigned char *input, int len,
                   cmark_node *parent_container) {
  (void)self;
  if (parent_container->type != CMARK_NODE_TABLE)
    return 0;
  return split_line(parser, table_of(parent_container), input, len)->n_columns >= 1;
}

static const char *get_type_string(cmark_syntax_extension *extension, cmark_node *node) {
  (void)extension;
  if (node->type == CMARK_NODE_TABLE)
    return "table";
  if (node->type == CMARK_NODE_TABLE_ROW)
    return (node->as.opaque && ((node_table_row *)node->as.opaque)->is_header) ? "table_header" : "table_row";
  if (node->type == CMARK_NODE_TABLE_CELL)
    return "table_cell";
  return "<unknown>";
}

static int can_contain(cmark_syntax_extension *extension, cmark_node *node, cmark_node_type child_type) {
  (void)extension;
  if (node->type == CMARK_NODE_TABLE)
    return child_type == CMARK_NODE_TABLE_ROW;
  if (node->type == CMARK_NODE_TABLE_ROW)
    return child_type == CMARK_NODE_TABLE_CELL;
  if (node->type == CMARK_NODE_TABLE_CELL)
    return child_type == CMARK_NODE_TEXT || child_type == CMARK_NODE_CODE || child_type == CMARK_NODE_HTML_INLINE ||
           child_type == CMARK_NODE_EMPH || child_type == CMARK_NODE_STRONG || child_type == CMARK_NODE_LINK ||
           child_type == CMARK_NODE_IMAGE || child_type == CMARK_NODE_FOOTNOTE_REFERENCE ||
           child_type == CMARK_NODE_ATTRIBUTE || (CMARK_NODE_STRIKETHROUGH && child_type == CMARK_NODE_STRIKETHROUGH);
  return 0;
}

static int contains_inlines(cmark_syntax_extension *extension, cmark_node *node) {
  (void)extension;
  return node->type == CMARK_NODE_TABLE_CELL;
}

static int escape(cmark_syntax_extension *ext, cmark_node *node, int c) {
  (void)ext;
  return c == '|' && node->type != CMARK_NODE_TABLE && node->type != CMARK_NODE_TABLE_ROW &&
         node->type != CMARK_NODE_TABLE_CELL;
}

static void opaque_alloc(cmark_syntax_extension *self, cmark_mem *mem, cmark_node *node) {
  (void)self;
  if (node->type == CMARK_NODE_TABLE)
    node->as.opaque = mem->calloc(1, sizeof(node_table));
  else if (node->type == CMARK_NODE_TABLE_ROW)
    node->as.opaque = mem->calloc(1, sizeof(node_table_row));
  else if (node->type == CMARK_NODE_TABLE_CELL)
    node->as.opaque = mem->calloc(1, sizeof(node_cell_span));
}

static void opaque_free(cmark_syntax_extension *self, cmark_mem *mem, cmark_node *node) {
  (void)self;
  if (node->type == CMARK_NODE_TABLE) {
    node_table *t = table_of(node);
    if (t->split.cells)
      row_release(mem, &t->split);
    if (!t->in_arena) {
      mem->free(t->alignments);
      mem->free(t->ditto_origin);
      mem->free(t);
    }
  } else if (node->type == CMARK_NODE_TABLE_ROW || node->type == CMARK_NODE_TABLE_CELL) {
    if (node->as.opaque != cmark_node_trailer(node))
      mem->free(node->as.opaque);
  } else {
    return;
  }
  node->as.opaque = NULL;
}

cmark_syntax_extension *cmark_table_extension_create(void) {
  cmark_syntax_extension *self = cmark_syntax_extension_create("table");
  cmark_register_node_flag(&CMARK_NODE__TABLE_TRIED);
  cmark_syntax_extension_set_last_block_matches(self, matches);
  cmark_syntax_extension_set_try_opening_block(self, try_opening_table_block);
  cmark_syntax_extension_set_get_type_string_func(self, get_type_string);
  cmark_syntax_extension_set_can_contain_func(self, can_contain);
  cmark_syntax_extension_set_contains_inlines_func(self, contains_inlines);
  cmark_syntax_extension_set_commonmark_escape_func(self, escape);
  cmark_syntax_extension_set_opaque_alloc_func(self, opaque_alloc);
  cmark_syntax_extension_set_opaque_free_func(self, opaque_free);
  CMARK_NODE_TABLE = cmark_syntax_extension_add_node(0);
  CMARK_NODE_TABLE_ROW = cmark_syntax_extension_add_node(0);
  CMARK_NODE_TABLE_CELL = cmark_syntax_extension_add_node(0);
  return self;
}

uint16_t cmark_table_get_columns(cmark_node *node) {
  if (!node || node->type != CMARK_NODE_TABLE || !node->as.opaque)
    return 0;
  return table_of(node)->n_columns;
}

const uint8_t *cmark_table_get_alignments(cmark_node *node) {
  if (!node || node->type != CMARK_NODE_TABLE || !node->as.opaque)
    return NULL;
  return table_of(node)->alignments;
}

int64_t cmark_table_autocompleted_cells(cmark_node *node) {
  if (!node || node->type != CMARK_NODE_TABLE || !node->as.opaque)
    return 0;
  node_table *table = table_of(node);
  return (int64_t)table->n_columns * table->n_rows - table->n_nonempty_cells;
}

void cmark_table_add_autocompleted_cells(cmark_node *node, int64_t count) {
  if (!node || node->type != CMARK_NODE_TABLE || !node->as.opaque || count <= 0)
    return;
  /* Any count past the bound stops the rows alike. */
  if (count > MAX_AUTOCOMPLETED_CELLS)
    count = MAX_AUTOCOMPLETED_CELLS + 1;
  table_of(node)->n_nonempty_cells -= (int32_t)count;
}

int32_t cmark_table_cell_get_colspan(cmark_node *node) {
  if (!node || node->type != CMARK_NODE_TABLE_CELL || CMARK_NODE_TABLE_CELL == 0)
    return -1;
  node_cell_span *span = (node_cell_span *)node->as.opaque;
  return span ? span->colspan : 1;
}

int32_t cmark_table_cell_get_rowspan(cmark_node *node) {
  if (!node || node->type != CMARK_NODE_TABLE_CELL || CMARK_NODE_TABLE_CELL == 0)
    return -1;
  node_cell_span *span = (node_cell_span *)node->as.opaque;
  return span ? span->rowspan : 1;
}
