/*
 * Implements a growable, zero-terminated byte buffer, the default allocator behind it, a singly
 * linked list and ASCII classification by table lookup. A buffer starts with no storage of its
 * own, and the appending calls go through one growth routine that allocates through the buffer's
 * stored allocator. An allocated size of zero marks bytes the buffer does not own, and the
 * growing, releasing and taking code all branch on it. The editing routines rewrite bytes in place
 * and then shorten the length. A buffer has to be prepared before other calls use it, and owned
 * storage ends either in a release or with whoever takes it.
 */
#include "src/cmark/buffer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "src/cmark/chunk.h"

/* Shared by all buffers without storage, so that their pointer is never null and reads as an empty
   C string. It is static memory: it must not be freed or hold anything but zero. */
unsigned char cmark_strbuf__initbuf[1];

/* Aborts instead of returning null, which is why callers here use allocation results unchecked. A
   custom allocator has to give the same guarantee. */
static void *xcalloc(size_t nmem, size_t size) {
  void *ptr = calloc(nmem, size);
  if (!ptr) {
    fprintf(stderr, "[cmark] calloc returned null pointer, aborting\n");
    abort();
  }
  return ptr;
}

static void *xrealloc(void *ptr, size_t size) {
  void *new_ptr = realloc(ptr, size);
  if (!new_ptr) {
    fprintf(stderr, "[cmark] realloc returned null pointer, aborting\n");
    abort();
  }
  return new_ptr;
}

static cmark_mem CMARK_DEFAULT_MEM_ALLOCATOR = {xcalloc, xrealloc, free};

cmark_mem *cmark_default_allocator(void) { return &CMARK_DEFAULT_MEM_ALLOCATOR; }

void cmark_assert_fail(const char *file, const char *func, const char *cond) {
  fprintf(stderr, "[cmark] %s: %s: assertion failed: %s\n", file, func, cond);
  abort();
}

/* Overwrites the fields without freeing anything, so storage the buffer already owns must be
   released or handed over first. With an initial size of zero nothing is allocated until the first
   growth. */
void cmark_strbuf_prepare(cmark_mem *mem, cmark_strbuf *buf, bufsize_t initial) {
  buf->mem = mem;
  buf->asize = 0;
  buf->size = 0;
  buf->ptr = cmark_strbuf__initbuf;
  if (initial > 0)
    cmark_strbuf_grow(buf, initial);
}

void cmark_strbuf_grow(cmark_strbuf *buf, bufsize_t target) {
  CMARK_ASSERT("buffer", target > 0);
  /* Equality still grows, because one byte past the target is needed for the terminator. */
  if (target < buf->asize)
    return;
  if (target > (bufsize_t)CMARK_BUFSIZE_MAX) {
    fprintf(stderr, "[cmark] cmark_strbuf_grow requests buffer with size > %d, aborting\n", CMARK_BUFSIZE_MAX);
    abort();
  }
  /* Half as much again keeps repeated appends from reallocating each time. Adding 8 before
     rounding down to a multiple of 8 leaves the result above the target: 10 gives 15, 23, then 16,
     and 1 gives 1, 9, then 8. */
  bufsize_t new_size = target + target / 2;
  new_size += 8;
  new_size = (bufsize_t)(new_size & ~7);
  unsigned char *borrowed = buf->asize == 0 ? buf->ptr : NULL;
  /* Passing null makes realloc act as a plain allocation, since a pointer the buffer does not own
     must not be reallocated. */
  buf->ptr = (unsigned char *)buf->mem->realloc(buf->asize ? buf->ptr : NULL, (size_t)new_size);
  if (buf->asize == 0) {
    /* Bytes the buffer only borrowed (see buffer.h) move into its own storage. */
    if (borrowed != cmark_strbuf__initbuf && buf->size > 0)
      memcpy(buf->ptr, borrowed, (size_t)buf->size);
    buf->ptr[buf->size] = 0;
  }
  buf->asize = new_size;
}

bufsize_t cmark_strbuf_length(const cmark_strbuf *buf) { return buf->size; }

/* Accepts null, and a second call does nothing because the first resets the allocated size. The
   allocator is kept, so the buffer can be filled again. */
void cmark_strbuf_release(cmark_strbuf *buf) {
  if (!buf)
    return;
  if (buf->ptr != cmark_strbuf__initbuf && buf->asize)
    buf->mem->free(buf->ptr);
  buf->asize = 0;
  buf->size = 0;
  buf->ptr = cmark_strbuf__initbuf;
}

/* Keeps owned storage for reuse; a pointer that is not owned is dropped, not cleared. */
void cmark_strbuf_empty(cmark_strbuf *buf) {
  buf->size = 0;
  if (buf->asize > 0)
    buf->ptr[0] = '\0';
  else
    buf->ptr = cmark_strbuf__initbuf;
}

void cmark_strbuf_assign(cmark_strbuf *buf, const unsigned char *data, bufsize_t len) {
  if (len <= 0 || data == NULL) {
    cmark_strbuf_empty(buf);
    return;
  }
  if (data != buf->ptr) {
    if (len >= buf->asize)
      cmark_strbuf_grow(buf, len);
    memmove(buf->ptr, data, (size_t)len);
  }
  buf->size = len;
  buf->ptr[buf->size] = '\0';
}

/* A null string empties the buffer, whereas appending a null string leaves it unchanged. */
void cmark_strbuf_assign_cstr(cmark_strbuf *buf, const char *string) {
  cmark_strbuf_assign(buf, (const unsigned char *)string, string ? (bufsize_t)strlen(string) : 0);
}

void cmark_strbuf_append_byte(cmark_strbuf *buf, int c) {
  cmark_strbuf_grow(buf, buf->size + 1);
  buf->ptr[buf->size++] = (unsigned char)c;
  buf->ptr[buf->size] = '\0';
}

void cmark_strbuf_append(cmark_strbuf *buf, const unsigned char *data, bufsize_t len) {
  if (len <= 0)
    return;
  /* The bytes may lie inside the buffer itself: keep their offset across growth. */
  if (buf->asize && data >= buf->ptr && data < buf->ptr + buf->asize) {
    size_t off = (size_t)(data - buf->ptr);
    cmark_strbuf_grow(buf, buf->size + len);
    data = buf->ptr + off;
  } else {
    /* Bytes that were only borrowed are not freed by growth, so the data pointer stays valid here
       even if it points into them. */
    cmark_strbuf_grow(buf, buf->size + len);
  }
  memmove(buf->ptr + buf->size, data, (size_t)len);
  buf->size += len;
  buf->ptr[buf->size] = '\0';
}

void cmark_strbuf_append_cstr(cmark_strbuf *buf, const char *string) {
  if (string)
    cmark_strbuf_append(buf, (const unsigned char *)string, (bufsize_t)strlen(string));
}

/* The result is always allocated by the buffer's allocator and must be freed through it, even for
   an empty buffer. */
unsigned char *cmark_strbuf_take(cmark_strbuf *buf) {
  unsigned char *data = buf->ptr;
  if (buf->asize == 0) {
    /* The extra zeroed byte serves as the terminator. */
    unsigned char *copy = (unsigned char *)buf->mem->calloc((size_t)buf->size + 1, 1);
    if (buf->size > 0)
      memcpy(copy, data, (size_t)buf->size);
    cmark_strbuf_prepare(buf->mem, buf, 0);
    return copy;
  }
  /* Detaches the storage without freeing it, so a later release cannot free what the caller now
     owns. */
  cmark_strbuf_prepare(buf->mem, buf, 0);
  return data;
}

/* Only shortens: a length at or beyond the current one changes nothing, and a negative one counts
   as zero. */
void cmark_strbuf_cut(cmark_strbuf *buf, bufsize_t len) {
  if (len < 0)
    len = 0;
  if (len < buf->size) {
    buf->size = len;
    buf->ptr[buf->size] = '\0';
  }
}

void cmark_strbuf_drop_front(cmark_strbuf *buf, bufsize_t n) {
  if (n <= 0)
    return;
  if (n > buf->size)
    n = buf->size;
  buf->size -= n;
  /* Source and destination can overlap. Dropping 2 from "abcdef" moves 4 bytes and leaves "cdef". */
  if (buf->size)
    memmove(buf->ptr, buf->ptr + n, (size_t)buf->size);
  if (buf->ptr != cmark_strbuf__initbuf)
    buf->ptr[buf->size] = '\0';
}

void cmark_strbuf_trim_end(cmark_strbuf *buf) {
  if (!buf->size)
    return;
  while (buf->size > 0 && is_ascii_space(buf->ptr[buf->size - 1]))
    buf->size--;
  buf->ptr[buf->size] = '\0';
}

void cmark_strbuf_trim_both(cmark_strbuf *buf) {
  bufsize_t i = 0;
  if (!buf->size)
    return;
  while (i < buf->size && is_ascii_space(buf->ptr[i]))
    i++;
  cmark_strbuf_drop_front(buf, i);
  cmark_strbuf_trim_end(buf);
}

/* Each run of whitespace becomes one space, also at the ends, which are not trimmed. The write
   index never passes the read index, so this works in place: "a", space, newline, "b" becomes "a
   b". */
void cmark_strbuf_collapse_spaces(cmark_strbuf *s) {
  bool last_was_space = false;
  bufsize_t r, w;
  for (r = 0, w = 0; r < s->size; ++r) {
    if (is_ascii_space(s->ptr[r])) {
      if (!last_was_space) {
        s->ptr[w++] = ' ';
        last_was_space = true;
      }
    } else {
      s->ptr[w++] = s->ptr[r];
      last_was_space = false;
    }
  }
  cmark_strbuf_cut(s, w);
}

void cmark_strbuf_remove_escapes(cmark_strbuf *buf) {
  bufsize_t r, w;
  for (r = 0, w = 0; r < buf->size; ++r) {
    /* Skipping the backslash copies the next byte unexamined, so of two backslashes the second
       survives and escapes nothing. A backslash at the end or before a letter is kept. */
    if (buf->ptr[r] == '\\' && r + 1 < buf->size && is_ascii_punct(buf->ptr[r + 1]))
      r++;
    buf->ptr[w++] = buf->ptr[r];
  }
  cmark_strbuf_cut(buf, w);
}

/* Returns the head, which callers must store because an empty list gets its first node here. Each
   call walks the whole list. */
cmark_llist *cmark_list_push_back(cmark_mem *mem, cmark_llist *list, void *data) {
  cmark_llist *tmp;
  cmark_llist *new_node = (cmark_llist *)mem->calloc(1, sizeof(cmark_llist));
  new_node->data = data;
  new_node->next = NULL;
  if (!list)
    return new_node;
  for (tmp = list; tmp->next; tmp = tmp->next)
    ;
  tmp->next = new_node;
  return list;
}

void cmark_list_release_each(cmark_mem *mem, cmark_llist *list, void (*fn)(cmark_mem *, void *)) {
  cmark_llist *tmp, *prev;
  for (tmp = list; tmp;) {
    if (fn)
      fn(mem, tmp->data);
    /* The next pointer is read before the node is freed. Without a callback the data pointers are
       left alone. */
    prev = tmp;
    tmp = tmp->next;
    mem->free(prev);
  }
}

void cmark_list_release(cmark_mem *mem, cmark_llist *list) { cmark_list_release_each(mem, list, NULL); }

/* 1 space, 2 punctuation, 3 digit, 4 letter. */
const unsigned char cmark_ascii_class[256] = {
    /*      0 1 2 3 4 5 6 7 8 9 a b c d e f */
    /* 0 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0,
    /* 1 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 2 */ 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    /* 3 */ 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2,
    /* 4 */ 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    /* 5 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2,
    /* 6 */ 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    /* 7 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, 0,
};

/* The cast keeps a negative char within the table. Entries from 128 up have no initializer, so
   they are zero and match no class. */
int is_ascii_space(int c) { return cmark_ascii_class[(unsigned char)c] == 1; }
int is_ascii_punct(int c) { return cmark_ascii_class[(unsigned char)c] == 2; }
int is_ascii_digit(int c) { return cmark_ascii_class[(unsigned char)c] == 3; }
int is_ascii_alpha(int c) { return cmark_ascii_class[(unsigned char)c] == 4; }
/* Relies on digit and letter having the two highest class codes. */
int is_ascii_alnum(int c) { return cmark_ascii_class[(unsigned char)c] >= 3; }
