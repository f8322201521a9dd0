/* Pipe tables with column and row spans. */
#include <stdlib.h>
#include <string.h>

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/inlines.h"
#include "src/cmark/parser.h"
#include "src/cmark/utf8.h"

cmark_node_type CMARK_NODE_TABLE, CMARK_NODE_TABLE_ROW, CMARK_NODE_TABLE_CELL;

static uint16_t CMARK_NODE__TABLE_TRIED;

#define MAX_AUTOCOMPLETED_CELLS 0x80000
#define MAX_ROW_CELLS 65535

typedef struct {
  uint16_t n_columns;
  uint8_t *alignments;
  int32_t n_rows;
  int32_t n_nonempty_cells;
  /* Per column, the cell a ditto mark in the next row joins (null when there is none). */
  cmark_node **ditto_origin;
} node_table;

typedef struct {
  bool is_header;
} node_table_row;

typedef struct {
  int32_t colspan;
  int32_t rowspan;
  int32_t column;
} node_cell_span;

typedef struct {
  cmark_strbuf *buf;
  int start_offset, end_offset, internal_offset;
  node_cell_span *span;
} node_cell;

typedef struct {
  uint16_t n_columns;
  int paragraph_offset;
  node_cell *cells;
  int capacity;
} table_row;

static inline bool spacechar(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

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

static bufsize_t scan_table_cell(const unsigned char *p, bufsize_t len, bufsize_t offset) {
  if (offset >= len)
    return 0;
  bufsize_t i = offset;
  while (i < len) {
    if (p[i] == '\\' && i + 1 < len && p[i + 1] == '|') {
      i += 2;
      continue;
    }
    if (p[i] == '|' || p[i] == '\r' || p[i] == '\n')
      break;
    int32_t cp;
    int n = utf8_decode_one(p + i, len - i, &cp);
    if (n < 0)
      break;
    i += n;
  }
  return i - offset;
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

static cmark_strbuf *unescape_pipes(cmark_mem *mem, const unsigned char *string, bufsize_t len) {
  cmark_strbuf *res = (cmark_strbuf *)mem->calloc(1, sizeof(cmark_strbuf));
  cmark_strbuf_prepare(mem, res, len + 1);
  bufsize_t r, w;
  for (r = 0, w = 0; r < len; ++r) {
    if (string[r] == '\\' && r + 1 < len && string[r + 1] == '|')
      r++;
    res->ptr[w++] = string[r];
  }
  res->size = w;
  res->ptr[w] = 0;
  return res;
}

static void free_cell(cmark_mem *mem, node_cell *cell) {
  cmark_strbuf_release(cell->buf);
  mem->free(cell->buf);
  mem->free(cell->span);
  cell->buf = NULL;
  cell->span = NULL;
}

static void free_row_cells(cmark_mem *mem, table_row *row) {
  for (int i = 0; i < row->n_columns; i++)
    free_cell(mem, &row->cells[i]);
  row->n_columns = 0;
}

static void free_table_row(cmark_mem *mem, table_row *row) {
  if (!row)
    return;
  free_row_cells(mem, row);
  mem->free(row->cells);
  mem->free(row);
}

static bool is_ditto(cmark_strbuf *text, int options) {
  unsigned char mark = (options & CMARK_OPT_TABLE_DITTO_QUOTE) ? '"' : '^';
  return text->size == 1 && text->ptr[0] == mark;
}

/* Appends a cell; false when the row would reach the cell limit. */
static bool append_row_cell(cmark_mem *mem, table_row *row, node_cell *cell, int options) {
  if ((int)row->n_columns + 1 >= MAX_ROW_CELLS)
    return false;
  int n = row->n_columns;
  if (((n + 1) & n) == 0 || row->cells == NULL) {
    int new_capacity = 2 * n + 1;
    if (new_capacity > row->capacity) {
      row->cells = (node_cell *)mem->realloc(row->cells, (size_t)new_capacity * sizeof(node_cell));
      row->capacity = new_capacity;
    }
  }
  node_cell_span *span = (node_cell_span *)mem->calloc(1, sizeof(node_cell_span));
  span->colspan = 1;
  span->rowspan = 1;
  if (options & CMARK_OPT_TABLE_SPANS) {
    if (cell->buf->size == 0 && cell->start_offset == cell->end_offset) {
      span->colspan = 0;
      for (int i = n - 1; i >= 0; i--) {
        if (row->cells[i].span->colspan != 0) {
          row->cells[i].span->colspan += 1;
          break;
        }
      }
    }
    if (is_ditto(cell->buf, options))
      span->rowspan = 0;
  }
  cell->span = span;
  row->cells[n] = *cell;
  row->n_columns = (uint16_t)(n + 1);
  return true;
}

static table_row *row_from_string(cmark_mem *mem, const unsigned char *string, int len, int options) {
  table_row *row = (table_row *)mem->calloc(1, sizeof(table_row));
  bufsize_t cell_matched = 1, pipe_matched = 1, offset;
  bool error = false;

  offset = scan_table_cell_end(string, len, 0);
  while (offset < len) {
    cell_matched = scan_table_cell(string, len, offset);
    pipe_matched = scan_table_cell_end(string, len, offset + cell_matched);
    if (cell_matched || pipe_matched) {
      node_cell cell;
      memset(&cell, 0, sizeof cell);
      cell.buf = unescape_pipes(mem, string + offset, cell_matched);
      cmark_strbuf_trim_both(cell.buf);
      cell.start_offset = offset;
      cell.end_offset = offset + cell_matched - 1;
      if (cell_matched == 0)
        cell.end_offset = offset;
      cell.internal_offset = 0;
      while (cell.start_offset > row->paragraph_offset && string[cell.start_offset - 1] != '|') {
        cell.start_offset--;
        cell.internal_offset++;
      }
      if (!append_row_cell(mem, row, &cell, options)) {
        free_cell(mem, &cell);
        error = true;
        break;
      }
    }
    offset += cell_matched + pipe_matched;
    if (pipe_matched)
      continue;
    pipe_matched = scan_table_row_end(string, len, offset);
    offset += pipe_matched;
    if (!pipe_matched || offset >= len)
      break;
    row->paragraph_offset = offset;
    free_row_cells(mem, row);
    offset += scan_table_cell_end(string, len, offset);
  }
  if (offset != len || row->n_columns == 0 || error) {
    free_table_row(mem, row);
    return NULL;
  }
  return row;
}

static node_table *table_of(cmark_node *node) { return (node_table *)node->as.opaque; }

static void set_cell_content(cmark_node *node, node_cell *cell, int column) {
  cmark_strbuf_assign(&node->content, cell->buf->ptr, cell->buf->size);
  cell->span->column = column;
  node->as.opaque = cell->span;
  cell->span = NULL;
}

static cmark_node *try_opening_table_header(cmark_syntax_extension *self, cmark_parser *parser,
                                            cmark_node *parent_container, unsigned char *input, int len) {
  cmark_mem *mem = parser->mem;
  if (parent_container->flags & CMARK_NODE__TABLE_TRIED)
    return parent_container;
  int fns = cmark_parser_first_nonspace(parser);
  if (!scan_table_start(input, len, fns))
    return parent_container;
  table_row *delimiter_row = row_from_string(mem, input + fns, len - fns, parser->options);
  if (!delimiter_row)
    return parent_container;
  if ((parser->options & CMARK_OPT_TABLE_ONE_COLUMN_PIPE) && delimiter_row->n_columns == 1) {
    int i = 0;
    while (i < len && (input[i] == ' ' || input[i] == '\t' || input[i] == '>'))
      i++;
    if (i >= len || input[i] != '|') {
      free_table_row(mem, delimiter_row);
      return parent_container;
    }
  }
  table_row *header_row = row_from_string(mem, parent_container->content.ptr, parent_container->content.size,
                                          parser->options);
  if (!header_row || header_row->n_columns != delimiter_row->n_columns) {
    free_table_row(mem, delimiter_row);
    free_table_row(mem, header_row);
    parent_container->flags |= CMARK_NODE__TABLE_TRIED;
    return parent_container;
  }
  if (!cmark_node_change_kind(parent_container, CMARK_NODE_TABLE)) {
    free_table_row(mem, delimiter_row);
    free_table_row(mem, header_row);
    return parent_container;
  }
  if (header_row->paragraph_offset) {
    cmark_strbuf *text = unescape_pipes(mem, parent_container->content.ptr, header_row->paragraph_offset);
    cmark_strbuf_trim_both(text);
    cmark_node *paragraph = cmark_node_make(parser->arena, mem, CMARK_NODE_PARAGRAPH, 0);
    cmark_strbuf_assign(&paragraph->content, text->ptr, text->size);
    cmark_strbuf_release(text);
    mem->free(text);
    if (!cmark_node_put_before(parent_container, paragraph))
      cmark_node_destroy(paragraph);
  }

  cmark_node_set_extension(parent_container, self);
  node_table *table = (node_table *)mem->calloc(1, sizeof(node_table));
  table->n_columns = header_row->n_columns;
  table->alignments = (uint8_t *)mem->calloc(header_row->n_columns ? header_row->n_columns : 1, sizeof(uint8_t));
  for (int i = 0; i < delimiter_row->n_columns; i++) {
    cmark_strbuf *t = delimiter_row->cells[i].buf;
    bool left = t->size > 0 && t->ptr[0] == ':';
    bool right = t->size > 0 && t->ptr[t->size - 1] == ':';
    table->alignments[i] = left && right ? 'c' : (left ? 'l' : (right ? 'r' : 0));
  }
  table->ditto_origin = (cmark_node **)mem->calloc(header_row->n_columns ? header_row->n_columns : 1,
                                                   sizeof(cmark_node *));
  parent_container->as.opaque = table;

  cmark_node *header = cmark_parser_add_block(parser, parent_container, CMARK_NODE_TABLE_ROW,
                                              parent_container->start_column);
  cmark_node_set_extension(header, self);
  node_table_row *row_record = (node_table_row *)mem->calloc(1, sizeof(node_table_row));
  row_record->is_header = true;
  header->as.opaque = row_record;
  header->start_line = header->end_line = parent_container->start_line;
  header->end_column = parent_container->start_column + parent_container->content.size - 2;

  for (int i = 0; i < header_row->n_columns; i++) {
    node_cell *cell = &header_row->cells[i];
    cmark_node *node = cmark_parser_add_block(parser, header, CMARK_NODE_TABLE_CELL,
                                              parent_container->start_column + cell->start_offset);
    node->start_line = node->end_line = parent_container->start_line;
    node->end_column = parent_container->start_column + cell->end_offset;
    node->internal_offset = cell->internal_offset;
    bool ditto = cell->span->rowspan == 0;
    set_cell_content(node, cell, i);
    cmark_node_set_extension(node, self);
    table->ditto_origin[i] = ditto ? NULL : node;
  }
  table->n_rows += 1;
  table->n_nonempty_cells += header_row->n_columns;

  cmark_parser_skip(parser, input, len - 1 - cmark_parser_offset(parser), false);
  free_table_row(mem, delimiter_row);
  free_table_row(mem, header_row);
  return parent_container;
}

static cmark_node *try_opening_table_row(cmark_syntax_extension *self, cmark_parser *parser,
                                         cmark_node *parent_container, unsigned char *input, int len) {
  cmark_mem *mem = parser->mem;
  if (cmark_parser_line_is_blank(parser))
    return NULL;
  node_table *table = table_of(parent_container);
  if ((int64_t)table->n_columns * table->n_rows - table->n_nonempty_cells > MAX_AUTOCOMPLETED_CELLS)
    return NULL;

  cmark_node *row_node = cmark_parser_add_block(parser, parent_container, CMARK_NODE_TABLE_ROW,
                                                parent_container->start_column);
  cmark_node_set_extension(row_node, self);
  row_node->as.opaque = mem->calloc(1, sizeof(node_table_row));
  row_node->end_column = parent_container->end_column;

  int fns = cmark_parser_first_nonspace(parser);
  table_row *row = row_from_string(mem, input + fns, len - fns, parser->options);
  if (!row) {
    cmark_node_destroy(row_node);
    return NULL;
  }

  int limit = row->n_columns < table->n_columns ? row->n_columns : table->n_columns;
  bool spans = (parser->options & CMARK_OPT_TABLE_SPANS) != 0;
  int added = 0;
  for (int i = 0; i < limit; i++) {
    node_cell *cell = &row->cells[i];
    /* A ditto cell joins the nearest cell above it that is no ditto cell itself; the origin of each
       column is kept, so a long run of dittos costs no walk up the rows. */
    bool ditto = spans && cell->span->rowspan == 0;
    if (ditto) {
      cmark_node *origin = table->ditto_origin[i];
      if (origin && origin->as.opaque)
        ((node_cell_span *)origin->as.opaque)->rowspan += 1;
      cmark_strbuf_empty(cell->buf);
    }
    cmark_node *node = cmark_parser_add_block(parser, row_node, CMARK_NODE_TABLE_CELL,
                                              parent_container->start_column + cell->start_offset);
    node->end_column = parent_container->start_column + cell->end_offset;
    node->internal_offset = cell->internal_offset;
    set_cell_content(node, cell, i);
    cmark_node_set_extension(node, self);
    if (!ditto)
      table->ditto_origin[i] = node;
    added++;
  }
  table->n_rows += 1;
  table->n_nonempty_cells += added;
  for (int i = added; i < table->n_columns; i++) {
    cmark_node *node = cmark_parser_add_block(parser, row_node, CMARK_NODE_TABLE_CELL, 0);
    cmark_node_set_extension(node, self);
    table->ditto_origin[i] = NULL;
  }
  free_table_row(mem, row);
  cmark_parser_skip(parser, input, len - 1 - cmark_parser_offset(parser), false);
  return row_node;
}

static cmark_node *try_opening_table_block(cmark_syntax_extension *self, int indented, cmark_parser *parser,
                                           cmark_node *parent_container, unsigned char *input, int len) {
  if (indented)
    return NULL;
  cmark_node_type parent_type = parent_container->type;
  if (parent_type == CMARK_NODE_PARAGRAPH)
    return try_opening_table_header(self, parser, parent_container, input, len);
  if (parent_type == CMARK_NODE_TABLE)
    return try_opening_table_row(self, parser, parent_container, input, len);
  return NULL;
}

static int matches(cmark_syntax_extension *self, cmark_parser *parser, unsigned char *input, int len,
                   cmark_node *parent_container) {
  (void)self;
  if (parent_container->type != CMARK_NODE_TABLE)
    return 0;
  int fns = cmark_parser_first_nonspace(parser);
  table_row *row = row_from_string(parser->mem, input + fns, len - fns, parser->options);
  if (!row)
    return 0;
  int res = row->n_columns >= 1;
  free_table_row(parser->mem, row);
  return res;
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
    mem->free(t->alignments);
    mem->free(t->ditto_origin);
    mem->free(t);
  } else if (node->type == CMARK_NODE_TABLE_ROW || node->type == CMARK_NODE_TABLE_CELL) {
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
