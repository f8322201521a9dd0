/*
 * Runs a table of named LaTeX formulas through Math::typeset and judges the result by its metrics
 * and by the pixels it draws. The table behind samples() feeds three consumers: a parameterized
 * test that checks each formula in display and text style, a test that the table keeps its size,
 * and one that paints the formulas in groups onto sheets. Metrics are in points and ink bounds in
 * pixels, so the checks multiply by the drawing scale before comparing them. Pictures go to
 * MathTest::writeSnapshot under names made from the sample or sheet, which therefore have to stay
 * distinct.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/uikit/CGContext.hpp"
#include "tests/platform/math/MathTestSupport.hpp"

namespace FormulaTableTests {

// Formulas as answers write them: school algebra, calculus, statistics, physics, linear algebra,
// and the notation around them. Each is typeset in both styles, drawn, written as a PNG and
// checked for a sane size and for ink that fills its box without spilling out of it.

namespace {

// One row of the table. Both members point at string literals, so a Sample can be copied freely by
// the test framework without owning anything.
struct Sample {
    // Serves as the suffix of the test's name and as the snapshot's name. GoogleTest accepts only
    // letters, digits and underscores here and refuses duplicates, so a new row needs a fresh name
    // in that form.
    const char* name;
    // Written as a raw string in the table, so its backslashes reach the parser exactly as they
    // appear.
    const char* latex;
};

// Returns the same table on every call. It is a local static, built on first use, so it is ready
// whenever the test registration below asks for it, whatever order static objects are initialised
// in.
const std::vector<Sample>& samples() {
    // Row order decides which contact sheet a formula lands on, so a row inserted in the middle
    // shifts those after it, while the parameterized tests go by name and are not affected. Each
    // row must typeset in both styles and stay within the size and ink limits of the test below; a
    // source that is meant to fail does not belong here.
    static const std::vector<Sample> table = {
        // school algebra
        {"square_binomial", R"(x^2 + 2x + 1 = (x+1)^2)"},
        {"quadratic_formula", R"(x = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a})"},
        {"pythagoras", R"(a^2 + b^2 = c^2)"},
        {"cube_binomial", R"((a+b)^3 = a^3 + 3a^2b + 3ab^2 + b^3)"},
        {"linear_fractions", R"(\frac{x}{2} + \frac{x}{3} = 5)"},
        {"solve_linear", R"(3x - 7 = 2x + 5 \implies x = 12)"},
        {"absolute_inequality", R"(|x - 3| < 5 \iff -2 < x < 8)"},
        {"cube_root", R"(\sqrt[3]{27} = 3)"},
        {"logarithm", R"(\log_2 8 = 3)"},
        {"power_product", R"(a^m \cdot a^n = a^{m+n})"},
        {"power_quotient", R"(\frac{a^m}{a^n} = a^{m-n})"},
        {"slope_intercept", R"(y = mx + b)"},
        {"slope", R"(m = \frac{y_2 - y_1}{x_2 - x_1})"},
        {"distance", R"(d = \sqrt{(x_2-x_1)^2 + (y_2-y_1)^2})"},
        {"system_cases", R"(\begin{cases} 2x + y = 7 \\ x - y = -1 \end{cases})"},
        {"piecewise",
         R"(f(x) = \begin{cases} x^2 & \text{if } x \ge 0 \\ -x & \text{if } x < 0 \end{cases})"},
        {"discriminant", R"(x_{1,2} = \frac{-b \pm \sqrt{\Delta}}{2a}, \quad \Delta = b^2 - 4ac)"},
        {"nested_fraction", R"(\frac{1}{1 + \frac{1}{x}} = \frac{x}{x+1})"},
        {"power_of_two", R"(2^{10} = 1024)"},
        {"repeating_decimal", R"(0.\overline{3} = \frac{1}{3})"},
        {"circle_area", R"(\text{Area} = \pi r^2)"},
        {"trig_identity", R"(\sin^2\theta + \cos^2\theta = 1)"},
        {"tangent", R"(\tan\theta = \frac{\sin\theta}{\cos\theta})"},
        {"euler_identity", R"(e^{i\pi} + 1 = 0)"},
        {"binomial_coefficient", R"(\binom{n}{k} = \frac{n!}{k!(n-k)!})"},
        {"gauss_sum", R"(\sum_{k=1}^{n} k = \frac{n(n+1)}{2})"},
        {"floor_ceil",
         R"(\left\lfloor \frac{n}{2} \right\rfloor + \left\lceil \frac{n}{2} \right\rceil = n)"},
        {"percent", R"(15\% \text{ of } 80 = 12)"},
        {"gcd", R"(\gcd(12, 18) = 6)"},
        {"congruence", R"(a \equiv b \pmod{n})"},
        {"completing_square", R"(ax^2+bx+c = a\left(x+\frac{b}{2a}\right)^2 - \frac{b^2-4ac}{4a})"},
        {"vieta", R"(x_1 + x_2 = -\frac{b}{a}, \qquad x_1 x_2 = \frac{c}{a})"},
        // calculus
        {"sinc_limit", R"(\lim_{x \to 0} \frac{\sin x}{x} = 1)"},
        {"power_rule", R"(\frac{d}{dx} x^n = n x^{n-1})"},
        {"definite_integral", R"(\int_0^1 x^2 \, dx = \frac{1}{3})"},
        {"gaussian_integral", R"(\int_{-\infty}^{\infty} e^{-x^2} \, dx = \sqrt{\pi})"},
        {"derivative_definition", R"(f'(x) = \lim_{h \to 0} \frac{f(x+h) - f(x)}{h})"},
        {"wave_equation", R"(\frac{\partial^2 u}{\partial t^2} = c^2 \nabla^2 u)"},
        {"integration_by_parts", R"(\int u \, dv = uv - \int v \, du)"},
        {"exponential_series", R"(\sum_{n=0}^{\infty} \frac{x^n}{n!} = e^x)"},
        {"exponential_expansion", R"(e^x = 1 + x + \frac{x^2}{2!} + \frac{x^3}{3!} + \cdots)"},
        {"stokes",
         R"(\oint_C \mathbf{F} \cdot d\mathbf{r} = \iint_S (\nabla \times \mathbf{F}) \cdot d\mathbf{S})"},
        {"chain_rule", R"(\frac{d}{dx}\left[ f(g(x)) \right] = f'(g(x))\, g'(x))"},
        {"e_limit", R"(\lim_{n \to \infty} \left(1 + \frac{1}{n}\right)^n = e)"},
        {"fundamental_theorem", R"(\int_a^b f(x)\,dx = F(b) - F(a))"},
        {"divergence_theorem",
         R"(\iiint_V \nabla \cdot \mathbf{F} \, dV = \oint_{\partial V} \mathbf{F} \cdot d\mathbf{S})"},
        {"second_order_ode", R"(y'' + 4y' + 4y = 0)"},
        {"growth", R"(\frac{dy}{dx} = ky \Rightarrow y = Ce^{kx})"},
        {"evaluated_at", R"(\left. \frac{d}{dx} x^3 \right|_{x=2} = 12)"},
        {"log_integral", R"(\int \frac{1}{x} \, dx = \ln|x| + C)"},
        {"taylor", R"(f(x) = \sum_{n=0}^\infty \frac{f^{(n)}(a)}{n!}(x-a)^n)"},
        {"gradient",
         R"(\nabla f = \left( \frac{\partial f}{\partial x}, \frac{\partial f}{\partial y}, \frac{\partial f}{\partial z} \right))"},
        {"double_integral", R"(\int_0^1\!\!\int_0^{1-x} (x+y)\,dy\,dx)"},
        {"limit_inf", R"(\liminf_{n\to\infty} a_n \le \limsup_{n\to\infty} a_n)"},
        {"epsilon_delta",
         R"(\forall \epsilon > 0, \exists \delta > 0 : |x - a| < \delta \Rightarrow |f(x) - L| < \epsilon)"},
        {"laplace_transform", R"(\mathcal{L}\{f\}(s) = \int_0^\infty e^{-st} f(t)\, dt)"},
        // statistics
        {"sample_mean", R"(\bar{x} = \frac{1}{n}\sum_{i=1}^{n} x_i)"},
        {"sample_variance", R"(s^2 = \frac{1}{n-1}\sum_{i=1}^{n}(x_i - \bar{x})^2)"},
        {"standard_deviation", R"(\sigma = \sqrt{\frac{1}{N}\sum_{i=1}^{N}(x_i-\mu)^2})"},
        {"bayes", R"(P(A \mid B) = \frac{P(B \mid A)\,P(A)}{P(B)})"},
        {"normal_density", R"(f(x) = \frac{1}{\sigma\sqrt{2\pi}} e^{-\frac{(x-\mu)^2}{2\sigma^2}})"},
        {"z_score", R"(z = \frac{x - \mu}{\sigma})"},
        {"binomial_distribution", R"(P(X = k) = \binom{n}{k} p^k (1-p)^{n-k})"},
        {"expectation", R"(E[X] = \sum_x x \, P(X = x))"},
        {"variance", R"(\operatorname{Var}(X) = E[X^2] - (E[X])^2)"},
        {"least_squares", R"(\hat{\beta} = (X^\top X)^{-1} X^\top y)"},
        {"chi_square", R"(\chi^2 = \sum \frac{(O_i - E_i)^2}{E_i})"},
        {"confidence_interval", R"(\bar{x} \pm z_{\alpha/2} \frac{\sigma}{\sqrt{n}})"},
        {"correlation",
         R"(r = \frac{\sum (x_i - \bar{x})(y_i - \bar{y})}{\sqrt{\sum (x_i - \bar{x})^2 \sum (y_i - \bar{y})^2}})"},
        {"poisson", R"(P(X = k) = \frac{\lambda^k e^{-\lambda}}{k!})"},
        {"normal_notation", R"(X \sim \mathcal{N}(\mu, \sigma^2))"},
        {"expectation_integral", R"(\mathbb{E}[X] = \int_{-\infty}^{\infty} x f(x)\, dx)"},
        {"hypotheses", R"(H_0: \mu = \mu_0 \quad \text{vs.} \quad H_1: \mu \neq \mu_0)"},
        {"covariance", R"(\operatorname{Cov}(X,Y) = \mathbb{E}[(X - \mu_X)(Y - \mu_Y)])"},
        {"proportion_se", R"(\hat{p} = \frac{x}{n}, \quad SE = \sqrt{\frac{\hat{p}(1-\hat{p})}{n}})"},
        {"likelihood", R"(\mathcal{L}(\theta) = \prod_{i=1}^{n} f(x_i \mid \theta))"},
        {"argmax", R"(\hat{\theta} = \arg\max_{\theta} \log \mathcal{L}(\theta))"},
        {"softmax", R"(\sigma(\mathbf{z})_i = \frac{e^{z_i}}{\sum_{j=1}^{K} e^{z_j}})"},
        // physics
        {"newton", R"(F = ma)"},
        {"mass_energy", R"(E = mc^2)"},
        {"lorentz_force", R"(\vec{F} = q(\vec{E} + \vec{v} \times \vec{B}))"},
        {"gauss_law", R"(\nabla \cdot \mathbf{E} = \frac{\rho}{\varepsilon_0})"},
        {"ampere_maxwell",
         R"(\nabla \times \mathbf{B} = \mu_0 \mathbf{J} + \mu_0 \varepsilon_0 \frac{\partial \mathbf{E}}{\partial t})"},
        {"schrodinger",
         R"(i\hbar \frac{\partial}{\partial t} \Psi(\mathbf{r}, t) = \hat{H} \Psi(\mathbf{r}, t))"},
        {"velocity", R"(v = v_0 + at)"},
        {"position", R"(x = x_0 + v_0 t + \frac{1}{2} a t^2)"},
        {"kinetic_energy", R"(KE = \frac{1}{2}mv^2)"},
        {"gravitation", R"(F = G\frac{m_1 m_2}{r^2})"},
        {"pendulum", R"(T = 2\pi\sqrt{\frac{L}{g}})"},
        {"uncertainty", R"(\Delta x \, \Delta p \geq \frac{\hbar}{2})"},
        {"photon_energy", R"(E = h\nu = \frac{hc}{\lambda})"},
        {"ideal_gas", R"(PV = nRT)"},
        {"gauss_integral_form", R"(\oint \vec{E} \cdot d\vec{A} = \frac{Q_{\text{enc}}}{\varepsilon_0})"},
        {"lorentz_factor", R"(\gamma = \frac{1}{\sqrt{1 - \frac{v^2}{c^2}}})"},
        {"ohm", R"(V = IR, \quad P = IV = I^2 R)"},
        {"angular", R"(\omega = 2\pi f, \qquad \vec{\tau} = \vec{r} \times \vec{F})"},
        {"entropy", R"(\Delta S \geq 0)"},
        {"de_broglie", R"(\lambda = \frac{h}{p})"},
        {"bra_ket", R"(\langle \psi | \hat{A} | \psi \rangle)"},
        {"density_units", R"(\rho = \frac{m}{V} \; \mathrm{kg/m^3})"},
        {"centripetal", R"(a_c = \frac{v^2}{r} = \omega^2 r)"},
        {"work_integral", R"(W = \int_{x_1}^{x_2} F(x)\, dx)"},
        {"degrees", R"(\theta = 30^\circ, \quad \sin 30^\circ = \frac{1}{2})"},
        // matrices and linear algebra
        {"pmatrix", R"(A = \begin{pmatrix} 1 & 2 \\ 3 & 4 \end{pmatrix})"},
        {"determinant", R"(\det(A) = \begin{vmatrix} a & b \\ c & d \end{vmatrix} = ad - bc)"},
        {"inverse", R"(A^{-1} = \frac{1}{ad-bc}\begin{bmatrix} d & -b \\ -c & a \end{bmatrix})"},
        {"identity", R"(I_3 = \begin{bmatrix} 1 & 0 & 0 \\ 0 & 1 & 0 \\ 0 & 0 & 1 \end{bmatrix})"},
        {"eigen", R"(A\mathbf{x} = \lambda \mathbf{x})"},
        {"characteristic", R"(\det(A - \lambda I) = 0)"},
        {"general_matrix",
         R"(\begin{pmatrix} a_{11} & \cdots & a_{1n} \\ \vdots & \ddots & \vdots \\ a_{m1} & \cdots & a_{mn} \end{pmatrix})"},
        {"dot_product", R"(\mathbf{u} \cdot \mathbf{v} = \|\mathbf{u}\| \|\mathbf{v}\| \cos\theta)"},
        {"augmented", R"(\left[\begin{array}{cc|c} 1 & 2 & 3 \\ 4 & 5 & 6 \end{array}\right])"},
        {"brace_matrix", R"(\begin{Bmatrix} x \\ y \end{Bmatrix})"},
        {"norm_matrix", R"(\begin{Vmatrix} A \end{Vmatrix} \le \begin{matrix} a & b \end{matrix})"},
        {"rank_nullity", R"(\operatorname{rank}(A) + \dim\ker(A) = n)"},
        {"transpose", R"((AB)^T = B^T A^T)"},
        {"cross_product",
         R"(\vec{a} \times \vec{b} = \begin{vmatrix} \mathbf{i} & \mathbf{j} & \mathbf{k} \\ a_1 & a_2 & a_3 \\ b_1 & b_2 & b_3 \end{vmatrix})"},
        {"small_matrix", R"(\left(\begin{smallmatrix} a & b \\ c & d \end{smallmatrix}\right))"},
        {"column_vector", R"(\mathbf{v} = \begin{bmatrix} v_1 \\ v_2 \\ \vdots \\ v_n \end{bmatrix})"},
        // environments, delimiters, accents, fonts, spacing
        {"aligned_derivation", R"(\begin{aligned} f(x) &= (x+1)^2 \\ &= x^2 + 2x + 1 \end{aligned})"},
        {"aligned_system", R"(\begin{aligned} 2x + 3y &= 6 \\ x - y &= 1 \end{aligned})"},
        {"array_table", R"(\begin{array}{|c|c|} \hline x & y \\ \hline 1 & 2 \\ \hline \end{array})"},
        {"boxed", R"(\boxed{x = 5})"},
        {"overbrace", R"(\overbrace{1 + 2 + \cdots + n}^{n \text{ terms}})"},
        {"underbrace", R"(\underbrace{a + a + \cdots + a}_{n} = na)"},
        {"blackboard", R"(\mathbb{R}^n, \mathbb{Z}, \mathbb{N}, \mathbb{Q}, \mathbb{C})"},
        {"sets", R"(A \cup B, \; A \cap B, \; A \setminus B, \; \emptyset, \; A \subseteq B)"},
        {"wide_hat", R"(\widehat{ABC} = 90^\circ, \quad \widetilde{xyz})"},
        {"accents",
         R"(\tilde{x}, \dot{x}, \ddot{x}, \breve{x}, \check{x}, \acute{x}, \grave{x}, \bar{x}, \hat{A})"},
        {"under_over_line", R"(\underline{x} + \overline{AB} + \overline{\overline{z}})"},
        {"extensible_arrow", R"(A \xrightarrow[\text{heat}]{\Delta} B \xleftarrow{f} C)"},
        {"big_delimiters", R"(\bigl( x \bigr) \Bigl[ x \Bigr] \biggl\{ x \biggr\} \Biggl| x \Biggr|)"},
        {"angle_brackets", R"(\left\langle u, v \right\rangle)"},
        {"norm", R"(\left\| x \right\|_2 = \sqrt{\sum_i x_i^2})"},
        {"set_builder", R"(\{ x \in \mathbb{R} \mid x > 0 \})"},
        {"middle", R"(\left\{ x \,\middle|\, x > 0 \right\})"},
        {"greek_lower",
         R"(\alpha\beta\gamma\delta\epsilon\varepsilon\zeta\eta\theta\vartheta\iota\kappa\lambda\mu\nu\xi\pi\rho\sigma\tau\upsilon\phi\varphi\chi\psi\omega)"},
        {"greek_upper", R"(\Gamma\Delta\Theta\Lambda\Xi\Pi\Sigma\Upsilon\Phi\Psi\Omega)"},
        {"font_commands",
         R"(\mathcal{A}\mathcal{B}\mathcal{F}, \mathfrak{g}, \mathrm{d}x, \mathbf{v}, \mathsf{T}, \mathtt{x}, \boldsymbol{\alpha})"},
        {"spacing", R"(a\,b\;c\quad d\qquad e\!f\ g~h)"},
        {"styles", R"(\displaystyle\sum_{i=1}^n i \quad \textstyle\sum_{i=1}^n i)"},
        {"colours", R"(\color{red}{x} + \textcolor{blue}{y} = \textcolor{#00a000}{z})"},
        {"fraction_of_fractions", R"(\frac{\frac{a}{b}}{\frac{c}{d}} = \frac{ad}{bc})"},
        {"nested_scripts", R"(a_{i_1 i_2}^{j_1 j_2} + e^{x^{2}})"},
        {"nested_roots", R"(\sqrt{1+\sqrt{1+\sqrt{1+x}}})"},
        {"arrows",
         R"(x \to \infty, \; n \rightarrow 0, \; A \Leftrightarrow B, \; f: X \to Y, \; x \mapsto x^2)"},
        {"continued_fraction", R"(\cfrac{1}{1+\cfrac{1}{1+\cfrac{1}{x}}})"},
        {"euler_product", R"(\prod_{p \text{ prime}} \frac{1}{1-p^{-s}} = \sum_{n=1}^\infty \frac{1}{n^s})"},
        {"operatorname", R"(\operatorname{sgn}(x) \cdot \operatorname*{arg\,min}_{x} f(x))"},
        {"text_accented", R"(\text{für alle } x \in \mathbb{R}: \; x^2 \geq 0)"},
        {"tagged", R"(E = mc^2 \tag{1})"},
        {"gathered_lines", R"(\begin{gathered} a = b \\ c = d + e \end{gathered})"},
        {"top_level_lines", R"(x + y = 3 \\ x - y = 1)"},
        {"not_relations", R"(a \not= b, \; x \not\in A, \; A \not\subset B)"},
        {"overset", R"(\overset{\text{def}}{=} \quad \stackrel{?}{=} \quad \underset{x}{\min})"},
        {"dots", R"(1, 2, \ldots, n \quad a_1 + \cdots + a_n)"},
        {"cancel", R"(\frac{\cancel{x}(x+1)}{\cancel{x}} = x + 1)"},
        {"primes", R"(f'(x), f''(x), f'''(x), g^{\prime}(x))"},
        {"modular", R"(7 \bmod 3 = 1, \quad a \mod m)"},
        {"phantom", R"(a\phantom{b}c + x\hphantom{y}z)"},
        {"dcases", R"(|x| = \begin{dcases} x & x \ge 0 \\ -x & x < 0 \end{dcases})"},
        {"infix_over", R"({a \over b} + {n \choose k})"},
        {"unicode_input", R"(α + β ≤ γ × 2)"},
        {"substack", R"(\sum_{\substack{i=1 \\ i \ne j}}^{n} a_{ij})"},
        {"regression",
         R"(R^2 = 1 - \frac{SS_{\text{res}}}{SS_{\text{tot}}}, \quad \hat{y} = \beta_0 + \beta_1 x)"},
        {"recurrence", R"(T(n) = 2T\left(\frac{n}{2}\right) + O(n) \implies T(n) = O(n \log n))"},
        {"isotope", R"(^{14}_{6}\mathrm{C} \to {}^{14}_{7}\mathrm{N} + e^- + \bar{\nu}_e)"},
        {"svd", R"(A = U \Sigma V^\top, \quad \langle x, y \rangle = x^\top y)"},
        {"brace_system", R"(\left\{ \begin{aligned} x + y &= 2 \\ x - y &= 0 \end{aligned} \right.)"},
    };
    return table;
}

// An empty fixture that only carries the Sample of the current run, which the test body reads
// through GetParam.
class FormulaTable : public ::testing::TestWithParam<Sample> {};

// Works from cheap checks to costly ones: typeset, compare the metrics with the type size, draw
// the tight image and measure its ink, then draw again with a margin to find ink outside the box.
// Every step relies on the one before, and the ASSERT lines stop the sample where a later step
// would have nothing to read.
TEST_P(FormulaTable, TypesetsWithSaneSizeAndInk) {
    const Sample& sample = GetParam();
    // The limits below are multiples of this size or of the formula's own box, so changing it
    // scales them along.
    constexpr double size = 20;
    // Two pixels per point. Every comparison between a metric and an ink bound has to include this
    // factor.
    constexpr double scale = 2;
    // Display and text style place limits and size fractions differently, so each formula has to
    // pass in both. The trace tells which one failed.
    for (const auto style : {Math::MathStyle::display, Math::MathStyle::text}) {
        const bool display = style == Math::MathStyle::display;
        SCOPED_TRACE(std::string(sample.name) + (display ? " display" : " text"));
        auto formula = Math::typeset(sample.latex, {.fontSize = size, .style = style});
        // Stops the sample at the first style that does not typeset, since everything after this
        // dereferences the formula.
        ASSERT_TRUE(formula.has_value()) << sample.latex << ": " << formula.error().message;

        // At size 20 the width must lie between 10 and 1200 points and the height between 10 and
        // 240. The limits are wide on purpose: they catch a collapsed or runaway layout, not a
        // small shift in spacing.
        EXPECT_GT(formula->width(), 0.5 * size);
        EXPECT_LT(formula->width(), 60 * size);
        EXPECT_GT(formula->height(), 0.5 * size);
        EXPECT_LT(formula->height(), 12 * size);
        EXPECT_FALSE(formula->isEmpty());

        const auto image = formula->image(scale);
        ASSERT_TRUE(image.image);
        // The width is rounded up to whole points first and scaled afterwards, so 50.3 points
        // become 51 and then 102 pixels. Scaling first would give 100.6, which rounds to 101 and
        // would not match.
        EXPECT_EQ(image.image->pixelWidth(),
                  static_cast<int>(std::lround(std::ceil(formula->width()) * scale)));
        // The image reports its descent in whole points, rounded up like its width: 4.2 becomes 5.
        // Both sides are whole numbers, so an exact comparison of doubles is fine here.
        EXPECT_EQ(image.descent, std::ceil(formula->descent()));
        // The bounds are optional and hold no value when no ink is found, so they are checked
        // before use.
        const auto ink = MathTest::inkBounds(*image.image);
        ASSERT_TRUE(ink.has_value()) << "nothing drawn";
        // The ink fills most of the box...
        EXPECT_GT(ink->width(), 0.5 * formula->width() * scale);
        // Height gets a looser share than width: a box 30 points high needs more than 0.4 * 30 * 2
        // = 24 pixels of ink. A formula whose glyphs are missing, or whose box is far larger than
        // its content, falls below this.
        EXPECT_GT(ink->height(), 0.4 * formula->height() * scale);
        // Display style takes the bare name and text style adds a suffix, so slope gives slope and
        // slope_inline, and the second pass does not replace the picture of the first.
        MathTest::writeSnapshot(*image.image, std::string(sample.name) + (display ? "" : "_inline"));

        // ...and stays inside it, up to small overhangs of italic letters and accents.
        constexpr double pad = 20;
        // The tight image cannot show spilled ink, because whatever falls outside its edges is cut
        // off. The margin of 20 points, 40 pixels, gives such ink somewhere to land where it can
        // be measured.
        const auto padded = MathTest::drawPadded(*formula, pad, scale);
        const auto spill = MathTest::inkBounds(*padded);
        ASSERT_TRUE(spill.has_value());
        // Comes to 0.2 * 20 * 2 = 8 pixels, or 4 points on each side. It has to stay below the 40
        // pixel margin, or spilled ink would leave the canvas before it could break a limit.
        const double tolerance = 0.2 * size * scale;
        // The box starts 40 pixels in from the left and from the top, so ink may begin at pixel 32
        // at the earliest.
        EXPECT_GE(spill->left, pad * scale - tolerance);
        EXPECT_GE(spill->top, pad * scale - tolerance);
        // The far edges add the formula's own size to the margin: a box 50 points wide allows ink
        // up to (20 + 50) * 2 + 8 = 148 pixels. The exact metric is used here, not the rounded one
        // that sized the tight image.
        EXPECT_LE(spill->right, (pad + formula->width()) * scale + tolerance);
        EXPECT_LE(spill->bottom, (pad + formula->height()) * scale + tolerance);
    }
}

// Gives GoogleTest the row's name in place of the running index it would use by default, so a test
// keeps its name when rows are added or moved.
std::string sampleName(const ::testing::TestParamInfo<Sample>& info) {
    return info.param.name;
}

// Makes one test per row, named for example Answers/FormulaTable.TypesetsWithSaneSizeAndInk/slope,
// so a single formula can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Answers, FormulaTable, ::testing::ValuesIn(samples()), sampleName);

// Guards the coverage itself: the parameterized test would still pass if most of the rows were
// removed, as it checks only those that are there.
TEST(FormulaTableSize, HoldsAtLeastAHundredFormulas) {
    EXPECT_GE(samples().size(), 100u);
}

// Contact sheets of the table, display and inline, for looking at many formulas at once.
TEST(FormulaTableSheets, WriteContactSheets) {
    // Also the divisor that numbers the sheets further down, so changing it regroups and renumbers
    // them.
    constexpr std::size_t perSheet = 20;
    constexpr double size = 18;
    // Used as the margin around the sheet and as the space between neighbouring formulas, in
    // points.
    constexpr double gap = 10;
    for (const auto style : {Math::MathStyle::display, Math::MathStyle::text}) {
        // Steps through the table one sheet at a time, with first as the index of the sheet's top
        // formula. The last sheet takes whatever is left: 45 rows would give sheets of 20, 20 and
        // 5.
        for (std::size_t first = 0; first < samples().size(); first += perSheet) {
            std::vector<Math::Formula> formulas;
            // The height starts with the top margin, and each formula then adds itself and the gap
            // below it. Two formulas of 30 and 20 points give 10 + 30 + 10 + 20 + 10 = 80.
            double height = gap, width = 0;
            // The min caps the final group; without it a table whose size is not a multiple of 20
            // would be read past its end.
            for (std::size_t i = first; i < std::min(first + perSheet, samples().size()); ++i) {
                // The formulas are kept because the sheet needs two passes: the canvas takes its
                // size from the tallest stack and widest row, which are known only once the whole
                // group has been typeset.
                formulas.push_back(MathTest::typesetOrFail(samples()[i].latex, size, style));
                height += formulas.back().height() + gap;
                width = std::max(width, formulas.back().width());
            }
            // The widest formula plus a gap on either side sets the width. The height already
            // includes its gaps, so nothing is added to it.
            UIKit::CGContext context(UIKit::CGSize{width + 2 * gap, height}, 1.5);
            context.setFillColor(UIKit::CGColor{1, 1, 1, 1});
            // The white ground has to come first, as a fill made later would cover the formulas.
            context.fill(UIKit::CGRect{0, 0, width + 2 * gap, height});
            // Begins at the top margin and then advances by the same amounts that were summed into
            // height, so the last step ends exactly at the bottom edge. In the example of 30 and
            // 20 points, y goes from 10 to 50 to 80.
            double y = gap;
            for (const auto& f : formulas) {
                // The box in light blue, the baseline in red: metrics show against the ink.
                context.setFillColor(UIKit::CGColor{0.85, 0.92, 1, 1});
                context.fill(UIKit::CGRect{gap, y, f.width(), f.height()});
                context.setFillColor(UIKit::CGColor{1, 0.6, 0.6, 1});
                // The baseline lies one ascent below the top of the box: with y at 10 and an
                // ascent of 14, the line is drawn at 24. It is half a point thick and as wide as
                // the formula.
                context.fill(UIKit::CGRect{gap, y + f.ascent(), f.width(), 0.5});
                // Drawn from the same corner as the blue rectangle and after both fills, so the
                // ink lies on top and any part of it beyond the box shows against the white.
                f.draw(context, UIKit::CGPoint{gap, y});
                y += f.height() + gap;
            }
            const auto image = context.makeImage();
            // Checked before the image is dereferenced; a failure here ends the whole test, so no
            // further sheets are written.
            ASSERT_TRUE(image);
            // Dividing first by the group size numbers the sheets from zero: the display sheet
            // that starts at row 40 becomes sheet_display_2. The style is part of the name because
            // both styles count from zero and would otherwise share names.
            MathTest::writeSnapshot(*image, std::string("sheet_") +
                                                (style == Math::MathStyle::display ? "display_" : "inline_") +
                                                std::to_string(first / perSheet));
        }
    }
}

}  // namespace

}  // namespace FormulaTableTests
