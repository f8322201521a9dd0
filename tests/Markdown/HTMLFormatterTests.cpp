/*
 * Checks the HTML written for markup trees that are built by hand, without a parser. Most tests
 * format a small tree and compare the whole output string, so line breaks and attribute order
 * count too. They cover the plain form of blocks and inlines, the escaping of text and attributes,
 * the filtering of addresses, table spans, and the options that turn on asides and classes. The
 * last test calls the decoder of attribute text directly.
 */
#include "src/Markdown/HTMLFormatter.hpp"
#include "src/Markdown/ParsedAttributes.hpp"

#include "tests/Markdown/OutputTreeBuilders.hpp"

#include <gtest/gtest.h>

namespace HTMLFormatterTests {
using namespace OutputTrees;

namespace {

// This name hides the builder of raw HTML blocks in OutputTrees, so that one has to be called with
// its full name.
std::string html(const MarkupPtr& markup, HTMLFormatterOptions options = {}) {
    return HTMLFormatter::format(*markup, options);
}

// Builds a span that carries attribute text; the text is stored as given and is not parsed here.
Raw attributes(std::string text, Raws children) {
    return node(RawMarkupData::inlineAttributes{std::move(text)}, std::move(children));
}

}  // namespace

TEST(HTMLFormatter, BlocksAndInlines) {
    EXPECT_EQ(html(doc({})), "");
    EXPECT_EQ(html(doc({heading(1, {text("Title")})})), "<h1>Title</h1>\n");
    // Inline children of a heading are written as plain text, so the emphasis leaves its word but
    // no tag.
    EXPECT_EQ(html(doc({heading(1, {text("Hello "), em({text("world")})})})), "<h1>Hello world</h1>\n");
    EXPECT_EQ(html(doc({p({em({text("a")}), text(" and "), strong({text("b")})})})),
              "<p><em>a</em> and <strong>b</strong></p>\n");
    // The language becomes a class; with a null language the attribute is left out. The code is
    // written as it stands, so the second block has no line break before its closing tag.
    EXPECT_EQ(html(doc({codeBlock("json", "{}\n"), codeBlock(nullptr, "x")})),
              "<pre><code class=\"language-json\">{}\n</code></pre>\n<pre><code>x</code></pre>\n");
    // The start number is written for the list that begins at 3 and left out for the default one.
    EXPECT_EQ(html(doc({ol({item({p({text("a")})})}), ol({item({p({text("b")})})}, 3)})),
              "<ol>\n<li><p>a</p>\n</li>\n</ol>\n<ol start=\"3\">\n<li><p>b</p>\n</li>\n</ol>\n");
    // An item without a checkbox gets no input element, which is different from an unchecked one.
    EXPECT_EQ(html(doc({ul({item({p({text("done")})}, Checkbox::checked),
                            item({p({text("x")})}, Checkbox::unchecked), item({p({text("y")})})})})),
              "<ul>\n<li><input type=\"checkbox\" disabled=\"\" checked=\"\" /> <p>done</p>\n</li>\n"
              "<li><input type=\"checkbox\" disabled=\"\" /> <p>x</p>\n</li>\n<li><p>y</p>\n</li>\n</ul>\n");
    // A null link address leaves href out, while an empty one writes href="". For an image an
    // empty source leaves src out, and the alternative text is not written.
    EXPECT_EQ(html(doc({p({linkTo(nullptr, {text("a")}), linkTo("", {text("b")}),
                           image("", nullptr, {text("alt")}), image("i.png", "T", {})})})),
              "<p><a>a</a><a href=\"\">b</a><img /><img src=\"i.png\" title=\"T\" /></p>\n");
    // A soft break becomes a line break in the source, a hard one a br element followed by a line
    // break. Raw HTML is replaced by a comment, both as a block and inline.
    EXPECT_EQ(html(doc({quote({p({text("q"), soft(), text("r"), hard(), text("s")})}), thematicBreak(),
                        ::OutputTrees::html("<div>x</div>\n")})),
              "<blockquote>\n<p>q\nr<br />\ns</p>\n</blockquote>\n<hr />\n<!-- raw HTML omitted -->\n");
    // Chat nodes vanish; the text around them stays.
    EXPECT_EQ(html(doc({p({text("a"), citation(1), latex("x", false), text("b")}), mermaid("graph TD\n")})),
              "<p>ab</p>\n");
    EXPECT_EQ(html(doc({p({code("<x>"), inlineHTML("<br>")})})),
              "<p><code>&lt;x&gt;</code><!-- raw HTML omitted --></p>\n");
}

// Trees come from outside text: nothing in them may open a tag, close an attribute or run script.
TEST(HTMLFormatter, OutsideTextCannotInjectMarkup) {
    // Text, inline code, code blocks and the language name take different routes into the output,
    // so each has a character to escape here. The quote in the language name would otherwise end
    // the class attribute.
    EXPECT_EQ(html(doc({heading(2, {text("a<b> & \"c\"")}),
                        p({text("<script>x</script>"), code("a&b"), strong({text("<i>")})}),
                        codeBlock("js\"><script>", "if (a < b && c > d) {}\n")})),
              "<h2>a&lt;b&gt; &amp; &quot;c&quot;</h2>\n"
              "<p>&lt;script&gt;x&lt;/script&gt;<code>a&amp;b</code><strong>&lt;i&gt;</strong></p>\n"
              "<pre><code class=\"language-js&quot;&gt;&lt;script&gt;\">if (a &lt; b &amp;&amp; c &gt; d) {}\n"
              "</code></pre>\n");
    EXPECT_EQ(html(doc({p({image("x.png\" onerror=\"alert(1)", "t\"><b>", {})})})),
              "<p><img src=\"x.png&quot; onerror=&quot;alert(1)\" title=\"t&quot;&gt;&lt;b&gt;\" /></p>\n");
    // The aside's kind comes from the quote's own text and lands in an attribute, so it needs
    // escaping as well.
    EXPECT_EQ(html(doc({quote({p({text("Warn<b>: x")})})}), HTMLFormatterOptions::renderAsides),
              "<aside data-kind=\"Warn&lt;b&gt;\">\n<p>x</p>\n</aside>\n");

    // An empty `written` means that the address is refused but the attribute stays, with no value.
    // Schemes are matched without regard to case, and leading spaces, control characters and tabs
    // inside the scheme do not hide it, since browsers drop them too. Data addresses pass for the
    // image types listed and not for text/html. In "foo:javascript:x" the scheme is foo, so the
    // rest does not matter.
    struct Case {
        const char* address;
        const char* written;
    } addresses[] = {
        {"https://x.io/?a=1&b=2", "https://x.io/?a=1&amp;b=2"},
        {"/relative/path", "/relative/path"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"  java\tscript:alert(1)", ""},
        {"\x01javascript:alert(1)", ""},
        {"vbscript:msgbox", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,<script>", ""},
        {"data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
        {"data:IMAGE/webp;base64,AAAA", "data:IMAGE/webp;base64,AAAA"},
        {"foo:javascript:x", "foo:javascript:x"},
    };
    // Links and images are checked with the same table, because both must filter addresses alike.
    for (const auto& c : addresses) {
        EXPECT_EQ(html(doc({p({linkTo(c.address, {text("a")})})})),
                  std::string("<p><a href=\"") + c.written + "\">a</a></p>\n")
            << c.address;
        EXPECT_EQ(html(doc({p({image(c.address, nullptr, {})})})),
                  std::string("<p><img src=\"") + c.written + "\" /></p>\n")
            << c.address;
    }
}

TEST(HTMLFormatter, Tables) {
    using A = TableColumnAlignment;
    // The row has four cells for three columns, and the fourth is not written. A column without an
    // alignment gets no align attribute, in the head as in the body.
    auto tree = doc(
        {table({A::left, std::nullopt, A::right}, {cell({text("a")}), cell({text("b")}), cell({text("c")})},
               {row({cell({text("1")}), cell({text("2")}), cell({text("3")}), cell({text("4")})})})});
    EXPECT_EQ(
        html(tree),
        "<table>\n<thead>\n<tr>\n<th align=\"left\">a</th>\n<th>b</th>\n<th align=\"right\">c</th>\n</tr>\n"
        "</thead>\n<tbody>\n<tr>\n<td align=\"left\">1</td>\n<td>2</td>\n<td align=\"right\">3</td>\n</tr>\n"
        "</tbody>\n</table>\n");
    // A span of 0 marks a place already covered by another cell, and nothing is written for it. In
    // the head, "a" spans two columns and hides the cell after it; in the body, "x" spans two
    // rows, so the second row writes only "z".
    EXPECT_EQ(html(doc({table({std::nullopt, std::nullopt}, {cell({text("a")}, 2, 1), cell({}, 0, 1)},
                              {row({cell({text("x")}, 1, 2), cell({text("y")})}),
                               row({cell({}, 1, 0), cell({text("z")})})})})),
              "<table>\n<thead>\n<tr>\n<th colspan=\"2\">a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td "
              "rowspan=\"2\">x</td>\n"
              "<td>y</td>\n</tr>\n<tr>\n<td>z</td>\n</tr>\n</tbody>\n</table>\n");
    // Without rows the tbody element is left out, while the head is still written.
    EXPECT_EQ(html(doc({table({std::nullopt}, {cell({text("a")})}, {})})),
              "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n");
    // Table parts alone.
    EXPECT_EQ(html(tree->childThrough({0, 0, 0})), "");
    // A row formatted alone writes its own tags but not its cells, and the head cell above gives
    // nothing: a cell is written only as part of its table.
    EXPECT_EQ(html(tree->childThrough({0, 1, 0})), "<tr>\n</tr>\n");
}

TEST(HTMLFormatter, AsidesAndAttributes) {
    // The same tree is formatted twice, because asides are off by default and the quote must then
    // keep its text whole.
    auto note = doc({quote({p({text("Note: be careful")})})});
    EXPECT_EQ(html(note), "<blockquote>\n<p>Note: be careful</p>\n</blockquote>\n");
    EXPECT_EQ(html(note, HTMLFormatterOptions::renderAsides),
              "<aside data-kind=\"Note\">\n<p>be careful</p>\n</aside>\n");
    // Two words before the colon do not make a kind, so the quote stays a quote even with the
    // option on.
    auto twoWords = doc({quote({p({text("Two words: text")})})});
    EXPECT_EQ(html(twoWords, HTMLFormatterOptions::renderAsides),
              "<blockquote>\n<p>Two words: text</p>\n</blockquote>\n");

    auto span = [](std::string attributeText) {
        return doc({p({attributes(std::move(attributeText), {text("t")})})});
    };
    // The attribute text is always carried over in data-attributes; the class is added only when
    // the option is set.
    EXPECT_EQ(html(span("class: 'x'")), "<p><span data-attributes=\"class: 'x'\">t</span></p>\n");
    EXPECT_EQ(html(span("class: 'x'"), HTMLFormatterOptions::classFromAttributes),
              "<p><span data-attributes=\"class: 'x'\" class=\"x\">t</span></p>\n");
    // Double quotes in the text are written with a backslash before the entity. Both options are
    // passed together here to show that they combine.
    EXPECT_EQ(html(span("\"class\": \"y\", id: 2,"),
                   {HTMLFormatterOptions::classFromAttributes, HTMLFormatterOptions::renderAsides}),
              "<p><span data-attributes=\"\\&quot;class\\&quot;: \\&quot;y\\&quot;, id: 2,\" "
              "class=\"y\">t</span></p>\n");
    // Neither text gives a class: the first has no such name, and in the second its value is a
    // number instead of a string.
    EXPECT_EQ(html(span("id: 1"), HTMLFormatterOptions::classFromAttributes),
              "<p><span data-attributes=\"id: 1\">t</span></p>\n");
    EXPECT_EQ(html(span("class: 3"), HTMLFormatterOptions::classFromAttributes),
              "<p><span data-attributes=\"class: 3\">t</span></p>\n");
}

TEST(HTMLFormatter, AttributeDecoding) {
    // The decoder accepts more than strict JSON: comments, single quotes, names without quotes,
    // hexadecimal numbers and trailing commas. Other members are read and skipped, so a mistake in
    // them or after the closing brace refuses the whole text. A missing class, or one that is not
    // a string, gives no result at all rather than an empty name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"{class: 'a'}", "a"},
        {"{\"class\": \"b\"}", "b"},
        {"{ /* c */ class: 'c', // d\n other: [1, {x: -0x1F}, null, true, +Infinity], }", "c"},
        {"{class: 'say \\'hi\\' \\u00e9'}", "say 'hi' \xC3\xA9"},
        {"{id: 1}", std::nullopt},
        {"{class: 1}", std::nullopt},
        {"{class: 'a'", std::nullopt},
        {"not json", std::nullopt},
        {"{class: 'a'} extra", std::nullopt},
        {"", std::nullopt},
        // Nesting is bounded: a shallow value is skipped, a deep one is refused without exhausting the stack.
        {"{x: " + std::string(10, '[') + std::string(10, ']') + ", class: 'n'}", "n"},
        {"{x: " + std::string(100000, '[') + std::string(100000, ']') + ", class: 'n'}", std::nullopt},
    };
    for (const auto& [json, className] : cases) {
        auto decoded = ParsedAttributes::decode(json);
        // The result is reduced to its class name, so a refusal compares equal to nullopt. The
        // message is cut to 40 characters because the longest input has more than 200,000.
        EXPECT_EQ(decoded ? std::optional(decoded->className) : std::nullopt, className) << json.substr(0, 40);
    }
}

}  // namespace HTMLFormatterTests
