/*
 * Decodes, encodes, repairs and case-folds UTF-8, and classifies punctuation. Raw input is
 * repaired by utf8_validate_append, which copies valid stretches and puts U+FFFD in place of bad
 * bytes and NULs. Case folding decodes a character, looks it up in a sorted table and encodes the
 * result. The functions share no changing state; output goes to the end of the caller's buffer.
 */
#include "src/cmark/utf8.h"

#include <stdlib.h>

#include "src/cmark/chunk.h"

/* Up to three code points replace cp; a 0 in to ends a shorter list. The struct must stand before
   the included table that is built from it. */
struct case_fold_entry {
  int32_t cp;
  int32_t to[3];
};

#include "src/cmark/data/case_fold.inc"
#include "src/cmark/data/unicode_punct.inc"

static const unsigned char repl[] = {0xEF, 0xBF, 0xBD};

/* Judges by the lead byte alone: 0 for a continuation byte or 0xF8 and up. It still gives 2 for
   0xC0 and 4 for 0xF5, so callers must reject those themselves. */
static int seq_length(unsigned char c) {
  if (c < 0x80)
    return 1;
  if (c < 0xC0)
    return 0;
  if (c < 0xE0)
    return 2;
  if (c < 0xF0)
    return 3;
  if (c < 0xF8)
    return 4;
  return 0;
}

int utf8_decode_one(const unsigned char *str, bufsize_t len, int32_t *out) {
  *out = -1;
  if (len == 0)
    return -1;
  int n = seq_length(str[0]);
  if (n == 0)
    return -1;
  /* A negative len skips this bound. The loop below then stops at a terminating NUL, which is no
     continuation byte. */
  if (len >= 0 && len < n)
    return -1;
  for (int i = 1; i < n; i++)
    if ((str[i] & 0xC0) != 0x80)
      return -1;
  int32_t uc;
  switch (n) {
  case 1:
    uc = str[0];
    break;
  case 2:
    /* 0xC0 and 0xC1 could only spell code points below 0x80, which have a one-byte form. */
    if (str[0] < 0xC2)
      return -1;
    uc = ((str[0] & 0x1F) << 6) | (str[1] & 0x3F);
    break;
  case 3:
    uc = ((str[0] & 0x0F) << 12) | ((str[1] & 0x3F) << 6) | (str[2] & 0x3F);
    /* Refuses overlong forms and the surrogates, which are not characters. */
    if (uc < 0x800 || (uc >= 0xD800 && uc < 0xE000))
      return -1;
    break;
  default:
    uc = ((str[0] & 0x07) << 18) | ((str[1] & 0x3F) << 12) | ((str[2] & 0x3F) << 6) | (str[3] & 0x3F);
    if (uc < 0x10000 || uc >= 0x110000)
      return -1;
    break;
  }
  *out = uc;
  return n;
}

void cmark_utf8proc_encode_char(int32_t uc, cmark_strbuf *buf) {
  unsigned char dst[4];
  bufsize_t len = 0;
  CMARK_ASSERT("utf8", uc >= 0);
  if (uc < 0x80) {
    dst[0] = (unsigned char)uc;
    len = 1;
  } else if (uc < 0x800) {
    dst[0] = (unsigned char)(0xC0 + (uc >> 6));
    dst[1] = (unsigned char)(0x80 + (uc & 0x3F));
    len = 2;
  } else if (uc < 0x10000) {
    /* For U+20AC the three bytes are 0xE0 + 2, 0x80 + 2 and 0x80 + 0x2C, that is E2 82 AC. */
    dst[0] = (unsigned char)(0xE0 + (uc >> 12));
    dst[1] = (unsigned char)(0x80 + ((uc >> 6) & 0x3F));
    dst[2] = (unsigned char)(0x80 + (uc & 0x3F));
    len = 3;
  } else if (uc < 0x110000) {
    dst[0] = (unsigned char)(0xF0 + (uc >> 18));
    dst[1] = (unsigned char)(0x80 + ((uc >> 12) & 0x3F));
    dst[2] = (unsigned char)(0x80 + ((uc >> 6) & 0x3F));
    dst[3] = (unsigned char)(0x80 + (uc & 0x3F));
    len = 4;
  } else {
    cmark_strbuf_append(buf, repl, 3);
    return;
  }
  cmark_strbuf_append(buf, dst, len);
}

/* Length of the valid sequence at str, or the negative count of bytes to replace. */
static int check_sequence(const unsigned char *str, bufsize_t len) {
  int n = seq_length(str[0]);
  /* NUL is replaced although it is valid UTF-8, so none reaches the buffer. */
  if (str[0] == 0)
    return -1;
  if (n == 1)
    return 1;
  if (n == 0)
    return -1;
  if (len < n)
    return -(int)len;
  /* Only the good prefix is replaced: in E2 41 20 the 41 fails at k = 1, so -1 is returned and the
     41 is looked at again as a letter. */
  for (int k = 1; k < n; k++)
    if ((str[k] & 0xC0) != 0x80)
      return -k;
  switch (n) {
  case 2:
    if (str[0] < 0xC2)
      return -2;
    break;
  case 3:
    /* The second byte is enough to tell: after E0 a value below A0 is overlong, after ED one from
       A0 up is a surrogate. */
    if ((str[0] == 0xE0 && str[1] < 0xA0) || (str[0] == 0xED && str[1] >= 0xA0))
      return -3;
    break;
  case 4:
    if ((str[0] == 0xF0 && str[1] < 0x90) || (str[0] == 0xF4 && str[1] >= 0x90) || str[0] >= 0xF5)
      return -4;
    break;
  }
  return n;
}

void utf8_validate_append(cmark_strbuf *buf, const unsigned char *line, bufsize_t size) {
  /* Valid bytes from run to i are not copied yet. For 61 80 62, the 80 flushes 61, adds U+FFFD and
     moves run to 2, and the last append copies 62. */
  bufsize_t i = 0, run = 0;
  while (i < size) {
    int n = check_sequence(line + i, size - i);
    if (n > 0) {
      i += n;
      continue;
    }
    if (i > run)
      cmark_strbuf_append(buf, line + run, i - run);
    cmark_strbuf_append(buf, repl, 3);
    i += -n;
    run = i;
  }
  if (i > run)
    cmark_strbuf_append(buf, line + run, i - run);
}

/* Binary search over the half-open range lo to hi, so the table must stay sorted by cp. NULL means
   the character folds to itself. */
static const struct case_fold_entry *find_fold(int32_t uc) {
  size_t lo = 0, hi = sizeof(case_fold_table) / sizeof(case_fold_table[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (case_fold_table[mid].cp == uc)
      return &case_fold_table[mid];
    if (case_fold_table[mid].cp < uc)
      lo = mid + 1;
    else
      hi = mid;
  }
  return NULL;
}

void utf8_case_fold_append(cmark_strbuf *buf, const unsigned char *str, bufsize_t len) {
  int32_t c;
  while (len > 0) {
    if (str[0] < 0x80) {
      unsigned char b = str[0];
      cmark_strbuf_append_byte(buf, (b >= 'A' && b <= 'Z') ? b + 32 : b);
      str++;
      len--;
      continue;
    }
    int n = utf8_decode_one(str, len, &c);
    if (n < 0) {
      cmark_strbuf_append(buf, repl, 3);
      /* Steps one byte only, so a cut-off E2 82 gives two replacement characters here, where
         validation gives one. */
      str++;
      len--;
      continue;
    }
    const struct case_fold_entry *e = find_fold(c);
    if (e) {
      for (int i = 0; i < 3 && e->to[i]; i++)
        cmark_utf8proc_encode_char(e->to[i], buf);
    } else {
      cmark_strbuf_append(buf, str, n);
    }
    str += n;
    len -= n;
  }
}

int is_unicode_punct(int32_t uc) {
  /* A failed decode yields -1, which counts as not punctuation. */
  if (uc < 128)
    return uc >= 0 && cmark_is_punct(uc);
  size_t lo = 0, hi = sizeof(unicode_punct_ranges) / sizeof(unicode_punct_ranges[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    /* Both ends of a range are included; the ranges must be sorted and must not overlap. */
    if (uc < unicode_punct_ranges[mid][0])
      hi = mid;
    else if (uc > unicode_punct_ranges[mid][1])
      lo = mid + 1;
    else
      return 1;
  }
  return 0;
}
