// Parsed answers printed back as Markdown parse to the same tree, and come out as plain text and HTML as
// the output rules say.
#include "src/Markdown/Document.hpp"
#include "tests/support/TestPaths.hpp"
#include "src/Markdown/HTMLFormatter.hpp"
#include "src/Markdown/MarkupFormatter.hpp"
#include "src/Markdown/MarkupTreeDumper.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace MarkdownRoundTripTests {

namespace {

// The syntaxes that a chat answer may use on top of ordinary Markdown. Tests that pass
// ParseOptions{} instead parse without them.
const ParseOptions chatOptions =
    ParseOptions::vantorel | ParseOptions::vantorelDoubleDollarLatex | ParseOptions::vantorelInlineBoxFence;

// A file that cannot be opened yields an empty string, not an error.
std::string fixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Compares trees and not the two Markdown texts, because printing settles on one spelling: a break
// written *** comes out as dashes, for instance. The trees are dumped on failure, as the printed
// text alone seldom shows where they part.
void expectRoundTrip(const std::string& markdown, ParseOptions options, const std::string& label) {
    auto first = Document::parsing(markdown, std::nullopt, options);
    auto printed = formatted(first);
    // Both parses need the same options, or a formula could be a node in one tree and plain text
    // in the other.
    auto second = Document::parsing(printed, std::nullopt, options);
    EXPECT_TRUE(first.isStructurallyEqual(second)) << label << "\n--- printed:\n"
                                                   << printed << "\n--- first:\n"
                                                   << dumpTree(first) << "\n--- second:\n"
                                                   << dumpTree(second);
    // Printing the reparsed tree gives the same text again.
    EXPECT_EQ(formatted(second), printed) << label;
}

}  // namespace

TEST(MarkdownRoundTrip, FixtureAnswers) {
    for (const char* name : {"answer-sorting.md", "answer-setup.md"}) {
        auto answer = fixture(name);
        // An empty answer would pass the round trip without testing anything, so the loop stops
        // here if the file was not read.
        ASSERT_FALSE(answer.empty()) << name;
        expectRoundTrip(answer, chatOptions, name);
        expectRoundTrip(answer, ParseOptions{}, std::string(name) + " (plain options)");
    }
}

TEST(MarkdownRoundTrip, Shapes) {
    // Some of these are printed differently from how they are written. The item numbered 2, for
    // example, comes back as 1 under the default numerals, so only the trees can be expected to
    // match. The third table row is one cell short on purpose of the comparison too: both parses
    // must treat it alike.
    const char* texts[] = {
        "# A\n\nText with *emphasis*, **strong**, `code` and [a link](https://x.io).\n",
        "- one\n- two\n  - nested\n    1. deeper\n- three\n",
        "1. first\n\n   second paragraph\n\n2. next\n   - bullet\n",
        "> quote\n> > nested\n\nafter\n",
        "- > quoted item\n  > more\n",
        "| a | b |\n|:-|-:|\n| 1 | 2 |\n| 3 |\n",
        "```js\nlet a = 1;\n\nlet b = 2;\n```\n\n```mermaid\ngraph TD\nA-->B\n```\n",
        "line one  \nline two\nline three\n",
        "Math \\(a+b\\) and\n\\[x^2\\]\nand $$y$$ too.\n",
        "See [citation:1][citation:22] and [reference:3].\n",
        "![img](a.png \"title\") <https://auto.link>\n",
        "***\n\n<div>\nhtml\n</div>\n\ntext\n",
    };
    // The Markdown itself serves as the label in a failure message.
    for (const char* text : texts) expectRoundTrip(text, chatOptions, text);
}

TEST(MarkdownRoundTrip, LineLimitKeepsTheTree) {
    auto answer = fixture("answer-sorting.md");
    auto first = Document::parsing(answer, std::nullopt, chatOptions);
    MarkupFormatter::Options options;
    // Lines are to be broken with soft breaks at a limit of 60.
    options.preferredLineLimit = MarkupFormatter::Options::PreferredLineLimit{
        MarkupFormatter::Options::PreferredLineLimit::SplittingElement::softBreak, 60};
    auto printed = formatted(first, options);
    std::size_t start = 0;
    while (start < printed.size()) {
        auto end = printed.find('\n', start);
        // The last line may lack a newline. Its end is then the size of the text, and start moves
        // one past that, which ends the loop.
        if (end == std::string::npos) end = printed.size();
        auto line = std::string_view(printed).substr(start, end - start);
        // Only table rows and code lines may exceed the limit.
        if (!line.starts_with("|") && !line.starts_with("    ") && !line.starts_with("def ")) {
            // The bound is looser than the limit of 60. It also counts bytes, whereas the
            // formatter counts characters, so multibyte text measures longer here.
            EXPECT_LE(line.size(), 70u) << line;
        }
        start = end + 1;
    }
    // Wrapping never splits a block: the wrapped text parses to the same blocks.
    auto second = Document::parsing(printed, std::nullopt, chatOptions);
    // Only the kinds of the top-level blocks are compared. Wrapping turns spaces into soft breaks,
    // so the inline nodes differ and a full structural comparison would fail.
    std::string firstKinds, secondKinds;
    for (auto child : first.children()) firstKinds += std::string(markupTypeName(child->markupKind())) + " ";
    for (auto child : second.children())
        secondKinds += std::string(markupTypeName(child->markupKind())) + " ";
    EXPECT_EQ(secondKinds, firstKinds) << printed;
}

TEST(HTMLFormatterText, ParsesWithThePlainOptions) {
    // A string_view selects the overload that parses the text itself; FixtureAnswer below also
    // uses the one that takes a parsed document. A Mermaid block gives no output at all, while
    // other fenced code keeps its language as a class.
    EXPECT_EQ(HTMLFormatter::format(std::string_view("```mermaid\ngraph TD\n```\n")), "");
    EXPECT_EQ(HTMLFormatter::format(std::string_view("```json\n{}\n```\n")),
              "<pre><code class=\"language-json\">{}\n</code></pre>\n");
    // Strikethrough works without the chat options, but the citation is left as literal text.
    EXPECT_EQ(HTMLFormatter::format(std::string_view("# Title\n\nsee [citation:1] and ~~gone~~\n")),
              "<h1>Title</h1>\n<p>see [citation:1] and <del>gone</del></p>\n");
    // The word before the colon becomes the aside's kind and is removed from the paragraph.
    EXPECT_EQ(
        HTMLFormatter::format(std::string_view("> Note: read this\n"), HTMLFormatterOptions::renderAsides),
        "<aside data-kind=\"Note\">\n<p>read this</p>\n</aside>\n");
    EXPECT_EQ(HTMLFormatter::format(std::string_view("")), "");
}

TEST(HTMLFormatterText, FixtureAnswer) {
    auto answer = fixture("answer-setup.md");
    // Parsed from text, the chat syntaxes stay text and the Mermaid diagram leaves nothing.
    const std::string listAndFlow = R"(<ol>
<li><p>Install the tools:</p>
<pre><code class="language-bash">sudo apt-get install -y build-essential cmake
</code></pre>
</li>
<li><p>Configure the build with <code>cmake -S . -B build</code>.</p>
</li>
<li><p>Run the tests; each one should pass.</p>
</li>
</ol>
<p>The flow between the parts looks like this:</p>
)";
    // The second shared part, from the table to the quote, which comes after the formulas in the
    // answer.
    const std::string tableAndQuote = R"(<table>
<thead>
<tr>
<th>Option</th>
<th>Meaning</th>
</tr>
</thead>
<tbody>
<tr>
<td><code>--verbose</code></td>
<td>print every step</td>
</tr>
<tr>
<td><code>--jobs N</code></td>
<td>run N jobs at once</td>
</tr>
</tbody>
</table>
<hr />
<blockquote>
<p>If something fails, check the log first.
Most problems come from a missing dependency.</p>
</blockquote>
)";
    // From text, the formulas appear with their dollar signs and the apostrophe comes out as
    // U+2019; from the parsed tree it is a straight one. Where the tree's formulas are left out,
    // their surroundings remain: two spaces after "by", and an empty paragraph in place of the
    // displayed sum.
    EXPECT_EQ(HTMLFormatter::format(std::string_view(answer)),
              "<h1>Setting up the service</h1>\n"
              "<p>Follow these steps to get a local copy running[citation:12].</p>\n" +
                  listAndFlow +
                  "<p>Energy and mass are related by $$E = mc^2$$ in the simplest case, and the total is</p>\n"
                  "<p>$$\n\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}\n$$</p>\n" +
                  tableAndQuote + "<p>That\u2019s all[reference:2].</p>\n");
    // A tree parsed with the chat syntaxes loses its citations and formulas.
    EXPECT_EQ(HTMLFormatter::format(Document::parsing(answer, std::nullopt, chatOptions)),
              "<h1>Setting up the service</h1>\n"
              "<p>Follow these steps to get a local copy running.</p>\n" +
                  listAndFlow + "<p>Energy and mass are related by  in the simplest case, and the total is</p>\n"
                  "<p></p>\n" + tableAndQuote + "<p>That's all.</p>\n");
}

}  // namespace MarkdownRoundTripTests
