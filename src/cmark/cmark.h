/* Markdown parser: flat C interface over a tree of plain records. */
#ifndef VT_CMARK_H
#define VT_CMARK_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct cmark_mem {
  void *(*calloc)(size_t count, size_t size);
  void *(*realloc)(void *ptr, size_t size);
  void (*free)(void *ptr);
} cmark_mem;

cmark_mem *cmark_default_allocator(void);

typedef int32_t bufsize_t;

typedef struct cmark_strbuf {
  cmark_mem *mem;
  unsigned char *ptr;
  bufsize_t asize, size;
} cmark_strbuf;

typedef struct cmark_chunk {
  unsigned char *data;
  bufsize_t len;
  bufsize_t alloc;
} cmark_chunk;

typedef struct _cmark_llist {
  struct _cmark_llist *next;
  void *data;
} cmark_llist;

typedef struct cmark_node cmark_node;
typedef struct cmark_parser cmark_parser;
typedef struct cmark_iter cmark_iter;
typedef struct cmark_syntax_extension cmark_syntax_extension;
typedef struct cmark_map cmark_map;

#define CMARK_NODE_TYPE_BLOCK 0x8000
#define CMARK_NODE_TYPE_INLINE 0xC000
#define CMARK_NODE_TYPE_MASK 0xC000
#define CMARK_NODE_VALUE_MASK 0x3FFF

typedef uint16_t cmark_node_type;

enum {
  CMARK_NODE_NONE = 0x0000,
  CMARK_NODE_DOCUMENT = 0x8001,
  CMARK_NODE_BLOCK_QUOTE = 0x8002,
  CMARK_NODE_LIST = 0x8003,
  CMARK_NODE_ITEM = 0x8004,
  CMARK_NODE_CODE_BLOCK = 0x8005,
  CMARK_NODE_HTML_BLOCK = 0x8006,
  CMARK_NODE_CUSTOM_BLOCK = 0x8007,
  CMARK_NODE_PARAGRAPH = 0x8008,
  CMARK_NODE_HEADING = 0x8009,
  CMARK_NODE_THEMATIC_BREAK = 0x800A,
  CMARK_NODE_FOOTNOTE_DEFINITION = 0x800B,
  CMARK_NODE_TEXT = 0xC001,
  CMARK_NODE_SOFTBREAK = 0xC002,
  CMARK_NODE_LINEBREAK = 0xC003,
  CMARK_NODE_CODE = 0xC004,
  CMARK_NODE_HTML_INLINE = 0xC005,
  CMARK_NODE_CUSTOM_INLINE = 0xC006,
  CMARK_NODE_EMPH = 0xC007,
  CMARK_NODE_STRONG = 0xC008,
  CMARK_NODE_LINK = 0xC009,
  CMARK_NODE_IMAGE = 0xC00A,
  CMARK_NODE_FOOTNOTE_REFERENCE = 0xC00B,
  CMARK_NODE_ATTRIBUTE = 0xC00C,
  CMARK_NODE_VANTOREL_CITATION = 0xC00D,
  CMARK_NODE_VANTOREL_LATEX = 0xC00E
};

#define CMARK_NODE_LAST_BLOCK CMARK_NODE_FOOTNOTE_DEFINITION
#define CMARK_NODE_LAST_INLINE CMARK_NODE_VANTOREL_LATEX

/* list_kind */
enum { CMARK_NO_LIST = 0, CMARK_BULLET_LIST = 1, CMARK_ORDERED_LIST = 2 };
/* delimiter */
enum { CMARK_NO_DELIM = 0, CMARK_PERIOD_DELIM = 1, CMARK_PAREN_DELIM = 2 };

/* Node flags. */
enum {
  CMARK_NODE__OPEN = 0x1,
  CMARK_NODE__ENDS_BLANK = 0x2,
  CMARK_NODE__BLANK_TESTED = 0x4
};

/* Bits of the parser's option word. */
#define CMARK_OPT_DEFAULT 0
#define CMARK_OPT_SOURCEPOS 0x2
#define CMARK_OPT_VALIDATE_UTF8 0x200
#define CMARK_OPT_SMART 0x400
#define CMARK_OPT_LIBERAL_HTML_TAG 0x1000
#define CMARK_OPT_FOOTNOTES 0x2000
#define CMARK_OPT_STRIKETHROUGH_DOUBLE_TILDE 0x4000
#define CMARK_OPT_PARAGRAPHS_ONLY 0x40000
#define CMARK_OPT_PRESERVE_WHITESPACE 0x80000
#define CMARK_OPT_TABLE_SPANS 0x100000
#define CMARK_OPT_TABLE_DITTO_QUOTE 0x200000
#define CMARK_OPT_TABLE_ONE_COLUMN_PIPE 0x400000
#define CMARK_OPT_NO_REFERENCE_DEFINITIONS 0x800000
#define CMARK_OPT_CITATIONS 0x1000000
#define CMARK_OPT_LATEX 0x2000000
#define CMARK_OPT_LATEX_DOUBLE_DOLLAR 0x4000000
#define CMARK_OPT_LATEX_SINGLE_DOLLAR 0x8000000
#define CMARK_OPT_NO_SETEXT_HEADINGS 0x10000000
#define CMARK_OPT_RELAXED_STAR_FLANKING 0x20000000
#define CMARK_OPT_BOXED_MATH 0x40000000
#define CMARK_OPT_CJK_AUTOLINK ((int)0x80000000u)

/* Deepest block nesting the block parser opens; deeper container markers stay paragraph text. */
#define CMARK_MAX_BLOCK_DEPTH 64
/* Deepest nesting of inline containers (emphasis, strikethrough, links, images, attribute spans): a container
   that would hold one this deep is not made, and its delimiters or brackets stay text. */
#define CMARK_MAX_INLINE_DEPTH 64

typedef struct cmark_list {
  int32_t list_kind;
  int32_t marker_indent;
  int32_t content_indent;
  int32_t first_number;
  int32_t delimiter;
  unsigned char bullet_char;
  bool is_tight;
  bool is_checked;
} cmark_list;

typedef struct cmark_code {
  cmark_chunk info_text;
  cmark_chunk body_text;
  uint8_t fence_run;
  uint8_t fence_indent;
  unsigned char fence_char;
  int8_t is_fenced;
  int8_t is_closed;
} cmark_code;

typedef struct cmark_heading {
  int32_t level;
  bool is_setext;
} cmark_heading;

typedef struct cmark_link {
  cmark_chunk destination;
  cmark_chunk title;
} cmark_link;

typedef struct cmark_custom {
  cmark_chunk on_enter_text;
  cmark_chunk on_exit_text;
} cmark_custom;

typedef struct cmark_citation {
  int32_t citation_index;
  bool is_reference;
} cmark_citation;

typedef struct cmark_latex {
  cmark_chunk latex_text;
  int32_t is_block;
} cmark_latex;

typedef struct cmark_emph {
  unsigned char delimiter_char;
} cmark_emph;

typedef struct cmark_attribute {
  cmark_chunk attribute_text;
} cmark_attribute;

struct cmark_node {
  cmark_strbuf content;
  struct cmark_node *next;
  struct cmark_node *prev;
  struct cmark_node *parent;
  struct cmark_node *first_child;
  struct cmark_node *last_child;
  int32_t start_line;
  int32_t start_column;
  int32_t end_line;
  int32_t end_column;
  int32_t internal_offset;
  uint16_t type;
  uint16_t flags;
  int32_t backtick_count;
  cmark_syntax_extension *extension;
  int32_t footnote;
  /* Depth of inline containers below and including this node; kept by the inline parser. */
  int32_t nesting;
  struct cmark_node *parent_footnote_def;
  union {
    cmark_list list;
    cmark_code code;
    cmark_heading heading;
    cmark_link link;
    cmark_custom custom;
    cmark_chunk literal;
    int32_t html_block_type;
    cmark_citation citation;
    cmark_latex latex;
    cmark_emph emph;
    cmark_attribute attribute;
    void *opaque;
  } as;
};

typedef enum {
  CMARK_EVENT_NONE = 0,
  CMARK_EVENT_DONE = 1,
  CMARK_EVENT_ENTER = 2,
  CMARK_EVENT_EXIT = 3
} cmark_event_type;

typedef struct cmark_iter_state {
  cmark_event_type ev_type;
  cmark_node *node;
} cmark_iter_state;

struct cmark_iter {
  cmark_mem *mem;
  cmark_node *root;
  cmark_iter_state cur;
  cmark_iter_state next;
};

/* Nodes */
cmark_node *cmark_node_create(cmark_node_type kind, cmark_mem *mem);
cmark_node *cmark_node_create_ext(cmark_node_type kind, cmark_mem *mem, cmark_syntax_extension *extension);
void cmark_node_destroy(cmark_node *node);
void cmark_node_detach(cmark_node *node);
int cmark_node_add_last_child(cmark_node *parent, cmark_node *child);
int cmark_node_put_before(cmark_node *node, cmark_node *sibling);
int cmark_node_put_after(cmark_node *node, cmark_node *sibling);
int cmark_node_accepts_kind(cmark_node *node, cmark_node_type kind);
cmark_node_type cmark_node_kind(cmark_node *node);
int cmark_node_change_kind(cmark_node *node, cmark_node_type kind);
const char *cmark_node_kind_name(cmark_node *node);
cmark_node *cmark_node_next_sibling(cmark_node *node);
cmark_node *cmark_node_child_at(cmark_node *node, int index);
void cmark_register_node_flag(uint16_t *flag);
int cmark_node_set_extension(cmark_node *node, cmark_syntax_extension *extension);

const char *cmark_node_literal_text(cmark_node *node);
int cmark_node_set_literal_text(cmark_node *node, const char *text);
const char *cmark_node_fence_info_text(cmark_node *node);
int cmark_node_fence_closed(cmark_node *node);
int cmark_node_heading_level(cmark_node *node);
int cmark_node_list_kind(cmark_node *node);
int cmark_node_list_first_number(cmark_node *node);
const char *cmark_node_link_destination(cmark_node *node);
const char *cmark_node_link_title(cmark_node *node);
const char *cmark_node_attribute_text(cmark_node *node);
int cmark_node_citation_index(cmark_node *node);
int cmark_node_citation_is_reference(cmark_node *node);
int cmark_node_latex_is_block(cmark_node *node);
int cmark_node_emphasis_char(cmark_node *node);
int cmark_node_backticks(cmark_node *node);
int cmark_node_first_line(cmark_node *node);
int cmark_node_first_column(cmark_node *node);
int cmark_node_last_line(cmark_node *node);
int cmark_node_last_column(cmark_node *node);
const char *cmark_node_content_bytes(cmark_node *node);
int cmark_node_set_content_text(cmark_node *node, const char *text);

/* Iteration */
cmark_iter *cmark_iter_start(cmark_node *root);
void cmark_iter_finish(cmark_iter *iter);
cmark_event_type cmark_iter_next(cmark_iter *iter);
cmark_node *cmark_iter_current(cmark_iter *iter);

/* Parser */
cmark_parser *cmark_parser_create(int options);
cmark_parser *cmark_parser_create_with_allocator(int options, cmark_mem *mem);
int cmark_parser_add_extension(cmark_parser *parser, cmark_syntax_extension *extension);
void cmark_parser_push_text(cmark_parser *parser, const char *bytes, size_t length);
cmark_node *cmark_parser_complete(cmark_parser *parser);
void cmark_parser_destroy(cmark_parser *parser);

/* The document as far as the lines pushed so far go. Only its last child can still be open (CMARK_NODE__OPEN
   in its flags); without reference definitions and footnotes, a top-level block that a line has closed is
   settled: no later text changes it. */
cmark_node *cmark_parser_document(cmark_parser *parser);
/* The number of lines taken so far (a carriage return, a line feed or both end a line). */
int cmark_parser_line_number(cmark_parser *parser);

int cmark_parser_offset(cmark_parser *parser);
int cmark_parser_first_nonspace(cmark_parser *parser);
int cmark_parser_line_is_blank(cmark_parser *parser);
cmark_node *cmark_parser_add_block(cmark_parser *parser, cmark_node *parent, cmark_node_type kind, int start_column);
void cmark_parser_skip(cmark_parser *parser, const unsigned char *line, int count, bool columns);

/* Extension registry */
void cmark_register_core_extensions(void);
cmark_syntax_extension *cmark_find_extension(const char *name);

/* Built-in extensions */
uint16_t cmark_table_get_columns(cmark_node *node);
const uint8_t *cmark_table_get_alignments(cmark_node *node);
/* The cells the table's body rows were filled up with so far: past a bound, a later line is no row. */
int64_t cmark_table_autocompleted_cells(cmark_node *node);
/* For a table that goes on from another's rows (its head read again): those rows filled up `count` cells. */
void cmark_table_add_autocompleted_cells(cmark_node *node, int64_t count);
int32_t cmark_table_cell_get_colspan(cmark_node *node);
int32_t cmark_table_cell_get_rowspan(cmark_node *node);
bool cmark_tasklist_item_is_checked(cmark_node *node);

#ifdef __cplusplus
}
#endif

#endif
