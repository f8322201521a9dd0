/*
 * Feeds malformed, hostile and random LaTeX to Math::parse and Math::typeset and checks how they
 * refuse it. Most tests share one pattern: build a source, call the parser or the typesetter, then
 * look at the error's code, offset or message, or at the finite size of the formula that came
 * back. Sources with a known fault must give one exact code, while the sources with odd or random
 * tokens may succeed or fail so long as the outcome is well formed. The last test walks the
 * finished box tree to bound its growth under nested colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/math/detail/Box.hpp"
#include "tests/platform/math/MathTestSupport.hpp"

namespace ErrorTests {

// Sources the typesetter cannot set come back as typed errors, which callers answer by showing
// the source as text; nothing crashes, and nothing runs away however deep or long the input.

namespace {

using Code = Math::MathErrorCode;

// Joins n copies of s, reserving the full length first so the large sources below are built
// without regrowing. Zero gives an empty string; n must not be negative, since the cast to size_t
// would turn it into a huge reservation.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each row is parsed and then typeset, and both calls must give the listed code. A new row should
// hold a single fault, because the test pins one code and a second fault could be the one
// reported.
TEST(MathErrors, BadSourcesGiveTypedErrors) {
    const struct {
        const char* latex;
        Code code;
    } cases[] = {
        {"{x", Code::unbalancedBraces},
        {"x}", Code::unbalancedBraces},
        {R"(\frac{a}{b)", Code::unbalancedBraces},
        {R"(\text{abc)", Code::unbalancedBraces},
        {R"(\foo)", Code::unknownCommand},
        {R"(x + \notacommand{y})", Code::unknownCommand},
        {R"(\text{\alpha})", Code::unknownCommand},
        {R"(x \)", Code::unknownCommand},
        {R"(\frac{a})", Code::missingArgument},
        {"x^", Code::missingArgument},
        {"x_", Code::missingArgument},
        {"x^}", Code::missingArgument},
        {R"(\sqrt)", Code::missingArgument},
        {R"(\left)", Code::missingArgument},
        {"x^2^3", Code::misplaced},
        {"x_1_2", Code::misplaced},
        {"x'^2^3", Code::misplaced},
        {R"(\left( x)", Code::misplaced},
        {R"(x \right))", Code::misplaced},
        {R"(\middle|)", Code::misplaced},
        {"{a & b}", Code::misplaced},
        {"a $ b", Code::misplaced},
        {"#1", Code::misplaced},
        {R"(\left( a \\ b \right))", Code::misplaced},
        {R"(\begin{foo} x \end{foo})", Code::unknownEnvironment},
        {R"(\begin{matrix} a \end{pmatrix})", Code::mismatchedEnvironment},
        {R"(\begin{matrix} a)", Code::mismatchedEnvironment},
        {R"(\end{matrix})", Code::mismatchedEnvironment},
        {R"(\left\foo x \right))", Code::invalidArgument},
        {R"(\left x \right))", Code::invalidArgument},
        {R"(a\hspace{3zz}b)", Code::invalidArgument},
        {R"(\color{notacolour} x)", Code::invalidArgument},
        {R"(\begin{array}{cqc} a \end{array})", Code::invalidArgument},
        {R"(\sqrt[3 x)", Code::invalidArgument},
    };
    // The trace names the failing source. ASSERT is used before error() is read, so a row that
    // unexpectedly parses ends the test there instead of reading an error that does not exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latex);
        const auto parsed = Math::parse(c.latex);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error().code, c.code)
            << Math::toString(parsed.error().code) << ": " << parsed.error().message;
        EXPECT_FALSE(parsed.error().message.empty());
        // The offset may equal the length, which is where a source that stops too early runs out:
        // "x^" has two bytes, so 0, 1 and 2 are all accepted.
        EXPECT_LE(parsed.error().offset, std::string_view(c.latex).size());
        // typeset reports the same error.
        const auto typeset = Math::typeset(c.latex, {.fontSize = 17});
        ASSERT_FALSE(typeset.has_value());
        EXPECT_EQ(typeset.error().code, c.code);
    }
}

TEST(MathErrors, ErrorsPointAtTheirPlaceInTheSource) {
    // Offsets count from zero, so the backslash after "x + " sits at 4.
    EXPECT_EQ(Math::parse(R"(x + \foo)").error().offset, 4u);
    // An unclosed brace is reported where it opened, at 2, and not at the end of the source, which
    // would be 4.
    EXPECT_EQ(Math::parse(R"(a {b)").error().offset, 2u);
    EXPECT_EQ(Math::parse(R"(ab})").error().offset, 2u);
    // The message has to name the offending command or environment, not just its kind.
    EXPECT_NE(Math::parse(R"(\foo)").error().message.find("foo"), std::string::npos);
    EXPECT_NE(Math::parse(R"(\begin{bogus}\end{bogus})").error().message.find("bogus"), std::string::npos);
}

TEST(MathErrors, DeepNestingIsRefused) {
    // Every way of nesting gets its own source: braces, scripts, fractions, delimiters,
    // environments, text and colour switches, plus commands that take the next command as their
    // argument without any braces. A depth check missing from one of these paths would show here
    // as a different code or a stack overflow.
    const std::vector<std::string> deep = {
        repeat("{", 10000) + "x" + repeat("}", 10000),
        repeat(R"(\sqrt)", 5000) + "x",
        repeat("x^{", 2000) + "y" + repeat("}", 2000),
        repeat(R"(\frac{)", 500) + "1" + repeat("}{2}", 500),
        repeat(R"(\left()", 500) + "x" + repeat(R"(\right))", 500),
        repeat(R"(\begin{matrix})", 300) + "x" + repeat(R"(\end{matrix})", 300),
        repeat(R"(\text{)", 500) + "x" + repeat("}", 500),
        repeat(R"(\color{red})", 2500) + "x",
        repeat(R"(\hat)", 3000) + "x",
    };
    for (const auto& latex : deep) {
        // Only the first 40 characters go into the trace. The longest source is 2500 * 11 + 1 =
        // 27501 bytes, and it must still be refused for its depth, not for its length.
        SCOPED_TRACE(latex.substr(0, 40));
        const auto parsed = Math::parse(latex);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error().code, Code::tooDeep);
    }
    // Real formulas nest far less, and nest fine.
    const std::string moderate = repeat(R"(\frac{1}{1+)", 12) + "x" + repeat("}", 12);
    // Twelve fractions, each inside the denominator of the one before, guard against a depth limit
    // set too low.
    EXPECT_TRUE(Math::typeset(moderate, {.fontSize = 17, .style = Math::MathStyle::display}).has_value());
    // Thirty plain braces must pass where ten thousand are refused above, so the limit has to lie
    // between them.
    const std::string braces = repeat("{", 30) + "x" + repeat("}", 30);
    EXPECT_TRUE(Math::typeset(braces, {.fontSize = 17}).has_value());
}

TEST(MathErrors, LongInputIsBoundedAndEndsQuickly) {
    // Longer than the source bound.
    EXPECT_EQ(Math::parse(std::string(1 << 20, 'x')).error().code, Code::tooLong);
    // Within the bytes, beyond the atoms.
    EXPECT_EQ(Math::parse(std::string(30000, 'x')).error().code, Code::tooLong);
    // Also 30000 bytes, but in 10000 scripted pieces, so the bound has to hold for scripts as well
    // as for plain letters.
    EXPECT_EQ(Math::parse(repeat("x^2", 10000)).error().code, Code::tooLong);
    // Parses, but is far too wide to draw.
    const auto wide = Math::typeset(repeat("x+", 5000), {.fontSize = 17});
    // The 10000 symbols have to get through the parser, since tooLong here would fail the test.
    // The refusal must come from the size of the laid out line.
    ASSERT_FALSE(wide.has_value());
    EXPECT_EQ(wide.error().code, Code::tooLarge);
    // A large matrix and a very tall delimiter end one way or the other.
    std::string matrix = R"(\left(\begin{matrix})";
    // Builds 60 rows of 60 cells, 3600 in all: 59 cells followed by an ampersand, a last one
    // without, then the row break.
    for (int r = 0; r < 60; ++r) matrix += repeat("1&", 59) + "1\\\\";
    matrix += R"(\end{matrix}\right))";
    const auto big = Math::typeset(matrix, {.fontSize = 17});
    // Success is accepted too. What is pinned is that the call returns and that a refusal has the
    // code for size and no other.
    if (!big) {
        EXPECT_EQ(big.error().code, Code::tooLarge);
    }
    // One brace has to stretch over 400 rows, while the right side is the empty delimiter.
    std::string tall = R"(\left\{\begin{matrix})" + repeat("x\\\\", 400) + R"(\end{matrix}\right.)";
    const auto stretched = Math::typeset(tall, {.fontSize = 17});
    if (!stretched) {
        EXPECT_EQ(stretched.error().code, Code::tooLarge);
    }
    // A long but ordinary block formula is fine.
    const auto derivation = Math::typeset(repeat(R"(\frac{a_i}{b_i} + )", 20) + "c", {.fontSize = 17});
    EXPECT_TRUE(derivation.has_value());
}

TEST(MathErrors, OddBytesDoNotBreakTheParser) {
    // The source with a NUL passes its length of 3 explicitly; built from the bare literal, the
    // string would end after the first letter.
    const std::vector<std::string> odd = {
        std::string("x\xff\xfe y"),           // not UTF-8
        std::string("\xe2\x82"),              // cut short
        std::string("a\0b", 3),               // a NUL
        std::string("\\text{\xc3(\x01}"),     // bad bytes and a control character in text
        std::string("\xf0\x9f\x98\x80 + 1"),  // an emoji
        std::string("\\\xce\xb1"),            // a backslash before a non-ASCII character
    };
    for (const auto& latex : odd) {
        const auto formula = Math::typeset(latex, {.fontSize = 17});
        // Either outcome passes. A formula is also drawn, with the picture thrown away, because
        // bad bytes could get through layout and only cause trouble when glyphs are painted.
        if (formula) {
            EXPECT_TRUE(std::isfinite(formula->width()));
            formula->image(1);
        } else {
            EXPECT_FALSE(formula.error().message.empty());
        }
    }
}

// Random token soups: every one either typesets and draws or gives a typed error.
TEST(MathErrors, RandomSourcesTypesetOrFailCleanly) {
    // Openers and closers are separate tokens, so random picks leave groups, delimiters and
    // environments unbalanced in many ways, while complete tokens such as \text{ab} let some
    // sources succeed.
    static const std::vector<std::string> tokens = {
        "x",
        "1",
        "+",
        "=",
        "-",
        "(",
        ")",
        "[",
        "]",
        "|",
        "{",
        "}",
        "^",
        "_",
        "'",
        "&",
        "\\\\",
        "$",
        "%",
        " ",
        R"(\frac)",
        R"(\sqrt)",
        R"(\sqrt[3])",
        R"(\left()",
        R"(\right))",
        R"(\left.)",
        R"(\middle|)",
        R"(\alpha)",
        R"(\sum)",
        R"(\int)",
        R"(\lim)",
        R"(\limits)",
        R"(\hat)",
        R"(\widehat)",
        R"(\overline)",
        R"(\overbrace)",
        R"(\underbrace)",
        R"(\text{ab})",
        R"(\text{)",
        R"(\mathbb)",
        R"(\operatorname)",
        R"(\begin{matrix})",
        R"(\end{matrix})",
        R"(\begin{array}{c|c})",
        R"(\end{array})",
        R"(\begin{cases})",
        R"(\end{cases})",
        R"(\hline)",
        R"(\color{red})",
        R"(\textcolor{blue})",
        R"(\over)",
        R"(\boxed)",
        R"(\,)",
        R"(\quad)",
        R"(\!)",
        R"(\big()",
        R"(\xrightarrow)",
        R"(\overset)",
        R"(\not)",
        R"(\phantom)",
        R"(\displaystyle)",
        R"(\tag{1})",
        R"(\binom)",
        R"(\cfrac)",
        R"(\vec)",
        R"(\mathrm)",
        R"(\bigl\{)",
        R"(\hspace{2pt})",
        R"(\begin{aligned})",
        R"(\end{aligned})",
        R"(\\[3pt])",
    };
    // The fixed seed makes the sources repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(20240526);
    // Both ends of the distribution are included, hence the minus one; without it the pick could
    // index one past the last token.
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    int typeset = 0;
    for (int i = 0; i < 2500; ++i) {
        std::string latex;
        const int n = length(random);
        for (int k = 0; k < n; ++k) latex += tokens[pick(random)];
        SCOPED_TRACE(latex);
        for (const auto style : {Math::MathStyle::text, Math::MathStyle::display}) {
            const auto formula = Math::typeset(latex, {.fontSize = 15, .style = style});
            if (!formula) {
                EXPECT_FALSE(formula.error().message.empty());
                continue;
            }
            // Counts formulas and not sources: one that typesets in both styles adds two, so the
            // most the loop can reach is 5000.
            ++typeset;
            ASSERT_TRUE(std::isfinite(formula->width()) && std::isfinite(formula->height()));
            ASSERT_GE(formula->width(), 0);
            // One source in ten is also drawn, in whichever styles it typesets; the finite size
            // checks run for all of them.
            if (i % 10 == 0) formula->image(1);
            for (const auto& piece : formula->pieces()) ASSERT_TRUE(std::isfinite(piece.width()));
        }
    }
    // The soup is not all errors: the typesetter's paths are exercised too.
    EXPECT_GT(typeset, 200);
}

}  // namespace

namespace {

// Counts the box itself and everything below it by recursion, so a leaf gives 1 and a row of two
// leaves gives 3. Every child must hold a box, as the pointer is followed unchecked.
std::size_t boxCount(const Math::detail::Box& box) {
    std::size_t count = 1;
    for (const auto& child : box.children) count += boxCount(*child.box);
    return count;
}

// Colours nested as deep as allowed, each over many atoms: every atom is wrapped once, not once
// per colour around it.
TEST(MathErrors, NestedColoursStayLinear) {
    // A colour switch reaches to the end of its group, so the fortieth run of letters lies inside
    // all forty colours.
    std::string latex;
    for (int i = 0; i < 40; ++i) latex += R"(\color{red})" + repeat("x", 50);
    // Small type keeps the line of 2000 letters narrow; a line that is too wide comes back as
    // tooLarge and leaves no boxes to count.
    const auto formula = Math::typeset(latex, {.fontSize = 4});
    ASSERT_TRUE(formula.has_value()) << formula.error().message;
    // The limit is 8000 boxes, four per letter. Wrapping each letter once per surrounding colour
    // would add 50 * (1 + 2 + ... + 40) = 41000 boxes and fail clearly.
    EXPECT_LT(boxCount(formula->box()), 40u * 50u * 4u);
}

}  // namespace

}  // namespace ErrorTests
