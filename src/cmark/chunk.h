/*
 * Text moves between parser steps as a pointer and a length, with an alloc word that decides
 * whether the bytes may be freed. Slices made by cmark_chunk_literal and cmark_chunk_dup borrow
 * and are narrowed in place by the trims; cmark_chunk_to_cstr, cmark_chunk_set_cstr and
 * cmark_chunk_buf_detach leave a chunk that owns its bytes. A borrowed slice is valid only as long
 * as the bytes under it, and an owned one must be freed with the allocator that made it.
 */
#ifndef VT_CMARK_CHUNK_H
#define VT_CMARK_CHUNK_H

#include <string.h>

#include "src/cmark/buffer.h"

#define CMARK_CHUNK_EMPTY {NULL, 0, 0}

/* The alloc word of a chunk: a borrowed slice (0), storage of its own (1), or bytes borrowed from the
   document's arena that end in a NUL byte (2), which are handed out as they are. */
#define CMARK_CHUNK_OWNED 1
#define CMARK_CHUNK_TERMINATED 2

static inline void cmark_chunk_free(cmark_mem *mem, cmark_chunk *c) {
  if (c->alloc == CMARK_CHUNK_OWNED)
    mem->free(c->data);
  c->data = NULL;
  c->alloc = 0;
  c->len = 0;
}

void cmark_assert_fail(const char *file, const char *func, const char *cond);
#define CMARK_ASSERT(file, cond) \
  do { \
    if (!(cond)) \
      cmark_assert_fail(file, __func__, #cond); \
  } while (0)

static inline void cmark_chunk_ltrim(cmark_chunk *c) {
  /* Trimming moves the data pointer, and a moved pointer could no longer be handed to free, so
     owned chunks are refused. */
  CMARK_ASSERT("chunk", !c->alloc);
  while (c->len && cmark_is_space(c->data[0])) {
    c->data++;
    c->len--;
  }
}

static inline void cmark_chunk_rtrim(cmark_chunk *c) {
  CMARK_ASSERT("chunk", !c->alloc);
  while (c->len > 0 && cmark_is_space(c->data[c->len - 1]))
    c->len--;
}

static inline void cmark_chunk_trim(cmark_chunk *c) {
  cmark_chunk_ltrim(c);
  cmark_chunk_rtrim(c);
}

static inline bufsize_t cmark_chunk_strchr(cmark_chunk *ch, int c, bufsize_t offset) {
  /* The result counts from the start of the chunk, not from offset. A missing byte, or an offset
     at or past the end, gives len. */
  const unsigned char *p = ch->len > offset ? (const unsigned char *)memchr(ch->data + offset, c, (size_t)(ch->len - offset)) : NULL;
  return p ? (bufsize_t)(p - ch->data) : ch->len;
}

/* Owned, NUL-terminated copy replacing a borrowed slice. */
static inline const char *cmark_chunk_to_cstr(cmark_mem *mem, cmark_chunk *c) {
  if (c->alloc)
    return (char *)c->data;
  unsigned char *str = (unsigned char *)mem->calloc((size_t)c->len + 1, 1);
  if (c->len > 0)
    memcpy(str, c->data, (size_t)c->len);
  str[c->len] = 0;
  c->data = str;
  c->alloc = 1;
  return (char *)str;
}

static inline void cmark_chunk_set_cstr(cmark_mem *mem, cmark_chunk *c, const char *str) {
  /* The old storage is freed last, so str may point into the chunk's own bytes. */
  unsigned char *old = c->alloc == CMARK_CHUNK_OWNED ? c->data : NULL;
  if (str == NULL) {
    c->len = 0;
    c->data = NULL;
    c->alloc = 0;
  } else {
    c->len = (bufsize_t)strlen(str);
    c->data = (unsigned char *)mem->calloc((size_t)c->len + 1, 1);
    c->alloc = 1;
    memcpy(c->data, str, (size_t)c->len + 1);
  }
  if (old != NULL)
    mem->free(old);
}

static inline cmark_chunk cmark_chunk_literal(const char *data) {
  cmark_chunk c = {(unsigned char *)data, data ? (bufsize_t)strlen(data) : 0, 0};
  return c;
}

static inline cmark_chunk cmark_chunk_dup(const cmark_chunk *ch, bufsize_t pos, bufsize_t len) {
  cmark_chunk c = {ch->data + pos, len, 0};
  return c;
}

static inline cmark_chunk cmark_chunk_buf_detach(cmark_strbuf *buf) {
  cmark_chunk c;
  /* Read before cmark_strbuf_take, while the buffer still holds the bytes. */
  c.len = buf->size;
  c.data = cmark_strbuf_take(buf);
  c.alloc = 1;
  return c;
}

#endif
