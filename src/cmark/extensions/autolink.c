/* Bare web and e-mail addresses become links. */
#include <string.h>
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/inlines.h"
#include "src/cmark/node.h"
#include "src/cmark/parser.h"
#include "src/cmark/utf8.h"

/* Judges the one character that starts at link. ASCII is settled without decoding, and bytes that
   do not decode are refused. check_domain lets '-' through on its own account. */
static int is_valid_hostchar(const unsigned char *link, size_t link_len) {
  if (link_len > 0 && link[0] < 0x80)
    return !is_unicode_space(link[0]) && !cmark_is_punct(link[0]);
  int32_t ch;
  int r = utf8_decode_one(link, (bufsize_t)link_len, &ch);
  if (r < 0)
    return 0;
  return !is_unicode_space(ch) && !is_unicode_punct(ch);
}

/* Takes decoded code points, not bytes: CJK and fullwidth punctuation, curly quotes, and the ASCII
   quotes and star. They end a link when CMARK_OPT_CJK_AUTOLINK is set. */
static bool is_stop_char(int32_t c) {
  switch (c) {
  case 0x3001: case 0x3002: case 0x300A: case 0x300B: case 0x3010: case 0x3011:
  case 0x2018: case 0x2019: case 0x201C: case 0x201D:
  case 0xFF01: case 0xFF08: case 0xFF09: case 0xFF0C: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF5C:
  case 0xFF5E:
  case 0x22: case 0x27: case 0x2A:
    return true;
  default:
    return false;
  }
}

static size_t autolink_delim(const unsigned char *data, size_t link_end, bool stop_at_cjk) {
  size_t i;
  size_t closing = 0, opening = 0;
  /* Most bytes are none of "<", "(", ")" nor, with stop_at_cjk, a stop character or a byte of a wide one:
     one table test each (1: always looked at, 2: with stop_at_cjk). */
  static const unsigned char looked_at[128] = {['<'] = 1, ['('] = 1, [')'] = 1, ['"'] = 2, ['\''] = 2, ['*'] = 2};
  const unsigned mask = stop_at_cjk ? 3u : 1u;
  for (i = 0; i < link_end; ++i) {
    const unsigned char c = data[i];
    if (!((c < 0x80 ? looked_at[c] : 2u) & mask))
      continue;
    if (c == '<') {
      link_end = i;
      break;
    }
    if (stop_at_cjk) {
      int32_t cp = c;
      if ((c < 0x80 || utf8_decode_one(data + i, (bufsize_t)(link_end - i), &cp) > 0) && is_stop_char(cp)) {
        link_end = i;
        break;
      }
    }
    if (c == '(')
      opening++;
    else if (c == ')')
      closing++;
  }
  while (link_end > 0) {
    unsigned char c = data[link_end - 1];
    if (c == ')') {
      if (closing <= opening)
        break;
      link_end--;
      closing--;
    } else if (strchr("?!.,:*_~'\"", c) != NULL) {
      link_end--;
    } else if (c == ';') {
      size_t new_end = link_end - 2;
      if (link_end >= 2) {
        while (new_end > 0 && cmark_is_alpha(data[new_end]))
          new_end--;
        if (new_end < link_end - 2 && data[new_end] == '&') {
          link_end = new_end;
          continue;
        }
      }
      link_end--;
    } else {
      break;
    }
  }
  return link_end;
}

static size_t check_domain(const unsigned char *data, size_t size, int allow_short) {
  size_t np = 0, uscore1 = 0, uscore2 = 0;
  size_t i = 1;
  if (size >= 3) {
    for (i = 1; i < size - 1; i++) {
      /* Steps over the backslash alone; the character after it is then judged like any other. The
         bound keeps that character within the scanned range. */
      if (data[i] == '\\' && i < size - 2)
        i++;
      if (data[i] == '_') {
        uscore2++;
      } else if (data[i] == '.') {
        uscore1 = uscore2;
        uscore2 = 0;
        np++;
      } else if (!is_valid_hostchar(data + i, size - i) && data[i] != '-') {
        break;
      }
    }
  }
  if ((uscore1 > 0 || uscore2 > 0) && np <= 10)
    return 0;
  if (allow_short)
    return i;
  return np ? i : 0;
}

static cmark_chunk joined_text(cmark_parser *parser, const char *prefix, const unsigned char *bytes, size_t len) {
  return cmark_arena_copy_text(parser->arena, parser->mem, (const unsigned char *)prefix, strlen(prefix), bytes, len);
}

/* Builds a link node with one text child. The destination is a fresh copy of prefix and bytes,
   while text is stored as given, so a borrowed slice must outlive the node and an owned one passes
   to the child. Nodes that hold storage of their own are reported with cmark_node_note_owner;
   without an arena that includes the link itself. */
static cmark_node *make_link(cmark_parser *parser, const char *prefix, const unsigned char *bytes, size_t len,
                             cmark_chunk text) {
  cmark_mem *mem = parser->mem;
  cmark_node *node = cmark_node_make(parser->arena, mem, CMARK_NODE_LINK, 0);
  node->as.link.destination = joined_text(parser, prefix, bytes, len);
  node->as.link.title = joined_text(parser, "", NULL, 0);
  if (!parser->arena)
    cmark_node_note_owner(node);
  cmark_node *child = cmark_node_make(parser->arena, mem, CMARK_NODE_TEXT, 0);
  child->as.literal = text;
  if (text.alloc == CMARK_CHUNK_OWNED)
    cmark_node_note_owner(child);
  cmark_node_add_last_child(node, child);
  /* The link is the one container here; its text child adds no depth. */
  node->nesting = 1;
  return node;
}

/* The link and its text child cover the same span of a single line, and both end columns are
   inclusive. The child must already be attached. */
static void set_positions(cmark_node *link, int line, int start_column, int end_column) {
  link->start_line = link->end_line = line;
  link->start_column = start_column;
  link->end_column = end_column;
  cmark_node *child = link->first_child;
  child->start_line = child->end_line = line;
  child->start_column = start_column;
  child->end_column = end_column;
}

__attribute__((noinline)) static cmark_node *www_match(cmark_parser *parser, cmark_inline_parser *inline_parser) {
  cmark_chunk *chunk = inline_get_text(inline_parser);
  size_t max_rewind = (size_t)inline_get_offset(inline_parser);
  const unsigned char *data = chunk->data + max_rewind;
  size_t size = (size_t)chunk->len - max_rewind;
  /* Taken before the offset moves; the end column is read after the move, less one. */
  int start_column = inline_get_column(inline_parser);
  bool cjk = (parser->options & CMARK_OPT_CJK_AUTOLINK) != 0;

  if (max_rewind > 0 && strchr("*_~(", data[-1]) == NULL && !cmark_is_space(data[-1]))
    return NULL;
  if (size < 4 || memcmp(data, "www.", 4) != 0)
    return NULL;
  size_t link_end = check_domain(data, size, 0);
  if (link_end == 0)
    return NULL;
  /* The host check covers just the start of the address. Path and query run on to white space or
     '<', and autolink_delim then takes back what belongs to the sentence around them. */
  while (link_end < size && !cmark_is_space(data[link_end]) && data[link_end] != '<')
    link_end++;
  link_end = autolink_delim(data, link_end, cjk);
  if (link_end == 0)
    return NULL;
  inline_set_offset(inline_parser, (bufsize_t)(max_rewind + link_end));
  cmark_chunk text = cmark_chunk_dup(chunk, (bufsize_t)max_rewind, (bufsize_t)link_end);
  /* The visible text stays as written; the destination alone gets the scheme, https with the CJK
     option and http without it. */
  cmark_node *node = make_link(parser, cjk ? "https://" : "http://", data, link_end, text);
  set_positions(node, inline_get_line(inline_parser), start_column, inline_get_column(inline_parser) - 1);
  return node;
}

static const char *const schemes[] = {"http://", "https://", "ftp://"};

__attribute__((noinline)) static cmark_node *url_match(cmark_parser *parser, cmark_node *parent,
                                                       cmark_inline_parser *inline_parser) {
  cmark_chunk *chunk = inline_get_text(inline_parser);
  size_t max_rewind = (size_t)inline_get_offset(inline_parser);
  const unsigned char *data = chunk->data + max_rewind;
  size_t size = (size_t)chunk->len - max_rewind;
  bool cjk = (parser->options & CMARK_OPT_CJK_AUTOLINK) != 0;

  if (size < 4 || data[1] != '/' || data[2] != '/')
    return NULL;
  size_t rewind = 0;
  while (rewind < max_rewind && cmark_is_alpha(data[-(ptrdiff_t)rewind - 1]))
    rewind++;
  bool scheme_ok = false;
  for (size_t i = 0; i < sizeof(schemes) / sizeof(schemes[0]); i++) {
    size_t len = strlen(schemes[i]);
    if (size + rewind > len && strncasecmp((const char *)data - rewind, schemes[i], len) == 0 &&
        is_valid_hostchar(data - rewind + len, size + rewind - len)) {
      scheme_ok = true;
      break;
    }
  }
  if (!scheme_ok)
    return NULL;
  /* The 3 skips "://", and is added back below because link_end counts from the ':'. */
  size_t domain = check_domain(data + 3, size - 3, 1);
  if (domain == 0)
    return NULL;
  size_t link_end = domain + 3;
  while (link_end < size && !cmark_is_space(data[link_end]) && data[link_end] != '<')
    link_end++;
  link_end = autolink_delim(data, link_end, cjk);
  if (link_end == 0)
    return NULL;
  int start_column = inline_get_column(inline_parser) - (int)rewind;
  inline_set_offset(inline_parser, (bufsize_t)(max_rewind + link_end));
  /* The scheme's letters become part of the link's own text, so the same number is given to
     node_unput for the parent's earlier text. This comes after the last test that can fail: a
     candidate that is turned down must leave the tree as it was. */
  node_unput(parent, (int)rewind);
  cmark_chunk text = cmark_chunk_dup(chunk, (bufsize_t)(max_rewind - rewind), (bufsize_t)(link_end + rewind));
  cmark_node *node = make_link(parser, "", data - rewind, link_end + rewind, text);
  set_positions(node, inline_get_line(inline_parser), start_column, inline_get_column(inline_parser) - 1);
  return node;
}

/* The first tests of both forms, which most candidates fail; they only read the text. */
static bool may_start_link(unsigned char c, cmark_inline_parser *inline_parser) {
  cmark_chunk *chunk = inline_get_text(inline_parser);
  bufsize_t pos = inline_get_offset(inline_parser);
  const unsigned char *data = chunk->data + pos;
  bufsize_t size = chunk->len - pos;
  if (c == ':')
    return size >= 4 && data[1] == '/' && data[2] == '/';
  if (size < 4 || memcmp(data, "www.", 4) != 0)
    return false;
  return pos == 0 || strchr("*_~(", data[-1]) != NULL || cmark_is_space(data[-1]);
}

/* Called at a ':' or 'w'. NULL means no link, with offset and tree unchanged. The bracket test
   stands before both matchers because they move the offset and create nodes. */
static cmark_node *match(cmark_syntax_extension *ext, cmark_parser *parser, cmark_node *parent, unsigned char c,
                         cmark_inline_parser *inline_parser) {
  (void)ext;
  if ((c != ':' && c != 'w') || !may_start_link(c, inline_parser))
    return NULL;
  if (inline_in_bracket(inline_parser, 0) || inline_in_bracket(inline_parser, 1))
    return NULL;
  if (c == ':')
    return url_match(parser, parent, inline_parser);
  return www_match(parser, inline_parser);
}

static bool validate_protocol(const char *protocol, const unsigned char *data, size_t rewind, size_t max_rewind) {
  size_t len = strlen(protocol);
  if (len > max_rewind - rewind)
    return false;
  if (memcmp(data + max_rewind - rewind - len, protocol, len) != 0)
    return false;
  if (len == max_rewind - rewind)
    return true;
  return !cmark_is_alnum(data[max_rewind - rewind - len - 1]);
}

static cmark_chunk owned_copy(cmark_mem *mem, const unsigned char *bytes, size_t len) {
  cmark_strbuf buf = CMARK_BUF_INIT(mem);
  cmark_strbuf_append(&buf, bytes, (bufsize_t)len);
  return cmark_chunk_buf_detach(&buf);
}

static void postprocess_text(cmark_parser *parser, cmark_node *text) {
  cmark_mem *mem = parser->mem;
  bool cjk = (parser->options & CMARK_OPT_CJK_AUTOLINK) != 0;
  cmark_chunk source = text->as.literal;
  const unsigned char *data = source.data;
  size_t start = 0, offset = 0, remaining = (size_t)source.len;
  bool taken = false;

  while (offset < remaining) {
    const unsigned char *at = (const unsigned char *)memchr(data + start + offset, '@', remaining - offset);
    if (!at)
      break;
    size_t max_rewind = (size_t)(at - (data + start + offset));
    size_t rewind, link_end;
    /* Each address decides its own prefix and counts its own periods; only a second '@' in the same
       address carries them over. */
    int auto_mailto = 1;
    bool is_xmpp = false;
    int np = 0;
  found_at:
    for (rewind = 0; rewind < max_rewind; ++rewind) {
      unsigned char c = data[start + offset + max_rewind - rewind - 1];
      if (cmark_is_alnum(c) || strchr(".+-_", c) != NULL)
        continue;
      if (c == ':') {
        if (validate_protocol("mailto:", data + start + offset, rewind, max_rewind)) {
          /* The written prefix is walked over as well and so ends up in the address, which is why
             none is added later. */
          auto_mailto = 0;
          continue;
        }
        if (validate_protocol("xmpp:", data + start + offset, rewind, max_rewind)) {
          auto_mailto = 0;
          is_xmpp = true;
          continue;
        }
      }
      break;
    }
    /* Nothing usable stands before the '@', so the search resumes just behind it. */
    if (rewind == 0) {
      offset += max_rewind + 1;
      continue;
    }
    CMARK_ASSERT("autolink", data[start + offset + max_rewind] == '@');
    size_t left = remaining - offset - max_rewind;
    for (link_end = 1; link_end < left; ++link_end) {
      unsigned char c = data[start + offset + max_rewind + link_end];
      if (cmark_is_alnum(c)) {
        /* part of the domain */
      } else if (c == '@') {
        offset += max_rewind + 1;
        max_rewind = link_end - 1;
        goto found_at;
      } else if (c == '.' && link_end < left - 1 && cmark_is_alnum(data[start + offset + max_rewind + link_end + 1])) {
        np++;
      } else if (c == '/' && is_xmpp) {
        /* resource part */
      } else if (c != '-' && c != '_') {
        break;
      }
    }
    unsigned char last = data[start + offset + max_rewind + link_end - 1];
    if (link_end < 2 || np == 0 || (!cmark_is_alpha(last) && last != '.')) {
      offset += max_rewind + link_end;
      continue;
    }
    link_end = autolink_delim(data + start + offset + max_rewind, link_end, cjk);
    if (link_end == 0) {
      offset += max_rewind + 1;
      continue;
    }
    const unsigned char *address = data + start + offset + max_rewind - rewind;
    size_t address_len = rewind + link_end;
    cmark_node *link =
        make_link(parser, auto_mailto ? "mailto:" : "", address, address_len, owned_copy(mem, address, address_len));
    cmark_node_put_after(text, link);
    cmark_node *post = cmark_node_make(parser->arena, mem, CMARK_NODE_TEXT, 0);
    size_t consumed = offset + max_rewind + link_end;
    /* This piece borrows from the source for now. The next match, or the end of the function,
       replaces it with a copy of its own. */
    post->as.literal.data = (unsigned char *)data + start + consumed;
    post->as.literal.len = (bufsize_t)(remaining - consumed);
    post->as.literal.alloc = 0;
    cmark_node_put_after(link, post);
    if (!taken) {
      text->as.literal.alloc = 0; /* the source stays alive until the end of the pass */
      taken = true;
    }
    text->as.literal = owned_copy(mem, data + start, offset + max_rewind - rewind);
    cmark_node_note_owner(text);
    text = post;
    start += consumed;
    remaining -= consumed;
    offset = 0;
  }
  if (taken) {
    text->as.literal = owned_copy(mem, data + start, remaining);
    cmark_node_note_owner(text);
    if (source.alloc)
      mem->free(source.data);
  }
}

/* The text nodes of one block's inline content, links skipped, in document order. The nodes that a text
   node's processing puts after it are not visited. */
__attribute__((noinline)) static void link_addresses(cmark_parser *parser, cmark_node *block, bool merge) {
  if (merge)
    merge_inline_text(block);
  cmark_node *cur = block->first_child;
  while (cur) {
    /* Fetched before the node is processed, because postprocess_text inserts its link and
       remaining text right after cur. */
    cmark_node *next = cur->next;
    if (cur->type == CMARK_NODE_TEXT) {
      postprocess_text(parser, cur);
    } else if (cur->first_child && cur->type != CMARK_NODE_LINK) {
      cur = cur->first_child;
      continue;
    }
    while (next == NULL) {
      cur = cur->parent;
      /* Reaching the block again ends the walk, before its siblings could be visited. */
      if (cur == block)
        return;
      next = cur->next;
    }
    cur = next;
  }
}

/* Tests eight bytes at once. The XOR turns a matching byte into zero, and for a zero byte the
   subtraction gives 0xFF, whose top bit survives the masks. A borrow can also mark a byte above a
   real match, so the yes or no is exact but the position is not. */
static inline bool word_holds_at_or_amp(uint64_t x) {
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  uint64_t at = x ^ (ones * '@'), amp = x ^ (ones * '&');
  return (((at - ones) & ~at) | ((amp - ones) & ~amp)) & highs;
}

static inline uint64_t load8(const unsigned char *p) {
  /* memcpy allows a read from any address. Byte order does not matter, as the test asks about any
     of the eight bytes. */
  uint64_t x;
  memcpy(&x, p, 8);
  return x;
}

/* Whether the byte at p can give an address its "@": the sign itself, or a character reference that may
   decode to it (numeric, or "&commat;", the only named one that does). */
static inline bool gives_at(const unsigned char *p, const unsigned char *end) {
  /* The second byte is read only if it lies before end. This is a coarse filter: "&copy;" passes
     too, which costs a needless search but loses no address. */
  return *p == '@' || (*p == '&' && p + 1 < end && (p[1] == '#' || p[1] == 'c'));
}

static bool any_gives_at(const unsigned char *p, const unsigned char *end) {
  for (const unsigned char *q = p; q < end; q++)
    if (gives_at(q, end))
      return true;
  return false;
}

/* Every text byte of a block's inline content comes from the block's own text, but for decoded character
   references: a block whose text holds neither '@' nor a reference that may decode to one has no address to
   link. */
static inline __attribute__((always_inline)) bool may_hold_address(cmark_node *block) {
  const unsigned char *p = block->content.ptr;
  bufsize_t n = block->content.size;
  const unsigned char *end = p + n;
  /* Short texts, such as table cells, are read in two overlapping words. */
  if (n >= 8 && n <= 16)
    return (word_holds_at_or_amp(load8(p)) || word_holds_at_or_amp(load8(end - 8))) && any_gives_at(p, end);
  if (n >= 4 && n < 8) {
    uint32_t first, last;
    memcpy(&first, p, 4);
    memcpy(&last, end - 4, 4);
    /* For 5 bytes the two reads cover 0 to 3 and 1 to 4. The word test also reacts to a plain '&',
       so a hit is confirmed byte by byte. */
    return word_holds_at_or_amp(((uint64_t)first << 32) | last) && any_gives_at(p, end);
  }
#if defined(__SSE2__)
  if (n > 16) {
    const __m128i at = _mm_set1_epi8('@'), amp = _mm_set1_epi8('&');
    /* Thirty-two bytes per step while they last, the signs of both halves tested at once. */
    while (end - p > 32) {
      __m128i a = _mm_loadu_si128((const __m128i *)p), b = _mm_loadu_si128((const __m128i *)(p + 16));
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, at), _mm_cmpeq_epi8(a, amp)),
                                  _mm_or_si128(_mm_cmpeq_epi8(b, at), _mm_cmpeq_epi8(b, amp)));
      if (_mm_movemask_epi8(hits))
        break;
      p += 32;
    }
    if (end - p < 16)
      p = end - 16; /* n > 16: the last bytes, overlapping the ones already read */
    for (;;) {
      __m128i v = _mm_loadu_si128((const __m128i *)p);
      unsigned mask = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, at), _mm_cmpeq_epi8(v, amp)));
      /* Visits the set bits from the lowest up, one for each '@' or '&' in these 16 bytes. An '&'
         that cannot give an '@' does not end the search. */
      for (; mask; mask &= mask - 1)
        if (gives_at(p + __builtin_ctz(mask), end))
          return true;
      p += 16;
      if (end - p <= 0)
        return false;
      if (end - p < 16)
        p = end - 16; /* the last bytes, overlapping the ones already read */
    }
  }
#endif
  return any_gives_at(p, end);
}

/* The e-mail pass over the finished tree gives the same links block by block, right after each block's
   inline content is parsed, when nothing changes text in between: no footnotes are numbered, and no
   extension attached before this one post-processes the tree. */
static bool links_addresses_per_block(cmark_syntax_extension *self, cmark_parser *parser) {
  if (parser->options & CMARK_OPT_FOOTNOTES)
    return false;
  for (cmark_llist *tmp = parser->syntax_extensions; tmp && tmp->data != self; tmp = tmp->next)
    if (((cmark_syntax_extension *)tmp->data)->postprocess_func)
      return false;
  return true;
}

static void inlines_done(cmark_syntax_extension *ext, cmark_parser *parser, cmark_node *block) {
  /* The inline parser has just merged the block's text. */
  if (may_hold_address(block) && links_addresses_per_block(ext, parser))
    link_addresses(parser, block, false);
}

static cmark_node *postprocess(cmark_syntax_extension *ext, cmark_parser *parser, cmark_node *root) {
  /* inlines_done asks the same question, so each document is handled by one of the two passes. If
     the answers could differ, addresses would be missed or searched twice. */
  if (links_addresses_per_block(ext, parser))
    return root;
  /* The finish step has merged the tree's text already; only the blocks that are searched merge again. */
  cmark_node *cur = root;
  while (cur) {
    cmark_node *child = cur->first_child;
    /* A first child of an inline type marks a block with inline content. link_addresses covers
       everything below it, so this walk does not go down there and moves on to the next block. */
    if (child && CMARK_NODE_TYPE_INLINE_P(child->type)) {
      if (may_hold_address(cur))
        link_addresses(parser, cur, true);
    } else if (child && cur->type != CMARK_NODE_LINK) {
      cur = child;
      continue;
    }
    /* Climbs to the nearest ancestor with a next sibling, but not above root, whose own siblings
       are outside this pass. */
    while (cur != root && cur->next == NULL)
      cur = cur->parent;
    cur = cur == root ? NULL : cur->next;
  }
  return root;
}

/* Sets up the extension's three hooks: match during inline parsing, inlines_done after each block
   and postprocess on the whole tree. */
cmark_syntax_extension *cmark_autolink_extension_create(void) {
  cmark_syntax_extension *ext = cmark_syntax_extension_create("autolink");
  cmark_llist *special_chars = NULL;
  cmark_mem *mem = cmark_default_allocator();
  cmark_syntax_extension_set_match_inline(ext, match);
  cmark_syntax_extension_set_postprocess_func(ext, postprocess);
  cmark_syntax_extension_set_inlines_done_func(ext, inlines_done);
  /* The character itself is stored in the data pointer, so nothing is allocated for it and it must
     not be freed. These two must agree with the characters that match accepts. */
  special_chars = cmark_list_push_back(mem, special_chars, (void *)(size_t)':');
  special_chars = cmark_list_push_back(mem, special_chars, (void *)(size_t)'w');
  cmark_syntax_extension_set_special_inline_chars(ext, special_chars);
  /* "www." is only tried at the start of a word. */
  cmark_syntax_extension_set_word_start_chars(ext, cmark_list_push_back(mem, NULL, (void *)(size_t)'w'));
  return ext;
}
