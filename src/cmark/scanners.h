/*
 * Matches Markdown block and inline syntax at an offset in a chunk. Behind the scan_ names stand
 * underscore-prefixed scanners that take a bare pointer, and the wrappers turn chunk and offset
 * into that pointer. Block-phase lines mostly go through _scan_line, which reads them in place,
 * and the rest go through _scan_at. The two code fence scanners also need a length, so they have
 * wrapper functions of their own instead of macros.
 */
#ifndef VT_CMARK_SCANNERS_H
#define VT_CMARK_SCANNERS_H

#include "src/cmark/chunk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pointer carries no length, so a scanner has to find its end from the bytes it reads. */
typedef bufsize_t (*cmark_scanner)(const unsigned char *p);

bufsize_t _scan_at(cmark_scanner scanner, cmark_chunk *c, bufsize_t offset);

/* A scanner over a line of the block phase, which may be read where it stands in the pushed text: it ends
   in its line feed (or else is followed by a NUL byte) and is never written. Only for scanners that stop at
   the line feed. */
static inline bufsize_t _scan_line(cmark_scanner scanner, const cmark_chunk *c, bufsize_t offset) {
  /* With len 5, offset 4 scans from the last byte, while offset 5 returns 0 without touching the
     data, so callers need no end-of-line test of their own. */
  return offset < c->len ? scanner(c->data + offset) : 0;
}

bufsize_t _scan_atx_heading_start(const unsigned char *p);
bufsize_t _scan_setext_heading_line(const unsigned char *p);
/* The fence scanners take the number of bytes from p to the end of the line. */
bufsize_t _scan_open_code_fence(const unsigned char *p, bufsize_t n);
bufsize_t _scan_close_code_fence(const unsigned char *p, bufsize_t n);
bufsize_t _scan_html_block_start(const unsigned char *p);
bufsize_t _scan_html_block_start_7(const unsigned char *p);
bufsize_t _scan_html_block_end_1(const unsigned char *p);
bufsize_t _scan_html_block_end_2(const unsigned char *p);
bufsize_t _scan_html_block_end_3(const unsigned char *p);
bufsize_t _scan_html_block_end_4(const unsigned char *p);
bufsize_t _scan_html_block_end_5(const unsigned char *p);
bufsize_t _scan_footnote_definition(const unsigned char *p);
bufsize_t _scan_autolink_uri(const unsigned char *p);
bufsize_t _scan_autolink_email(const unsigned char *p);
bufsize_t _scan_html_tag(const unsigned char *p);
bufsize_t _scan_liberal_html_tag(const unsigned char *p);
bufsize_t _scan_html_comment(const unsigned char *p);
bufsize_t _scan_html_pi(const unsigned char *p);
bufsize_t _scan_html_declaration(const unsigned char *p);
bufsize_t _scan_html_cdata(const unsigned char *p);
bufsize_t _scan_link_title(const unsigned char *p);
bufsize_t _scan_spacechars(const unsigned char *p);

/* In these macros n is an offset into the chunk, not the count of remaining bytes that n means for
   the fence scanners above. */
#define scan_atx_heading_start(c, n) _scan_line(&_scan_atx_heading_start, c, n)
#define scan_setext_heading_line(c, n) _scan_line(&_scan_setext_heading_line, c, n)
/* A scanner with a second parameter does not fit cmark_scanner, so neither _scan_line nor _scan_at
   can call it. */
bufsize_t scan_open_code_fence(const cmark_chunk *c, bufsize_t offset);
bufsize_t scan_close_code_fence(const cmark_chunk *c, bufsize_t offset);
#define scan_html_block_start(c, n) _scan_line(&_scan_html_block_start, c, n)
/* The only HTML block macro that goes through _scan_at; _scan_line would be right here only for a
   scanner that stops at the line feed. */
#define scan_html_block_start_7(c, n) _scan_at(&_scan_html_block_start_7, c, n)
#define scan_html_block_end_1(c, n) _scan_line(&_scan_html_block_end_1, c, n)
#define scan_html_block_end_2(c, n) _scan_line(&_scan_html_block_end_2, c, n)
#define scan_html_block_end_3(c, n) _scan_line(&_scan_html_block_end_3, c, n)
#define scan_html_block_end_4(c, n) _scan_line(&_scan_html_block_end_4, c, n)
#define scan_html_block_end_5(c, n) _scan_line(&_scan_html_block_end_5, c, n)
#define scan_footnote_definition(c, n) _scan_line(&_scan_footnote_definition, c, n)
#define scan_autolink_uri(c, n) _scan_at(&_scan_autolink_uri, c, n)
#define scan_autolink_email(c, n) _scan_at(&_scan_autolink_email, c, n)
#define scan_html_tag(c, n) _scan_at(&_scan_html_tag, c, n)
#define scan_liberal_html_tag(c, n) _scan_at(&_scan_liberal_html_tag, c, n)
#define scan_html_comment(c, n) _scan_at(&_scan_html_comment, c, n)
#define scan_html_pi(c, n) _scan_at(&_scan_html_pi, c, n)
#define scan_html_declaration(c, n) _scan_at(&_scan_html_declaration, c, n)
#define scan_html_cdata(c, n) _scan_at(&_scan_html_cdata, c, n)
#define scan_link_title(c, n) _scan_at(&_scan_link_title, c, n)
#define scan_spacechars(c, n) _scan_at(&_scan_spacechars, c, n)

#ifdef __cplusplus
}
#endif

#endif
