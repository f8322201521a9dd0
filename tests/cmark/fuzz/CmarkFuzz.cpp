// libFuzzer target: any bytes, under every option set the client uses, must parse into a tree that can be
// walked and released. Under the chat options the input also comes after a few hundred filler lines, so that
// the inline content parsed in batches while text is pushed straddles a batch; without a reference definition
// in the input, that tree must equal the one parsed with reference definitions allowed (inlines at completion).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "src/cmark/cmark.h"
#include "tests/cmark/ParseHelpers.hpp"

namespace {

cmark_node *parseWith(int opts, const char *data, size_t size) {
  cmark_parser *parser = cmark_parser_create(opts);
  for (const char *name : {"table", "strikethrough", "tasklist", "autolink"}) {
    if ((opts & CMARK_OPT_CITATIONS) && std::strcmp(name, "strikethrough") == 0)
      continue;
    cmark_parser_add_extension(parser, cmark_find_extension(name));
  }
  // Fed in two chunks so that line ends split across pushes are exercised.
  size_t half = size / 2;
  cmark_parser_push_text(parser, data, half);
  cmark_parser_push_text(parser, data + half, size - half);
  cmark_node *root = cmark_parser_complete(parser);
  cmark_parser_destroy(parser);
  return root;
}

}  // namespace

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
  const char *input = reinterpret_cast<const char *>(data);
  if (opts & CMARK_OPT_NO_REFERENCE_DEFINITIONS) {
    std::string padded;
    for (size_t i = 0; i < 224 + size % 64; i++)
      padded += "f\n";
    padded += "\n";
    padded.append(input, size);
    cmark_node *batched = parseWith(opts, padded.data(), padded.size());
    if (std::string_view(input, size).find("]:") == std::string_view::npos) {
      cmark_node *at_end = parseWith(opts & ~CMARK_OPT_NO_REFERENCE_DEFINITIONS, padded.data(), padded.size());
      if (CmarkTest::dump(batched) + CmarkTest::positions(batched) !=
          CmarkTest::dump(at_end) + CmarkTest::positions(at_end))
        std::abort();
      cmark_node_destroy(at_end);
    }
    cmark_node_destroy(batched);
  }
  cmark_node *root = parseWith(opts, input, size);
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
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
