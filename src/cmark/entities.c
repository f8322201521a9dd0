/*
 * Character references in Markdown text are turned into the UTF-8 bytes they stand for, and link
 * destinations, titles and attribute texts are cleaned with the same decoder.
 * decode_entities_append copies plain runs and calls decode_entity after each '&'. The clean_
 * functions first narrow a borrowed view of the source, then decode it into a fresh buffer, strip
 * backslash escapes there and hand the buffer's bytes to the caller.
 */
#include "src/cmark/entities.h"

#include <string.h>

#include "src/cmark/utf8.h"

struct entity_entry {
  const char *name;
  const char *bytes;
  int len;
};

#include "src/cmark/data/entities.inc"

/* Binary search, so the table must be sorted by byte value with a shorter name before a longer one
   that it begins. Looking for "lt" at an entry "lte" compares two equal bytes, then goes lower
   because 2 < 3. */
static const struct entity_entry *find_entity(const unsigned char *name, bufsize_t len) {
  size_t lo = 0, hi = sizeof(entity_table) / sizeof(entity_table[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const char *n = entity_table[mid].name;
    size_t nl = strlen(n);
    size_t m = nl < (size_t)len ? nl : (size_t)len;
    int cmp = memcmp(name, n, m);
    if (cmp == 0)
      cmp = (size_t)len < nl ? -1 : ((size_t)len > nl ? 1 : 0);
    if (cmp == 0)
      return &entity_table[mid];
    if (cmp < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return NULL;
}

static int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  /* Setting this bit folds 'A' (0x41) to 'a' (0x61). Digits have been dealt with above. */
  c |= 0x20;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

/* src starts just after the '&'. Returns the bytes used, the ';' included, or 0 with nothing
   written: "#65;" appends 'A' and returns 4. */
bufsize_t decode_entity(cmark_strbuf *ob, const unsigned char *src, bufsize_t size) {
  bufsize_t i = 0;
  if (size >= 3 && src[0] == '#') {
    int32_t codepoint = 0;
    bufsize_t num_digits = 0;
    if (cmark_is_digit(src[1])) {
      for (i = 1; i < size && cmark_is_digit(src[i]); ++i) {
        codepoint = codepoint * 10 + (src[i] - '0');
        /* Holding the value at the first number past Unicode keeps a long run of digits from
           overflowing. */
        if (codepoint >= 0x110000)
          codepoint = 0x110000;
      }
      num_digits = i - 1;
    } else if (src[1] == 'x' || src[1] == 'X') {
      for (i = 2; i < size && hex_value(src[i]) >= 0; ++i) {
        codepoint = codepoint * 16 + hex_value(src[i]);
        if (codepoint >= 0x110000)
          codepoint = 0x110000;
      }
      num_digits = i - 2;
    }
    if (num_digits >= 1 && num_digits <= 8 && i < size && src[i] == ';') {
      /* Zero, surrogates and numbers past the last code point become U+FFFD, the replacement
         character. */
      if (codepoint == 0 || (codepoint >= 0xD800 && codepoint < 0xE000) || codepoint >= 0x110000)
        codepoint = 0xFFFD;
      cmark_utf8proc_encode_char(codepoint, ob);
      return i + 1;
    }
    return 0;
  }
  if (size < 3)
    return 0;
  for (i = 2; i < size && i < 32; ++i) {
    if (src[i] == ' ')
      break;
    if (src[i] == ';') {
      const struct entity_entry *e = find_entity(src, i);
      if (e) {
        cmark_strbuf_append(ob, (const unsigned char *)e->bytes, e->len);
        return i + 1;
      }
      break;
    }
  }
  return 0;
}

void decode_entities_append(cmark_strbuf *ob, const unsigned char *src, bufsize_t size) {
  bufsize_t i = 0, org;
  while (i < size) {
    org = i;
    const unsigned char *amp = (const unsigned char *)memchr(src + i, '&', (size_t)(size - i));
    i = amp ? (bufsize_t)(amp - src) : size;
    if (i > org)
      cmark_strbuf_append(ob, src + org, i - org);
    if (i >= size)
      break;
    i++;
    bufsize_t ent = decode_entity(ob, src + i, size - i);
    if (ent > 0)
      i += ent;
    else
      cmark_strbuf_append_byte(ob, '&');
  }
}

cmark_chunk link_target_text(const cmark_chunk *url) {
  /* The copy shares the bytes; clearing alloc marks it as borrowed, which cmark_chunk_trim insists
     on. */
  cmark_chunk t = *url;
  t.alloc = 0;
  cmark_chunk_trim(&t);
  return t;
}

cmark_chunk link_title_text(const cmark_chunk *title) {
  cmark_chunk t = *title;
  t.alloc = 0;
  if (t.len >= 2) {
    unsigned char first = t.data[0], last = t.data[t.len - 1];
    if ((first == '\'' && last == '\'') || (first == '(' && last == ')') || (first == '"' && last == '"')) {
      t.data++;
      t.len -= 2;
    }
  }
  return t;
}

unsigned char *clean_link_target(cmark_mem *mem, cmark_chunk *url) {
  cmark_strbuf buf = CMARK_BUF_INIT(mem);
  cmark_chunk t = link_target_text(url);
  if (t.len == 0)
    return cmark_strbuf_take(&buf);
  decode_entities_append(&buf, t.data, t.len);
  cmark_strbuf_remove_escapes(&buf);
  return cmark_strbuf_take(&buf);
}

unsigned char *clean_attribute_text(cmark_mem *mem, cmark_chunk *attributes) {
  return clean_link_target(mem, attributes);
}

unsigned char *clean_link_title(cmark_mem *mem, cmark_chunk *title) {
  cmark_strbuf buf = CMARK_BUF_INIT(mem);
  cmark_chunk t = link_title_text(title);
  if (t.len > 0)
    decode_entities_append(&buf, t.data, t.len);
  cmark_strbuf_remove_escapes(&buf);
  return cmark_strbuf_take(&buf);
}
