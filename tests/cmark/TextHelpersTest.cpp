// Byte buffers, UTF-8 helpers, entity decoding and the fixed-pattern scanners.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/cmark/buffer.h"
#include "src/cmark/chunk.h"
#include "src/cmark/entities.h"
#include "src/cmark/scanners.h"
#include "src/cmark/utf8.h"

namespace TextHelpersTest {

namespace {

// Owns one cmark_strbuf and releases it at the end of the scope, also when an ASSERT returns
// early. Pass it by reference, since a copy would release the same storage again. str() goes by
// size, not by the terminator.
struct Buffer {
  cmark_strbuf buf = CMARK_BUF_INIT(cmark_default_allocator());
  ~Buffer() { cmark_strbuf_release(&buf); }
  std::string str() const { return std::string(reinterpret_cast<const char *>(buf.ptr), static_cast<size_t>(buf.size)); }
  void set(const char *s) { cmark_strbuf_assign_cstr(&buf, s); }
};

TEST(Strbuf, GrowthAndEmptyBuffers) {
  Buffer b;
  EXPECT_EQ(b.buf.size, 0);
  EXPECT_EQ(b.buf.asize, 0);
  EXPECT_STREQ(reinterpret_cast<char *>(b.buf.ptr), "");
  unsigned char *taken = cmark_strbuf_take(&b.buf);
  // The caller frees what take returns, so even an empty buffer has to hand out an allocation of
  // its own and not the shared initial one.
  ASSERT_NE(taken, cmark_strbuf__initbuf);
  EXPECT_EQ(taken[0], 0);
  cmark_default_allocator()->free(taken);

  // After a take the buffer can be used again at once.
  cmark_strbuf_append_byte(&b.buf, 'x');
  EXPECT_EQ(b.buf.asize, 8);
  Buffer c;
  cmark_strbuf_grow(&c.buf, 32);
  // Both capacities fit growth by half, plus one byte for the terminator, rounded up to a multiple
  // of eight: 1 + 0 + 1 = 2 gives 8, and 32 + 16 + 1 = 49 gives 56.
  EXPECT_EQ(c.buf.asize, 56);
}

// A buffer may borrow bytes that outlive it (asize 0): growth copies them first, take gives a copy, and
// nothing frees them.
TEST(Strbuf, BorrowedBytes) {
  unsigned char bytes[] = "abc";
  cmark_strbuf buf = CMARK_BUF_INIT(cmark_default_allocator());
  // Only ptr and size are set. asize stays 0, and that is what marks the bytes as borrowed.
  buf.ptr = bytes;
  buf.size = 3;
  cmark_strbuf_append(&buf, reinterpret_cast<const unsigned char *>("d"), 1);
  EXPECT_STREQ(reinterpret_cast<char *>(buf.ptr), "abcd");
  EXPECT_GT(buf.asize, 0);
  EXPECT_STREQ(reinterpret_cast<char *>(bytes), "abc");
  // The release has to bring asize back to 0, because the next block sets only ptr and size and
  // would otherwise pass a stack array off as owned memory.
  cmark_strbuf_release(&buf);

  buf.ptr = bytes;
  buf.size = 3;
  unsigned char *taken = cmark_strbuf_take(&buf);
  EXPECT_NE(taken, bytes);
  EXPECT_STREQ(reinterpret_cast<char *>(taken), "abc");
  cmark_default_allocator()->free(taken);
  EXPECT_EQ(buf.ptr, cmark_strbuf__initbuf);

  buf.ptr = bytes;
  buf.size = 3;
  cmark_strbuf_drop_front(&buf, 1);
  EXPECT_STREQ(reinterpret_cast<char *>(buf.ptr), "bc");
  // Emptying lets go of the borrowed pointer and returns to the shared initial buffer.
  cmark_strbuf_empty(&buf);
  EXPECT_EQ(buf.ptr, cmark_strbuf__initbuf);
  cmark_strbuf_release(&buf);
}

TEST(Strbuf, Editing) {
  Buffer b;
  // Space, tab and newline collapse into one space, while the form feed is kept.
  b.set("a \t\n b\fc");
  cmark_strbuf_collapse_spaces(&b.buf);
  EXPECT_EQ(b.str(), "a b\fc");
  // A backslash goes only before punctuation, so the one before the letter stays.
  b.set("\\* \\a \\\\");
  cmark_strbuf_remove_escapes(&b.buf);
  EXPECT_EQ(b.str(), "* \\a \\");
  b.set("abc");
  // Counts outside the content are clamped: dropping 10 of 3 bytes empties the buffer, cutting to
  // 10 changes nothing, and cutting to -1 empties it.
  cmark_strbuf_drop_front(&b.buf, 10);
  EXPECT_EQ(b.str(), "");
  b.set("abc");
  cmark_strbuf_cut(&b.buf, 10);
  EXPECT_EQ(b.str(), "abc");
  cmark_strbuf_cut(&b.buf, -1);
  EXPECT_EQ(b.str(), "");
  b.set("  a b \r\n");
  cmark_strbuf_trim_both(&b.buf);
  EXPECT_EQ(b.str(), "a b");
  b.set("ab");
  cmark_strbuf_append(&b.buf, b.buf.ptr, 2);  // overlapping source
  EXPECT_EQ(b.str(), "abab");
}

TEST(Utf8, StrictDecoding) {
  // In order: an overlong form of U+0000, the surrogate U+D800, U+110000 just past the last code
  // point, and a continuation byte with no lead.
  const char *invalid[] = {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"};
  for (const char *s : invalid) {
    // Starts at 0 so that the -1 checked below must come from the call.
    int32_t cp = 0;
    EXPECT_EQ(utf8_decode_one(reinterpret_cast<const unsigned char *>(s), static_cast<bufsize_t>(std::strlen(s)), &cp), -1);
    EXPECT_EQ(cp, -1);
  }
  int32_t cp = 0;
  EXPECT_EQ(utf8_decode_one(reinterpret_cast<const unsigned char *>("\xE2\x82\xAC"), 3, &cp), 3);
  EXPECT_EQ(cp, 0x20AC);
  // The third byte is there in memory, but the length says 2, so the decoder must go by the length
  // and reject the sequence.
  EXPECT_EQ(utf8_decode_one(reinterpret_cast<const unsigned char *>("\xE2\x82\xAC"), 2, &cp), -1);
}

TEST(Utf8, RepairEncodeFold) {
  Buffer b;
  // A cut-off sequence becomes one U+FFFD for both of its bytes, and the "b" that interrupts it is
  // kept. The literal is split because "b" is a hex digit and would join the escape.
  utf8_validate_append(&b.buf, reinterpret_cast<const unsigned char *>("a\xE2\x82" "b"), 4);
  EXPECT_EQ(b.str(), "a\xEF\xBF\xBD" "b");
  Buffer c;
  utf8_validate_append(&c.buf, reinterpret_cast<const unsigned char *>("a\xF0\x9F"), 3);
  EXPECT_EQ(c.str(), "a\xEF\xBF\xBD");
  Buffer e;
  // U+FFFF is a noncharacter but still encodes as itself; a value past U+10FFFF becomes U+FFFD.
  cmark_utf8proc_encode_char(0xFFFF, &e.buf);
  cmark_utf8proc_encode_char(0x110000, &e.buf);
  EXPECT_EQ(e.str(), "\xEF\xBF\xBF\xEF\xBF\xBD");
  Buffer f;
  // Folding can change the length: sharp s becomes "ss", and U+0130 becomes "i" plus the combining
  // dot U+0307. U+01C5 folds to U+01C6, and the two invalid bytes give one U+FFFD each.
  const char *fold = "Stra\xC3\x9F" "e \xC7\x85 \xC4\xB0 \xFF\xFE";
  utf8_case_fold_append(&f.buf, reinterpret_cast<const unsigned char *>(fold), static_cast<bufsize_t>(std::strlen(fold)));
  EXPECT_EQ(f.str(), "strasse \xC7\x86 i\xCC\x87 \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, Classes) {
  EXPECT_TRUE(is_unicode_space(0x3000));
  EXPECT_TRUE(is_unicode_space(0xA0));
  // U+FEFF and U+180E are format characters, not space separators.
  EXPECT_FALSE(is_unicode_space(0xFEFF));
  EXPECT_FALSE(is_unicode_space(0x180E));
  EXPECT_TRUE(is_unicode_punct(0x3002));
  EXPECT_TRUE(is_unicode_punct(0xFF09));
  EXPECT_TRUE(is_unicode_punct(0x201C));
  // Symbols do not count as punctuation here: the euro and cent signs are currency symbols, and
  // U+2044 is a math symbol.
  EXPECT_FALSE(is_unicode_punct(0x20AC));
  EXPECT_FALSE(is_unicode_punct(0xA2));
  EXPECT_FALSE(is_unicode_punct(0x2044));
}

std::string decoded(const char *s) {
  Buffer b;
  decode_entities_append(&b.buf, reinterpret_cast<const unsigned char *>(s), static_cast<bufsize_t>(std::strlen(s)));
  return b.str();
}

TEST(Entities, Decoding) {
  // Names are case-sensitive; an unknown one such as "&Amp;" is left as it stands.
  EXPECT_EQ(decoded("&amp;|&AMP;|&Amp;"), "&|&|&Amp;");
  EXPECT_EQ(decoded("&#35;&#x23;&#X23;"), "###");
  // Eight digits still form a reference, and the value is out of range, so U+FFFD results. With
  // nine digits it is no reference and the text stays.
  EXPECT_EQ(decoded("&#12345678;"), "\xEF\xBF\xBD");
  EXPECT_EQ(decoded("&#123456789;"), "&#123456789;");
  EXPECT_EQ(decoded("&#;&#x;"), "&#;&#x;");
  EXPECT_EQ(decoded("&#xD800;&#0;"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(decoded("&CounterClockwiseContourIntegral;"), "\xE2\x88\xB3");
  EXPECT_EQ(decoded("&am p;&amp"), "&am p;&amp");
}

TEST(Entities, CleaningTargetsAndTitles) {
  cmark_mem *mem = cmark_default_allocator();
  auto clean = [&](const char *s, bool title) {
    cmark_chunk c = cmark_chunk_literal(s);
    unsigned char *r = title ? clean_link_title(mem, &c) : clean_link_target(mem, &c);
    // The result is copied before it goes back to the allocator that made it.
    std::string out(reinterpret_cast<char *>(r));
    mem->free(r);
    return out;
  };
  EXPECT_EQ(clean(" a\\_b ", false), "a_b");
  EXPECT_EQ(clean("a\\b", false), "a\\b");
  // Entities are decoded before escapes are removed: "&#92;" turns into a backslash, which then
  // escapes the asterisk and disappears.
  EXPECT_EQ(clean("&#92;*", false), "*");
  EXPECT_EQ(clean("'a'", true), "a");
  EXPECT_EQ(clean("(a)", true), "a");
  EXPECT_EQ(clean("\"a\\\"b\"", true), "a\"b");
}

// Runs a scanner at offset 0 of the text. 0 means no match; other results are a matched length for
// some scanners and a level or block type for others.
bufsize_t scan(bufsize_t (*scanner)(const unsigned char *), const char *s) {
  // The chunk takes a non-const pointer, so the text goes into a writable copy that lives until
  // the scan is done.
  std::string copy(s);
  cmark_chunk c = {reinterpret_cast<unsigned char *>(copy.data()), static_cast<bufsize_t>(copy.size()), 0};
  return _scan_at(scanner, &c, 0);
}

TEST(Scanners, BlockPatterns) {
  EXPECT_EQ(scan(_scan_atx_heading_start, "#5"), 0);
  // Two hashes and two spaces make 4, without the newline. When the newline directly follows the
  // hashes it is counted, so "#\n" gives 2.
  EXPECT_EQ(scan(_scan_atx_heading_start, "##  \n"), 4);
  EXPECT_EQ(scan(_scan_atx_heading_start, "####### x"), 0);
  EXPECT_EQ(scan(_scan_atx_heading_start, "#\n"), 2);
  EXPECT_EQ(scan(_scan_setext_heading_line, "= =\n"), 0);
  // The result is the heading level, 1 for "=" and 2 for "-", not a length.
  EXPECT_EQ(scan(_scan_setext_heading_line, "=== \n"), 1);
  EXPECT_EQ(scan(_scan_setext_heading_line, "--\n"), 2);
  EXPECT_EQ(scan(_scan_footnote_definition, "[^a b]: x"), 0);
  EXPECT_EQ(scan(_scan_footnote_definition, "[^ab]:  x"), 8);
}

// The fence scanners read only the bytes of the line they are given, eight at a time along a run.
TEST(Scanners, CodeFences) {
  auto fence = [](bufsize_t (*scanner)(const unsigned char *, bufsize_t), const std::string &line) {
    // Holds exactly the bytes of the line with no terminator after them, so a memory checker can
    // catch a read past the end.
    std::vector<unsigned char> exact(line.begin(), line.end());
    return scanner(exact.data(), static_cast<bufsize_t>(exact.size()));
  };
  // 32 is four full steps of eight, and 9 is one step plus a single byte, so runs end both on and
  // off a step boundary.
  const std::string ticks32(32, '`'), tildes9(9, '~');
  struct Case {
    std::string line;
    // Expected run lengths, 0 for no match. Text after an opening run may not contain a backtick
    // if the fence is made of backticks, while a closing run allows only blanks before the line
    // end.
    bufsize_t open, close;
  } cases[] = {
      {"```a`b\n", 0, 0},
      {"~~~a`b\n", 3, 0},
      {"``` x\n", 3, 0},
      {"````  \n", 4, 4},
      {"``\n", 0, 0},
      {"```", 0, 0},  // no line end within the line
      {ticks32 + " example\n", 32, 0},
      {ticks32 + "\n", 32, 32},
      {ticks32, 0, 0},
      {std::string(8, '`') + "~\n", 8, 0},
      {std::string(15, '`') + " \t\r\n", 15, 15},
      {tildes9 + "`\n", 9, 0},
      {tildes9 + " ~\n", 9, 0},
      {tildes9 + std::string(7, '~') + "\n", 16, 16},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fence(_scan_open_code_fence, c.line), c.open) << c.line;
    EXPECT_EQ(fence(_scan_close_code_fence, c.line), c.close) << c.line;
  }
}

TEST(Scanners, HtmlBlockStarts) {
  // The result is the CommonMark block type, 1 to 6, which decides how the block ends. Tag names
  // and CDATA match in either case, but a declaration needs a capital letter.
  EXPECT_EQ(scan(_scan_html_block_start, "<!DOCTYPE html>"), 4);
  EXPECT_EQ(scan(_scan_html_block_start, "<!doctype html>"), 0);
  EXPECT_EQ(scan(_scan_html_block_start, "<search>"), 0);
  EXPECT_EQ(scan(_scan_html_block_start, "<h7>"), 0);
  EXPECT_EQ(scan(_scan_html_block_start, "</DIV "), 6);
  EXPECT_EQ(scan(_scan_html_block_start, "<div/>"), 6);
  EXPECT_EQ(scan(_scan_html_block_start, "<TEXTAREA>"), 1);
  EXPECT_EQ(scan(_scan_html_block_start, "<scriptx>"), 0);
  EXPECT_EQ(scan(_scan_html_block_start, "<![cdata["), 5);
  EXPECT_EQ(scan(_scan_html_block_start, "<!-- x"), 2);
  EXPECT_EQ(scan(_scan_html_block_start, "<?php"), 3);
  EXPECT_EQ(scan(_scan_html_block_start_7, "</script>\n"), 7);
  // Type 7 needs the tag to be alone on its line.
  EXPECT_EQ(scan(_scan_html_block_start_7, "<a href=\"x\"> text\n"), 0);
}

TEST(Scanners, InlinePatterns) {
  // 63 characters is the longest domain label an address may have, so the pair sits on either side
  // of the limit.
  std::string label63(63, 'a'), label64(64, 'a');
  EXPECT_GT(scan(_scan_autolink_email, ("x@" + label63 + ".b>").c_str()), 0);
  EXPECT_EQ(scan(_scan_autolink_email, ("x@" + label64 + ".b>").c_str()), 0);
  EXPECT_EQ(scan(_scan_autolink_email, "x@-a.b>"), 0);
  EXPECT_EQ(scan(_scan_autolink_email, "x@a-.b>"), 0);
  EXPECT_EQ(scan(_scan_autolink_email, "x@a_b.c>"), 0);
  EXPECT_EQ(scan(_scan_autolink_uri, "a+b:c>"), 6);
  // A scheme needs at least two characters.
  EXPECT_EQ(scan(_scan_autolink_uri, "a:b>"), 0);
  EXPECT_EQ(scan(_scan_html_comment, "--a--b-->"), 9);
  EXPECT_EQ(scan(_scan_html_comment, "--a--->"), 0);
  // Here the length stops before the closing "?>", and for a declaration before ">", whereas the
  // comment and tag scanners count their closers.
  EXPECT_EQ(scan(_scan_html_pi, "x?y?>"), 3);
  EXPECT_EQ(scan(_scan_html_pi, "?>"), 0);
  EXPECT_EQ(scan(_scan_html_declaration, "DOCTYPE html>"), 12);
  EXPECT_EQ(scan(_scan_html_declaration, "doctype html>"), 0);
  EXPECT_EQ(scan(_scan_html_tag, "a b='c' d=e f>"), 14);
  EXPECT_EQ(scan(_scan_html_tag, "a b=>"), 0);
  EXPECT_EQ(scan(_scan_html_tag, "/a >"), 4);
  EXPECT_EQ(scan(_scan_link_title, "\"a\\\"b\""), 6);
  // A title in parentheses may not contain an unescaped opening one.
  EXPECT_EQ(scan(_scan_link_title, "(a(b)"), 0);
  EXPECT_EQ(scan(_scan_spacechars, " \t\n\v\fx"), 5);
}

}  // namespace

}  // namespace TextHelpersTest
