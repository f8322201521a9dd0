#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/render/FrameDamage.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPortalView.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace SnapshotTests {
using namespace UIKit;

namespace {
void expectColor(const UIImage& image, int x, int y, CGColor expected, double tolerance = 0.02) {
    const CGColor c = image.pixelColor(x, y);
    EXPECT_NEAR(c.red, expected.red, tolerance) << x << "," << y;
    EXPECT_NEAR(c.green, expected.green, tolerance) << x << "," << y;
    EXPECT_NEAR(c.blue, expected.blue, tolerance) << x << "," << y;
    EXPECT_NEAR(c.alpha, expected.alpha, tolerance) << x << "," << y;
}
}  // namespace

TEST(Snapshot, BackgroundsCornersClippingAndAlpha) {
    auto root = UIView::make({0, 0, 100, 100});
    root->setBackgroundColor(UIColor::white());
    auto card = UIView::make({10, 10, 80, 80});
    card->setBackgroundColor(UIColor::red());
    card->layer()->cornerRadius = 20;
    card->setClipsToBounds(true);
    auto overflow = UIView::make({60, 60, 60, 60});
    overflow->setBackgroundColor(UIColor::blue());
    card->addSubview(overflow);
    auto faded = UIView::make({0, 0, 10, 10});
    faded->setBackgroundColor(UIColor::black());
    faded->setAlpha(0.5);
    root->addSubview(card);
    root->addSubview(faded);

    const auto image = Render::Snapshot::ofView(*root, 2);
    ASSERT_EQ(image->pixelWidth(), 200);
    expectColor(*image, 100, 100, {1, 0, 0, 1});      // card middle
    expectColor(*image, 22, 22, {1, 1, 1, 1});        // cut corner shows the root
    expectColor(*image, 170, 170, {1, 1, 1, 1});      // blue clipped by the rounded card
    expectColor(*image, 150, 150, {0, 0, 1, 1});      // blue inside the card
    expectColor(*image, 10, 10, {0.5, 0.5, 0.5, 1});  // half black over white
}

TEST(Snapshot, DynamicColoursFollowTheViewsStyleAndGradientsPaint) {
    auto root = UIView::make({0, 0, 40, 20});
    root->setBackgroundColor(UIColor::dynamic(UIColor::white(), UIColor::black()));
    auto gradient = CAGradientLayer::make();
    gradient->setFrame({20, 0, 20, 20});
    gradient->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    gradient->startPoint = {0, 0.5};
    gradient->endPoint = {1, 0.5};
    root->layer()->addSublayer(gradient);
    auto light = Render::Snapshot::ofView(*root, 1);
    expectColor(*light, 5, 10, {1, 1, 1, 1});
    root->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    auto dark = Render::Snapshot::ofView(*root, 1);
    expectColor(*dark, 5, 10, {0, 0, 0, 1});
    const CGColor left = dark->pixelColor(20, 10), right = dark->pixelColor(39, 10);
    EXPECT_GT(left.red, 0.9);
    EXPECT_GT(right.blue, 0.9);
}

// Frames repaint the same shadows, which are kept blurred between paints: a changed shape is
// blurred anew.
TEST(Snapshot, AShadowFollowsItsShapeFromPaintToPaint) {
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
    };
    const std::vector<Case> cases = {
        {"a shorter card", [](UIView& card) { card.setFrame({40, 20, 120, 20}); }},
        {"a shorter shadow path",
         [](UIView& card) { card.layer()->shadowPath = UIBezierPath::rect({0, 0, 120, 20}); }},
    };
    for (const auto& c : cases) {
        auto root = UIView::make({0, 0, 200, 120});
        root->setBackgroundColor(UIColor::white());
        auto card = UIView::make({40, 20, 120, 60});
        card->setBackgroundColor(UIColor::white());
        card->layer()->shadowOpacity = 0.5;
        card->layer()->shadowRadius = 8;
        card->layer()->shadowOffset = {0, 6};
        if (std::string_view(c.name).find("path") != std::string_view::npos)
            card->layer()->shadowPath = UIBezierPath::rect({0, 0, 120, 60});
        root->addSubview(card);
        const auto first = Render::Snapshot::ofView(*root, 1);
        const auto again = Render::Snapshot::ofView(*root, 1);
        EXPECT_LT(first->pixelColor(100, 84).red, 0.95) << c.name << ": the shadow under the card";
        EXPECT_EQ(again->pixelColor(100, 84).red, first->pixelColor(100, 84).red) << c.name << ": again";
        c.change(*card);
        const auto changed = Render::Snapshot::ofView(*root, 1);
        expectColor(*changed, 100, 84, {1, 1, 1, 1}, 0.01);
        EXPECT_LT(changed->pixelColor(165, 36).red, 0.95) << c.name << ": the shadow beside the shorter one";
    }
}

TEST(Snapshot, ShadowsBordersTextAndImages) {
    auto root = UIView::make({0, 0, 200, 120});
    root->setBackgroundColor(UIColor::white());
    auto card = UIView::make({40, 20, 120, 60});
    card->setBackgroundColor(UIColor::white());
    card->layer()->cornerRadius = 12;
    card->layer()->cornerCurve = CALayerCornerCurve::continuous;
    card->layer()->shadowOpacity = 0.5;
    card->layer()->shadowRadius = 8;
    card->layer()->shadowOffset = {0, 6};
    card->layer()->borderWidth = 2;
    card->layer()->borderColor = {0, 0.5, 0, 1};
    auto label = UILabel::make({10, 10, 100, 40});
    label->setText("Hello");
    label->setTextColor(UIColor::black());
    label->setFont(UIFont::systemFont(24, UIFontWeightBold));
    card->addSubview(label);
    root->addSubview(card);
    auto icon = UIImageView::make(UIImage::filled({10, 10}, UIColor::black())->withRenderingMode(UIImageRenderingMode::alwaysTemplate));
    icon->setFrame({5, 5, 10, 10});
    icon->setTintColor(UIColor::blue());
    root->addSubview(icon);

    const auto image = Render::Snapshot::ofView(*root, 1);
    // The shadow darkens below the card but not far away.
    EXPECT_LT(image->pixelColor(100, 84).red, 0.95);
    expectColor(*image, 100, 118, {1, 1, 1, 1}, 0.05);
    expectColor(*image, 100, 21, {0, 0.5, 0, 1}, 0.1);  // border at the top edge
    expectColor(*image, 10, 10, {0, 0, 1, 1});          // tinted template image
    // Some text pixels are dark inside the label.
    int dark = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 50; x < 150; ++x) dark += image->pixelColor(x, y).red < 0.3;
    EXPECT_GT(dark, 50);

    const auto path = std::filesystem::temp_directory_path() / "vt_snapshot_test.png";
    ASSERT_TRUE(Render::Snapshot::writePNG(*image, path.string()));
    auto back = UIImage::fromFile(path.string());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 200);
    std::filesystem::remove(path);
    EXPECT_FALSE(Render::Snapshot::writePNG(*image, "/nonexistent-dir/x.png"));
}

TEST(Snapshot, MasksKeepOnlyWhereTheirAlphaIs) {
    // A red card masked by a gradient from opaque to clear, with a blue subview the mask covers
    // too, over white. A second card's mask is a plain layer at half opacity.
    auto root = UIView::make({0, 0, 100, 40});
    root->setBackgroundColor(UIColor::white());
    auto card = UIView::make({0, 0, 100, 20});
    card->setBackgroundColor(UIColor::red());
    auto inner = UIView::make({80, 0, 20, 20});
    inner->setBackgroundColor(UIColor::blue());
    card->addSubview(inner);
    auto fade = CAGradientLayer::make();
    fade->setFrame({0, 0, 100, 20});
    fade->colors = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    fade->locations = std::vector<double>{0, 0.5, 1};
    fade->startPoint = {0, 0.5};
    fade->endPoint = {1, 0.5};
    card->layer()->mask = fade;
    auto half = UIView::make({0, 20, 100, 20});
    half->setBackgroundColor(UIColor::black());
    auto shade = CALayer::make();
    shade->setFrame({50, 0, 50, 20});
    shade->backgroundColor = CGColor{0, 0, 0, 0.5};
    half->layer()->mask = shade;
    root->addSubview(card);
    root->addSubview(half);

    const auto image = Render::Snapshot::ofView(*root, 1);
    expectColor(*image, 20, 10, {1, 0, 0, 1});
    expectColor(*image, 75, 10, {1, 0.5, 0.5, 1}, 0.04);  // half way to clear: red over white
    expectColor(*image, 99, 10, {1, 1, 1, 1}, 0.04);      // the subview fades out with its superview
    expectColor(*image, 85, 10, {0.7, 0.7, 1, 1}, 0.06);
    expectColor(*image, 20, 30, {1, 1, 1, 1});  // outside the mask's frame nothing shows
    expectColor(*image, 75, 30, {0.5, 0.5, 0.5, 1});
}

TEST(Snapshot, AMaskShowsWhatItsPathAndSublayersCoverBeyondItsFrame) {
    // A view whose blue subview reaches past it on every side, masked by a shape layer of the
    // view's size: its path is a ring reaching past the frame, and a sublayer of the mask lies
    // beyond the ring. Drawn at three pixels a point, at a fractional place.
    auto root = UIView::make({0, 0, 60, 60});
    root->setBackgroundColor(UIColor::white());
    auto view = UIView::make({20.25, 20.25, 20, 20});
    auto under = UIView::make({-15, -15, 50, 50});
    under->setBackgroundColor(UIColor::blue());
    view->addSubview(under);
    auto ring = CAShapeLayer::make();
    ring->setFrame({0, 0, 20, 20});
    ring->fillRule = CAShapeLayerFillRule::evenOdd;
    auto path = UIBezierPath::rect({-10, -10, 40, 40});
    path.append(UIBezierPath::rect({0, 0, 20, 20}));
    ring->path = path;
    auto corner = CALayer::make();
    corner->setFrame({-14, -14, 3, 3});
    corner->backgroundColor = CGColor{0, 0, 0, 1};
    ring->addSublayer(corner);
    view->layer()->mask = ring;
    root->addSubview(view);

    const auto image = Render::Snapshot::ofView(*root, 3);
    expectColor(*image, 3 * 8, 3 * 8, {0, 0, 1, 1});    // under the mask's sublayer
    expectColor(*image, 3 * 12, 3 * 12, {0, 0, 1, 1});  // in the ring, outside the view's frame
    expectColor(*image, 3 * 48, 3 * 30, {0, 0, 1, 1});
    expectColor(*image, 3 * 30, 3 * 30, {1, 1, 1, 1});  // the ring's hole
    expectColor(*image, 3 * 53, 3 * 53, {1, 1, 1, 1});  // past the ring
    // The ring's outer edge at 10.25 points covers a quarter of the pixel it crosses, as an
    // unclipped fill does.
    expectColor(*image, 30, 3 * 30, {0.75, 0.75, 1, 1}, 0.03);
}

// A shadow masked by a wide ring shows all of its blur that the ring keeps, and a masked portal
// shows its source's subviews past the portal's own bounds, as an unmasked one does.
TEST(Snapshot, AMaskedLayerShowsAllOfItsOwnInkThatTheMaskKeeps) {
    auto root = UIView::make({0, 0, 120, 120});
    root->setBackgroundColor(UIColor::white());
    auto card = UIView::make({40, 40, 40, 20});
    card->layer()->shadowColor = CGColor{0, 0, 0, 1};
    card->layer()->shadowOpacity = 1;
    card->layer()->shadowRadius = 6;
    card->layer()->shadowOffset = {0, 10};
    auto ring = CAShapeLayer::make();
    ring->setFrame({0, 0, 40, 20});
    ring->fillRule = CAShapeLayerFillRule::evenOdd;
    auto path = UIBezierPath::rect({-40, -40, 120, 100});
    path.append(UIBezierPath::rect({0, 0, 40, 20}));
    ring->path = path;
    card->layer()->mask = ring;
    root->addSubview(card);
    auto source = UIView::make({0, 0, 20, 20});
    auto overflow = UIView::make({20, 0, 20, 20});
    overflow->setBackgroundColor(UIColor::red());
    source->addSubview(overflow);
    auto portal = UIPortalView::make(source);
    portal->setFrame({0, 90, 20, 20});
    auto square = CAShapeLayer::make();
    square->setFrame({0, 0, 20, 20});
    square->path = UIBezierPath::rect({-20, -20, 60, 60});
    portal->layer()->mask = square;
    root->addSubview(portal);

    const auto image = Render::Snapshot::ofView(*root, 1);
    EXPECT_LT(image->pixelColor(60, 66).red, 0.5) << "the shadow below the card";
    EXPECT_LT(image->pixelColor(60, 75).red, 0.99) << "its blur";
    expectColor(*image, 60, 50, {1, 1, 1, 1});  // the ring's hole
    expectColor(*image, 30, 100, {1, 0, 0, 1});  // the source's subview, through the portal
}

TEST(Snapshot, GradientStopsBeyondTheEdgesShowTheirPartBetween) {
    // Stops at -1 and 1, white to black: the left edge is already half way, and the band keeps its
    // place instead of being squeezed into the bounds.
    auto root = UIView::make({0, 0, 101, 1});
    auto gradient = CAGradientLayer::make();
    gradient->setFrame({0, 0, 101, 1});
    gradient->colors = {{1, 1, 1, 1}, {0, 0, 0, 1}};
    gradient->locations = std::vector<double>{-1, 1};
    gradient->startPoint = {0, 0.5};
    gradient->endPoint = {1, 0.5};
    root->layer()->addSublayer(gradient);
    const auto image = Render::Snapshot::ofView(*root, 1);
    EXPECT_NEAR(image->pixelColor(0, 0).red, 0.5, 0.03);
    EXPECT_NEAR(image->pixelColor(50, 0).red, 0.25, 0.03);
    EXPECT_NEAR(image->pixelColor(100, 0).red, 0.0, 0.03);
}

TEST(Snapshot, TextLaidOutBeforeAStyleChangeDrawsInTheNewColours) {
    auto view = UITextView::make({0, 0, 120, 60});
    view->setBackgroundColor(UIColor::white());
    NSAttributes a;
    a.font = UIFont::systemFont(40, UIFontWeightBlack);
    a.foregroundColor = UIColor::dynamic(UIColor::red(), UIColor::blue());
    view->setAttributedText(NSAttributedString("MM", a));
    (void)view->layoutManager().usedRectForTextContainer();  // measured outside drawing
    const auto strongest = [&](bool blue) {
        const auto image = Render::Snapshot::ofView(*view, 1);
        double best = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const CGColor c = image->pixelColor(x, y);
                best = std::max(best, blue ? c.blue - c.red : c.red - c.blue);
            }
        return best;
    };
    EXPECT_GT(strongest(false), 0.9);
    view->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_GT(strongest(true), 0.9);
}

// The screen's picture drawn into pixels made ahead is the one drawn into fresh pixels; pixels made
// for another size are not taken, and what was made ahead is taken once.
TEST(Snapshot, AScreenDrawnIntoPixelsMadeAheadIsTheSameAsOneDrawnAfresh) {
    UIWindow window(CGRect{0, 0, 120, 80});
    window.makeKeyAndVisible();
    auto card = UIView::make({10, 10, 50, 30});
    card->setBackgroundColor(UIColor::red());
    window.addSubview(card);
    const auto pixelsOf = [](const UIImage& image) {
        std::vector<CGColor> colors;
        for (int y = 0; y < image.pixelHeight(); y += 3)
            for (int x = 0; x < image.pixelWidth(); x += 3) colors.push_back(image.pixelColor(x, y));
        return colors;
    };
    const auto sameColors = [](const std::vector<CGColor>& a, const std::vector<CGColor>& b) {
        const auto same = [](const CGColor& l, const CGColor& r) {
            return l.red == r.red && l.green == r.green && l.blue == r.blue && l.alpha == r.alpha;
        };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
    };
    std::map<int, std::vector<CGColor>> fresh;
    for (const int scale : {1, 2}) {
        const auto image = Render::Snapshot::ofWindows({&window}, scale);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), 393 * scale) << "the screen's width";
        fresh[scale] = pixelsOf(*image);
    }
    EXPECT_NEAR(fresh[2][(60 / 3) + (40 / 3) * ((393 * 2 + 2) / 3)].red, 1, 0.02) << "the card, drawn red";

    for (const int preparedScale : {1, 2}) {
        Render::Snapshot::prepareScreen(preparedScale);
        // The larger picture first: pixels of the smaller screen are not for it.
        for (const int scale : {2, 1, 1}) {
            const auto image = Render::Snapshot::ofWindows({&window}, scale);
            ASSERT_TRUE(image);
            EXPECT_TRUE(sameColors(pixelsOf(*image), fresh[scale]))
                << "at scale " << scale << ", prepared at " << preparedScale;
        }
    }
}

// A screen under an opaque view that fills it is the same picture as one painted from the bottom up:
// what follows the cover (a translucent view over it, a superview's border) still shows, and a
// view that only looks like a cover (see-through, rounded, moved) hides nothing.
TEST(Snapshot, AScreenUnderAnOpaqueCoverIsTheSameAsOnePaintedWhole) {
    const std::vector<std::pair<const char*, std::function<void(UIView&)>>> covers{
        {"opaque", [](UIView&) {}},
        {"see-through", [](UIView& v) { v.setBackgroundColor(UIColor(1, 1, 1, 0.9)); }},
        {"rounded", [](UIView& v) { v.layer()->cornerRadius = 30; }},
        {"moved", [](UIView& v) { v.setTransform(CGAffineTransform::translation(0, 40)); }},
    };
    for (const auto& [kind, change] : covers) {
        const CGSize size = UIScreen::main().size;
        UIWindow window(CGRect{0, 0, size.width, size.height});
        window.setBackgroundColor(UIColor::blue());
        window.makeKeyAndVisible();
        auto root = UIView::make({0, 0, size.width, size.height});
        root->setBackgroundColor(UIColor::red());
        root->layer()->borderWidth = 6;
        root->layer()->borderColor = CGColor{0, 1, 0, 1};
        window.addSubview(root);
        auto under = UIView::make({20, 20, 100, 60});
        under->setBackgroundColor(UIColor::black());
        under->layer()->shadowColor = CGColor{0, 0, 0, 1};
        under->layer()->shadowOpacity = 0.5;
        under->layer()->shadowRadius = 8;
        root->addSubview(under);
        auto cover = UIView::make({0, 0, size.width, size.height});
        cover->setBackgroundColor(UIColor::white());
        change(*cover);
        root->addSubview(cover);
        auto over = UIView::make({40, 200, 120, 80});
        over->setBackgroundColor(UIColor(0, 0, 0, 0.5));
        over->layer()->cornerRadius = 12;
        cover->addSubview(over);
        auto after = UIView::make({200, 400, 60, 60});
        after->setBackgroundColor(UIColor::red());
        root->addSubview(after);

        const auto screen = Render::Snapshot::ofWindows({&window}, 2);
        const auto whole = Render::Snapshot::ofView(window, 2, CGColor{0, 0, 0, 1});
        ASSERT_TRUE(screen && whole) << kind;
        ASSERT_EQ(screen->pixels().size(), whole->pixels().size()) << kind;
        EXPECT_TRUE(screen->pixels() == whole->pixels()) << kind << ": the pictures differ";
        expectColor(*screen, 4, 600, {0, 1, 0, 1});  // the root's border, over the cover
        // The window host's first frame: a measured damage of the whole screen, into pixels it keeps.
        Render::FrameDamage damage;
        const int w = screen->pixelWidth(), h = screen->pixelHeight();
        std::vector<std::uint32_t> kept(static_cast<std::size_t>(w) * h, 0x12345678);
        const auto region = damage.measure({&window}, 2, w, h);
        ASSERT_TRUE(Render::Snapshot::drawWindows({&window}, 2, kept.data(), w, h, damage, region)) << kind;
        EXPECT_TRUE(kept == whole->pixels()) << kind << ": the host's frame differs";
    }
}

TEST(Images, DecodeRejectsGarbageAndReadsSvgAndJpeg) {
    EXPECT_EQ(UIImage::fromData({1, 2, 3}), nullptr);
    EXPECT_EQ(UIImage::fromData({0x89, 'P', 'N', 'G', 0, 0}), nullptr);
    EXPECT_EQ(UIImage::fromData({0xFF, 0xD8, 0xFF, 0xE0, 1}), nullptr);
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#00ff00"/></svg>)";
    auto image = UIImage::fromData(std::vector<std::uint8_t>(svg.begin(), svg.end()), 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (CGSize{10, 20}));
    EXPECT_EQ(image->pixelWidth(), 30);
    expectColor(*image, 15, 30, {0, 1, 0, 1});
    const auto jpeg = image->jpegData(0.9);
    auto decoded = UIImage::fromData(jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pixelHeight(), 60);
    expectColor(*decoded, 15, 30, {0, 1, 0, 1}, 0.05);
    auto small = image->resized({5, 5});
    EXPECT_EQ(small->pixelWidth(), 15);
    EXPECT_EQ(UIImage::named("../etc/passwd"), nullptr);
}

TEST(Snapshot, AnimationsInFlightPaintTheirPresentationValues) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});
    window->setHidden(false);
    window->setBackgroundColor(UIColor::white());
    auto card = UIView::make({10, 10, 20, 20});
    card->setBackgroundColor(UIColor::red());
    window->addSubview(card);
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    UIView::animate(1, 0, UIViewAnimationOptions::curveLinear, [&] {
        card->setFrame({10, 10, 60, 60});
        card->setBackgroundColor(UIColor::blue());
        card->layer()->cornerRadius = 30;
    });
    UIAnimationClock::advance(0.5);
    // Half way: 40 points wide, half red and half blue, corners of 15.
    const auto half = Render::Snapshot::ofView(*window, 1);
    expectColor(*half, 30, 30, {0.5, 0, 0.5, 1});
    expectColor(*half, 47, 30, {0.5, 0, 0.5, 1});
    expectColor(*half, 55, 30, {1, 1, 1, 1});
    expectColor(*half, 12, 12, {1, 1, 1, 1});
    expectColor(*half, 12, 30, {0.5, 0, 0.5, 1});
    UIAnimationClock::advance(0.5);
    const auto end = Render::Snapshot::ofView(*window, 1);
    expectColor(*end, 55, 40, {0, 0, 1, 1});
    expectColor(*end, 16, 16, {1, 1, 1, 1});  // a circle at the end
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
}

}  // namespace SnapshotTests
