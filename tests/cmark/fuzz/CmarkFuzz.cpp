// libFuzzer target: any bytes, under every option set the client uses, must parse into a tree that can be
// walked and released.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "src/cmark/cmark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const int options[] = {
      0,
      CMARK_OPT_SOURCEPOS | CMARK_OPT_SMART | CMARK_OPT_TABLE_SPANS,
      static_cast<int>(0xFFD00002u),
      CMARK_OPT_FOOTNOTES | CMARK_OPT_VALIDATE_UTF8 | CMARK_OPT_LIBERAL_HTML_TAG | CMARK_OPT_TABLE_SPANS |
          CMARK_OPT_TABLE_DITTO_QUOTE,
      CMARK_OPT_PRESERVE_WHITESPACE,
  };
  if (size < 1)
    return 0;
  int opts = options[data[0] % (sizeof(options) / sizeof(options[0]))];
  data++;
  size--;
  cmark_register_core_extensions();
  cmark_parser *parser = cmark_parser_create(opts);
  for (const char *name : {"table", "strikethrough", "tasklist", "autolink"}) {
    if ((opts & CMARK_OPT_CITATIONS) && std::strcmp(name, "strikethrough") == 0)
      continue;
    cmark_parser_add_extension(parser, cmark_find_extension(name));
  }
  // Feed in two chunks so that line ends split across pushes are exercised.
  size_t half = size / 2;
  cmark_parser_push_text(parser, reinterpret_cast<const char *>(data), half);
  cmark_parser_push_text(parser, reinterpret_cast<const char *>(data) + half, size - half);
  cmark_node *root = cmark_parser_complete(parser);
  cmark_iter *iter = cmark_iter_start(root);
  size_t sum = 0;
  while (cmark_iter_next(iter) != CMARK_EVENT_DONE) {
    cmark_node *node = cmark_iter_current(iter);
    sum += std::strlen(cmark_node_kind_name(node));
    if (const char *text = cmark_node_literal_text(node))
      sum += std::strlen(text);
    if (const char *url = cmark_node_link_destination(node))
      sum += std::strlen(url);
    sum += static_cast<size_t>(cmark_table_cell_get_colspan(node) + cmark_table_cell_get_rowspan(node));
  }
  cmark_iter_finish(iter);
  cmark_node_destroy(root);
  cmark_parser_destroy(parser);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
