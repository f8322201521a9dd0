/*
 * Lays out small stacks, hairlines, gradients and hit areas with hand-picked sizes and compares
 * the resulting frames, points and colours with exact numbers. The stack tests build fixed-size
 * boxes, chain calls on the stack and then host it in the root view, because frames are read after
 * that layout. Expected positions follow from adding up paddings and box lengths along the stack's
 * direction. The hit-area test needs no window and asks the views directly.
 */
#include "KitTestSupport.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"
#include "src/Views/UIKit/VTLineView.hpp"
#include "src/Views/UIKit/VTGradientView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "platform/uikit/CALayer.hpp"

namespace StackAndBaseViewTests {
using namespace UIKit;

TEST(HitAreas, InsetsGrowOrShrinkTheHitRectangle) {
    struct Case {
        UIEdgeInsets insets;
        CGPoint point;
        bool hits;
    };
    // Insets run top, left, bottom, right, and positive values grow the area. With 10 all round
    // the left edge is at -10, so -10 hits and -10.5 misses. A left inset of -5 moves that edge to
    // 5, so x = 2 misses. The far corner {100, 50} misses because the right and bottom edges lie
    // outside a rectangle.
    const Case cases[] = {
        {{}, {0, 0}, true},
        {{}, {100, 50}, false},
        {UIEdgeInsets::all(10), {-10, -10}, true},
        {UIEdgeInsets::all(10), {-10.5, 0}, false},
        {{0, -5, 0, 0}, {2, 1}, false},
    };
    for (const auto& c : cases) {
        HotareaExtendableView plain(CGRect{0, 0, 100, 50});
        VTView bagged(CGRect{0, 0, 100, 50});
        // Both classes get the same insets and must give the same answer for the same point.
        plain.pointInsideExtendedEdgeInsets = bagged.pointInsideExtendedEdgeInsets = c.insets;
        EXPECT_EQ(plain.pointInside(c.point, nullptr), c.hits) << c.point.x << "," << c.point.y;
        EXPECT_EQ(bagged.pointInside(c.point, nullptr), c.hits);
    }
    EXPECT_EQ(HotareaExtendableView().pointInsideExtendedEdgeInsets, UIEdgeInsets{});
    EXPECT_TRUE(VTView().cancels.empty());
}

namespace {
// A view whose size comes from constraints alone. With the autoresizing translation left on, its
// zero frame would become constraints of its own and clash with the width and height.
std::shared_ptr<UIView> box(CGFloat w, CGFloat h) {
    auto v = UIView::make();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({v->widthAnchor().constraintEqualToConstant(w), v->heightAnchor().constraintEqualToConstant(h)});
    return v;
}
}  // namespace

using Stack = KitTest;

TEST_F(Stack, PaddingIsOneShotAndAddsUp) {
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    auto a = box(10, 10), b = box(10, 10), c = box(10, 10);
    // Padding collects until the next view is added, which uses it up: 8 and 4 become one gap of
    // 12 before c, while b, added straight after a, gets none.
    stack->addPadding(5).addStackSubview(a).addStackSubview(b).addPadding(8).addPadding(4).addStackSubview(c);
    stack->addPadding(3).pinLastSubviewToEnd();
    EXPECT_EQ(stack->padding(), 3);  // the end pin does not consume it
    // 5 + 10 + 10 + 12 + 10 + 3: the stack pins its end, so it is exactly as tall as its content.
    host(*root->view(), stack, {0, 0, 100, 50});
    EXPECT_EQ(a->frame().minY(), 5);
    EXPECT_EQ(b->frame().minY(), 15);
    // 5 + 10 + 10 + 12 = 37.
    EXPECT_EQ(c->frame().minY(), 37);
    // Without an alignment argument the box is centred across the stack: half of the width of 100.
    EXPECT_EQ(a->frame().midX(), 50);
}

TEST_F(Stack, LastViewOperationsOnAnEmptyStackAddNothing) {
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::horizontal);
    // These calls refer to the last view; with none there they must neither create constraints nor
    // use up the pending padding.
    stack->addPadding(7).setLastSubviewWidth(3).setLastSubviewSize({1, 1}).insetLastSubviewAcrossAxis(2).pinLastSubviewToEnd();
    EXPECT_TRUE(stack->constraints().empty());
    EXPECT_EQ(stack->padding(), 7);
}

TEST_F(Stack, EndAlignmentAddsTheOffsetAsItStands) {
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    auto in = box(10, 10), out = box(10, 10);
    // The offset is added to the end edge without turning its sign: 100 - 16 = 84 lies inside the
    // stack, 100 + 16 = 116 beyond it.
    stack->addStackSubview(in, AutoStackLayout::Alignment::end(-16)).addStackSubview(out, AutoStackLayout::Alignment::end(16));
    host(*root->view(), stack, {0, 0, 100, 100});
    EXPECT_EQ(in->frame().maxX(), 84);
    EXPECT_EQ(out->frame().maxX(), 116);
}

TEST_F(Stack, SpacerTakesTheRoomUpToItsMaximum) {
    for (std::optional<CGFloat> maxLength : {std::optional<CGFloat>{}, std::optional<CGFloat>{40}}) {
        auto stack = AutoStackLayout::make(AutoStackLayout::Direction::horizontal);
        auto a = box(20, 10), b = box(20, 10);
        stack->addStackSubview(a).addSpacer(maxLength).addStackSubview(b);
        // With a maximum the content is 20 + 40 + 20 = 80 long, so pinning the end to a width of
        // 200 would contradict the spacer's limit. Without one the pin is what stretches the
        // spacer, to 160.
        if (!maxLength) stack->pinLastSubviewToEnd();
        host(*root->view(), stack, {0, 0, 200, 10});
        EXPECT_EQ(b->frame().minX(), maxLength ? 60 : 180);
    }
}

TEST_F(Stack, ClearingDropsViewsConstraintsAndPadding) {
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);
    auto a = box(10, 10);
    // Leaves both a used padding (30) and a pending one (9), so that b at 0 below proves neither
    // survives the clearing.
    stack->addPadding(30).addStackSubview(a).insetLastSubviewAcrossAxis(0).addPadding(9);
    stack->removeAllStackSubviews();
    EXPECT_EQ(stack->padding(), 0);
    EXPECT_TRUE(stack->stackSubviews().empty());
    EXPECT_EQ(a->superviewPointer(), nullptr);
    auto b = box(10, 10);
    stack->addStackSubview(b);
    host(*root->view(), stack, {0, 0, 100, 100});
    EXPECT_EQ(b->frame().minY(), 0);
}

TEST_F(Stack, LineSitsOnOnePixel) {
    struct Case {
        VTLineView::LineStyle style;
        CGRect bounds, expected;
    };
    const CGFloat t = 1.0 / 3;
    // The centred line starts at the middle, x = 10, and does not straddle it; the right and
    // bottom lines are moved in by their own thickness so that they end on the edge.
    const Case cases[] = {
        {VTLineView::LineStyle::horizontalBottom, {0, 0, 300, 44}, {0, 44 - t, 300, t}},
        {VTLineView::LineStyle::verticalCenter, {0, 0, 20, 40}, {10, 0, t, 40}},
        {VTLineView::LineStyle::verticalRight, {0, 0, 20, 40}, {20 - t, 0, t, 40}},
        {VTLineView::LineStyle::horizontalTop, {0, 0, 20, 40}, {0, 0, 20, t}},
    };
    for (const auto& c : cases) {
        auto line = std::make_shared<VTLineView>(c.style);
        line->setLineColor(Palette::divider());
        host(*root->view(), line, c.bounds);
        const CGRect f = line->line()->frame();
        EXPECT_NEAR(f.minX(), c.expected.minX(), 1e-9);
        EXPECT_NEAR(f.minY(), c.expected.minY(), 1e-9);
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9);
        EXPECT_EQ(line->line()->backgroundColor(), Palette::divider());
    }
}

TEST_F(Stack, GradientDirectionsAndThemedColours) {
    VTGradientView gradient;
    EXPECT_FALSE(gradient.gradientLayer().locations);
    // The default direction runs from top to bottom, and with no locations set the colours spread
    // evenly.
    EXPECT_EQ(gradient.gradientLayer().endPoint, (CGPoint{0, 1}));
    gradient.setDirection(VTGradientView::Direction::rowReverse);
    EXPECT_EQ(gradient.gradientLayer().startPoint, (CGPoint{1, 0}));
    EXPECT_EQ(gradient.gradientLayer().endPoint, (CGPoint{0, 0}));
    gradient.colors = {Palette::textPrimary(), Palette::backgroundPrimary()};
    EXPECT_TRUE(gradient.gradientLayer().colors.empty());  // not repainted until asked
    // The scheme changes before the repaint, so the layer's colours have to be resolved for dark
    // at that moment.
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    gradient.updateGradientColors();
    UITraitCollection dark;
    dark.userInterfaceStyle = UIUserInterfaceStyle::dark;
    ASSERT_EQ(gradient.gradientLayer().colors.size(), 2u);
    EXPECT_EQ(gradient.gradientLayer().colors[0], Palette::textPrimary().cgColor(dark));
}

}  // namespace StackAndBaseViewTests
