/*
 * Highlights code samples and inspects the attributed text that comes back: the string must be the
 * input unchanged, and tokens must carry the colours of the current theme. Each test makes its own
 * SyntaxHighlighter from the grammar files among the resources, so a theme set in one does not
 * reach another. The last test runs two highlighters on two threads at once and uses the class's
 * shared line counters to tell what each did.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "platform/concurrency/MainActor.hpp"
#include "platform/highlight/SyntaxHighlighter.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "tests/support/TestPaths.hpp"

namespace SyntaxHighlighterTests {

using Highlight::HighlightTheme;
using Highlight::SyntaxHighlighter;
using UIKit::NSAttributedString;
using UIKit::UIColor;

namespace {

// A helper that returns a value cannot use ASSERT, so a failure is noted here and null goes back
// for the caller to assert on.
std::unique_ptr<SyntaxHighlighter> makeHighlighter() {
    auto made = SyntaxHighlighter::make(VtTest::resourcesDir() / "highlight");
    EXPECT_TRUE(made.has_value());
    return made ? std::move(*made) : nullptr;
}

// The colour of the first occurrence of `token` in the highlighted text.
std::optional<UIColor> colorOf(const NSAttributedString& text, std::string_view token) {
    const auto at = text.string().find(token);
    if (at == std::string::npos) return std::nullopt;
    // find counts UTF-8 bytes while attributes are looked up by UTF-16 unit, so the position is
    // converted; the two differ after non-ASCII text.
    return text.attributesAt(text.utf16Offset(at)).foregroundColor;
}

// Counts the different colours by red, green and blue; runs without a colour are left out and
// alpha is not compared.
std::size_t distinctColors(const NSAttributedString& text) {
    std::set<std::tuple<double, double, double>> seen;
    for (const auto& run : text.runs()) {
        if (!run.attributes.foregroundColor) continue;
        const auto c = run.attributes.foregroundColor->cgColor();
        seen.emplace(c.red, c.green, c.blue);
    }
    return seen.size();
}

struct Sample {
    const char* language;
    const char* code;
    const char* keyword;  // a token the grammar colours as a keyword
};

class EveryLanguage : public testing::TestWithParam<Sample> {};

}  // namespace

// Each language answers use most keeps its text, colours its keyword as a keyword and tells its
// tokens apart, in both themes.
TEST_P(EveryLanguage, ColoursKeywordsAndKeepsTheText) {
    const Sample& sample = GetParam();
    auto highlighter = makeHighlighter();
    ASSERT_TRUE(highlighter);
    for (const char* theme : {"xcode", "atom-one-dark"}) {
        ASSERT_TRUE(highlighter->setTheme(theme));
        const auto out = highlighter->highlight(sample.code, sample.language);
        ASSERT_TRUE(out.has_value()) << sample.language;
        EXPECT_EQ(out->string(), sample.code) << sample.language;
        // Text left plain would show a single colour, so two are the least sign that tokens were
        // told apart.
        EXPECT_GE(distinctColors(*out), 2u) << sample.language << " in " << theme;
        // The HTML and CSS samples have an empty keyword and are checked for text and number of
        // colours only.
        if (*sample.keyword) {
            // colorOf looks at the first match only, so a sample's keyword must not occur earlier
            // in its code, say inside a name or comment.
            const auto color = colorOf(*out, sample.keyword);
            ASSERT_TRUE(color) << sample.language;
            EXPECT_EQ(color->cgColor(), highlighter->theme().color("keyword").cgColor())
                << sample.language << " keyword " << sample.keyword << " in " << theme;
        }
    }
}

// The language also becomes the test's name, which GoogleTest limits to letters, digits and
// underscores: hence cpp and not C++. It has to be unique as well.
INSTANTIATE_TEST_SUITE_P(
    Languages, EveryLanguage,
    testing::Values(Sample{"python", "def area(r):\n    # circle\n    return 3.14 * r ** 2\n", "def"},
                    Sample{"c", "#include <stdio.h>\nint main(void) { return 0; }\n", "return"},
                    Sample{"cpp", "template <class T>\nclass Box { public: T value; };\n", "class"},
                    Sample{"java", "public class Main {\n  static int x = 42; // answer\n}\n", "public"},
                    Sample{"javascript", "const f = (a) => a + 1;\n/* done */\n", "const"},
                    Sample{"typescript", "interface Point { x: number }\nconst p: Point = { x: 1 };\n",
                           "interface"},
                    Sample{"go", "package main\n\nfunc main() {\n\tfmt.Println(\"hi\")\n}\n", "func"},
                    Sample{"rust", "fn main() {\n    let v = vec![1, 2];\n}\n", "fn"},
                    Sample{"bash", "for f in *.txt; do\n  echo \"$f\"\ndone\n", "for"},
                    Sample{"sql", "SELECT name FROM users WHERE id = 7;\n", "SELECT"},
                    Sample{"json", "{\"name\": \"x\", \"ok\": true, \"n\": 3}\n", "true"},
                    Sample{"yaml", "# config\nname: demo\nenabled: true\nport: 8080\n", "true"},
                    Sample{"html", "<div class=\"a\">Hi <b>there</b></div>\n", ""},
                    Sample{"css", "body { color: red; margin: 0 auto; }\n", ""}),
    [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.language); });

TEST(SyntaxHighlighter, NamesAreMatchedWithoutCaseAndByTheirUsualAliases) {
    auto highlighter = makeHighlighter();
    ASSERT_TRUE(highlighter);
    const std::tuple<const char*, const char*> cases[] = {
        {"Python", "python.lang"}, {"py", "python.lang"}, {"C++", "cpp.lang"},   {"JS", "javascript.lang"},
        {"ts", "typescript.lang"}, {"yml", "yaml.lang"},  {"shell", "sh.lang"},  {"zsh", "sh.lang"},
        {"golang", "go.lang"},     {"rs", "rust.lang"},   {"ruby", "ruby.lang"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(highlighter->definitionFor(name), std::string(file)) << name;
    EXPECT_EQ(highlighter->definitionFor(""), std::nullopt);
    EXPECT_EQ(highlighter->definitionFor("no-such-language"), std::nullopt);
    // No highlighting is nullopt, so a caller can tell it from the empty text that empty code
    // gives.
    EXPECT_EQ(highlighter->highlight("x = 1", "no-such-language"), std::nullopt);
    EXPECT_EQ(highlighter->highlight("x = 1", "text"), std::nullopt);
}

TEST(SyntaxHighlighter, ThemesGiveTheirOwnColoursAndUnknownThemesAreRefused) {
    auto highlighter = makeHighlighter();
    ASSERT_TRUE(highlighter);
    EXPECT_EQ(highlighter->theme().name, "xcode");
    const auto light = highlighter->highlight("return 1", "python");
    EXPECT_FALSE(highlighter->setTheme("solarized"));
    EXPECT_EQ(highlighter->theme().name, "xcode");
    ASSERT_TRUE(highlighter->setTheme("atom-one-dark"));
    const auto dark = highlighter->highlight("return 1", "python");
    ASSERT_TRUE(light && dark);
    EXPECT_NE(colorOf(*light, "return")->cgColor(), colorOf(*dark, "return")->cgColor());
    EXPECT_EQ(colorOf(*dark, "return")->cgColor(), HighlightTheme::atomOneDark().color("keyword").cgColor());
}

TEST(SyntaxHighlighter, MultiLineConstructsAndNonAsciiTextSurvive) {
    auto highlighter = makeHighlighter();
    ASSERT_TRUE(highlighter);
    const std::string code = "/* 多行\n注释 */\nconst s = `a\n${b}\nc`; // ünïcode\n\n";
    const auto out = highlighter->highlight(code, "typescript");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->string(), code);
    // This word stands on the comment's second line, so its colour shows that the open comment was
    // carried over the line break.
    EXPECT_EQ(colorOf(*out, "注释")->cgColor(), highlighter->theme().color("comment").cgColor());
    // Searching for c alone would find the c of const; with the backtick it is the literal's last
    // line, after the ${b} inside it.
    EXPECT_EQ(colorOf(*out, "c`;")->cgColor(), highlighter->theme().color("string").cgColor());
}

// A line too long for the grammars' matchers stays plain; the lines after it still highlight, and
// the result lays out as text.
TEST(SyntaxHighlighter, EmptyCodeAndOverlongLinesDoNotFail) {
    auto highlighter = makeHighlighter();
    ASSERT_TRUE(highlighter);
    const auto empty = highlighter->highlight("", "python");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    for (const char* language : {"python", "c", "java", "bash"}) {
        const std::string line(20000, 'a');
        const std::string code = "x = " + line + "\nreturn 1\n";
        const auto out = highlighter->highlight(code, language);
        ASSERT_TRUE(out) << language;
        EXPECT_EQ(out->string(), code);
        EXPECT_EQ(colorOf(*out, "aaaa")->cgColor(), highlighter->theme().normal.cgColor()) << language;
        EXPECT_EQ(colorOf(*out, "return")->cgColor(), highlighter->theme().color("keyword").cgColor())
            << language;
        EXPECT_GT(UIKit::boundingRect(*out, {300, 0}).size.height, 0);
    }
}

}  // namespace SyntaxHighlighterTests

namespace SyntaxHighlighterTests {

// Code coloured beside the main thread (an answer being written) keeps the grammar while it colours a
// line; a main-thread colouring (a code block of the history) that comes meanwhile gets it before
// that line is done: the line is given up and coloured again from its start, to the same colours.
TEST(SyntaxHighlighter, AMainThreadColouringWaitsForNoLineColouredBesideIt) {
    ASSERT_TRUE(Concurrency::MainActor::isCurrent());
    auto beside = makeHighlighter();
    auto main = makeHighlighter();
    ASSERT_TRUE(beside && main);
    // Long lines of many tokens, each a long piece of work for the grammar.
    std::string line;
    while (line.size() < 960) line += "x = f(a1, \"s\") + 0x1F; ";
    // A short first line lets the worker be seen at work early; the six after it have 966 bytes
    // each, 42 repeats of 23, so that the main thread's call arrives while one is being coloured.
    std::string code = "int start;\n";
    for (int i = 0; i < 6; ++i) code += line + "\n";
    const auto alone = beside->highlight(code, "cpp");
    ASSERT_TRUE(alone);
    // Both have now coloured cpp once, so work done only at first use does not fall into the
    // measured part.
    ASSERT_TRUE(main->highlight("int warm;\n", "cpp"));

    // Read before the worker starts, so that its first finished line shows as a change.
    const std::size_t before = SyntaxHighlighter::linesColoured();
    const std::size_t givenUp = SyntaxHighlighter::linesGivenUpForTheMainThread();
    std::optional<UIKit::NSAttributedString> besideResult;
    // The worker writes to besideResult by reference, so it is read only after the join. No ASSERT
    // may stand before the join either: returning early would destroy a thread object still to be
    // joined, which ends the program.
    std::thread worker([&] { besideResult = beside->highlight(code, "cpp"); });
    // Its first line is done: it is on a long one now.
    while (SyntaxHighlighter::linesColoured() == before) std::this_thread::yield();
    const std::size_t startedAt = SyntaxHighlighter::linesColoured();
    const std::size_t ownBefore = SyntaxHighlighter::linesColouredOnThisThread();
    const auto history = main->highlight("int shown = 1;\nreturn shown;\n", "cpp");
    // This thread's own lines are counted apart, as linesColoured adds up those of both threads.
    const std::size_t own = SyntaxHighlighter::linesColouredOnThisThread() - ownBefore;
    // Growth of the total less this thread's share: with 3 more lines in all and 2 of them here, 1
    // would be the worker's and the check would fail.
    const std::size_t besideMeanwhile = SyntaxHighlighter::linesColoured() - startedAt - own;
    worker.join();

    ASSERT_TRUE(history);
    EXPECT_EQ(colorOf(*history, "return")->cgColor(), main->theme().color("keyword").cgColor());
    EXPECT_EQ(besideMeanwhile, 0u) << "the main thread waited for lines coloured beside it";
    // Without a line given up, the zero above could mean just that the two did not overlap.
    EXPECT_GT(SyntaxHighlighter::linesGivenUpForTheMainThread(), givenUp);
    ASSERT_TRUE(besideResult);
    EXPECT_TRUE(*besideResult == *alone) << "the line given up was coloured differently";
}

}  // namespace SyntaxHighlighterTests
