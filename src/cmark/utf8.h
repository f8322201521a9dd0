#ifndef VT_CMARK_UTF8_H
#define VT_CMARK_UTF8_H

#include "src/cmark/buffer.h"

#ifdef __cplusplus
extern "C" {
#endif

int utf8_decode_one(const unsigned char *bytes, bufsize_t len, int32_t *out);
void cmark_utf8proc_encode_char(int32_t uc, cmark_strbuf *buf);
void utf8_validate_append(cmark_strbuf *buf, const unsigned char *bytes, bufsize_t len);
void utf8_case_fold_append(cmark_strbuf *buf, const unsigned char *bytes, bufsize_t len);
int is_unicode_space(int32_t uc);
int is_unicode_punct(int32_t uc);

#ifdef __cplusplus
}
#endif

#endif
