/* Inline phase: one block's text becomes inline nodes. */
#include "src/cmark/inlines.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "src/cmark/entities.h"
#include "src/cmark/scanners.h"
#include "src/cmark/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static const char *EMDASH = "\xE2\x80\x94";
static const char *ENDASH = "\xE2\x80\x93";
static const char *ELLIPSES = "\xE2\x80\xA6";
static const char *LEFTDOUBLEQUOTE = "\xE2\x80\x9C";
static const char *RIGHTDOUBLEQUOTE = "\xE2\x80\x9D";
static const char *LEFTSINGLEQUOTE = "\xE2\x80\x98";
static const char *RIGHTSINGLEQUOTE = "\xE2\x80\x99";

/* The limit is inclusive: a label of 1000 bytes is accepted and one of 1001 is not. */
#define MAX_LINK_LABEL_LENGTH 1000
/* The 32nd open parenthesis inside a link destination or attribute text is still accepted; the
   33rd ends the scan without a match. */
#define MAX_PAREN_DEPTH 32
#define WHITESPACE_OPTS (CMARK_OPT_PARAGRAPHS_ONLY | CMARK_OPT_PRESERVE_WHITESPACE)

typedef struct subject subject;

/* Marks characters that scan_delims looks through when it decides what stands before and after a
   delimiter run. It is empty by default: entries are set through add_special_char with emphasis
   on. */
static int8_t SKIP_CHARS[256];
/* Zero means plain text. One ends a text run wherever it stands, and two ends it only where the
   byte before is not a letter or digit (see find_special_char). */
static int8_t SPECIAL_CHARS[256];
static int8_t SMART_PUNCT_CHARS[256];
static bool tables_ready;

static void init_tables(void) {
  if (tables_ready)
    return;
  static const char special[] = "\n\r!$&*<[\\]^_`";
  for (const char *p = special; *p; p++)
    SPECIAL_CHARS[(unsigned char)*p] = 1;
  static const char smart[] = "\"'-.";
  for (const char *p = smart; *p; p++)
    SMART_PUNCT_CHARS[(unsigned char)*p] = 1;
  tables_ready = true;
}

__attribute__((constructor)) static void inline_tables_constructor(void) { init_tables(); }

/* With copy, the target must already point at 256 writable bytes. Without it the caller gets the
   shared static table itself, so a later add_special_char through that pointer would change it for
   every other holder. */
void set_default_special_chars(int8_t **table, bool copy) {
  init_tables();
  if (copy)
    memcpy(*table, SPECIAL_CHARS, 256);
  else
    *table = SPECIAL_CHARS;
}

void set_default_skip_chars(int8_t **table, bool copy) {
  init_tables();
  if (copy)
    memcpy(*table, SKIP_CHARS, 256);
  else
    *table = SKIP_CHARS;
}

/* The characters the vector scan of text runs looks closer at (besides bytes up to "<"): those of the core and
   of the built-in extensions. */
static bool scan_may_stop_at(unsigned char c) {
  /* The bounds mirror the masks in find_special_char and must change together with them: a special
     character that is let in here but not there would be run over. For example ":" (0x3A) and "~"
     are in, while "." (between "+" and "9") and "@" are out. */
  return (c <= '<' && c != ' ' && (c < '+' || c > '9')) || (c >= '[' && c <= '`') || c == 'w' || c == '~';
}

void add_special_char(cmark_parser *parser, unsigned char c, bool emphasis) {
  /* Any other character is found byte by byte: entry 0 (NUL never reaches the inline parser) says so. */
  if (!scan_may_stop_at(c))
    parser->special_chars[0] = 1;
  parser->special_chars[c] = 1;
  if (emphasis)
    parser->skip_chars[c] = 1;
}

void remove_special_char(cmark_parser *parser, unsigned char c, bool emphasis) {
  parser->special_chars[c] = 0;
  if (emphasis)
    parser->skip_chars[c] = 0;
}

/* Columns count from 1 and the block's own offset is added: with line_start 10 and block_column 2,
   byte 13 is in column 13 - 10 + 1 + 2 = 6. */
static inline int column_of(subject *subj, bufsize_t i) { return i - subj->line_start + 1 + subj->block_column; }

static inline cmark_node *make_literal(subject *subj, cmark_node_type t, bufsize_t start, bufsize_t end, cmark_chunk s) {
  cmark_node *e = cmark_node_make(subj->arena, subj->mem, t, 0);
  e->as.literal = s;
  if (s.alloc == CMARK_CHUNK_OWNED)
    cmark_node_note_owner(e);
  e->start_line = e->end_line = subj->line;
  e->start_column = column_of(subj, start);
  e->end_column = column_of(subj, end);
  return e;
}

static inline cmark_node *make_simple(subject *subj, cmark_node_type t) {
  return cmark_node_make(subj->arena, subj->mem, t, 0);
}

static inline cmark_node *make_str(subject *subj, bufsize_t sc, bufsize_t ec, cmark_chunk s) {
  return make_literal(subj, CMARK_NODE_TEXT, sc, ec, s);
}

static cmark_chunk chunk_from_buf(cmark_strbuf *buf) { return cmark_chunk_buf_detach(buf); }

/* Past the end the answer is 0, which the callers' loops take as the end of the text. That works
   only as long as the input holds no NUL byte, which debug builds check. */
static inline unsigned char peek_char_n(subject *subj, bufsize_t n) {
  if (subj->pos + n < subj->input.len) {
    unsigned char c = subj->input.data[subj->pos + n];
#ifndef NDEBUG
    /* Checked in debug builds only: the character loops read through here. */
    CMARK_ASSERT("inlines", c != 0);
#endif
    return c;
  }
  return 0;
}

static inline unsigned char peek_char(subject *subj) { return peek_char_n(subj, 0); }

/* Only the upper bound is tested; pos must not be negative. */
static inline unsigned char peek_at(subject *subj, bufsize_t pos) {
  return pos < subj->input.len ? subj->input.data[pos] : 0;
}

static inline bool is_eof(subject *subj) { return subj->pos >= subj->input.len; }
static inline void advance(subject *subj) { subj->pos += 1; }

static bool skip_spaces(subject *subj) {
  bool skipped = false;
  while (peek_char(subj) == ' ' || peek_char(subj) == '\t') {
    advance(subj);
    skipped = true;
  }
  return skipped;
}

static bool skip_line_end(subject *subj) {
  bool seen_line_end_char = false;
  if (peek_char(subj) == '\r') {
    advance(subj);
    seen_line_end_char = true;
  }
  if (peek_char(subj) == '\n') {
    advance(subj);
    seen_line_end_char = true;
  }
  return seen_line_end_char || is_eof(subj);
}

/* Skips spaces and tabs with at most one line end among them, so a blank line is never crossed. */
static void spnl(subject *subj) {
  skip_spaces(subj);
  if (peek_char(subj) == '\r' || peek_char(subj) == '\n') {
    if (peek_char(subj) == '\r')
      advance(subj);
    if (peek_char(subj) == '\n')
      advance(subj);
    skip_spaces(subj);
  }
}

static void subject_from_buf(cmark_mem *mem, int line_number, int block_column, subject *e, cmark_chunk *chunk,
                             cmark_map *refmap) {
  /* The memset stops before closer_positions, so that array and whatever follows it in the struct
     are left unset; scan_to_closing_backticks clears the array before its first use. A field that
     must start at zero has to be declared before it. */
  memset(e, 0, offsetof(subject, closer_positions));
  e->mem = mem;
  e->input = *chunk;
  e->input.alloc = 0;
  e->line = line_number;
  e->block_column = block_column;
  e->refmap = refmap;
  /* No link opener exists yet. push_bracket clears the flag for "[" and "^[", and a finished link
     sets it again. */
  e->link_openers_blocked = true;
  for (int i = 0; i < 4; i++) {
    /* In math_from, -1 marks a form that was not searched yet, while in math_found it means that
       no closer exists; find_math_closer tells the two apart. */
    e->math_from[i] = -1;
    e->math_found[i] = -1;
  }
}

static unsigned char *copy_text(cmark_mem *mem, cmark_chunk *c) {
  unsigned char *s = (unsigned char *)mem->calloc((size_t)c->len + 1, 1);
  if (c->len > 0)
    memcpy(s, c->data, (size_t)c->len);
  return s;
}

static cmark_chunk owned_cstr(unsigned char *s) {
  cmark_chunk c = {s, (bufsize_t)strlen((char *)s), 1};
  return c;
}

/* A NUL-terminated copy in the document's arena (owned when there is none). */
static cmark_chunk arena_copy(subject *subj, const unsigned char *data, bufsize_t len) {
  return cmark_arena_copy_text(subj->arena, subj->mem, NULL, 0, data, (size_t)len);
}

static bool has_entity_or_escape(const unsigned char *data, bufsize_t len) {
  for (bufsize_t i = 0; i < len; i++)
    if (data[i] == '&' || data[i] == '\\')
      return true;
  return false;
}

/* A link's destination and title, cleaned: most hold no character reference nor backslash escape and are
   copied as they are, which is what cleaning would give. */
static cmark_chunk link_destination(subject *subj, cmark_chunk *url) {
  cmark_chunk t = link_target_text(url);
  if (!has_entity_or_escape(t.data, t.len))
    return arena_copy(subj, t.data, t.len);
  return owned_cstr(clean_link_target(subj->mem, url));
}

static cmark_chunk link_title(subject *subj, cmark_chunk *title) {
  cmark_chunk t = link_title_text(title);
  if (!has_entity_or_escape(t.data, t.len))
    return arena_copy(subj, t.data, t.len);
  return owned_cstr(clean_link_title(subj->mem, title));
}

/* Looks at the siblings only, not at their children, since each node's nesting already counts the
   containers below it. */
static int max_child_nesting(cmark_node *first, cmark_node *stop) {
  int depth = 0;
  for (cmark_node *n = first; n && n != stop; n = n->next)
    if (n->nesting > depth)
      depth = n->nesting;
  return depth;
}

/* Moves `first` and its later siblings, up to `stop` (excluded; null for all), into the container, whose nesting
   then follows theirs. */
static void move_children_into(cmark_node *container, cmark_node *first, cmark_node *stop) {
  container->nesting = 1 + max_child_nesting(first, stop);
  cmark_node *tmp = first;
  while (tmp && tmp != stop) {
    cmark_node *tmpnext = tmp->next;
    cmark_node_unlink(tmp);
    tmp->parent = container;
    tmp->prev = container->last_child;
    if (container->last_child)
      container->last_child->next = tmp;
    else
      container->first_child = tmp;
    container->last_child = tmp;
    tmp = tmpnext;
  }
}

/* Line ends inside a code span or raw HTML move the line and the node's end (bytes start..end-1). */
static void adjust_subj_node_newlines(subject *subj, cmark_node *node, bufsize_t start, bufsize_t end, int options) {
  if (!(options & CMARK_OPT_SOURCEPOS))
    return;
  int newlines = 0;
  bufsize_t after_last = start;
  for (bufsize_t i = start; i < end; i++) {
    if (subj->input.data[i] == '\n') {
      newlines++;
      after_last = i + 1;
    }
  }
  /* Take bytes 0 to 4 holding "ab", a line feed and "cd", so end is 5: there is one newline,
     line_start becomes 3 and end_column is 5 - 3 = 2. Later nodes on that line get their columns
     from the new line_start. */
  if (newlines) {
    subj->line += newlines;
    node->end_line += newlines;
    node->end_column = end - after_last;
    subj->line_start = after_last;
  }
}

/* Code spans */

static bufsize_t scan_to_closing_backticks(subject *subj, bufsize_t openticklength) {
  /* Returns the position just after the closing run, or 0 when there is none; 0 cannot be a real
     answer because the opening run comes first. Runs longer than MAXBACKTICKS have no slot in
     closer_positions and never open a code span. */
  if (openticklength > MAXBACKTICKS)
    return 0;
  /* Once a scan has reached the end of the text, a length whose recorded position does not lie
     ahead of pos is given up without another scan. */
  if (subj->closers_scanned && subj->closer_positions[openticklength] <= subj->pos)
    return 0;
  if (!subj->closers_cleared) {
    memset(subj->closer_positions, 0, sizeof(subj->closer_positions));
    subj->closers_cleared = true;
  }
  for (;;) {
    while (!is_eof(subj) && peek_char(subj) != '`')
      advance(subj);
    if (is_eof(subj))
      break;
    bufsize_t numticks = 0;
    while (peek_char(subj) == '`') {
      advance(subj);
      numticks++;
    }
    if (numticks <= MAXBACKTICKS)
      subj->closer_positions[numticks] = subj->pos - numticks;
    /* Only a run of exactly the same length closes: in a span opened by one backtick, two in a row
       are content. */
    if (numticks == openticklength)
      return subj->pos;
  }
  subj->closers_scanned = true;
  return 0;
}

/* The code span's text: line ends read as spaces, and one space stripped from each end when both ends have
   one and not everything is a space. It is written straight into the document's arena. */
static cmark_chunk code_span_text(subject *subj, bufsize_t start, bufsize_t len) {
  const unsigned char *in = subj->input.data + start;
  unsigned char *out = subj->arena ? (unsigned char *)cmark_arena_take(subj->arena, (size_t)len + 1)
                                   : (unsigned char *)subj->mem->calloc((size_t)len + 1, 1);
  bufsize_t w = 0;
  bool contains_nonspace = false;
  for (bufsize_t r = 0; r < len; ++r) {
    unsigned char c = in[r];
    if (c == '\r') {
      if (r + 1 < len && in[r + 1] == '\n')
        continue; /* the line feed that follows becomes the space */
      out[w++] = ' ';
    } else if (c == '\n') {
      out[w++] = ' ';
    } else {
      out[w++] = c;
      contains_nonspace |= c != ' ';
    }
  }
  bufsize_t from = 0;
  /* For the six bytes space, "a", CR, LF, "b", space, w is 5 after the loop; the strip makes from
     1 and w 4, and the text is the three bytes "a b". A span of spaces only keeps them all. */
  if (contains_nonspace && w >= 2 && out[0] == ' ' && out[w - 1] == ' ') {
    from = 1;
    w -= 1;
  }
  out[w] = 0;
  cmark_chunk text = {out + from, w - from, subj->arena ? CMARK_CHUNK_TERMINATED : CMARK_CHUNK_OWNED};
  /* A heap block has to be freed through the pointer it was allocated with, so here the text is
     moved to its start. In the arena the chunk may simply begin one byte in. */
  if (!subj->arena && from) {
    memmove(out, out + from, (size_t)(w - from) + 1);
    text.data = out;
  }
  return text;
}

static cmark_node *handle_backticks(subject *subj, int options) {
  bufsize_t startpos = subj->pos;
  while (peek_char(subj) == '`')
    advance(subj);
  bufsize_t openlen = subj->pos - startpos;
  cmark_chunk openticks = cmark_chunk_dup(&subj->input, startpos, openlen);
  bufsize_t contentstart = subj->pos;
  bufsize_t endpos = scan_to_closing_backticks(subj, openlen);
  /* Without a closer, parsing resumes right after the opening run, and the whole run becomes one
     text node, so it is not tried again as a shorter one. */
  if (endpos == 0) {
    subj->pos = contentstart;
    return make_str(subj, startpos, contentstart - 1, openticks);
  }
  cmark_chunk text = code_span_text(subj, contentstart, endpos - contentstart - openlen);
  cmark_node *node = make_literal(subj, CMARK_NODE_CODE, contentstart, endpos - openlen - 1, text);
  node->backtick_count = openlen;
  adjust_subj_node_newlines(subj, node, contentstart, endpos - openlen, options);
  return node;
}

/* Delimiter runs */

static int scan_delims(cmark_parser *parser, subject *subj, unsigned char c, bool *can_open, bool *can_close) {
  /* Moves past the run and judges it by the characters on either side. A run is left-flanking when
     it leans on the text after it and right-flanking when it leans on the text before it; can_open
     and can_close then follow from these. */
  int numdelims = 0;
  int32_t after_char = 0, before_char = 0;
  int len;
  bool left_flanking, right_flanking;

  /* The start and the end of the text count as a line feed (10), that is, as white space. */
  if (subj->pos == 0) {
    before_char = 10;
  } else {
    bufsize_t before_char_pos = subj->pos - 1;
    while (before_char_pos > 0 &&
           ((peek_at(subj, before_char_pos) >> 6) == 2 || parser->skip_chars[peek_at(subj, before_char_pos)]))
      before_char_pos -= 1;
    before_char = peek_at(subj, before_char_pos);
    len = 1;
    if (before_char >= 0x80)
      len = utf8_decode_one(subj->input.data + before_char_pos, subj->pos - before_char_pos, &before_char);
    /* An invalid sequence counts as white space. So does a skipped character, which is left here
       only when the walk back has reached the start of the text. */
    if (len == -1 || (before_char < 256 && parser->skip_chars[(unsigned char)before_char]))
      before_char = 10;
  }

  /* Quotes are taken one at a time, so two in a row become two delimiters that can match on their
     own. */
  if (c == '\'' || c == '"') {
    numdelims++;
    advance(subj);
  } else {
    while (peek_char(subj) == c) {
      numdelims++;
      advance(subj);
    }
  }

  if (subj->pos >= subj->input.len) {
    after_char = 10;
  } else {
    bufsize_t after_char_pos = subj->pos;
    while (after_char_pos < subj->input.len && parser->skip_chars[peek_at(subj, after_char_pos)])
      after_char_pos += 1;
    if (after_char_pos >= subj->input.len) {
      after_char = 10;
    } else {
      after_char = peek_at(subj, after_char_pos);
      len = 1;
      if (after_char >= 0x80)
        len = utf8_decode_one(subj->input.data + after_char_pos, subj->input.len - after_char_pos, &after_char);
      if (len == -1 || (after_char < 256 && parser->skip_chars[(unsigned char)after_char]))
        after_char = 10;
    }
  }

  /* Only white space matters here, not punctuation. In **"a"**b the second run has a quote before
     it and a letter after it, so it may close under this option but not under the rule below. */
  if (c == '*' && (parser->options & CMARK_OPT_RELAXED_STAR_FLANKING)) {
    left_flanking = numdelims > 0 && !is_unicode_space(after_char);
    right_flanking = numdelims > 0 && !is_unicode_space(before_char);
  } else {
    left_flanking = numdelims > 0 && !is_unicode_space(after_char) &&
                    (!is_unicode_punct(after_char) || is_unicode_space(before_char) || is_unicode_punct(before_char));
    right_flanking = numdelims > 0 && !is_unicode_space(before_char) &&
                     (!is_unicode_punct(before_char) || is_unicode_space(after_char) || is_unicode_punct(after_char));
  }

  /* An underscore inside a word does nothing: in a_b the run is both left- and right-flanking with
     letters around it, so both answers are false. A quote that is flanking on both sides is taken
     as a closing one only. */
  if (c == '_') {
    *can_open = left_flanking && (!right_flanking || is_unicode_punct(before_char));
    *can_close = right_flanking && (!left_flanking || is_unicode_punct(after_char));
  } else if (c == '\'' || c == '"') {
    *can_open = left_flanking && !right_flanking && before_char != ']' && before_char != ')';
    *can_close = right_flanking;
  } else {
    *can_open = left_flanking;
    *can_close = right_flanking;
  }
  return numdelims;
}

/* Delimiter and bracket records, zeroed. */
static void *take_record(subject *subj, size_t size) {
  if (subj->arena == NULL)
    return subj->mem->calloc(1, size);
  void *p = cmark_arena_take_small(subj->arena);
  /* A slot that was given back may still hold old bytes. push_bracket counts on zeros: it does not
     set inner_nesting, and it sets the inside flags only where they apply. */
  memset(p, 0, size);
  return p;
}

static void give_record(subject *subj, void *p) {
  if (subj->arena == NULL)
    subj->mem->free(p);
  else
    cmark_arena_give_small(subj->arena, p);
}

_Static_assert(sizeof(delimiter) <= CMARK_ARENA_SMALL && sizeof(bracket) <= CMARK_ARENA_SMALL,
               "inline records fit the arena's small slots");

/* Only the record goes. The text node it points to stays in the tree as plain text unless the
   caller destroys it, and referenced_text is the caller's to lower. */
static void remove_delimiter(subject *subj, delimiter *delim) {
  if (delim == NULL)
    return;
  if (delim->next == NULL) {
    CMARK_ASSERT("inlines", delim == subj->last_delim);
    subj->last_delim = delim->previous;
  } else {
    delim->next->previous = delim->previous;
  }
  if (delim->previous != NULL)
    delim->previous->next = delim->next;
  give_record(subj, delim);
}

/* The nodes after a bracket's opener, and so what it would hold, include those of the brackets above it. */
static inline void note_nesting(bracket *b, int nesting) {
  if (b && nesting > b->inner_nesting)
    b->inner_nesting = nesting;
}

static void pop_bracket(subject *subj) {
  bracket *b = subj->last_bracket;
  if (b == NULL)
    return;
  subj->last_bracket = b->previous;
  note_nesting(b->previous, b->inner_nesting);
  give_record(subj, b);
}

static void push_delimiter(subject *subj, unsigned char c, bool can_open, bool can_close, cmark_node *inl_text) {
  delimiter *delim = (delimiter *)take_record(subj, sizeof(delimiter));
  delim->delim_char = c;
  delim->can_open = can_open;
  delim->can_close = can_close;
  delim->inl_text = inl_text;
  /* This is the position just after the run, as for brackets, so the two can be compared: in "*[*"
     the first star has 1, the bracket 2 and the second star 3, and only the last star counts as
     inside the bracket. */
  delim->position = subj->pos;
  /* Taken from the literal, not the source: a smart quote is one source byte but three in UTF-8,
     so its length is 3 and the rule of three in resolve_delimiters never refuses it. */
  delim->length = inl_text->as.literal.len;
  delim->original_length = delim->length;
  delim->previous = subj->last_delim;
  delim->next = NULL;
  if (delim->previous != NULL)
    delim->previous->next = delim;
  subj->last_delim = delim;
  /* Counts the text nodes that a delimiter or bracket record refers to. It goes down when a
     container uses such a node up, and a rest above zero at the end of the block calls for
     merge_inline_text. */
  subj->referenced_text++;
}

/* kind is 0 for "[", 1 for "![" and 2 for "^[". pos must already be past the opener, since it is
   stored as the start of the bracket's content. */
static void push_bracket(subject *subj, int kind, cmark_node *inl_text) {
  bracket *b = (bracket *)take_record(subj, sizeof(bracket));
  if (subj->last_bracket != NULL) {
    /* A bracket with another one opened after it can no longer use its own text as a reference
       label; see handle_close_bracket. */
    subj->last_bracket->later_bracket = true;
    b->inside_link = subj->last_bracket->inside_link;
    b->inside_image = subj->last_bracket->inside_image;
    b->inside_attribute = subj->last_bracket->inside_attribute;
  }
  if (kind == 0)
    b->inside_link = true;
  else if (kind == 1)
    b->inside_image = true;
  else
    b->inside_attribute = true;
  b->kind = kind;
  b->later_bracket = false;
  b->inl_text = inl_text;
  b->previous = subj->last_bracket;
  b->position = subj->pos;
  subj->last_bracket = b;
  subj->referenced_text++;
  if (kind != 1)
    subj->link_openers_blocked = false;
}

static cmark_node *handle_delim(cmark_parser *parser, subject *subj, unsigned char c, bool smart) {
  bool can_open, can_close;
  cmark_chunk contents;
  int numdelims = scan_delims(parser, subj, c, &can_open, &can_close);
  if (c == '\'' && smart)
    contents = cmark_chunk_literal(RIGHTSINGLEQUOTE);
  else if (c == '"' && smart)
    contents = cmark_chunk_literal(can_close ? RIGHTDOUBLEQUOTE : LEFTDOUBLEQUOTE);
  else
    contents = cmark_chunk_dup(&subj->input, subj->pos - numdelims, numdelims);
  cmark_node *inl_text = make_str(subj, subj->pos - numdelims, subj->pos - 1, contents);
  /* Without smart punctuation a quote is plain text and gets no record. */
  if ((can_open || can_close) && (!(c == '\'' || c == '"') || smart))
    push_delimiter(subj, c, can_open, can_close, inl_text);
  return inl_text;
}

static cmark_node *handle_hyphen(subject *subj, bool smart) {
  bufsize_t startpos = subj->pos;
  advance(subj);
  if (!smart || peek_char(subj) != '-')
    return make_str(subj, startpos, subj->pos - 1, cmark_chunk_dup(&subj->input, startpos, 1));
  while (smart && peek_char(subj) == '-')
    advance(subj);
  int numhyphens = subj->pos - startpos;
  int en_count = 0, em_count = 0;
  /* The dashes use up every hyphen: 6 give two em dashes, 4 give two en dashes and 5 give one of
     each. 7 reach the last case, with two en dashes for 4 hyphens and (7 - 4) / 3 = 1 em dash. */
  if (numhyphens % 3 == 0) {
    em_count = numhyphens / 3;
  } else if (numhyphens % 2 == 0) {
    en_count = numhyphens / 2;
  } else if (numhyphens % 3 == 2) {
    en_count = 1;
    em_count = (numhyphens - 2) / 3;
  } else {
    /* Only odd counts that leave 1 modulo 3 get here, and at least 2 hyphens are present, so the
       smallest count is 7 and em_count cannot go negative. */
    en_count = 2;
    em_count = (numhyphens - 4) / 3;
  }
  cmark_strbuf buf = CMARK_BUF_INIT(subj->mem);
  for (int i = em_count; i > 0; i--)
    cmark_strbuf_append_cstr(&buf, EMDASH);
  for (int i = en_count; i > 0; i--)
    cmark_strbuf_append_cstr(&buf, ENDASH);
  return make_str(subj, startpos, subj->pos - 1, chunk_from_buf(&buf));
}

/* Even with smart on, two dots stay two dots, and of four the first three become the ellipsis
   while the fourth is handled on its own. */
static cmark_node *handle_period(subject *subj, bool smart) {
  advance(subj);
  if (smart && peek_char(subj) == '.') {
    advance(subj);
    if (peek_char(subj) == '.') {
      advance(subj);
      return make_str(subj, subj->pos - 3, subj->pos - 1, cmark_chunk_literal(ELLIPSES));
    }
    return make_str(subj, subj->pos - 2, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 2, 2));
  }
  return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
}

static cmark_syntax_extension *get_extension_for_special_char(cmark_parser *parser, unsigned char c) {
  for (cmark_llist *tmp_ext = parser->inline_syntax_extensions; tmp_ext; tmp_ext = tmp_ext->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp_ext->data;
    for (cmark_llist *tmp_char = ext->special_inline_chars; tmp_char; tmp_char = tmp_char->next) {
      if ((unsigned char)(size_t)tmp_char->data == c)
        return ext;
    }
  }
  return NULL;
}

static delimiter *S_insert_emph(subject *subj, delimiter *opener, delimiter *closer) {
  cmark_node *opener_inl = opener->inl_text;
  cmark_node *closer_inl = closer->inl_text;
  /* For "***a***" both runs have 3, so this call uses 2 and makes a STRONG node. Each run keeps 1,
     the same closer is returned, and the next call wraps an EMPH node around the first result. */
  bufsize_t use_delims = (closer->length >= 2 && opener->length >= 2) ? 2 : 1;

  opener->length -= use_delims;
  closer->length -= use_delims;
  opener_inl->as.literal.len -= use_delims;
  closer_inl->as.literal.len -= use_delims;

  /* Delimiters between the two can no longer match anything outside, so their records go; their
     text stays inside the new node. */
  delimiter *delim = closer->previous;
  while (delim != NULL && delim != opener) {
    delimiter *tmp_delim = delim->previous;
    remove_delimiter(subj, delim);
    delim = tmp_delim;
  }

  cmark_node *emph = make_simple(subj, use_delims == 1 ? CMARK_NODE_EMPH : CMARK_NODE_STRONG);
  if (use_delims == 1)
    emph->as.emph.delimiter_char = opener->delim_char;
  /* After the move the opener's text is directly followed by the closer's, and the new node is
     linked in between. Both must be siblings under the same parent. */
  move_children_into(emph, opener_inl->next, closer_inl);
  /* insert after the opener's text */
  emph->parent = opener_inl->parent;
  emph->prev = opener_inl;
  emph->next = opener_inl->next;
  if (opener_inl->next)
    opener_inl->next->prev = emph;
  else if (opener_inl->parent)
    opener_inl->parent->last_child = emph;
  opener_inl->next = emph;

  emph->start_line = opener_inl->start_line;
  emph->start_column = opener_inl->start_column;
  emph->end_line = closer_inl->end_line;
  emph->end_column = closer_inl->end_column;

  if (opener->length == 0) {
    cmark_node_destroy(opener_inl);
    subj->referenced_text--;
    remove_delimiter(subj, opener);
  }
  if (closer->length == 0) {
    cmark_node_destroy(closer_inl);
    subj->referenced_text--;
    /* The next record is read before this one is given back. A closer with characters left is
       returned itself, so the caller tries it again. */
    delimiter *tmp_delim = closer->next;
    remove_delimiter(subj, closer);
    closer = tmp_delim;
  }
  return closer;
}

static void resolve_delimiters(cmark_parser *parser, subject *subj, bufsize_t stack_bottom);

/* Most blocks and brackets hold no delimiter: the test is made before the frame of the real work. */
static inline void process_emphasis(cmark_parser *parser, subject *subj, bufsize_t stack_bottom) {
  if (subj->last_delim != NULL && subj->last_delim->position >= stack_bottom)
    resolve_delimiters(parser, subj, stack_bottom);
}

/* Walks the records from the lowest one at or above stack_bottom towards the top, and each one
   that can close looks back for the nearest fitting opener. No record at or above stack_bottom is
   left at the end, so the text nodes in that range may then be moved or destroyed. */
__attribute__((noinline)) static void resolve_delimiters(cmark_parser *parser, subject *subj, bufsize_t stack_bottom) {
  delimiter *candidate;
  delimiter *closer = NULL;
  delimiter *opener;
  delimiter *old_closer;
  bool opener_found;
  /* Where the search for an opener stops, by what decides a match: whether the closer can also
     open, the length of its whole run modulo three, and its character. */
  bufsize_t openers_bottom[2][3][128];

  /* Only the characters of the delimiters above the stack bottom are ever looked up. */
  candidate = subj->last_delim;
  while (candidate != NULL && candidate->position >= stack_bottom) {
    unsigned char dc = candidate->delim_char & 0x7F;
    /* For characters other than these four the bottom starts at 0, which excludes nothing; the
       search still tests each opener against stack_bottom itself. */
    bool core = dc == '*' || dc == '_' || dc == '\'' || dc == '"';
    for (int o = 0; o < 2; o++)
      for (int i = 0; i < 3; i++)
        openers_bottom[o][i][dc] = core ? stack_bottom : 0;
    closer = candidate;
    candidate = candidate->previous;
  }

  while (closer != NULL) {
    if (!closer->can_close) {
      closer = closer->next;
      continue;
    }
    cmark_syntax_extension *extension = get_extension_for_special_char(parser, closer->delim_char);
    unsigned char dc = closer->delim_char & 0x7F;
    opener = closer->previous;
    opener_found = false;
    bufsize_t *bottom = &openers_bottom[closer->can_open][closer->original_length % 3][dc];
    /* The last bound skips openers already known not to fit, because an earlier closer of the same
       kind found none below that position. */
    while (opener != NULL && opener->position >= stack_bottom && opener->position >= *bottom) {
      if (opener->can_open && opener->delim_char == closer->delim_char) {
        /* The rule of three: the lengths are those of the whole runs, however much of them an
           inner match has used. */
        bool odd_match = (closer->can_open || opener->can_close) && closer->original_length % 3 != 0 &&
                         (opener->original_length + closer->original_length) % 3 == 0;
        /* In "*foo**bar*" the inner run of 2 can open and close; with the first star 1 + 2 = 3, so
           it is refused. The last star is refused with the inner run for the same reason, and then
           matches the first star, which can only open. */
        if (!odd_match) {
          opener_found = true;
          break;
        }
      }
      opener = opener->previous;
    }
    /* Containers that would nest too deep are not made; their delimiters stay text. */
    if (opener_found && closer->delim_char != '\'' && closer->delim_char != '"' &&
        max_child_nesting(opener->inl_text->next, closer->inl_text) + 1 > CMARK_MAX_INLINE_DEPTH)
      opener_found = false;
    old_closer = closer;

    if (extension) {
      if (opener_found)
        closer = extension->insert_inline_from_delim(extension, parser, subj, opener, closer);
      else
        closer = closer->next;
    } else if (closer->delim_char == '*' || closer->delim_char == '_') {
      if (opener_found)
        closer = S_insert_emph(subj, opener, closer);
      else
        closer = closer->next;
    } else if (closer->delim_char == '\'' || closer->delim_char == '"') {
      /* A closing quote takes the right-hand form even without an opener, which gives the
         apostrophe in "it's". */
      cmark_chunk_free(subj->mem, &closer->inl_text->as.literal);
      closer->inl_text->as.literal =
          cmark_chunk_literal(closer->delim_char == '\'' ? RIGHTSINGLEQUOTE : RIGHTDOUBLEQUOTE);
      if (opener_found) {
        cmark_chunk_free(subj->mem, &opener->inl_text->as.literal);
        opener->inl_text->as.literal =
            cmark_chunk_literal(opener->delim_char == '\'' ? LEFTSINGLEQUOTE : LEFTDOUBLEQUOTE);
        delimiter *next = closer->next;
        remove_delimiter(subj, opener);
        remove_delimiter(subj, closer);
        closer = next;
      } else {
        closer = closer->next;
      }
    } else {
      closer = closer->next;
    }
    if (!opener_found) {
      *bottom = old_closer->position;
      /* A failed closer that cannot open either can match nothing later. closer already points
         past it, so removing the record does not break the walk. */
      if (!old_closer->can_open)
        remove_delimiter(subj, old_closer);
    }
  }

  while (subj->last_delim != NULL && subj->last_delim->position >= stack_bottom)
    remove_delimiter(subj, subj->last_delim);
}

/* Backslash, entities, autolinks, raw HTML */

static cmark_node *handle_backslash(cmark_parser *parser, subject *subj) {
  advance(subj);
  unsigned char nextchar = peek_char(subj);
  /* A parser may bring its own test for which characters a backslash escapes. nextchar is 0 at the
     end of the text, which the next condition rules out. */
  bool escapable = parser->backslash_ispunct ? parser->backslash_ispunct(nextchar) != 0 : cmark_is_punct(nextchar);
  if (nextchar && escapable) {
    advance(subj);
    /* The literal is only the escaped character, while the columns take in the backslash too. */
    return make_str(subj, subj->pos - 2, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
  }
  if (!is_eof(subj) && (nextchar == '\r' || nextchar == '\n')) {
    skip_line_end(subj);
    subj->line += 1;
    subj->line_start = subj->pos;
    skip_spaces(subj);
    return make_simple(subj, CMARK_NODE_LINEBREAK);
  }
  return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
}

static cmark_node *handle_entity(subject *subj) {
  cmark_strbuf ent = CMARK_BUF_INIT(subj->mem);
  advance(subj);
  /* The decoder starts after the "&" and returns the number of bytes used. For "&amp;" at byte 0
     it uses 4, pos ends at 5, and the node covers bytes 5 - 1 - 4 = 0 to 4. When nothing decodes,
     the "&" alone is text. */
  bufsize_t len = decode_entity(&ent, subj->input.data + subj->pos, subj->input.len - subj->pos);
  if (len <= 0)
    return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
  subj->pos += len;
  return make_str(subj, subj->pos - 1 - len, subj->pos - 1, chunk_from_buf(&ent));
}

static cmark_node *make_autolink(subject *subj, bufsize_t start, bufsize_t end, cmark_chunk url, bool is_email) {
  cmark_node *link = make_simple(subj, CMARK_NODE_LINK);
  cmark_chunk_trim(&url);
  cmark_strbuf buf = CMARK_BUF_INIT(subj->mem);
  if (url.len > 0) {
    if (is_email)
      cmark_strbuf_append_cstr(&buf, "mailto:");
    decode_entities_append(&buf, url.data, url.len);
  }
  link->as.link.destination = chunk_from_buf(&buf);
  cmark_node_note_owner(link);
  link->as.link.title = owned_cstr((unsigned char *)subj->mem->calloc(1, 1));
  link->start_line = link->end_line = subj->line;
  link->start_column = column_of(subj, start);
  link->end_column = column_of(subj, end);

  cmark_strbuf text = CMARK_BUF_INIT(subj->mem);
  decode_entities_append(&text, url.data, url.len);
  cmark_node *child = make_str(subj, start + 1, end - 1, chunk_from_buf(&text));
  cmark_node_add_last_child(link, child);
  /* One container above a plain text child, the same count move_children_into would give. */
  link->nesting = 1;
  return link;
}

static cmark_node *handle_pointy_brace(subject *subj, int options) {
  bufsize_t matchlen = 0;
  bufsize_t start = subj->pos;
  advance(subj);

  /* The scanners start after the "<" and count the closing ">", hence the matchlen - 1 for the
     address. The URI and e-mail forms are tried before raw HTML. */
  matchlen = scan_autolink_uri(&subj->input, subj->pos);
  if (matchlen > 0) {
    cmark_chunk contents = cmark_chunk_dup(&subj->input, subj->pos, matchlen - 1);
    subj->pos += matchlen;
    return make_autolink(subj, start, subj->pos - 1, contents, false);
  }
  matchlen = scan_autolink_email(&subj->input, subj->pos);
  if (matchlen > 0) {
    cmark_chunk contents = cmark_chunk_dup(&subj->input, subj->pos, matchlen - 1);
    subj->pos += matchlen;
    return make_autolink(subj, start, subj->pos - 1, contents, true);
  }

  /* html_skip keeps one bit per construct: 1 for CDATA, 2 for a declaration, 4 for a processing
     instruction and 8 for a comment. A bit is set once no end was found for its construct, and
     later openers of that kind in the same block skip the scan instead of running to the end
     again. */
  matchlen = 0;
  if (subj->pos + 2 <= subj->input.len) {
    const unsigned char *d = subj->input.data;
    bufsize_t p = subj->pos;
    unsigned char c = d[p];
    bool dashes = d[p + 1] == '-' && p + 2 < subj->input.len && d[p + 2] == '-';
    if (c == '!' && dashes && !(subj->html_skip & 8)) {
      if (peek_at(subj, p + 3) == '>') {
        matchlen = 4;
      } else if (peek_at(subj, p + 3) == '-' && peek_at(subj, p + 4) == '>') {
        matchlen = 5;
      } else {
        matchlen = scan_html_comment(&subj->input, p + 1);
        if (matchlen > 0)
          matchlen += 1;
        else
          subj->html_skip |= 8;
      }
    } else if (c == '!' && d[p + 1] == '[') {
      if (!(subj->html_skip & 1)) {
        bufsize_t n = scan_html_cdata(&subj->input, p + 2);
        if (n > 0) {
          /* n stops before "]]>". For "CDATA[x" n is 7, and matchlen is 2 for "![", plus 7, plus 3
             for the end, 12 in all. */
          bufsize_t end = p + 2 + n;
          if (end + 3 <= subj->input.len && d[end] == ']' && d[end + 1] == ']' && d[end + 2] == '>')
            matchlen = 2 + n + 3;
          else if (end >= subj->input.len)
            subj->html_skip |= 1;
        }
      }
    } else if (c == '!' && !dashes) {
      if (!(subj->html_skip & 2)) {
        bufsize_t n = scan_html_declaration(&subj->input, p + 1);
        if (n > 0) {
          if (p + 1 + n < subj->input.len && d[p + 1 + n] == '>')
            matchlen = n + 2;
          else
            subj->html_skip |= 2;
        }
      }
    } else if (c == '?') {
      if (!(subj->html_skip & 4)) {
        bufsize_t n = scan_html_pi(&subj->input, p + 1);
        /* n may be 0 here, so the end is checked whatever the scan returned. The 3 added to n
           counts the first "?" and the closing "?>". */
        bufsize_t end = p + 1 + n;
        if (end + 2 <= subj->input.len && d[end] == '?' && d[end + 1] == '>')
          matchlen = n + 3;
        else
          subj->html_skip |= 4;
      }
    } else {
      matchlen = scan_html_tag(&subj->input, p);
    }
  }
  if (matchlen == 0 && (options & CMARK_OPT_LIBERAL_HTML_TAG))
    matchlen = scan_liberal_html_tag(&subj->input, subj->pos);
  if (matchlen > 0) {
    /* matchlen leaves out the "<" already passed, so the literal starts one byte earlier and is
       one byte longer. */
    cmark_chunk contents = cmark_chunk_dup(&subj->input, subj->pos - 1, matchlen + 1);
    subj->pos += matchlen;
    cmark_node *node = make_literal(subj, CMARK_NODE_HTML_INLINE, subj->pos - matchlen - 1, subj->pos - 1, contents);
    adjust_subj_node_newlines(subj, node, subj->pos - matchlen - 1, subj->pos - 1, options);
    return node;
  }
  return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
}

static cmark_node *handle_newline(subject *subj) {
  bufsize_t nlpos = subj->pos;
  if (peek_at(subj, subj->pos) == '\r')
    advance(subj);
  if (peek_at(subj, subj->pos) == '\n')
    advance(subj);
  ++subj->line;
  subj->line_start = subj->pos;
  skip_spaces(subj);
  /* Looks at the input, not at the text node before it, because run_text has already trimmed these
     spaces from the node. Two spaces make a hard break, and nlpos > 1 keeps both reads inside the
     text. */
  if (nlpos > 1 && peek_at(subj, nlpos - 1) == ' ' && peek_at(subj, nlpos - 2) == ' ')
    return make_simple(subj, CMARK_NODE_LINEBREAK);
  return make_simple(subj, CMARK_NODE_SOFTBREAK);
}

/* Added syntaxes: citations, math, boxed math */

static cmark_node *scan_citation(subject *subj) {
  /* pos is moved only on success, so after NULL the caller can still treat the "[" as an ordinary
     bracket. */
  const unsigned char *d = subj->input.data;
  bufsize_t len = subj->input.len, p = subj->pos, i;
  bool is_reference;
  if (p + 1 >= len || d[p] != '[')
    return NULL;
  if (d[p + 1] == 'c') {
    static const char word[] = "citation:";
    size_t wl = sizeof(word) - 1;
    if ((size_t)(len - p - 1) < wl || memcmp(d + p + 1, word, wl) != 0)
      return NULL;
    i = p + 1 + (bufsize_t)wl;
    /* A citation number starts with 1 to 9, so "[citation:0]" and "[citation:]" are not citations. */
    if (i >= len || d[i] < '1' || d[i] > '9')
      return NULL;
    is_reference = false;
  } else if (d[p + 1] == 'r') {
    static const char word[] = "reference:";
    size_t wl = sizeof(word) - 1;
    if ((size_t)(len - p - 1) < wl || memcmp(d + p + 1, word, wl) != 0)
      return NULL;
    i = p + 1 + (bufsize_t)wl;
    is_reference = true;
  } else {
    return NULL;
  }
  uint32_t value = 0;
  while (i < len && cmark_is_digit(d[i])) {
    /* Unsigned arithmetic wraps instead of being undefined: 4294967297 would be stored as 1. */
    value = value * 10u + (uint32_t)(d[i] - '0');
    i++;
  }
  if (i >= len || d[i] != ']')
    return NULL;
  cmark_node *node = make_simple(subj, CMARK_NODE_VANTOREL_CITATION);
  node->as.citation.citation_index = (int32_t)value;
  node->as.citation.is_reference = is_reference;
  subj->pos = i + 1;
  return node;
}

static cmark_node *make_latex(subject *subj, bufsize_t start, bufsize_t end, int is_block) {
  cmark_node *node = make_simple(subj, CMARK_NODE_VANTOREL_LATEX);
  node->as.latex.latex_text = cmark_chunk_dup(&subj->input, start, end - start);
  node->as.latex.is_block = is_block;
  return node;
}

static int starts_line(subject *subj, bufsize_t p) { return p == 0 || subj->input.data[p - 1] == '\n'; }

enum { MATH_PAREN, MATH_BRACKET, MATH_DOUBLE_DOLLAR, MATH_DOLLAR };

/* First closer of the form at or after `from`, or -1. A backslash only ever pairs with the byte after it
   when that byte is "$", so the answer does not depend on where a search starts and one search serves
   every later start up to the closer it found. */
static bufsize_t find_math_closer(subject *subj, int form, bufsize_t from) {
  /* After a search from 5 that found 20, a start at 12 gets 20 at once and a start at 25 searches
     anew. After a search that found nothing, any later start gets -1 at once. */
  if (subj->math_from[form] >= 0 && from >= subj->math_from[form] &&
      (subj->math_found[form] < 0 || from <= subj->math_found[form]))
    return subj->math_found[form];
  const unsigned char *d = subj->input.data;
  bufsize_t len = subj->input.len, i = from, found = -1;
  /* The closer is looked for with memchr: a backslash followed by ")" or "]", or a "$" that no backslash
     right before it escapes (a backslash only ever escapes a "$", so that backslash is never escaped). */
  const unsigned char want = (form == MATH_PAREN || form == MATH_BRACKET) ? '\\' : '$';
  while (i < len) {
    const unsigned char *hit = (const unsigned char *)memchr(d + i, want, (size_t)(len - i));
    if (!hit)
      break;
    bufsize_t j = (bufsize_t)(hit - d);
    if (form == MATH_PAREN || form == MATH_BRACKET) {
      if (j + 1 < len && d[j + 1] == (form == MATH_PAREN ? ')' : ']')) {
        found = j;
        break;
      }
    } else if (!(j > from && d[j - 1] == '\\') && (form == MATH_DOLLAR || (j + 1 < len && d[j + 1] == '$'))) {
      found = j;
      break;
    }
    i = j + 1;
  }
  /* Also stored when nothing was found, so a text full of openers without a closer is not searched
     again for each of them. */
  subj->math_from[form] = from;
  subj->math_found[form] = found;
  return found;
}

static cmark_node *scan_math(cmark_parser *parser, subject *subj) {
  const unsigned char *d = subj->input.data;
  bufsize_t len = subj->input.len, p = subj->pos;
  if (p >= len)
    return NULL;
  if (d[p] == '\\') {
    if (p + 1 >= len || (d[p + 1] != '(' && d[p + 1] != '['))
      return NULL;
    if (p + 2 >= len)
      return NULL;
    int form = d[p + 1] == '(' ? MATH_PAREN : MATH_BRACKET;
    bufsize_t closer = find_math_closer(subj, form, p + 2);
    if (closer < 0)
      return NULL;
    int is_block = form == MATH_BRACKET ? starts_line(subj, p) : 0;
    cmark_node *node = make_latex(subj, p + 2, closer, is_block);
    subj->pos = closer + 2;
    return node;
  }
  if (d[p] != '$')
    return NULL;
  /* Two dollars are never tried as the single form: without a closing pair the answer is NULL. */
  if (p + 1 < len && d[p + 1] == '$') {
    if (p + 2 >= len)
      return NULL;
    bufsize_t closer = find_math_closer(subj, MATH_DOUBLE_DOLLAR, p + 2);
    if (closer < 0)
      return NULL;
    cmark_node *node = make_latex(subj, p + 2, closer, starts_line(subj, p));
    subj->pos = closer + 2;
    return node;
  }
  if (!(parser->options & CMARK_OPT_LATEX_SINGLE_DOLLAR))
    return NULL;
  if (p + 1 >= len || d[p + 1] == ' ')
    return NULL;
  /* d[p + 1] is not a "$" here, so the formula has at least one byte and d[closer - 1] lies inside
     it. */
  bufsize_t closer = find_math_closer(subj, MATH_DOLLAR, p + 1);
  /* A space right before the first "$" fails the whole attempt. */
  if (closer < 0 || d[closer - 1] == ' ')
    return NULL;
  cmark_node *node = make_latex(subj, p + 1, closer, 0);
  subj->pos = closer + 1;
  return node;
}

/* Matches every opening brace of the text with its closing brace once (-1 when unclosed); a backslash
   followed by a brace hides that brace, any other backslash stands alone. Only the entries of opening
   braces are written: no other is ever read. */
static void match_braces(subject *subj) {
  bufsize_t len = subj->input.len;
  const unsigned char *d = subj->input.data;
  /* One allocation holds the answers and, after them, the stack of open braces. */
  subj->brace_match = (bufsize_t *)subj->mem->realloc(NULL, 2 * ((size_t)len + 1) * sizeof(bufsize_t));
  subj->brace_match[len] = -1;
  /* The stack starts after the len + 1 answers and never needs more than len entries. */
  bufsize_t *stack = subj->brace_match + len + 1;
  bufsize_t top = 0;
  for (bufsize_t i = 0; i < len; i++) {
    unsigned char c = d[i];
    /* Most bytes are none of them: one test for "{", "|" and "}" together. */
    if (c != '\\' && (unsigned char)(c - '{') > 2)
      continue;
    if (c == '\\') {
      if (i + 1 < len && (d[i + 1] == '{' || d[i + 1] == '}'))
        i++;
    } else if (c == '{') {
      subj->brace_match[i] = -1;
      stack[top++] = i;
    } else if (c == '}' && top > 0) {
      /* In "{a{b}c" the "}" at 4 is paired with the "{" at 2, which is on top of the stack, and
         the entry of 0 stays -1. */
      subj->brace_match[stack[--top]] = i;
    }
  }
}

static cmark_node *scan_boxed(subject *subj) {
  const unsigned char *d = subj->input.data;
  bufsize_t len = subj->input.len, p = subj->pos, i;
  static const char word[] = "\\boxed";
  if ((size_t)(len - p) < sizeof(word) - 1 || memcmp(d + p, word, sizeof(word) - 1) != 0)
    return NULL;
  i = p + (bufsize_t)sizeof(word) - 1;
  while (i < len && d[i] == ' ')
    i++;
  if (i >= len || d[i] != '{')
    return NULL;
  /* Built at the first box of the block that gets this far and kept for the rest;
     parse_block_inlines frees it. */
  if (!subj->brace_match)
    match_braces(subj);
  /* In "\boxed{x^{2}}" open is 6 and close is 12, so the content is bytes 7 to 11, "x^{2}". An
     unclosed or empty box is left to the backslash handler. */
  bufsize_t open = i, close = subj->brace_match[open];
  if (close < 0 || close == open + 1)
    return NULL;
  cmark_node *node = make_latex(subj, open + 1, close, 0);
  subj->pos = close + 1;
  return node;
}

/* Links, images, attribute spans */

static bool link_label(subject *subj, cmark_chunk *raw_label, bool caret) {
  /* On success pos is after the "]" and raw_label holds the trimmed text between the brackets,
     with its escapes still in it. On failure pos is put back where it was. */
  bufsize_t startpos = subj->pos;
  int length = 0;
  unsigned char c;
  if (caret) {
    if (peek_char(subj) != '^')
      return false;
    advance(subj);
  }
  if (peek_char(subj) != '[')
    goto noMatch;
  advance(subj);
  while ((c = peek_char(subj)) && c != '[' && c != ']') {
    /* Passing the escaped character together with its backslash keeps an escaped bracket from
       ending the label. */
    if (c == '\\') {
      advance(subj);
      length++;
      if (cmark_is_punct(peek_char(subj))) {
        advance(subj);
        length++;
      }
    } else {
      advance(subj);
      length++;
    }
    if (length > MAX_LINK_LABEL_LENGTH)
      goto noMatch;
  }
  if (c == ']') {
    bufsize_t begin = startpos + 1 + (caret ? 1 : 0);
    *raw_label = cmark_chunk_dup(&subj->input, begin, subj->pos - begin);
    cmark_chunk_trim(raw_label);
    advance(subj);
    return true;
  }
noMatch:
  subj->pos = startpos;
  return false;
}

static bufsize_t manual_scan_link_url_2(cmark_chunk *input, bufsize_t offset, cmark_chunk *output) {
  /* Returns the length of a bare destination, or -1. In "a(b)c)" the inner pair is counted and the
     last ")", at depth 0, ends the destination, so the answer is 5. A length of 0 is valid and
     stands for an empty destination. */
  bufsize_t i = offset;
  int nb_p = 0;
  while (i < input->len) {
    if (input->data[i] == '\\' && i + 1 < input->len && cmark_is_punct(input->data[i + 1])) {
      i += 2;
    } else if (input->data[i] == '(') {
      ++nb_p;
      ++i;
      if (nb_p > MAX_PAREN_DEPTH)
        return -1;
    } else if (input->data[i] == ')') {
      if (nb_p == 0)
        break;
      --nb_p;
      ++i;
    } else if (cmark_is_space(input->data[i])) {
      if (i == offset)
        return -1;
      break;
    } else {
      ++i;
    }
  }
  /* Something must follow the destination, a ")" or white space; reaching the end of the input is
     a failure. */
  if (i >= input->len)
    return -1;
  *output = cmark_chunk_dup(input, offset, i - offset);
  return i - offset;
}

static bufsize_t manual_scan_link_url(cmark_chunk *input, bufsize_t offset, cmark_chunk *output) {
  bufsize_t i = offset;
  /* With angle brackets the returned length counts them and the output does not: for one letter
     between them the two lengths are 3 and 1. */
  if (i < input->len && input->data[i] == '<') {
    ++i;
    while (i < input->len) {
      if (input->data[i] == '>') {
        ++i;
        break;
      } else if (input->data[i] == '\\') {
        i += 2;
      } else if (input->data[i] == '\n' || input->data[i] == '<') {
        return -1;
      } else {
        ++i;
      }
    }
  } else {
    return manual_scan_link_url_2(input, offset, output);
  }
  if (i > input->len || input->data[i - 1] != '>')
    return -1;
  *output = cmark_chunk_dup(input, offset + 1, i - 2 - offset);
  return i - offset;
}


static void insert_before(cmark_node *node, cmark_node *sibling) {
  sibling->parent = node->parent;
  sibling->next = node;
  sibling->prev = node->prev;
  if (node->prev)
    node->prev->next = sibling;
  else if (node->parent)
    node->parent->first_child = sibling;
  node->prev = sibling;
}

/* Ends the bracket that made `container`, once the emphasis inside it is made: the container's nesting then
   counts that emphasis too, and the bracket below sees the container among its nodes. */
static void settle_nesting(subject *subj, cmark_node *container) {
  container->nesting = 1 + max_child_nesting(container->first_child, NULL);
  pop_bracket(subj);
  note_nesting(subj->last_bracket, container->nesting);
}

/* Handles the end of "^[text]". The attributes come from "(...)" right after it or from a
   "[label]" defined as attributes; when both are there, the label's are used. On success the node
   is put in place and NULL is returned with pos moved. */
static cmark_node *handle_attribute_close(cmark_parser *parser, subject *subj, bracket *opener) {
  bufsize_t after_bracket = subj->pos;
  cmark_chunk attr = {NULL, 0, 0};
  bool have_attr = false;
  bool owned = false;
  unsigned char *owned_text = NULL;

  if (peek_char(subj) == '(') {
    bufsize_t i = subj->pos + 1;
    int depth = 0;
    bool found = false;
    while (i < subj->input.len) {
      unsigned char c = subj->input.data[i];
      if (c == '\\' && i + 1 < subj->input.len && cmark_is_punct(subj->input.data[i + 1])) {
        i += 2;
        continue;
      }
      if (c == '(') {
        if (++depth > MAX_PAREN_DEPTH)
          break;
      } else if (c == ')') {
        if (depth == 0) {
          found = true;
          break;
        }
        depth--;
      }
      i++;
    }
    if (found) {
      attr = cmark_chunk_dup(&subj->input, subj->pos + 1, i - subj->pos - 1);
      have_attr = true;
      subj->pos = i + 1;
    }
  }
  bufsize_t label_start = subj->pos;
  cmark_chunk raw_label;
  if (link_label(subj, &raw_label, false)) {
    cmark_reference *ref = (cmark_reference *)map_lookup(subj->refmap, &raw_label);
    if (ref && ref->is_attributes) {
      /* A definition can be used by several spans, so this node gets a copy of its own. */
      owned_text = copy_text(subj->mem, &ref->attributes);
      owned = true;
      have_attr = true;
    } else {
      subj->pos = label_start;
    }
  }
  if (!have_attr) {
    if (owned_text)
      subj->mem->free(owned_text);
    subj->pos = after_bracket;
    pop_bracket(subj);
    return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
  }
  cmark_node *inl = make_simple(subj, CMARK_NODE_ATTRIBUTE);
  if (owned) {
    inl->as.attribute.attribute_text = owned_cstr(owned_text);
    cmark_node_note_owner(inl);
  } else {
    inl->as.attribute.attribute_text = attr;
  }
  inl->start_line = opener->inl_text->start_line;
  inl->start_column = opener->inl_text->start_column;
  inl->end_line = subj->line;
  inl->end_column = column_of(subj, subj->pos - 1);
  insert_before(opener->inl_text, inl);
  move_children_into(inl, opener->inl_text->next, NULL);
  cmark_node_destroy(opener->inl_text);
  subj->referenced_text--;
  /* Runs after the children have moved, so that emphasis is built among the container's own
     children, and before settle_nesting, which gives back the opener whose position is used here. */
  process_emphasis(parser, subj, opener->position);
  settle_nesting(subj, inl);
  return NULL;
}

static cmark_node *handle_close_bracket(cmark_parser *parser, subject *subj) {
  bufsize_t initial_pos, after_link_text_pos;
  bufsize_t endurl, starttitle, endtitle, endall;
  bufsize_t n;
  cmark_reference *ref = NULL;
  cmark_chunk url_chunk, title_chunk;
  cmark_chunk url, title;
  bracket *opener;
  cmark_node *inl;
  cmark_chunk raw_label;
  bool found_label;
  bool is_image;

  /* Tries in this order an attribute span, an inline "(...)", a reference label and a footnote
     reference; failing these, the "]" becomes text. A NULL answer with pos moved means that a node
     was already put into the tree. */
  advance(subj);
  initial_pos = subj->pos;
  opener = subj->last_bracket;
  if (opener == NULL)
    return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));

  /* A container that would nest too deep is not made: the brackets stay text. */
  if (opener->inner_nesting + 1 > CMARK_MAX_INLINE_DEPTH) {
    pop_bracket(subj);
    return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
  }

  if (opener->kind == 2)
    return handle_attribute_close(parser, subj, opener);

  /* Neither "[" nor "^[" has been opened since the last link was made, so this pair stays text.
     Images are not held back. */
  if (opener->kind == 0 && subj->link_openers_blocked) {
    pop_bracket(subj);
    return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
  }

  is_image = opener->kind == 1;
  after_link_text_pos = subj->pos;

  if (peek_char(subj) == '(') {
    bufsize_t sps = scan_spacechars(&subj->input, subj->pos + 1);
    n = manual_scan_link_url(&subj->input, subj->pos + 1 + sps, &url_chunk);
    if (n > -1) {
      endurl = subj->pos + 1 + sps + n;
      starttitle = endurl + scan_spacechars(&subj->input, endurl);
      /* A title needs white space before it. With pos at 10 and the text (/u "t") there, endurl is
         13, starttitle is 14, endtitle and endall are 17, and pos becomes 18. */
      endtitle = (starttitle == endurl) ? starttitle : starttitle + scan_link_title(&subj->input, starttitle);
      endall = endtitle + scan_spacechars(&subj->input, endtitle);
      if (peek_at(subj, endall) == ')') {
        subj->pos = endall + 1;
        title_chunk = cmark_chunk_dup(&subj->input, starttitle, endtitle - starttitle);
        url = link_destination(subj, &url_chunk);
        title = link_title(subj, &title_chunk);
        goto match;
      }
      subj->pos = after_link_text_pos;
    }
  }

  /* link_label sets raw_label only on success, so this gives the test below a length of 0 when it
     fails. */
  raw_label = cmark_chunk_literal("");
  found_label = link_label(subj, &raw_label, false);
  if (!found_label)
    subj->pos = initial_pos;
  if ((!found_label || raw_label.len == 0) && !opener->later_bracket) {
    /* For "[foo]" at the start of the text, position is 1 and initial_pos is 5, so the label is 5
       - 1 - 1 = 3 bytes. This covers both the bare form and the one followed by "[]". */
    raw_label = cmark_chunk_dup(&subj->input, opener->position, initial_pos - opener->position - 1);
    found_label = true;
  }
  if (found_label) {
    ref = (cmark_reference *)map_lookup(subj->refmap, &raw_label);
    /* Link and attribute definitions share one map, and an attribute definition does not make a
       link. */
    if (ref && !ref->is_attributes) {
      url = arena_copy(subj, ref->url.data, ref->url.len);
      title = arena_copy(subj, ref->title.data, ref->title.len);
      goto match;
    }
  }

  /* Undoes the move made by link_label, so an unknown "[label]" after the pair is parsed again as
     a bracket of its own. */
  subj->pos = initial_pos;
  if ((parser->options & CMARK_OPT_FOOTNOTES) && opener->inl_text->next &&
      opener->inl_text->next->type == CMARK_NODE_TEXT && opener->inl_text->next->as.literal.len > 0 &&
      opener->inl_text->next->as.literal.data[0] == '^' &&
      (opener->inl_text->next->as.literal.len > 1 || opener->inl_text->next->next)) {
    cmark_node *fnref = make_simple(subj, CMARK_NODE_FOOTNOTE_REFERENCE);
    int end_column = column_of(subj, subj->pos - 1);
    /* For "[^1]" in columns 1 to 4 this is 4 - 1 - 2 = 1 byte. The label is cut from the input,
       not from the node, because a delimiter character in it can split the text over several
       nodes. */
    bufsize_t label_len = end_column - opener->inl_text->start_column - 2;
    cmark_chunk *literal = &opener->inl_text->next->as.literal;
    /* Works because the text node's data points into the input; the 1 added passes the "^". */
    bufsize_t start = (bufsize_t)(literal->data - subj->input.data) + 1;
    if (label_len < 0)
      label_len = 0;
    if (start + label_len > subj->input.len)
      label_len = subj->input.len - start;
    cmark_chunk label = cmark_chunk_dup(&subj->input, start, label_len);
    fnref->as.literal = owned_cstr(copy_text(subj->mem, &label));
    fnref->start_line = opener->inl_text->start_line;
    fnref->start_column = opener->inl_text->start_column;
    fnref->end_line = subj->line;
    fnref->end_column = end_column;
    insert_before(opener->inl_text, fnref);
    /* Clears the delimiter records that refer to the nodes destroyed below, which would otherwise
       be left with dangling pointers. The sibling list is read only afterwards, as this call can
       change it. */
    process_emphasis(parser, subj, opener->position);
    cmark_node *tmp = opener->inl_text->next;
    while (tmp) {
      cmark_node *next = tmp->next;
      cmark_node_destroy(tmp);
      tmp = next;
    }
    cmark_node_destroy(opener->inl_text);
    subj->referenced_text--;
    pop_bracket(subj);
    return NULL;
  }
  pop_bracket(subj);
  return make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));

match:
  /* Here url and title are set and pos is after the whole construct. The new node takes the place
     of the opener's text, and all later siblings become its children. */
  inl = make_simple(subj, is_image ? CMARK_NODE_IMAGE : CMARK_NODE_LINK);
  inl->as.link.destination = url;
  inl->as.link.title = title;
  if (url.alloc == CMARK_CHUNK_OWNED || title.alloc == CMARK_CHUNK_OWNED)
    cmark_node_note_owner(inl);
  inl->start_line = opener->inl_text->start_line;
  inl->start_column = opener->inl_text->start_column;
  inl->end_line = subj->line;
  inl->end_column = column_of(subj, subj->pos - 1);
  insert_before(opener->inl_text, inl);
  move_children_into(inl, opener->inl_text->next, NULL);
  cmark_node_destroy(opener->inl_text);
  subj->referenced_text--;
  process_emphasis(parser, subj, opener->position);
  settle_nesting(subj, inl);
  /* Until the next "[" or "^[" is opened, the link openers still on the stack cannot become links. */
  if (!is_image)
    subj->link_openers_blocked = true;
  return NULL;
}

/* Where the text run that takes in byte n - 1 of d[0..len) ends. */
static inline __attribute__((always_inline)) bufsize_t find_special_char(cmark_parser *parser, const unsigned char *d,
                                                                       bufsize_t n, bufsize_t len, int options) {
  /* n must be at least 1, because the byte before a stop is read to tell a word start. Byte n - 1
     itself is not tested. */
  const int8_t *special = parser->special_chars;
  if (options & CMARK_OPT_SMART) {
    for (;;) {
      while (n < len && !special[d[n]] && !SMART_PUNCT_CHARS[d[n]])
        n++;
      if (n >= len)
        return len;
      if (special[d[n]] != 2 || SMART_PUNCT_CHARS[d[n]] || !cmark_is_alnum(d[n - 1]))
        return n;
      n++;
    }
  }
#if defined(__SSE2__)
  /* Entry 0 is set when some special character lies outside the masks below; steps of sixteen
     bytes would miss it. */
  if (!special[0]) {
    /* Sixteen bytes per step: a mask of the bytes that may be special (a superset, see scan_may_stop_at,
       leaving out the space, digits and "+,-./"), then the table for each of those. */
    const __m128i lt = _mm_set1_epi8('<'), space = _mm_set1_epi8(' '), plus = _mm_set1_epi8('+'),
                  plus_span = _mm_set1_epi8('9' - '+'), open = _mm_set1_epi8('['), open_span = _mm_set1_epi8('`' - '['),
                  w = _mm_set1_epi8('w'), tilde = _mm_set1_epi8('~');
    while (n + 16 <= len) {
      __m128i v = _mm_loadu_si128((const __m128i *)(d + n));
      /* An unsigned "at most" test: the smaller of v and "<" is v itself just when v is no greater
         than "<". */
      __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, lt), v);
      /* Subtracting the lower bound turns a range into one comparison: "." becomes 3, within the
         span of 14, while "*" wraps to 255 and falls outside. */
      __m128i x = _mm_sub_epi8(v, plus);
      low = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(_mm_min_epu8(x, plus_span), x)), low);
      __m128i y = _mm_sub_epi8(v, open);
      __m128i m = _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi8(_mm_min_epu8(y, open_span), y)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, w), _mm_cmpeq_epi8(v, tilde)));
      unsigned mask = (unsigned)_mm_movemask_epi8(m);
      while (mask) {
        /* The lowest set bit is the first candidate in the text; it is cleared below when the
           table does not make it a stop. */
        bufsize_t i = n + __builtin_ctz(mask);
        int8_t k = special[d[i]];
        /* A word-start character inside a word does not end the run. */
        if (k && (k != 2 || !cmark_is_alnum(d[i - 1])))
          return i;
        mask &= mask - 1;
      }
      n += 16;
    }
  }
#endif
  for (;;) {
    /* Plain text is most of the input: four bytes per step. */
    while (n + 4 <= len && !(special[d[n]] | special[d[n + 1]] | special[d[n + 2]] | special[d[n + 3]]))
      n += 4;
    while (n < len && !special[d[n]])
      n++;
    if (n >= len)
      return len;
    /* A word-start character inside a word does not end the run. */
    if (special[d[n]] != 2 || !cmark_is_alnum(d[n - 1]))
      return n;
    n++;
  }
}

static inline bufsize_t subject_find_special_char(cmark_parser *parser, subject *subj, int options) {
  /* Starts one byte on: the byte at pos was claimed by no handler and belongs to the run, so each
     run has at least one byte and parsing moves forward. */
  return find_special_char(parser, subj->input.data, subj->pos + 1, subj->input.len, options);
}

static cmark_node *try_extensions(cmark_parser *parser, cmark_node *parent, unsigned char c, subject *subj) {
  for (cmark_llist *tmp = parser->inline_syntax_extensions; tmp; tmp = tmp->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp->data;
    if (ext->match_inline) {
      cmark_node *res = ext->match_inline(ext, parser, parent, c, subj);
      if (res)
        return res;
    }
  }
  return NULL;
}

/* The text of the plain run [start, end): the spaces before a line end are not part of it. */
static cmark_chunk run_text(subject *subj, bufsize_t start, bufsize_t end, int options) {
  cmark_chunk contents = cmark_chunk_dup(&subj->input, start, end - start);
  if (!(options & WHITESPACE_OPTS) && (peek_at(subj, end) == '\r' || peek_at(subj, end) == '\n'))
    cmark_chunk_rtrim(&contents);
  return contents;
}

static void append_child(cmark_node *parent, cmark_node *child) {
  child->parent = parent;
  child->next = NULL;
  child->prev = parent->last_child;
  if (parent->last_child)
    parent->last_child->next = child;
  else
    parent->first_child = child;
  parent->last_child = child;
}

static void parse_inline(cmark_parser *parser, subject *subj, cmark_node *parent, int options) {
  /* Handles one item at pos. The switch gives a node to append, a container already put in place
     (NULL with pos moved), or nothing, in which case the extensions are asked and then a text run
     is taken. */
  cmark_node *new_inl = NULL;
  bufsize_t startpos = subj->pos;
  unsigned char c = peek_char(subj);

  switch (c) {
  case '\r':
  case '\n':
    if (options & WHITESPACE_OPTS) {
      advance(subj);
      new_inl = make_str(subj, startpos, startpos, cmark_chunk_dup(&subj->input, startpos, 1));
      /* CR LF is one line end: a CR before an LF is not counted, the LF is. */
      if (c == '\n' || peek_char(subj) != '\n') {
        subj->line += 1;
        subj->line_start = subj->pos;
      }
    } else {
      new_inl = handle_newline(subj);
    }
    break;
  case '`':
    new_inl = handle_backticks(subj, options);
    break;
  case '\\':
    /* Math is tried before the escape, since handle_backslash would otherwise take "\(" as an
       escaped parenthesis. */
    if (options & CMARK_OPT_LATEX)
      new_inl = scan_math(parser, subj);
    if (!new_inl && (options & CMARK_OPT_BOXED_MATH))
      new_inl = scan_boxed(subj);
    if (!new_inl)
      new_inl = handle_backslash(parser, subj);
    break;
  case '&':
    new_inl = handle_entity(subj);
    break;
  case '<':
    new_inl = handle_pointy_brace(subj, options);
    break;
  case '*':
  case '_':
  case '\'':
  case '"':
    new_inl = handle_delim(parser, subj, c, (options & CMARK_OPT_SMART) != 0);
    break;
  case '-':
    new_inl = handle_hyphen(subj, (options & CMARK_OPT_SMART) != 0);
    break;
  case '.':
    new_inl = handle_period(subj, (options & CMARK_OPT_SMART) != 0);
    break;
  case '[':
    if (options & CMARK_OPT_CITATIONS)
      new_inl = scan_citation(subj);
    if (!new_inl) {
      advance(subj);
      new_inl = make_str(subj, subj->pos - 1, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 1, 1));
      push_bracket(subj, 0, new_inl);
    }
    break;
  case ']':
    new_inl = handle_close_bracket(parser, subj);
    break;
  case '!':
    /* "![^" does not open an image: the "!" is left over and the "[" may start a footnote
       reference. */
    if (peek_char_n(subj, 1) == '[' && peek_char_n(subj, 2) != '^') {
      subj->pos += 2;
      new_inl = make_str(subj, subj->pos - 2, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 2, 2));
      push_bracket(subj, 1, new_inl);
    }
    break;
  case '^':
    if (peek_char_n(subj, 1) == '[') {
      subj->pos += 2;
      new_inl = make_str(subj, subj->pos - 2, subj->pos - 1, cmark_chunk_dup(&subj->input, subj->pos - 2, 2));
      push_bracket(subj, 2, new_inl);
    }
    break;
  case '$':
    /* Both options are needed here; the backslash forms need only CMARK_OPT_LATEX. */
    if ((options & CMARK_OPT_LATEX) && (options & CMARK_OPT_LATEX_DOUBLE_DOLLAR))
      new_inl = scan_math(parser, subj);
    break;
  default:
    break;
  }

  /* A container was made in place, and the last run may now be inside it or destroyed, so no later
     text may be joined to it. */
  if (new_inl == NULL && subj->pos != startpos) {
    subj->last_run = NULL;
    return;
  }
  /* Extensions only match at their own characters, all of which are special: a run that starts with any
     other character (after a node, or at the start of the block) is not offered to them. */
  if (new_inl == NULL && parser->special_chars[c])
    new_inl = try_extensions(parser, parent, c, subj);
  if (new_inl != NULL) {
    cmark_node *last = subj->last_run;
    subj->last_run = NULL;
    /* A text node no delimiter or bracket refers to is plain text: it joins the run before it when it
       directly follows it in the text, as merging would, or starts the run that later text joins. */
    if (new_inl->type == CMARK_NODE_TEXT && !new_inl->as.literal.alloc &&
        !(subj->last_delim && subj->last_delim->inl_text == new_inl) &&
        !(subj->last_bracket && subj->last_bracket->inl_text == new_inl)) {
      /* Comparing pointers tells whether the two slices touch in the source. After an escape they
         do not, because the backslash lies between them. */
      if (last && last == parent->last_child &&
          last->as.literal.data + last->as.literal.len == new_inl->as.literal.data) {
        last->as.literal.len += new_inl->as.literal.len;
        last->end_column = new_inl->end_column;
        subj->last_run = last;
        cmark_node_destroy(new_inl);
        return;
      }
      subj->last_run = new_inl;
    }
  } else {
    bufsize_t endpos = subject_find_special_char(parser, subj, options);
    cmark_chunk contents = run_text(subj, subj->pos, endpos, options);
    startpos = subj->pos;
    subj->pos = endpos;
    /* Merging would join the two runs anyway; joining them now saves the node. */
    cmark_node *last = subj->last_run;
    if (last && last == parent->last_child && last->as.literal.data + last->as.literal.len == contents.data) {
      last->as.literal.len += contents.len;
      last->end_column = column_of(subj, endpos - 1);
      return;
    }
    new_inl = make_str(subj, startpos, endpos - 1, contents);
    subj->last_run = new_inl;
  }
  /* Nodes are only ever appended here; the containers made later take whole ranges of them and the text
     nodes they consume are replaced by containers, so text next to text only ever starts here. Text next to
     a node still referred to (the last delimiter's or bracket's) is counted in referenced_text instead. */
  if (new_inl->type == CMARK_NODE_TEXT && parent->last_child && parent->last_child->type == CMARK_NODE_TEXT &&
      !(subj->last_delim && (subj->last_delim->inl_text == new_inl || subj->last_delim->inl_text == parent->last_child)) &&
      !(subj->last_bracket &&
        (subj->last_bracket->inl_text == new_inl || subj->last_bracket->inl_text == parent->last_child)))
    subj->text_adjacent = true;
  append_child(parent, new_inl);
  note_nesting(subj->last_bracket, new_inl->nesting);
}

static void inlines_done(cmark_parser *parser, cmark_node *parent) {
  for (cmark_llist *tmp = parser->syntax_extensions; tmp; tmp = tmp->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp->data;
    if (ext->inlines_done_func)
      ext->inlines_done_func(ext, parser, parent);
  }
}

void parse_block_inlines(cmark_parser *parser, cmark_node *parent, cmark_map *refmap, int options) {
  /* The chunk borrows the block's buffer and text nodes point into it, so the buffer has to live
     as long as they do. */
  cmark_chunk content = {parent->content.ptr, parent->content.size, 0};
  if (!(options & WHITESPACE_OPTS))
    cmark_chunk_rtrim(&content);
  const unsigned char *d = content.data;
  bufsize_t len = content.len;
  /* A block that starts with plain text has its first run found here; when that run is the whole text, as in
     most table cells, the text node is made without a subject. */
  bufsize_t first_run = 0;
  if (len > 0 && !parent->first_child && !parser->special_chars[d[0]] && !SMART_PUNCT_CHARS[d[0]]) {
    first_run = find_special_char(parser, d, 1, len, options);
    if (first_run == len) {
      cmark_node *text = cmark_node_make(parser->arena, parser->mem, CMARK_NODE_TEXT, 0);
      text->as.literal = content;
      int block_column = parent->start_column - 1 + parent->internal_offset;
      text->start_line = text->end_line = parent->start_line;
      /* These are the columns column_of would give. With start_column 3 and internal_offset 2,
         block_column is 4, and "abc" takes columns 5 to 7. */
      text->start_column = 1 + block_column;
      text->end_column = len + block_column;
      append_child(parent, text);
      inlines_done(parser, parent);
      return;
    }
  }
  subject subj;
  subject_from_buf(parser->mem, parent->start_line, parent->start_column - 1 + parent->internal_offset, &subj, &content,
                   refmap);
  /* subject_from_buf leaves arena null, which selects the heap, so this must come before the first
     node or record is made. */
  subj.arena = parser->arena;
  subj.text_adjacent = parent->first_child != NULL;
  if (first_run > 0) {
    subj.last_run = make_str(&subj, 0, first_run - 1, run_text(&subj, 0, first_run, options));
    append_child(parent, subj.last_run);
    subj.pos = first_run;
  }

  while (!is_eof(&subj)) {
    bufsize_t before = subj.pos;
    parse_inline(parser, &subj, parent, options);
    if (subj.pos == before)
      subj.pos++; /* never stall, whatever an extension answered */
  }
  process_emphasis(parser, &subj, 0);
  while (subj.last_delim)
    remove_delimiter(&subj, subj.last_delim);
  while (subj.last_bracket)
    pop_bracket(&subj);
  if (subj.brace_match)
    parser->mem->free(subj.brace_match);
  /* Text joins text only where two plain text nodes were appended one after the other, or next to a text
     node a delimiter or a bracket referred to that was not replaced in the end. */
  if (subj.text_adjacent || subj.referenced_text > 0)
    merge_inline_text(parent);
  inlines_done(parser, parent);
}

/* Reference and attribute definitions */

bufsize_t parse_reference_definition(cmark_mem *mem, cmark_chunk *input, cmark_map *refmap) {
  /* Returns the number of bytes the definition takes up, or 0 when the input does not start with
     one; nothing is added to the map in that case. */
  subject subj;
  cmark_chunk lab, url, title;
  bufsize_t matchlen = 0, beforetitle;

  subject_from_buf(mem, -1, 0, &subj, input, NULL);
  if (!link_label(&subj, &lab, false) || lab.len == 0)
    return 0;
  if (peek_char(&subj) != ':')
    return 0;
  advance(&subj);
  spnl(&subj);
  matchlen = manual_scan_link_url(&subj.input, subj.pos, &url);
  if (matchlen <= -1)
    return 0;
  subj.pos += matchlen;
  beforetitle = subj.pos;
  spnl(&subj);
  /* A title must be set apart from the destination by white space, which may include one line end. */
  matchlen = subj.pos == beforetitle ? 0 : scan_link_title(&subj.input, subj.pos);
  if (matchlen) {
    title = cmark_chunk_dup(&subj.input, subj.pos, matchlen);
    subj.pos += matchlen;
  } else {
    subj.pos = beforetitle;
    title = cmark_chunk_literal("");
  }
  skip_spaces(&subj);
  if (!skip_line_end(&subj)) {
    /* With [a]: /u on the first line and "t" x on the second, the title is dropped and the
       definition ends with the first line, after 8 bytes. When the bad title is on the same line
       as the destination, nothing is defined. */
    if (matchlen) {
      subj.pos = beforetitle;
      skip_spaces(&subj);
      if (!skip_line_end(&subj))
        return 0;
      title = cmark_chunk_literal("");
    } else {
      return 0;
    }
  }
  cmark_reference_create(refmap, &lab, &url, &title);
  return subj.pos;
}

bufsize_t parse_attribute_definition(cmark_mem *mem, cmark_chunk *input, cmark_map *refmap) {
  subject subj;
  cmark_chunk lab;
  subject_from_buf(mem, -1, 0, &subj, input, NULL);
  /* The label follows the same rules with "^" in front; the attributes are the rest of one line,
     taken as they are. */
  if (!link_label(&subj, &lab, true) || lab.len == 0)
    return 0;
  if (peek_char(&subj) != ':')
    return 0;
  advance(&subj);
  spnl(&subj);
  if (is_eof(&subj))
    return 0;
  bufsize_t start = subj.pos;
  while (!is_eof(&subj) && peek_char(&subj) != '\r' && peek_char(&subj) != '\n')
    advance(&subj);
  if (subj.pos == start)
    return 0;
  cmark_chunk attributes = cmark_chunk_dup(&subj.input, start, subj.pos - start);
  skip_line_end(&subj);
  cmark_reference_create_attributes(refmap, &lab, &attributes);
  return subj.pos;
}

/* Services for extensions */

int inline_scan_delimiters(cmark_inline_parser *subj, int max_delims, unsigned char c, int *left_flanking,
                           int *right_flanking, int *punct_before, int *punct_after) {
  /* Like scan_delims, but it reports the flanking facts instead of an open or close decision,
     looks through no skipped characters and limits the run: with max_delims 2, three characters
     give 2 and pos stops before the third. */
  int numdelims = 0;
  int32_t before_char = 0, after_char = 0;
  if (subj->pos == 0) {
    before_char = 10;
  } else {
    bufsize_t before_char_pos = subj->pos - 1;
    while (before_char_pos > 0 && (peek_at(subj, before_char_pos) >> 6) == 2)
      before_char_pos -= 1;
    if (utf8_decode_one(subj->input.data + before_char_pos, subj->pos - before_char_pos, &before_char) == -1)
      before_char = 10;
  }
  while (peek_char(subj) == c && numdelims < max_delims) {
    numdelims++;
    advance(subj);
  }
  if (subj->pos >= subj->input.len ||
      utf8_decode_one(subj->input.data + subj->pos, subj->input.len - subj->pos, &after_char) == -1)
    after_char = 10;
  *punct_before = is_unicode_punct(before_char);
  *punct_after = is_unicode_punct(after_char);
  bool space_before = is_unicode_space(before_char);
  bool space_after = is_unicode_space(after_char);
  *left_flanking = numdelims > 0 && !space_after && (!*punct_after || space_before || *punct_before);
  *right_flanking = numdelims > 0 && !space_before && (!*punct_before || space_after || *punct_after);
  return numdelims;
}

void inline_push_delimiter(cmark_inline_parser *parser, unsigned char c, int can_open, int can_close,
                           cmark_node *inl_text) {
  /* Call it with pos already past the run and the literal of inl_text set: both are read for the
     new record. */
  push_delimiter(parser, c, can_open != 0, can_close != 0, inl_text);
}

void inline_remove_delimiter(cmark_inline_parser *parser, delimiter *delim) { remove_delimiter(parser, delim); }

void node_unput(cmark_node *node, int n) {
  /* Takes n bytes back from the end of the text: with "ab" and "c" as the last nodes and n 2, "c"
     becomes empty and "ab" becomes "a". Emptied nodes stay in the tree, columns are not changed,
     and a node that is not text ends the walk. */
  node = node->last_child;
  while (n > 0 && node && node->type == CMARK_NODE_TEXT) {
    if (node->as.literal.len < n) {
      n -= node->as.literal.len;
      node->as.literal.len = 0;
    } else {
      node->as.literal.len -= n;
      n = 0;
    }
    node = node->prev;
  }
}
