// Hostile inputs: parse work grows linearly with size, nesting stays bounded, any bytes give a tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>
#include <string>

#include "tests/cmark/ParseHelpers.hpp"

namespace RobustnessTest {
using namespace CmarkTest;

namespace {

std::string repeat(const std::string &s, size_t n) {
  std::string out;
  // The final length is known, so a single allocation covers inputs that run to megabytes.
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; i++)
    out += s;
  return out;
}

// Takes the smallest of three runs, because interference from other work can only add time to a
// run. The clock is read while the tree is still alive, so destroying it is not part of the
// figure.
double cpuSeconds(const std::string &text) {
  double best = 1e9;
  for (int i = 0; i < 3; i++) {
    std::clock_t start = std::clock();
    Tree tree = parse(text, kChatOptions, chat);
    best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  return best;
}

// One input family. The argument of make is a repeat count, not a byte length: "nested images"
// gives 6n + 1 bytes. That is enough for the growth test, which needs the size to be proportional
// to n only roughly.
struct Pathological {
  const char *name;
  std::function<std::string(size_t)> make;
};

class Linear : public ::testing::TestWithParam<Pathological> {};

// Eight times the input may cost at most 32 times the work: linear growth (8 times) passes with room for a
// loaded machine, quadratic growth (64 times) fails.
TEST_P(Linear, WorkGrowsLinearlyWithSize) {
  const Pathological &p = GetParam();
  size_t n = 4000;
  double small = cpuSeconds(p.make(n));
  // Grow the base until it is measurable.
  while (small < 0.01 && n < 512000) {
    // Doubling from 4000 reaches 512000 after at most seven steps, so the large run below never
    // goes past n = 4096000.
    n *= 2;
    small = cpuSeconds(p.make(n));
  }
  double large = cpuSeconds(p.make(n * 8));
  // The floor of 0.01 s keeps clock granularity from deciding the result: an input too quick to
  // measure still gets 0.32 s. With small = 0.012 the limit is 0.384 s, where linear growth takes
  // about 0.096 and quadratic about 0.768.
  EXPECT_LT(large, std::max(small, 0.01) * 32) << p.name << ": n=" << n << " " << small << "s -> " << large << "s";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Linear,
    ::testing::Values(
        Pathological{"nested brackets", [](size_t n) { return repeat("[", n) + "a" + repeat("]", n); }},
        Pathological{"nested images", [](size_t n) { return repeat("![", n) + "a" + repeat("](b)", n); }},
        Pathological{"unclosed brackets before links", [](size_t n) { return repeat("[a ", n) + repeat("[b](c) ", n); }},
        Pathological{"link closers", [](size_t n) { return repeat("[a](b ", n); }},
        Pathological{"unclosed link titles", [](size_t n) { return repeat("[a](b \"", n); }},
        Pathological{"emphasis openers", [](size_t n) { return repeat("*a **a ", n) + "b"; }},
        Pathological{"emphasis closers", [](size_t n) { return "a" + repeat(" a** a*", n); }},
        Pathological{"underscores", [](size_t n) { return repeat("_a", n) + repeat("a_", n); }},
        Pathological{"deep emphasis", [](size_t n) { return repeat("*", n) + "a" + repeat("*", n); }},
        Pathological{"mixed runs", [](size_t n) { return repeat("**_", n) + "a" + repeat("_**", n); }},
        Pathological{"backtick runs", [](size_t n) {
          std::string s;
          // Run lengths go 2, 3, up to 90, then 1, and start over, with an "a" to keep
          // neighbouring runs apart. The loop stops on bytes, not on a count of runs, so the size
          // stays close to 4n.
          for (size_t i = 1; s.size() < n * 4; i++)
            s += std::string(i % 90 + 1, '`') + "a";
          return s;
        }},
        Pathological{"unclosed comments", [](size_t n) { return "a <!--" + repeat(" <", n); }},
        Pathological{"unclosed declarations", [](size_t n) { return "a " + repeat("<!A ", n); }},
        Pathological{"unclosed processing instructions", [](size_t n) { return "a " + repeat("<?", n); }},
        Pathological{"unclosed CDATA", [](size_t n) { return "a " + repeat("<![CDATA[", n); }},
        Pathological{"unclosed paren math", [](size_t n) { return repeat("\\(a ", n); }},
        Pathological{"unclosed bracket math", [](size_t n) { return repeat("\\[a ", n); }},
        Pathological{"unclosed dollar math", [](size_t n) { return repeat("$$a ", n); }},
        Pathological{"unclosed single dollars", [](size_t n) { return repeat("$a", n); }},
        Pathological{"unclosed boxed math", [](size_t n) { return repeat("\\boxed{a", n); }},
        Pathological{"nested boxed math", [](size_t n) { return repeat("\\boxed{", n) + repeat("}", n); }},
        Pathological{"citation lookalikes", [](size_t n) { return repeat("[citation:12", n); }},
        Pathological{"reference definitions", [](size_t n) { return repeat("[a]: /u\n", n) + repeat("[a] ", n); }},
        Pathological{"block quotes", [](size_t n) { return repeat(">", n) + " a\n"; }},
        Pathological{"nested lists", [](size_t n) {
          std::string s;
          // The indent stops growing at 400 spaces. Without that cap the text itself would grow
          // with the square of n, and the test would blame the parser for it.
          for (size_t i = 0; i < n / 8; i++)
            s += std::string(std::min<size_t>(i, 200) * 2, ' ') + "- a\n";
          return s;
        }},
        Pathological{"table ditto column", [](size_t n) { return "| h |\n|---|\n" + repeat("| ^ |\n", n / 6); }},
        Pathological{"wide ditto rows", [](size_t n) {
          // Eight ditto rows of n / 8 cells hold about n cells in total, so this grows the width
          // of the table where the entry before it grows the height.
          size_t cols = n / 8;
          return repeat("|h", cols) + "|\n" + repeat("|-", cols) + "|\n" + repeat(repeat("|^", cols) + "|\n", 8);
        }},
        Pathological{"autolink candidates", [](size_t n) { return repeat("www.a http://b a@b.c ", n / 4); }},
        Pathological{"tilde runs", [](size_t n) { return repeat("~a ~~a ", n); }}),
    [](const ::testing::TestParamInfo<Pathological> &info) {
      std::string name = info.param.name;
      // GoogleTest takes only letters, digits and underscores in these names and wants them
      // unique, so a new entry needs a distinct name made of plain words.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(Nesting, BlocksStayWithinTheBound) {
  Tree quotes = parse(repeat(">", 5000) + " a\n");
  EXPECT_LE(maxDepth(quotes.get()), CMARK_MAX_BLOCK_DEPTH + 1);
  std::string lists;
  // Each item is indented two columns more than the last, which is where the content of "- a"
  // starts, so each would nest in the one before. The indent has no cap here, because depth is
  // what is being tested.
  for (int i = 0; i < 400; i++)
    lists += std::string(static_cast<size_t>(i) * 2, ' ') + "- a\n";
  Tree list = parse(lists);
  EXPECT_LE(maxDepth(list.get()), CMARK_MAX_BLOCK_DEPTH + 2);
  Tree mixed = parse(repeat("> - ", 3000) + "a\n");
  EXPECT_LE(maxDepth(mixed.get()), CMARK_MAX_BLOCK_DEPTH + 2);
}

// Forty brackets, each around thirty strong pairs around the brackets inside: the emphasis made inside a
// link counts towards the link's own depth.
std::string nestedWithEmphasis(const std::string &open, const std::string &close) {
  // Built from the inside out. Unbounded, it would give 40 brackets plus 40 * 30 = 1200 strong
  // levels, although neither the brackets nor any single run of asterisks is very deep.
  std::string text = "a";
  for (int i = 0; i < 40; i++)
    text = open + repeat("**", 30) + text + repeat("**", 30) + close;
  return text;
}

TEST(Nesting, InlinesStayWithinTheBound) {
  // A container holds inlines as deep as the bound (the emphasis made inside a link after its own check),
  // then the paragraph and the document.
  const int bound = CMARK_MAX_INLINE_DEPTH + 1 + 2;
  // Each text reaches its depth by another route: emphasis alone, brackets alone, or the two
  // interleaved, so a bound kept by just one mechanism is not enough.
  for (const std::string &text :
       {repeat("*", 20000) + "a" + repeat("*", 20000), repeat("![", 5000) + "a" + repeat("](b)", 5000),
        repeat("*a ", 5000) + repeat(" a*", 5000), repeat("*[", 3000) + "a" + repeat("](b)*", 3000),
        repeat("~~*", 2000) + "a" + repeat("*~~", 2000), repeat("^[", 3000) + "a" + repeat("](x)", 3000),
        nestedWithEmphasis("![", "](b)"), nestedWithEmphasis("^[", "](x)")}) {
    Tree tree = parse(text, 0, gfm);
    EXPECT_LE(maxDepth(tree.get()), bound) << text.substr(0, 20);
  }
  // Below the bound nothing changes: 30 nested emphasis pairs all form.
  Tree shallow = parse(repeat("*", 60) + "a" + repeat("*", 60));
  // An exact match, so cutting nesting too early fails as well. Sixty asterisks pair up two at a
  // time as strong, hence 30 levels.
  EXPECT_EQ(maxDepth(shallow.get()), 30 + 2);
}

TEST(AnyBytes, GiveATree) {
  // A fixed seed and plain remainders give the same texts on every platform, which the standard
  // distributions do not promise, so a failure can be repeated.
  std::mt19937 rng(1234);
  // Bytes are drawn one by one, so the multibyte characters in here usually arrive broken. The "w"
  // after \x82 also ends that escape; a hex digit there would be read as part of it.
  const std::string alphabet = "*_[]()!<>`\\&#;:|-~$^{}\"' \t\n\r\x01\x80\xC3\xA9\xE3\x80\x82w.@0123456789abcx";
  for (int round = 0; round < 300; round++) {
    std::string text;
    size_t len = rng() % 400;
    // About one byte in 17 comes from the full range, which is the only way a NUL gets in. A
    // length of 0 is possible too, and empty text must also give a document.
    for (size_t i = 0; i < len; i++)
      text += rng() % 17 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    for (int options : {0, kChatOptions, CMARK_OPT_FOOTNOTES | CMARK_OPT_SMART | CMARK_OPT_SOURCEPOS,
                        CMARK_OPT_PRESERVE_WHITESPACE | CMARK_OPT_VALIDATE_UTF8, CMARK_OPT_PARAGRAPHS_ONLY}) {
      Tree tree = parse(text, options, gfm);
      // ASSERT leaves the test on a null tree, so the next line never passes null on.
      ASSERT_NE(tree, nullptr);
      EXPECT_EQ(cmark_node_kind(tree.get()), CMARK_NODE_DOCUMENT);
    }
  }
}

}  // namespace

}  // namespace RobustnessTest
