#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/math/MathTestSupport.hpp"

namespace LayoutTests {

// How the parts of a formula measure against each other: what TeX's layout promises.

namespace {

using Math::MathStyle;
using MathTest::typesetOrFail;

constexpr double kSize = 20;

struct Ordered {
    const char* smaller;
    const char* larger;
};

TEST(MathLayout, WidthGrowsWithContent) {
    const std::vector<Ordered> cases = {
        {"x", "x+y"},
        {"x+y", "x+y+z"},
        {"ab", R"(a\,b)"},
        {R"(a\,b)", R"(a\;b)"},
        {R"(a\;b)", R"(a\quad b)"},
        {R"(a\quad b)", R"(a\qquad b)"},
        {R"(a\!b)", "ab"},
        {"x", R"(\sqrt{x})"},
        {"abc", R"(\frac{abc}{d})"},
        {"x", R"(\left(x\right))"},
        {R"(\begin{pmatrix}1&2\end{pmatrix})", R"(\begin{pmatrix}1&2&3\end{pmatrix})"},
        {R"(\sqrt{x})", R"(\sqrt[3]{x})"},
        {"x", R"(\boxed{x})"},
        {"A", R"(A \xrightarrow{\text{long label}} B)"},
        {R"(\text{ab})", R"(\text{abc})"},
        {"x", "x^2"},
        {"x", R"(\operatorname{sgn} x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.smaller) + " < " + c.larger);
        EXPECT_LT(typesetOrFail(c.smaller).width() + 0.5, typesetOrFail(c.larger).width());
    }
}

TEST(MathLayout, HeightGrowsWithStructure) {
    const std::vector<Ordered> cases = {
        {"x", R"(\sqrt{x})"},
        {"(a)", R"(\left(\frac{a}{b}\right))"},
        {R"(\begin{pmatrix}1&2\\3&4\end{pmatrix})", R"(\begin{pmatrix}1&2&3\\4&5&6\\7&8&9\end{pmatrix})"},
        {R"(\big()", R"(\Big()"},
        {R"(\Big()", R"(\bigg()"},
        {R"(\bigg()", R"(\Bigg()"},
        {"x", R"(\boxed{x})"},
        {"a=b", R"(\begin{aligned}a&=b\\c&=d\end{aligned})"},
        {"x", R"(\begin{cases}1 & x>0\\0 & x\le 0\end{cases})"},
        {"x", R"(\overbrace{x+y}^{n})"},
        {"x", R"(\underbrace{x+y}_{n})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.smaller) + " shorter than " + c.larger);
        EXPECT_LT(typesetOrFail(c.smaller).height() + 0.5, typesetOrFail(c.larger).height());
    }
}

TEST(MathLayout, FractionIsTallerThanItsPartsAndCentredOnTheAxis) {
    for (const auto style : {MathStyle::display, MathStyle::text}) {
        const auto fraction = typesetOrFail(R"(\frac{a}{b})", kSize, style);
        const auto a = typesetOrFail("a", kSize, style);
        const auto b = typesetOrFail("b", kSize, style);
        // Numerator and denominator are set one style smaller, and still the fraction is taller
        // than both parts at full size put together.
        if (style == MathStyle::display) {
            EXPECT_GT(fraction.height(), a.height() + b.height());
        } else {
            EXPECT_GT(fraction.height(), a.height());
        }
        EXPECT_GT(fraction.ascent(), a.ascent());
        EXPECT_GT(fraction.descent(), b.descent());
        // The bar sits on the axis, about a quarter em above the baseline: the fraction reaches
        // further up than down.
        EXPECT_GT(fraction.ascent(), fraction.descent());
    }
    EXPECT_GT(typesetOrFail(R"(\frac{a}{b})", kSize, MathStyle::display).height(),
              typesetOrFail(R"(\frac{a}{b})", kSize, MathStyle::text).height());
    EXPECT_GT(typesetOrFail(R"(\displaystyle\frac{a}{b})", kSize, MathStyle::text).height(),
              typesetOrFail(R"(\frac{a}{b})", kSize, MathStyle::text).height());
    EXPECT_GT(typesetOrFail(R"(\dfrac{a}{b})", kSize, MathStyle::text).height(),
              typesetOrFail(R"(\tfrac{a}{b})", kSize, MathStyle::text).height());
}

TEST(MathLayout, DisplayStyleEnlargesOperatorsAndPutsLimitsAboveAndBelow) {
    const auto display = typesetOrFail(R"(\sum_{i=1}^{n} i)", kSize, MathStyle::display);
    const auto text = typesetOrFail(R"(\sum_{i=1}^{n} i)", kSize, MathStyle::text);
    EXPECT_GT(display.height(), text.height() + 0.5 * kSize);
    // Limits beside the operator in text style make it wider than the stacked display form.
    EXPECT_LT(display.width(), text.width());
    // \limits and \nolimits override the style.
    EXPECT_GT(typesetOrFail(R"(\sum\limits_{i=1}^{n} i)", kSize, MathStyle::text).height(), text.height());
    EXPECT_LT(typesetOrFail(R"(\sum\nolimits_{i=1}^{n} i)", kSize, MathStyle::display).height(),
              display.height());
    // Integrals keep their scripts beside them even in display style.
    const auto integral = typesetOrFail(R"(\int_0^1 x)", kSize, MathStyle::display);
    const auto integralLimits = typesetOrFail(R"(\int\limits_0^1 x)", kSize, MathStyle::display);
    EXPECT_GT(integral.width(), integralLimits.width());
    EXPECT_GT(typesetOrFail(R"(\int)", kSize, MathStyle::display).height(),
              typesetOrFail(R"(\int)", kSize, MathStyle::text).height());
    // \lim takes its limit below in display style only.
    EXPECT_GT(typesetOrFail(R"(\lim_{x\to 0} x)", kSize, MathStyle::display).descent(),
              typesetOrFail(R"(\lim_{x\to 0} x)", kSize, MathStyle::text).descent());
}

TEST(MathLayout, ScriptsRaiseAndLowerTheirBase) {
    const auto x = typesetOrFail("x");
    EXPECT_GT(typesetOrFail("x^2").ascent(), x.ascent());
    EXPECT_GT(typesetOrFail("x_2").descent(), x.descent());
    const auto both = typesetOrFail("x_2^2");
    EXPECT_GT(both.ascent(), x.ascent());
    EXPECT_GT(both.descent(), x.descent());
    // A subscript under a superscript is pushed down further than alone.
    EXPECT_GE(both.descent(), typesetOrFail("x_2").descent());
    // Scripts are smaller than the base: two stacked digits are narrower than two side by side.
    EXPECT_LT(typesetOrFail("x_2^2").width(), typesetOrFail("x22").width());
    // A prime is a superscript.
    EXPECT_GT(typesetOrFail("f'").ascent(), typesetOrFail("f").ascent() - 0.01);
    EXPECT_NEAR(typesetOrFail("f'").width(), typesetOrFail(R"(f^{\prime})").width(), 0.01);
}

TEST(MathLayout, AccentsAndBarsSitAboveAndBelow) {
    const auto x = typesetOrFail("x");
    for (const char* latex :
         {R"(\hat{x})", R"(\bar{x})", R"(\vec{x})", R"(\dot{x})", R"(\ddot{x})", R"(\tilde{x})",
          R"(\overline{x})", R"(\widehat{x})", R"(\check{x})", R"(\breve{x})"}) {
        SCOPED_TRACE(latex);
        EXPECT_GT(typesetOrFail(latex).ascent(), x.ascent() + 0.1 * kSize);
        EXPECT_NEAR(typesetOrFail(latex).width(), x.width(), 0.3 * kSize);
    }
    EXPECT_GT(typesetOrFail(R"(\underline{x})").descent(), x.descent() + 0.05 * kSize);
    // A wide hat stretches over its base; a plain one does not.
    EXPECT_GT(MathTest::inkBounds(*typesetOrFail(R"(\widehat{ABCD})").image(2).image)->height(),
              MathTest::inkBounds(*typesetOrFail(R"(ABCD)").image(2).image)->height());
}

TEST(MathLayout, SpacingCommandsHaveTeXWidths) {
    const double plain = typesetOrFail("ab").width();
    const struct {
        const char* latex;
        double em;
    } cases[] = {
        {R"(a\quad b)", 1},        {R"(a\qquad b)", 2},       {R"(a\,b)", 3.0 / 18},
        {R"(a\:b)", 4.0 / 18},     {R"(a\;b)", 5.0 / 18},     {R"(a\!b)", -3.0 / 18},
        {R"(a\hspace{1em}b)", 1},  {R"(a\hspace{10pt}b)", 1}, {R"(a\mkern18mu b)", 1},
        {R"(a\kern0.5em b)", 0.5}, {R"(a\enspace b)", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latex);
        EXPECT_NEAR(typesetOrFail(c.latex).width() - plain, c.em * kSize, 0.02);
    }
}

TEST(MathLayout, RelationsAndOperatorsGetTeXSpacing) {
    // A relation is set with thick spaces, a binary operator with medium ones, and a binary
    // operator with nothing to its left is an ordinary sign.
    const double a = typesetOrFail("a").width();
    const double equals = typesetOrFail("=").width();
    const double plus = typesetOrFail("+").width();
    EXPECT_NEAR(typesetOrFail("a=a").width(), 2 * a + equals + 2 * 5.0 / 18 * kSize, 0.05);
    EXPECT_NEAR(typesetOrFail("a+a").width(), 2 * a + plus + 2 * 4.0 / 18 * kSize, 0.05);
    EXPECT_NEAR(typesetOrFail("+a").width(), a + plus, 0.05);
    EXPECT_NEAR(typesetOrFail("a=+a").width(), 2 * a + equals + plus + 2 * 5.0 / 18 * kSize, 0.05);
    // No such spaces in scripts.
    EXPECT_LT(typesetOrFail("x^{a=a}").width() - typesetOrFail("x^{aa=}").width(), 0.05);
    // Colour changes no spacing.
    EXPECT_NEAR(typesetOrFail(R"(a\color{red}+a)").width(), typesetOrFail("a+a").width(), 0.01);
}

TEST(MathLayout, StretchyDelimitersCoverWhatTheyEnclose) {
    for (const char* body : {"x", R"(\frac{a}{b})", R"(\frac{\frac{a}{b}}{\frac{c}{d}})",
                             R"(\begin{matrix}1\\2\\3\\4\end{matrix})"}) {
        SCOPED_TRACE(body);
        const auto inner = typesetOrFail(body);
        const auto fenced = typesetOrFail(std::string(R"(\left()") + body + R"(\right))");
        EXPECT_GE(fenced.height(), 0.9 * inner.height());
        const auto ink = MathTest::inkBounds(*fenced.image(2).image);
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->height(), 0.85 * inner.height() * 2);
    }
    // The null delimiter takes a little space and draws nothing.
    EXPECT_GT(typesetOrFail(R"(\left.x\right.)").width(), typesetOrFail("x").width());
    // \middle grows with its group.
    EXPECT_GT(typesetOrFail(R"(\left\{\frac{a}{b}\middle|c\right\})").height(),
              typesetOrFail(R"(\left\{a\middle|c\right\})").height());
}

TEST(MathLayout, MatricesGrowWithRowsAndColumnsAndAlignCells) {
    const auto two = typesetOrFail(R"(\begin{bmatrix}1&0\\0&1\end{bmatrix})");
    const auto three = typesetOrFail(R"(\begin{bmatrix}1&0&0\\0&1&0\\0&0&1\end{bmatrix})");
    EXPECT_GT(three.width(), two.width());
    EXPECT_GT(three.height(), two.height());
    // Centred on the axis: as far above it as below.
    const double axis = 0.25 * kSize;
    EXPECT_NEAR(three.ascent() - axis, three.descent() + axis, 0.1 * kSize);
    // Every environment typesets; the delimited ones are wider than the bare matrix.
    const double bare = typesetOrFail(R"(\begin{matrix}a&b\\c&d\end{matrix})").width();
    for (const char* env : {"pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix"}) {
        SCOPED_TRACE(env);
        const std::string latex = std::string(R"(\begin{)") + env + "}a&b\\\\c&d\\end{" + env + "}";
        EXPECT_GT(typesetOrFail(latex).width(), bare);
    }
    // "\\*" breaks a row as "\\" does.
    EXPECT_NEAR(typesetOrFail(R"(\begin{matrix}a\\*b\end{matrix})").width(),
                typesetOrFail(R"(\begin{matrix}a\\b\end{matrix})").width(), 0.01);
    // An empty row at the end ("\\" before \end) adds no height.
    EXPECT_NEAR(typesetOrFail(R"(\begin{matrix}a\\b\\\end{matrix})").height(),
                typesetOrFail(R"(\begin{matrix}a\\b\end{matrix})").height(), 0.01);
    // Rules of an array template take their width; \hline adds height.
    EXPECT_GT(typesetOrFail(R"(\begin{array}{c|c}a&b\end{array})").width(),
              typesetOrFail(R"(\begin{array}{cc}a&b\end{array})").width());
    EXPECT_GT(typesetOrFail(R"(\begin{array}{cc}\hline a&b\\\hline\end{array})").height(),
              typesetOrFail(R"(\begin{array}{cc}a&b\end{array})").height());
}

TEST(MathLayout, AlignedColumnsLineUpAtTheAmpersand) {
    // Two rows whose left sides differ in width: the relations start at the same x, so the
    // whole is as wide as the widest left side plus the widest right side.
    const auto aligned = typesetOrFail(R"(\begin{aligned} xxxx &= 1 \\ x &= 22 \end{aligned})");
    const double left = typesetOrFail("xxxx").width();
    const double right = typesetOrFail("{}= 22").width();
    EXPECT_NEAR(aligned.width(), left + right, 0.05);
    // A formula broken with & and \\ outside any environment lines up the same way.
    EXPECT_NEAR(typesetOrFail(R"(xxxx &= 1 \\ x &= 22)").width(), aligned.width(), 0.05);
}

TEST(MathLayout, LinesBrokenWithDoubleBackslashStackAndTakeTheLineSpacing) {
    auto tight = Math::typeset(R"(a = b \\ c = d)", {.fontSize = kSize, .style = MathStyle::display});
    auto loose = Math::typeset(R"(a = b \\ c = d)",
                               {.fontSize = kSize, .style = MathStyle::display, .lineSpacing = 10});
    ASSERT_TRUE(tight && loose);
    EXPECT_GT(tight->height(), 1.5 * typesetOrFail("a = b").height());
    EXPECT_NEAR(loose->height() - tight->height(), 10, 0.01);
    EXPECT_NEAR(tight->width(), std::max(typesetOrFail("a = b").width(), typesetOrFail("c = d").width()),
                0.01);
}

TEST(MathLayout, SizeScalesWithTheFontSize) {
    for (const char* latex : {R"(\frac{a}{b})", R"(\int_0^1 x^2\,dx)",
                              R"(\begin{pmatrix}1&2\\3&4\end{pmatrix})", R"(\text{Area} = \pi r^2)"}) {
        SCOPED_TRACE(latex);
        const auto small = typesetOrFail(latex, 10);
        const auto large = typesetOrFail(latex, 40);
        EXPECT_NEAR(large.width() / small.width(), 4, 0.08);
        EXPECT_NEAR(large.height() / small.height(), 4, 0.08);
    }
}

TEST(MathLayout, AlphabetsDrawDifferentGlyphs) {
    const auto pixels = [](const char* latex) { return typesetOrFail(latex).image(2).image->pixels(); };
    const auto plain = pixels("R");
    for (const char* latex :
         {R"(\mathbb{R})", R"(\mathcal{R})", R"(\mathbf{R})", R"(\mathrm{R})", R"(\mathfrak{R})",
          R"(\mathsf{R})", R"(\mathtt{R})", R"(\boldsymbol{R})", R"(\text{R})"}) {
        SCOPED_TRACE(latex);
        EXPECT_NE(pixels(latex), plain);
    }
    // Bold letters carry more ink than the plain ones.
    EXPECT_GT(MathTest::inkPixels(*typesetOrFail(R"(\mathbf{x})").image(2).image),
              MathTest::inkPixels(*typesetOrFail(R"(\mathrm{x})").image(2).image));
    // Greek letters are their own glyphs, and \varepsilon is not \epsilon.
    EXPECT_NE(pixels(R"(\varepsilon)"), pixels(R"(\epsilon)"));
    EXPECT_NE(pixels(R"(\alpha)"), pixels("a"));
}

TEST(MathLayout, PhantomsTakeSpaceAndDrawNothing) {
    const auto phantom = typesetOrFail(R"(\phantom{xyz})");
    EXPECT_NEAR(phantom.width(), typesetOrFail("xyz").width(), 0.01);
    EXPECT_FALSE(MathTest::inkBounds(*phantom.image(2).image).has_value());
    EXPECT_NEAR(typesetOrFail(R"(\hphantom{xyz})").height(), 0, 0.01);
    EXPECT_NEAR(typesetOrFail(R"(x\vphantom{\frac{1}{2}})").width(), typesetOrFail("x").width(), 0.01);
    EXPECT_GT(typesetOrFail(R"(x\vphantom{\frac{1}{2}})").height(), typesetOrFail("x").height());
}

}  // namespace

}  // namespace LayoutTests
