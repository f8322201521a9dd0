/* Hand-written anchored recognisers over NUL-terminated bytes; each returns its longest match. */
#include "src/cmark/scanners.h"

#include <stdint.h>
#include <string.h>
#include <strings.h>

/* Runs a scanner that expects a terminator on a chunk that may lack one, by writing a NUL at
   data[len] and restoring the byte afterwards. That byte must therefore be writable and not used
   by another thread meanwhile. An offset equal to len is allowed and shows the scanner an empty
   string. */
bufsize_t _scan_at(cmark_scanner scanner, cmark_chunk *c, bufsize_t offset) {
  if (c->data == NULL || c->len == 0 || offset > c->len)
    return 0;
  unsigned char *ptr = c->data;
  unsigned char saved = ptr[c->len];
  ptr[c->len] = 0;
  bufsize_t res = scanner(ptr + offset);
  ptr[c->len] = saved;
  return res;
}

static inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }
static inline bool is_eol(unsigned char c) { return c == '\n' || c == '\r'; }
static inline bool is_spacechar(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
/* Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 0x61, while '@' becomes 0x60
   and '[' becomes 0x7B, both just outside the range. */
static inline bool is_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
static inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
static inline bool is_alnum(unsigned char c) { return is_alpha(c) || is_digit(c); }

bufsize_t _scan_atx_heading_start(const unsigned char *p) {
  const unsigned char *s = p;
  int n = 0;
  /* Counting up to seven lets a run of seven or more be told from a valid run of six. */
  while (*p == '#' && n < 7) {
    p++;
    n++;
  }
  if (n < 1 || n > 6)
    return 0;
  if (is_blank(*p)) {
    while (is_blank(*p))
      p++;
    /* The length takes in the blanks, so "## Hi" gives 3 and the heading text starts there. */
    return (bufsize_t)(p - s);
  }
  if (is_eol(*p))
    return (bufsize_t)(p - s + 1);
  return 0;
}

/* Returns the heading level, not a length: 1 for '=' and 2 for '-'. The underline must be one
   unbroken run, then optional blanks and a line end. */
bufsize_t _scan_setext_heading_line(const unsigned char *p) {
  unsigned char c = *p;
  if (c != '=' && c != '-')
    return 0;
  while (*p == c)
    p++;
  while (is_blank(*p))
    p++;
  if (!is_eol(*p))
    return 0;
  return c == '=' ? 1 : 2;
}

/* Length of the run of byte c that starts the n bytes at p: fence runs can be long, so eight bytes are
   compared at a time where the byte order allows. */
static inline bufsize_t run_length(const unsigned char *p, bufsize_t n, unsigned char c) {
  bufsize_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  /* Multiplying copies c into all eight bytes, so the XOR below is zero exactly where the text
     matches. In little-endian order the lowest set bit lies in the first differing byte: for
     "````cpp\n" and a backtick that is bit 32, and 32 >> 3 gives a run of 4. */
  const uint64_t pattern = 0x0101010101010101ull * c;
  while (n - i >= 8) {
    uint64_t word;
    memcpy(&word, p + i, 8);
    uint64_t diff = word ^ pattern;
    if (diff)
      return i + (bufsize_t)(__builtin_ctzll(diff) >> 3);
    i += 8;
  }
#endif
  while (i < n && p[i] == c)
    i++;
  return i;
}

/* Reads *p before looking at n, so n must be at least 1; scan_open_code_fence ensures that. */
bufsize_t _scan_open_code_fence(const unsigned char *p, bufsize_t n) {
  unsigned char c = *p;
  if (c != '`' && c != '~')
    return 0;
  bufsize_t run = run_length(p, n, c);
  if (run < 3)
    return 0;
  /* The info string goes to the line end; a backtick fence's may hold no backtick. */
  static const unsigned char info_stop[256] = {[0] = 1, ['\n'] = 2, ['\r'] = 2, ['`'] = 3};
  /* A backtick met in the info string of a tilde fence falls through both tests and the scan
     resumes after it: "~~~ a`b\n" gives 3, "``` a`b\n" gives 0. Text that runs out before a line
     end is no fence. */
  for (bufsize_t i = run;; i++) {
    while (i < n && !info_stop[p[i]])
      i++;
    if (i >= n)
      return 0;
    unsigned char stop = info_stop[p[i]];
    if (stop == 2)
      return run;
    if (stop == 1 || c == '`')
      return 0;
  }
}

bufsize_t _scan_close_code_fence(const unsigned char *p, bufsize_t n) {
  unsigned char c = *p;
  if (c != '`' && c != '~')
    return 0;
  bufsize_t run = run_length(p, n, c);
  if (run < 3)
    return 0;
  bufsize_t i = run;
  while (i < n && is_blank(p[i]))
    i++;
  /* Only the fence characters are counted, not the blanks after them; comparing the run with the
     opening fence is left to the caller. */
  return i < n && is_eol(p[i]) ? run : 0;
}

bufsize_t scan_open_code_fence(const cmark_chunk *c, bufsize_t offset) {
  return offset < c->len ? _scan_open_code_fence(c->data + offset, c->len - offset) : 0;
}

bufsize_t scan_close_code_fence(const cmark_chunk *c, bufsize_t offset) {
  return offset < c->len ? _scan_close_code_fence(c->data + offset, c->len - offset) : 0;
}

/* Length of an ASCII tag name at p: a letter, then letters, digits and '-'. */
static bufsize_t tag_name(const unsigned char *p) {
  if (!is_alpha(*p))
    return 0;
  bufsize_t n = 1;
  while (is_alnum(p[n]) || p[n] == '-')
    n++;
  return n;
}

static const char *const block_tags[] = {
    "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center", "col",
    "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
    "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr",
    "html", "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes", "ol",
    "optgroup", "option", "p", "param", "section", "source", "summary", "table", "tbody", "td", "tfoot",
    "th", "thead", "title", "tr", "track", "ul"};

static bool name_in(const unsigned char *p, bufsize_t n, const char *const *names, size_t count) {
  /* The name at p does not end at n, so lengths are compared first; otherwise "t" would match the
     first letter of "table". */
  for (size_t i = 0; i < count; i++)
    if (strlen(names[i]) == (size_t)n && strncasecmp((const char *)p, names[i], (size_t)n) == 0)
      return true;
  return false;
}

/* The count 4 is written out both in _scan_html_block_start and in _scan_html_block_end_1, so a
   change to this list must reach both. */
static const char *const raw_tags[] = {"pre", "script", "style", "textarea"};

/* Returns the kind of HTML block, 1 to 6, or 0, never a length. Each byte is read only after the
   one before it matched, which keeps the scan from passing the terminator. */
bufsize_t _scan_html_block_start(const unsigned char *p) {
  if (p[0] != '<')
    return 0;
  if (p[1] == '!') {
    if (p[2] == '-' && p[3] == '-')
      return 2;
    if (p[2] >= 'A' && p[2] <= 'Z')
      return 4;
    if (p[2] == '[' && strncasecmp((const char *)p + 3, "CDATA[", 6) == 0)
      return 5;
    return 0;
  }
  if (p[1] == '?')
    return 3;
  bool closing = p[1] == '/';
  const unsigned char *name = p + (closing ? 2 : 1);
  bufsize_t n = tag_name(name);
  if (n == 0)
    return 0;
  unsigned char after = name[n];
  /* Only an opening raw tag starts kind 1: "<pre>" gives 1, while "</pre>" gives 0, since
     block_tags does not list it either. */
  if (!closing && name_in(name, n, raw_tags, 4) && (is_spacechar(after) || after == '>'))
    return 1;
  if (name_in(name, n, block_tags, sizeof(block_tags) / sizeof(block_tags[0])) &&
      (is_spacechar(after) || after == '>' || (after == '/' && name[n + 1] == '>')))
    return 6;
  return 0;
}

static bufsize_t skip_spacechars(const unsigned char *p) {
  bufsize_t n = 0;
  while (is_spacechar(p[n]))
    n++;
  return n;
}

/* Returns the length with its quotes, so an empty quoted value gives 2. Zero means no value or an
   unclosed quote. */
static bufsize_t attribute_value(const unsigned char *p) {
  if (*p == '"' || *p == '\'') {
    unsigned char q = *p;
    bufsize_t n = 1;
    while (p[n] && p[n] != q)
      n++;
    return p[n] == q ? n + 1 : 0;
  }
  bufsize_t n = 0;
  while (p[n] && !is_spacechar(p[n]) && p[n] != '"' && p[n] != '\'' && p[n] != '=' && p[n] != '<' &&
         p[n] != '>' && p[n] != '`')
    n++;
  return n;
}

static bufsize_t attribute_name(const unsigned char *p) {
  if (!(is_alpha(*p) || *p == '_' || *p == ':'))
    return 0;
  bufsize_t n = 1;
  while (is_alnum(p[n]) || p[n] == '_' || p[n] == '.' || p[n] == ':' || p[n] == '-')
    n++;
  return n;
}

/* Open tag (without "<"): tag name, attributes, spaces, optional "/", ">". */
static bufsize_t open_tag(const unsigned char *p) {
  bufsize_t n = tag_name(p);
  if (n == 0)
    return 0;
  /* n advances only over complete pieces, so a failed attempt leaves it at the last good end. For
     a href="x"> the name gives 1, the attribute name moves n to 6, the value to 10, and the result
     with '>' is 11. White space is required before each attribute. */
  for (;;) {
    bufsize_t ws = skip_spacechars(p + n);
    if (ws == 0)
      break;
    bufsize_t an = attribute_name(p + n + ws);
    if (an == 0)
      break;
    n += ws + an;
    bufsize_t m = n + skip_spacechars(p + n);
    if (p[m] == '=') {
      m++;
      m += skip_spacechars(p + m);
      bufsize_t av = attribute_value(p + m);
      /* Without a value the '=' stays unconsumed, and the check for '>' at the end then rejects
         the tag. */
      if (av > 0)
        n = m + av;
    }
  }
  n += skip_spacechars(p + n);
  if (p[n] == '/')
    n++;
  return p[n] == '>' ? n + 1 : 0;
}

/* Starts at the slash and accepts no attributes: "/div >" gives 6. */
static bufsize_t closing_tag(const unsigned char *p) {
  if (p[0] != '/')
    return 0;
  bufsize_t n = tag_name(p + 1);
  if (n == 0)
    return 0;
  n += 1;
  n += skip_spacechars(p + n);
  return p[n] == '>' ? n + 1 : 0;
}

bufsize_t _scan_html_block_start_7(const unsigned char *p) {
  if (p[0] != '<')
    return 0;
  bufsize_t n = open_tag(p + 1);
  if (n == 0)
    n = closing_tag(p + 1);
  if (n == 0)
    return 0;
  p += 1 + n;
  bool line_feed = false;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\f') {
    if (*p == '\n')
      line_feed = true;
    p++;
  }
  /* The complete tag must stand alone: only white space including a line feed may follow, up to
     the terminator. The 7 is a block kind, like the values from _scan_html_block_start. */
  return line_feed && *p == 0 ? 7 : 0;
}

/* Returns the offset just past the needle, so 0 can only mean not found: "-->" in "a-->b" gives 4. */
static bufsize_t find_in_line(const unsigned char *p, const char *needle) {
  size_t nl = strlen(needle);
  for (bufsize_t i = 0; p[i] && p[i] != '\n'; i++)
    if (strncmp((const char *)p + i, needle, nl) == 0)
      return i + (bufsize_t)nl;
  return 0;
}

/* Any of the raw tag names ends the block, whichever one opened it, in either letter case. In
   "x</PRE>" the match is at i = 1 with l = 3, giving 7. */
bufsize_t _scan_html_block_end_1(const unsigned char *p) {
  for (bufsize_t i = 0; p[i] && p[i] != '\n'; i++) {
    if (p[i] == '<' && p[i + 1] == '/') {
      for (int k = 0; k < 4; k++) {
        size_t l = strlen(raw_tags[k]);
        if (strncasecmp((const char *)p + i + 2, raw_tags[k], l) == 0 && p[i + 2 + l] == '>')
          return i + 3 + (bufsize_t)l;
      }
    }
  }
  return 0;
}

/* These four look for the terminators of the kinds 2 to 5 that _scan_html_block_start reports. */
bufsize_t _scan_html_block_end_2(const unsigned char *p) { return find_in_line(p, "-->"); }
bufsize_t _scan_html_block_end_3(const unsigned char *p) { return find_in_line(p, "?>"); }
bufsize_t _scan_html_block_end_4(const unsigned char *p) { return find_in_line(p, ">"); }
bufsize_t _scan_html_block_end_5(const unsigned char *p) { return find_in_line(p, "]]>"); }

/* Returns the offset of the note's text: "[^a]: x" gives 6. An empty label, or one holding a
   blank, is refused. */
bufsize_t _scan_footnote_definition(const unsigned char *p) {
  if (p[0] != '[' || p[1] != '^')
    return 0;
  bufsize_t n = 2;
  while (p[n] && p[n] != ']' && p[n] != ' ' && p[n] != '\t' && !is_eol(p[n]))
    n++;
  if (n == 2 || p[n] != ']' || p[n + 1] != ':')
    return 0;
  n += 2;
  while (is_blank(p[n]))
    n++;
  return n;
}

bufsize_t _scan_autolink_uri(const unsigned char *p) {
  if (!is_alpha(p[0]))
    return 0;
  bufsize_t n = 1;
  /* The loop may run to n = 33, which shows that a scheme is longer than the 32 characters
     allowed; a single letter is refused too. */
  while (n <= 32 && (is_alnum(p[n]) || p[n] == '+' || p[n] == '.' || p[n] == '-'))
    n++;
  if (n < 2 || n > 32 || p[n] != ':')
    return 0;
  n++;
  /* The comparison with 0x20 stops at spaces, control characters and the terminator alike, while
     bytes of 0x80 and above pass. */
  while (p[n] > 0x20 && p[n] != '<' && p[n] != '>')
    n++;
  return p[n] == '>' ? n + 1 : 0;
}

bufsize_t _scan_autolink_email(const unsigned char *p) {
  static const char local_extra[] = ".!#$%&'*+/=?^_`{|}~-";
  bufsize_t n = 0;
  /* The test of p[n] must come first, because strchr finds the string's own terminator when asked
     for 0 and the scan would run on. */
  while (p[n] && (is_alnum(p[n]) || strchr(local_extra, p[n])))
    n++;
  if (n == 0 || p[n] != '@')
    return 0;
  n++;
  for (;;) {
    bufsize_t start = n;
    while (is_alnum(p[n]) || p[n] == '-')
      n++;
    bufsize_t len = n - start;
    /* Each domain label has 1 to 63 characters and neither starts nor ends with '-'. The length
       test comes first so that p[n - 1] lies inside the label. */
    if (len < 1 || len > 63 || !is_alnum(p[start]) || !is_alnum(p[n - 1]))
      return 0;
    if (p[n] == '>')
      return n + 1;
    if (p[n] != '.')
      return 0;
    n++;
  }
}

bufsize_t _scan_html_tag(const unsigned char *p) {
  bufsize_t n = open_tag(p);
  return n ? n : closing_tag(p);
}

/* Stretches to the last '>' on the line rather than the first: "b>x</b>" gives 7. */
bufsize_t _scan_liberal_html_tag(const unsigned char *p) {
  bufsize_t last = 0;
  for (bufsize_t i = 0; p[i] && p[i] != '\n'; i++)
    if (p[i] == '>')
      last = i + 1;
  return last;
}

bufsize_t _scan_html_comment(const unsigned char *p) {
  if (p[0] != '-' || p[1] != '-')
    return 0;
  /* The opening "--" is already consumed and does not count towards the closing one; "-- a -->"
     gives 8, the '>' included. */
  int state = 0; /* 0 between pieces, 1 after "-", 2 after "--" */
  for (bufsize_t i = 2; p[i]; i++) {
    unsigned char c = p[i];
    if (state == 2 && c == '>')
      return i + 1;
    if (c == '-')
      state = state == 0 ? 1 : (state == 1 ? 2 : 0);
    else
      state = 0;
  }
  return 0;
}

/* Returns the length before "?>", which is left for the caller. If there is none the rest of the
   text is counted, so the result alone does not show whether the end was found. */
bufsize_t _scan_html_pi(const unsigned char *p) {
  bufsize_t i = 0;
  while (p[i] && !(p[i] == '?' && p[i + 1] == '>'))
    i++;
  return i;
}

/* Needs an upper-case name and white space, then stops before '>' or at the terminator: "DOCTYPE
   html>" gives 12. */
bufsize_t _scan_html_declaration(const unsigned char *p) {
  bufsize_t n = 0;
  while (p[n] >= 'A' && p[n] <= 'Z')
    n++;
  if (n == 0 || !is_spacechar(p[n]))
    return 0;
  while (is_spacechar(p[n]))
    n++;
  while (p[n] && p[n] != '>')
    n++;
  return n;
}

/* Stops before "]]>" or at the terminator, so "CDATA[x]]>" gives 7. */
bufsize_t _scan_html_cdata(const unsigned char *p) {
  if (strncasecmp((const char *)p, "CDATA[", 6) != 0)
    return 0;
  bufsize_t i = 6;
  while (p[i] && !(p[i] == ']' && p[i + 1] == ']' && p[i + 2] == '>'))
    i++;
  return i;
}

bufsize_t _scan_link_title(const unsigned char *p) {
  unsigned char open = p[0], close;
  if (open == '"' || open == '\'')
    close = open;
  else if (open == '(')
    close = ')';
  else
    return 0;
  /* Holds the end of the title if the last escaped closer has to serve as the real one. In "a\"
     with nothing after it the result is 4, but in "a\" b" the later quote wins and gives 7. */
  bufsize_t fallback = 0;
  for (bufsize_t i = 1; p[i]; i++) {
    if (p[i] == '\\' && p[i + 1] && cmark_is_punct(p[i + 1])) {
      if (p[i + 1] == close)
        fallback = i + 2; /* the backslash alone could also be content */
      i++;
      continue;
    }
    if (p[i] == close)
      return i + 1;
    /* A bare '(' cannot occur inside a parenthesized title, so only an earlier escaped closer can
       still give a match. */
    if (open == '(' && p[i] == '(')
      return fallback;
  }
  return fallback;
}

bufsize_t _scan_spacechars(const unsigned char *p) { return skip_spacechars(p); }
