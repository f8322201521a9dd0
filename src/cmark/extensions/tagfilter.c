/*
 * Decides whether a raw HTML tag may pass: filter compares it with a fixed list of tag names and
 * answers 0 on a hit, 1 otherwise, and the create function installs filter as the HTML filter of a
 * new extension.
 */
#include <strings.h>

#include "src/cmark/extensions/core_extensions.h"

static const char *const blacklist[] = {"title",   "textarea", "style",  "xmp",       "iframe",
                                        "noembed", "noframes", "script", "plaintext", NULL};

static int is_tag(const unsigned char *tag_data, size_t tag_size, const char *tagname) {
  size_t i;
  if (tag_size < 3 || tag_data[0] != '<')
    return 0;
  i = 1;
  if (tag_data[i] == '/')
    i++;
  for (; i < tag_size; ++i, ++tagname) {
    if (*tagname == 0)
      break;
    unsigned char a = tag_data[i], b = (unsigned char)*tagname;
    /* Setting bit 0x20 folds capitals, so "SCRIPT" meets "script"; the names in the list must
       therefore be lowercase. */
    if ((a | 0x20) != b)
      return 0;
  }
  /* Text cut off right after the name is no hit. */
  if (*tagname != 0 || i == tag_size)
    return 0;
  unsigned char c = tag_data[i];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>')
    return 1;
  return c == '/' && i + 1 < tag_size && tag_data[i + 1] == '>';
}

static int filter(cmark_syntax_extension *ext, const unsigned char *tag, size_t tag_len) {
  (void)ext;
  for (const char *const *it = blacklist; *it; ++it)
    if (is_tag(tag, tag_len, *it))
      return 0;
  return 1;
}

cmark_syntax_extension *cmark_tagfilter_extension_create(void) {
  cmark_syntax_extension *ext = cmark_syntax_extension_create("tagfilter");
  cmark_syntax_extension_set_html_filter_func(ext, filter);
  return ext;
}
