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
/* Asked for the bytes around every delimiter run and of every address; inline for the ASCII test. */
static inline int is_unicode_space(int32_t uc) {
  if (uc < 128)
    return uc == 32 || (uc >= 9 && uc <= 13 && uc != 11);
  return uc == 160 || uc == 5760 || (uc >= 8192 && uc <= 8202) || uc == 8239 || uc == 8287 || uc == 12288;
}
int is_unicode_punct(int32_t uc);

#ifdef __cplusplus
}
#endif

#endif
