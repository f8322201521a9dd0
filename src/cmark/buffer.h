#ifndef VT_CMARK_BUFFER_H
#define VT_CMARK_BUFFER_H

#include "src/cmark/cmark.h"

#ifdef __cplusplus
extern "C" {
#endif

extern unsigned char cmark_strbuf__initbuf[];

/* A buffer either owns its storage (asize > 0), has none (the shared empty byte), or borrows bytes that
   outlive it (asize 0, size bytes and a NUL at ptr): the parser keeps finished block text in its arena that
   way. Borrowed bytes are never freed; any growth first moves them into storage of the buffer's own. */

#define CMARK_BUF_INIT(mem) {mem, cmark_strbuf__initbuf, 0, 0}
#define CMARK_BUFSIZE_MAX 1073741823

void cmark_strbuf_prepare(cmark_mem *mem, cmark_strbuf *buf, bufsize_t initial);
void cmark_strbuf_grow(cmark_strbuf *buf, bufsize_t target);
bufsize_t cmark_strbuf_length(const cmark_strbuf *buf);
void cmark_strbuf_release(cmark_strbuf *buf);
void cmark_strbuf_empty(cmark_strbuf *buf);
void cmark_strbuf_assign(cmark_strbuf *buf, const unsigned char *data, bufsize_t len);
void cmark_strbuf_assign_cstr(cmark_strbuf *buf, const char *string);
void cmark_strbuf_append_byte(cmark_strbuf *buf, int c);
void cmark_strbuf_append(cmark_strbuf *buf, const unsigned char *data, bufsize_t len);
void cmark_strbuf_append_cstr(cmark_strbuf *buf, const char *string);
unsigned char *cmark_strbuf_take(cmark_strbuf *buf);
void cmark_strbuf_cut(cmark_strbuf *buf, bufsize_t len);
void cmark_strbuf_drop_front(cmark_strbuf *buf, bufsize_t n);
void cmark_strbuf_trim_end(cmark_strbuf *buf);
void cmark_strbuf_trim_both(cmark_strbuf *buf);
void cmark_strbuf_collapse_spaces(cmark_strbuf *buf);
void cmark_strbuf_remove_escapes(cmark_strbuf *buf);

cmark_llist *cmark_list_push_back(cmark_mem *mem, cmark_llist *list, void *data);
void cmark_list_release_each(cmark_mem *mem, cmark_llist *list, void (*fn)(cmark_mem *, void *));
void cmark_list_release(cmark_mem *mem, cmark_llist *list);

int is_ascii_space(int c);
int is_ascii_punct(int c);
int is_ascii_digit(int c);
int is_ascii_alpha(int c);
int is_ascii_alnum(int c);

/* The classes above, looked up where they are asked for: 1 space, 2 punctuation, 3 digit, 4 letter. */
extern const unsigned char cmark_ascii_class[256];
static inline bool cmark_is_space(unsigned char c) { return cmark_ascii_class[c] == 1; }
static inline bool cmark_is_punct(unsigned char c) { return cmark_ascii_class[c] == 2; }
static inline bool cmark_is_digit(unsigned char c) { return cmark_ascii_class[c] == 3; }
static inline bool cmark_is_alpha(unsigned char c) { return cmark_ascii_class[c] == 4; }
static inline bool cmark_is_alnum(unsigned char c) { return cmark_ascii_class[c] >= 3; }

#ifdef __cplusplus
}
#endif

#endif
