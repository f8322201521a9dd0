// The parser object, the node tree interface and the extension registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "src/cmark/inlines.h"
#include "src/cmark/map.h"
#include "src/cmark/parser.h"
#include "src/cmark/syntax_extension.h"
#include "tests/cmark/ParseHelpers.hpp"

namespace ParserApiTest {
using namespace CmarkTest;

namespace {

std::string pushed(std::initializer_list<std::string> chunks, int options = 0) {
  cmark_parser *parser = cmark_parser_create(options);
  for (const std::string &c : chunks)
    cmark_parser_push_text(parser, c.data(), c.size());
  Tree tree(cmark_parser_complete(parser));
  cmark_parser_destroy(parser);
  return dump(tree.get());
}

TEST(Feeding, ChunksAndLineEnds) {
  EXPECT_EQ(pushed({"a\r", "\nb"}), pushed({"a\r\nb"}));
  EXPECT_EQ(pushed({"a\r\nb"}), "document\n  paragraph\n    text \"a\"\n    softbreak\n    text \"b\"\n");
  EXPECT_EQ(pushed({"par", "tial", " line"}), "document\n  paragraph\n    text \"partial line\"\n");
  EXPECT_EQ(pushed({std::string("a\0b", 3)}), "document\n  paragraph\n    text \"a\xEF\xBF\xBD" "b\"\n");
  EXPECT_EQ(pushed({"a"}, CMARK_OPT_PRESERVE_WHITESPACE), "document\n  paragraph\n    text \"a\"\n");
}

// Long pushes are split into lines where they stand; pushes of one byte copy every line. Both give one tree,
// whatever the line ends and NUL bytes.
TEST(Feeding, LinesReadInPlaceMatchLinesCopied) {
  std::string text;
  for (int i = 0; i < 16; i++) {
    text += "para *" + std::to_string(i) + "* www.a.com\r\n| a | b |\n|---|---|\n| c | d |\r- item\n";
    text += std::string("x\0y\n", 4) + "```\ncode\n```\n\n> quote\n";
  }
  ASSERT_GT(text.size(), 1000u);
  auto parseWith = [&](size_t chunk) {
    cmark_register_core_extensions();
    cmark_parser *parser = cmark_parser_create(kChatOptions);
    for (const char *name : {"table", "tasklist", "autolink"})
      cmark_parser_add_extension(parser, cmark_find_extension(name));
    for (size_t at = 0; at < text.size(); at += chunk)
      cmark_parser_push_text(parser, text.data() + at, std::min(chunk, text.size() - at));
    Tree tree(cmark_parser_complete(parser));
    cmark_parser_destroy(parser);
    return dump(tree.get());
  };
  EXPECT_EQ(parseWith(text.size()), parseWith(1));
}

// Lines read where they stand are followed by the next line, or by nothing at all at the end of the pushed
// bytes (here an exact heap copy, so that a read past it is caught): no block scanner or extension hook may
// read on past the line feed. Each text ends in a line whose scan would run on.
TEST(Feeding, LinesInPlaceAreNotReadPastTheirEnd) {
  const std::string texts[] = {
      "- [x] done\n\n| a | b |\n|---|---|\n| c | d |\n",  // the row hook skips to the line end
      "para\n\n<a\nb>\n",                                 // an open tag would go on into the next line
      "```` info\n````\n# h #\n<div>\n<!-- x -->\n",
  };
  for (const std::string &text : texts) {
    auto parseWith = [&](size_t chunk) {
      cmark_register_core_extensions();
      cmark_parser *parser = cmark_parser_create(kChatOptions);
      for (const char *name : {"table", "tasklist", "autolink"})
        cmark_parser_add_extension(parser, cmark_find_extension(name));
      for (size_t at = 0; at < text.size(); at += chunk) {
        size_t n = std::min(chunk, text.size() - at);
        std::vector<char> exact(text.begin() + at, text.begin() + at + n);
        cmark_parser_push_text(parser, exact.data(), n);
      }
      Tree tree(cmark_parser_complete(parser));
      cmark_parser_destroy(parser);
      return dump(tree.get());
    };
    EXPECT_EQ(parseWith(text.size()), parseWith(1)) << text;
  }
}

// Runs of fenced code lines standing in the pushed text are taken at once. Whole, split anywhere into two
// pushes or pushed byte by byte, every text gives the tree of its lines copied one by one (as they are when
// checked for UTF-8), with the same source positions.
TEST(Feeding, CodeLineRunsMatchLinesCopied) {
  const std::string texts[] = {
      "```\na\n\tb\n  c\n\n  `` not a fence\n ```x still code\n  ```\nafter\n",
      "~~~ info\n~~ a\n```\n    ~~~\n~~~~\n- item\n\n  ```\n  in item\n  ```\n",
      "  ```\n  indented fence\n```\n> ```\n> quoted\nlazy\n```\nnever closed\n\n",
      "\xEF\xBB\xBF```\nbom\r\ncrlf\r\n```\n",
  };
  for (const std::string &text : texts) {
    auto parseSplit = [&](std::vector<size_t> cuts, int options = 0) {
      cmark_parser *parser = cmark_parser_create(options);
      size_t at = 0;
      cuts.push_back(text.size());
      for (size_t cut : cuts) {
        cmark_parser_push_text(parser, text.data() + at, cut - at);
        at = cut;
      }
      Tree tree(cmark_parser_complete(parser));
      cmark_parser_destroy(parser);
      return positions(tree.get());
    };
    std::vector<size_t> bytes;
    for (size_t i = 1; i < text.size(); i++)
      bytes.push_back(i);
    const std::string copied = parseSplit({}, CMARK_OPT_VALIDATE_UTF8);
    EXPECT_EQ(parseSplit({}), copied) << text;
    EXPECT_EQ(parseSplit(bytes), copied) << text;
    for (size_t i = 1; i < text.size(); i++)
      EXPECT_EQ(parseSplit({i}), copied) << text << " split at " << i;
  }
}

// A long document in the chat options: every kind of block, blocks open across hundreds of lines, a
// paragraph split off above a table. Its inline content, parsed as the text comes in, equals the content
// parsed at completion (reference definitions allowed, which this text has none of).
TEST(Feeding, InlinesParsedAsTextComesInMatchThoseParsedAtCompletion) {
  std::string text;
  for (int i = 0; i < 120; i++) {
    const std::string n = std::to_string(i);
    text += "# Part *" + n + "*\n\nSome **bold** text [citation:" + n + "] and \\(x_" + n + "\\), see www.a" + n +
            ".com or a" + n + "@b.org.\nintro line\n| a | `b` |\n|---|:-:|\n| *c* | ^ |\n| d ||\n\n";
    text += "> quote " + n + "\n> - item ~~x~~\n\n```\ncode *" + n + "*\n```\n";
    if (i % 40 == 0) {
      text += "- long list\n";
      for (int j = 0; j < 400; j++)
        text += "- [ ] entry _" + std::to_string(j) + "_\n";
    }
    text += "\n";
  }
  auto parseAs = [&](int options) {
    Tree tree = parse(text, options, gfm);
    return dump(tree.get()) + positions(tree.get());
  };
  const std::string early = parseAs(kChatOptions);
  const std::string atCompletion = parseAs(kChatOptions & ~CMARK_OPT_NO_REFERENCE_DEFINITIONS);
  EXPECT_EQ(early, atCompletion);
  EXPECT_NE(early.find("link"), std::string::npos);
  EXPECT_NE(early.find("strikethrough"), std::string::npos);

  // Extensions attached after much of the text has come in still take part in all of it.
  cmark_parser *parser = cmark_parser_create(kChatOptions);
  for (const char *name : {"table", "tasklist"})
    cmark_parser_add_extension(parser, cmark_find_extension(name));
  const size_t half = text.size() / 2;
  cmark_parser_push_text(parser, text.data(), half);
  for (const char *name : {"strikethrough", "autolink"})
    cmark_parser_add_extension(parser, cmark_find_extension(name));
  cmark_parser_push_text(parser, text.data() + half, text.size() - half);
  Tree late(cmark_parser_complete(parser));
  cmark_parser_destroy(parser);
  EXPECT_EQ(dump(late.get()) + positions(late.get()), atCompletion);

  // Documents of random lines: containers open and closed in every order around the batch boundaries.
  const char *lines[] = {"", "", "para *a* `b`", "lazy www.x.org", "# head", "> quote", "> > deep *q*", "- item",
                         "  - sub [citation:2]", "1. one", "   indented", "    code", "```", "~~~ x", "<div>",
                         "</div>", "| a | b |", "|---|---|", "| c \\| d | ^ |", "***", "$$", "x^2 $$", "\\(m",
                         "text \\boxed{y}", "- [x] done", "<!-- c -->", "a@b.co ~~s~~", "\t\ttab", "  > lazy >"};
  std::mt19937 random(7);
  for (int doc = 0; doc < 12; doc++) {
    text.clear();
    for (int i = 0; i < 700; i++)
      text += std::string(lines[random() % std::size(lines)]) + "\n";
    EXPECT_EQ(parseAs(kChatOptions), parseAs(kChatOptions & ~CMARK_OPT_NO_REFERENCE_DEFINITIONS)) << text;
  }
}

TEST(Feeding, CompletingTwiceGivesAnEmptySecondDocument) {
  cmark_parser *parser = cmark_parser_create(0);
  cmark_parser_push_text(parser, "x", 1);
  Tree first(cmark_parser_complete(parser));
  Tree second(cmark_parser_complete(parser));
  EXPECT_EQ(dump(first.get()), "document\n  paragraph\n    text \"x\"\n");
  EXPECT_EQ(dump(second.get()), "document\n");
  cmark_parser_destroy(parser);
}

TEST(Feeding, ExpansionBudgetFollowsTheInputSize) {
  // A 2000-byte target referenced many times: the budget of 100000 bytes stops resolution after 50 links.
  std::string text = "[a]: /" + std::string(1994, 'x') + "\n\n";
  for (int i = 0; i < 60; i++)
    text += "[a] ";
  Tree tree = parse(text);
  int links = 0;
  for (cmark_node *n = tree->first_child->first_child; n; n = n->next)
    links += n->type == CMARK_NODE_LINK;
  EXPECT_EQ(links, 50);

  // A longer text allows as many bytes as it holds: 250000 bytes resolve 125 links of 1995 bytes each.
  std::string longText = "[a]: /" + std::string(1994, 'x') + "\n\n";
  std::string refs;
  for (int i = 0; i < 200; i++)
    refs += "[a] ";
  longText += std::string(250000 - longText.size() - refs.size() - 2, 'p') + "\n\n" + refs;
  ASSERT_EQ(longText.size(), 250000u);
  Tree longTree = parse(longText);
  links = 0;
  for (cmark_node *n = longTree->last_child->first_child; n; n = n->next)
    links += n->type == CMARK_NODE_LINK;
  EXPECT_EQ(links, 125);
}

TEST(Feeding, SharedTablesUntilAnInlineExtensionIsAttached) {
  cmark_register_core_extensions();
  cmark_parser *a = cmark_parser_create(0);
  cmark_parser *b = cmark_parser_create(0);
  EXPECT_EQ(a->special_chars, b->special_chars);
  cmark_parser_add_extension(a, cmark_find_extension("table"));
  EXPECT_EQ(a->special_chars, b->special_chars);
  cmark_parser_add_extension(a, cmark_find_extension("strikethrough"));
  EXPECT_NE(a->special_chars, b->special_chars);
  cmark_manage_extensions_special_characters(a, 1);
  EXPECT_TRUE(a->special_chars['~']);
  EXPECT_FALSE(b->special_chars['~']);
  cmark_manage_extensions_special_characters(a, 0);
  cmark_parser_destroy(a);
  cmark_parser_destroy(b);
}

TEST(Nodes, KindNamesAndNeutralAccessors) {
  cmark_mem *mem = cmark_default_allocator();
  cmark_node *text = cmark_node_create(CMARK_NODE_TEXT, mem);
  cmark_node *none = cmark_node_create(CMARK_NODE_NONE, mem);
  cmark_node *ref = cmark_node_create(CMARK_NODE_FOOTNOTE_REFERENCE, mem);
  cmark_node *def = cmark_node_create(CMARK_NODE_FOOTNOTE_DEFINITION, mem);
  cmark_node *para = cmark_node_create(CMARK_NODE_PARAGRAPH, mem);
  EXPECT_STREQ(cmark_node_kind_name(ref), "<unknown>");
  EXPECT_STREQ(cmark_node_kind_name(def), "<unknown>");
  EXPECT_STREQ(cmark_node_kind_name(none), "none");
  EXPECT_STREQ(cmark_node_kind_name(nullptr), "NONE");
  EXPECT_EQ(cmark_node_citation_index(text), -1);
  EXPECT_EQ(cmark_node_citation_index(nullptr), -1);
  EXPECT_EQ(cmark_node_fence_closed(para), 0);
  EXPECT_EQ(cmark_node_heading_level(text), 0);
  EXPECT_EQ(cmark_node_link_destination(text), nullptr);
  EXPECT_EQ(cmark_node_add_last_child(text, para), 0);
  EXPECT_EQ(cmark_node_change_kind(para, CMARK_NODE_TEXT), 0);  // no parent
  EXPECT_EQ(cmark_node_set_literal_text(text, "hi"), 1);
  EXPECT_STREQ(cmark_node_literal_text(text), "hi");
  for (cmark_node *n : {text, none, ref, def, para})
    cmark_node_destroy(n);
}

TEST(Nodes, ContainmentRules) {
  Tree tree = parse("- a\n- b\n");
  cmark_node *list = tree->first_child;
  cmark_node *item = cmark_node_child_at(list, 0);
  EXPECT_EQ(item, list->first_child);
  EXPECT_EQ(cmark_node_child_at(list, 2), nullptr);
  EXPECT_EQ(cmark_node_change_kind(item->first_child, CMARK_NODE_TEXT), 0);
  EXPECT_EQ(cmark_node_kind(item->first_child), CMARK_NODE_PARAGRAPH);

  cmark_mem other = *cmark_default_allocator();
  cmark_node *foreign = cmark_node_create(CMARK_NODE_PARAGRAPH, &other);
  EXPECT_EQ(cmark_node_add_last_child(item, foreign), 0);
  cmark_node_destroy(foreign);
  cmark_node *doc_child = cmark_node_create(CMARK_NODE_DOCUMENT, cmark_default_allocator());
  EXPECT_EQ(cmark_node_add_last_child(item, doc_child), 0);
  cmark_node_destroy(doc_child);
}

TEST(Nodes, DetachedNodeOutlivesItsTree) {
  cmark_node *emph = nullptr;
  {
    Tree tree = parse("a *b* c\n");
    emph = tree->first_child->first_child->next;
    ASSERT_EQ(cmark_node_kind(emph), CMARK_NODE_EMPH);
    cmark_node_detach(emph);
  }
  EXPECT_STREQ(cmark_node_literal_text(emph->first_child), "b");
  cmark_node_destroy(emph);
}

// A parsed document that holds nodes of another allocation, or lost some of its own, is still freed whole:
// nothing leaks, nothing is freed twice, and the moved nodes keep their text (the sanitizers check the rest).
TEST(Nodes, DocumentsSharingNodesAreFreedCleanly) {
  struct Case {
    const char *name;
    bool adopt_own_node;  // a node of its own allocation joins the parsed tree
    bool move_between;    // a node of a second parsed document moves into the first
    bool first_freed_first;
  };
  const Case cases[] = {
      {"own node adopted", true, false, true},
      {"node moved, source freed first", false, true, false},
      {"node moved, target freed first", false, true, true},
      {"both", true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Tree a = parse("one &amp; *two* www.example.com\n\n``` x&amp;y\ncode\n```\n", 0, autolink);
    Tree b = parse("three [link](/u \"t\") &copy;\n");
    cmark_node *para_a = a->first_child;
    cmark_node *para_b = b->first_child;
    EXPECT_STREQ(cmark_node_fence_info_text(para_a->next), "x&y");
    if (c.adopt_own_node) {
      cmark_node *own = cmark_node_create(CMARK_NODE_TEXT, cmark_default_allocator());
      ASSERT_EQ(cmark_node_set_literal_text(own, "own"), 1);
      ASSERT_EQ(cmark_node_add_last_child(para_a, own), 1);
    }
    cmark_node *moved = nullptr;
    if (c.move_between) {
      moved = para_b->first_child->next;
      ASSERT_EQ(cmark_node_kind(moved), CMARK_NODE_LINK);
      ASSERT_EQ(cmark_node_put_after(para_a->first_child, moved), 1);
      EXPECT_STREQ(cmark_node_link_destination(moved), "/u");
    }
    if (c.first_freed_first)
      a.reset();
    else
      b.reset();
    if (moved && !c.first_freed_first) {
      EXPECT_STREQ(cmark_node_link_title(moved), "t");
      EXPECT_STREQ(cmark_node_literal_text(moved->first_child), "link");
    }
    if (c.first_freed_first) {
      EXPECT_STREQ(cmark_node_literal_text(para_b->first_child), "three ");
    }
  }
}

// Code and HTML block text, fence info and code span text stay where the parser put them: the same bytes on
// every call, valid after the block leaves its tree, and replaceable like any literal.
TEST(Nodes, LiteralsOfCodeAndHtmlKeepTheirPlace) {
  cmark_node *code = nullptr, *span = nullptr;
  {
    Tree tree = parse("``` info  \nline 1\nline 2\n```\n\n<div>\nx\n</div>\n\nsee ` a\nb ` and `` ` ``\n");
    code = tree->first_child;
    ASSERT_EQ(cmark_node_kind(code), CMARK_NODE_CODE_BLOCK);
    const char *body = cmark_node_literal_text(code);
    EXPECT_STREQ(body, "line 1\nline 2\n");
    EXPECT_EQ(cmark_node_literal_text(code), body);
    EXPECT_STREQ(cmark_node_fence_info_text(code), "info");
    cmark_node *html = code->next;
    ASSERT_EQ(cmark_node_kind(html), CMARK_NODE_HTML_BLOCK);
    EXPECT_STREQ(cmark_node_literal_text(html), "<div>\nx\n</div>\n");
    cmark_node *para = html->next;
    span = para->first_child->next;
    ASSERT_EQ(cmark_node_kind(span), CMARK_NODE_CODE);
    EXPECT_STREQ(cmark_node_literal_text(span), "a b");
    EXPECT_STREQ(cmark_node_literal_text(span->next->next), "`");
    EXPECT_EQ(cmark_node_set_literal_text(html, "<p>"), 1);
    EXPECT_STREQ(cmark_node_literal_text(html), "<p>");
    cmark_node_detach(code);
    cmark_node_detach(span);
  }
  EXPECT_STREQ(cmark_node_literal_text(code), "line 1\nline 2\n");
  EXPECT_STREQ(cmark_node_fence_info_text(code), "info");
  EXPECT_STREQ(cmark_node_literal_text(span), "a b");
  EXPECT_EQ(cmark_node_set_literal_text(code, "replaced"), 1);
  EXPECT_STREQ(cmark_node_literal_text(code), "replaced");
  cmark_node_destroy(code);
  cmark_node_destroy(span);
}

TEST(Nodes, ContentOfParsedBlocksCanBeReplaced) {
  Tree tree = parse("| a | b |\n|---|---|\n\npara\n", 0, table);
  cmark_node *cell = tree->first_child->first_child->first_child;
  EXPECT_STREQ(cmark_node_content_bytes(cell), "a");
  cmark_node *para = tree->first_child->next;
  EXPECT_STREQ(cmark_node_content_bytes(para), "para\n");
  EXPECT_EQ(cmark_node_set_content_text(para, "changed"), 1);
  EXPECT_STREQ(cmark_node_content_bytes(para), "changed");
  EXPECT_EQ(cmark_node_set_content_text(cell, "longer than before"), 1);
  EXPECT_STREQ(cmark_node_content_bytes(cell), "longer than before");
}

TEST(Nodes, AdjacentTextsMerge) {
  cmark_mem *mem = cmark_default_allocator();
  Tree doc(cmark_node_create(CMARK_NODE_DOCUMENT, mem));
  cmark_node *para = cmark_node_create(CMARK_NODE_PARAGRAPH, mem);
  cmark_node_add_last_child(doc.get(), para);
  for (const char *s : {"a", "b"}) {
    cmark_node *t = cmark_node_create(CMARK_NODE_TEXT, mem);
    cmark_node_set_literal_text(t, s);
    t->end_column = s[0] == 'a' ? 1 : 2;
    cmark_node_add_last_child(para, t);
  }
  merge_adjacent_text(doc.get());
  ASSERT_EQ(para->first_child, para->last_child);
  EXPECT_STREQ(cmark_node_literal_text(para->first_child), "ab");
  EXPECT_EQ(para->first_child->end_column, 2);
}

TEST(Nodes, FlagRegistryHandsOutDistinctBits) {
  uint16_t a = 0, b = 0;
  cmark_register_node_flag(&a);
  cmark_register_node_flag(&b);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a & 0x7, 0);
}

TEST(Registry, CoreExtensionsRegisterOnce) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++)
    threads.emplace_back([] { cmark_register_core_extensions(); });
  for (auto &t : threads)
    t.join();
  cmark_register_core_extensions();
  for (const char *name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"})
    EXPECT_NE(cmark_find_extension(name), nullptr) << name;
  EXPECT_EQ(cmark_find_extension("Table"), nullptr);
  cmark_syntax_extension *ext = cmark_syntax_extension_create("probe");
  cmark_syntax_extension_set_emphasis(ext, 2);
  EXPECT_FALSE(ext->emphasis);
  cmark_syntax_extension_set_emphasis(ext, 1);
  EXPECT_TRUE(ext->emphasis);
  cmark_syntax_extension_destroy(cmark_default_allocator(), ext);
}

TEST(Registry, RefusedBundleRegistersNothing) {
  cmark_register_extension_plugin([](cmark_extension_plugin *plugin) {
    cmark_extension_plugin_add(plugin, cmark_syntax_extension_create("refused"));
    return 0;
  });
  EXPECT_EQ(cmark_find_extension("refused"), nullptr);
}

TEST(Registry, ExtensionContainerWithoutContinuationHookEndsAfterItsFirstLine) {
  cmark_register_core_extensions();  // keeps the built-in kind numbers whatever the test order
  cmark_syntax_extension *ext = cmark_syntax_extension_create("box");
  static cmark_node_type box_type = cmark_syntax_extension_add_node(0);
  cmark_syntax_extension_set_try_opening_block(
      ext, [](cmark_syntax_extension *self, int, cmark_parser *parser, cmark_node *container, unsigned char *line,
              int) -> cmark_node * {
        if (line[cmark_parser_first_nonspace(parser)] != '%' || container->type != CMARK_NODE_DOCUMENT)
          return nullptr;
        cmark_node *box = cmark_parser_add_block(parser, container, box_type, cmark_parser_first_nonspace(parser) + 1);
        cmark_node_set_extension(box, self);
        cmark_parser_skip(parser, line, 1, false);
        return box;
      });
  cmark_syntax_extension_set_can_contain_func(ext, [](cmark_syntax_extension *, cmark_node *, cmark_node_type t) {
    return t == CMARK_NODE_PARAGRAPH ? 1 : 0;
  });
  cmark_parser *parser = cmark_parser_create(0);
  cmark_parser_add_extension(parser, ext);
  cmark_parser_push_text(parser, "% a\nb\n", 6);
  Tree tree(cmark_parser_complete(parser));
  cmark_parser_destroy(parser);
  ASSERT_EQ(tree->first_child->type, box_type);
  EXPECT_EQ(tree->first_child->first_child->type, CMARK_NODE_PARAGRAPH);
  // Lazy continuation keeps "b" in the box's paragraph; a blank line after it ends the box.
  EXPECT_EQ(tree->first_child->next, nullptr);
  cmark_syntax_extension_destroy(cmark_default_allocator(), ext);
}

// Opening hooks are tried in attachment order, also one set after its extension was attached; extensions
// without a hook are passed over.
TEST(Registry, OpeningHookSetAfterAttachingIsTried) {
  cmark_register_core_extensions();
  static cmark_node_type mark_type = cmark_syntax_extension_add_node(0);
  cmark_syntax_extension *idle = cmark_syntax_extension_create("idle");
  cmark_syntax_extension *late = cmark_syntax_extension_create("late");
  cmark_parser *parser = cmark_parser_create(0);
  cmark_parser_add_extension(parser, idle);
  cmark_parser_add_extension(parser, cmark_find_extension("table"));
  cmark_parser_add_extension(parser, late);
  cmark_parser_push_text(parser, "! a\n\n", 5);
  cmark_syntax_extension_set_try_opening_block(
      late, [](cmark_syntax_extension *self, int, cmark_parser *parser, cmark_node *container, unsigned char *line,
               int) -> cmark_node * {
        if (line[cmark_parser_first_nonspace(parser)] != '!' || container->type != CMARK_NODE_DOCUMENT)
          return nullptr;
        cmark_node *mark = cmark_parser_add_block(parser, container, mark_type, 1);
        cmark_node_set_extension(mark, self);
        cmark_parser_skip(parser, line, 1, false);
        return mark;
      });
  cmark_parser_push_text(parser, "! b\n", 4);
  Tree tree(cmark_parser_complete(parser));
  cmark_parser_destroy(parser);
  ASSERT_EQ(tree->first_child->type, CMARK_NODE_PARAGRAPH);  // pushed before the hook was set
  ASSERT_NE(tree->first_child->next, nullptr);
  EXPECT_EQ(tree->first_child->next->type, mark_type);
  tree.reset();
  cmark_syntax_extension_destroy(cmark_default_allocator(), idle);
  cmark_syntax_extension_destroy(cmark_default_allocator(), late);
}

TEST(InlineServices, ScanDelimitersAndUnput) {
  cmark_mem *mem = cmark_default_allocator();
  struct subject subj;
  std::memset(&subj, 0, sizeof subj);
  std::string text = "~~a";
  subj.mem = mem;
  subj.input = {reinterpret_cast<unsigned char *>(text.data()), 3, 0};
  int left, right, pb, pa;
  EXPECT_EQ(inline_scan_delimiters(&subj, 2, '~', &left, &right, &pb, &pa), 2);
  EXPECT_TRUE(left);
  EXPECT_FALSE(right);
  subj.pos = 0;
  EXPECT_EQ(inline_scan_delimiters(&subj, 1, '~', &left, &right, &pb, &pa), 1);
  EXPECT_EQ(inline_get_offset(&subj), 1);

  Tree para(cmark_node_create(CMARK_NODE_PARAGRAPH, mem));
  for (const char *s : {"ab", "cdef"}) {
    cmark_node *t = cmark_node_create(CMARK_NODE_TEXT, mem);
    t->as.literal = {reinterpret_cast<unsigned char *>(const_cast<char *>(s)), static_cast<bufsize_t>(std::strlen(s)), 0};
    cmark_node_add_last_child(para.get(), t);
  }
  node_unput(para.get(), 5);
  EXPECT_EQ(para->first_child->as.literal.len, 1);
  EXPECT_EQ(para->last_child->as.literal.len, 0);
}

}  // namespace

}  // namespace ParserApiTest
