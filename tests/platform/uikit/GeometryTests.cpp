/*
 * Checks rectangles, transforms, paths, colours and text size names against values worked out by
 * hand. The tests share no fixture; the one ambient state they touch is the current trait
 * collection, which a scope object replaces for a block.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIColor.hpp"

namespace GeometryTests {
using namespace UIKit;

TEST(Geometry, RectEdgesAndContainmentAreHalfOpen) {
    // The right edge is 10 + 30 = 40 and the bottom 20 + 40 = 60. Those edges are outside, so two
    // rectangles side by side never both claim a point on their border.
    const CGRect r{10, 20, 30, 40};
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.midY(), 40);
    EXPECT_TRUE(r.contains(CGPoint{10, 20}));
    EXPECT_FALSE(r.contains(CGPoint{40, 20}));
    EXPECT_FALSE(r.contains(CGPoint{10, 60}));
    // A negative size is read in standardised form.
    const CGRect n{40, 60, -30, -40};
    EXPECT_EQ(n.standardized(), r);
    EXPECT_EQ(n.minX(), 10);
}

TEST(Geometry, IntersectionUnionAndInsets) {
    const CGRect a{0, 0, 10, 10}, b{5, 5, 10, 10}, far{20, 20, 1, 1};
    EXPECT_EQ(a.intersection(b), (CGRect{5, 5, 5, 5}));
    // Rectangles that do not meet give the null rectangle, which adds nothing to a union.
    EXPECT_TRUE(a.intersection(far).isNull());
    EXPECT_FALSE(a.intersects(far));
    EXPECT_EQ(a.unionWith(b), (CGRect{0, 0, 15, 15}));
    EXPECT_EQ(a.unionWith(CGRect::null()), a);
    // Insets run top, left, bottom, right: x is 2, y is 1, the width 10 - 2 - 4 = 4 and the height
    // 10 - 1 - 3 = 6.
    EXPECT_EQ(inset(a, UIEdgeInsets{1, 2, 3, 4}), (CGRect{2, 1, 4, 6}));
    // Taking 6 from both sides of 10 would leave -2, which becomes null and not a negative size.
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
}

TEST(Geometry, TransformsConcatenateInOrder) {
    const auto t = CGAffineTransform::scale(2, 2).concatenating(CGAffineTransform::translation(10, 0));
    // Scaled first, then moved: (1, 1) becomes (2, 2), then (12, 2).
    EXPECT_EQ(t.apply(CGPoint{1, 1}), (CGPoint{12, 2}));
    // translatedBy applies the translation first.
    const auto u = CGAffineTransform::scale(2, 2).translatedBy(10, 0);
    // Moved first, then scaled: (1, 1) becomes (11, 1), then (22, 2).
    EXPECT_EQ(u.apply(CGPoint{1, 1}), (CGPoint{22, 2}));
    const auto r = CGAffineTransform::rotation(std::numbers::pi / 2);
    const CGPoint p = r.apply(CGPoint{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    const auto inv = t.inverted();
    const CGPoint back = inv.apply(t.apply(CGPoint{3, -7}));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, -7, 1e-12);
    // A scale of 0 has no inverse; the answer is the identity, so a caller cannot tell this case
    // from the result alone.
    EXPECT_TRUE(CGAffineTransform::scale(0, 1).inverted().isIdentity());
}

TEST(Geometry, RoundedPathsContainTheirInsideOnly) {
    const auto path = UIBezierPath::roundedRect({0, 0, 100, 50}, 20);
    EXPECT_TRUE(path.contains({50, 25}));
    EXPECT_TRUE(path.contains({20, 1}));
    // The corner's centre is (20, 20); this point is about 26.9 away, beyond the radius of 20.
    EXPECT_FALSE(path.contains({1, 1}));  // cut off by the corner
    EXPECT_FALSE(path.contains({101, 25}));
    const auto oval = UIBezierPath::ovalIn({0, 0, 10, 10});
    EXPECT_TRUE(oval.contains({5, 5}));
    EXPECT_FALSE(oval.contains({0.5, 0.5}));
    EXPECT_EQ(path.bounds(), (CGRect{0, 0, 100, 50}));
}

TEST(Color, HexParsingAndDynamicResolution) {
    struct Case { const char* text; bool ok; CGColor rgba; };
    // The leading # is optional and a fourth pair is the alpha, so 80 at the end gives 128 / 255.
    const Case cases[] = {
        {"#FF8000", true, {1, 128 / 255.0, 0, 1}},
        {"00ff0080", true, {0, 1, 0, 128 / 255.0}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        const auto color = UIColor::fromHexString(c.text);
        ASSERT_EQ(color.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color->cgColor(), c.rgba) << c.text;
        }
    }

    const UIColor dyn = UIColor::dynamic(UIColor::white(), UIColor::black());
    UITraitCollection dark;
    dark.userInterfaceStyle = UIUserInterfaceStyle::dark;
    UITraitCollection light;
    light.userInterfaceStyle = UIUserInterfaceStyle::light;
    EXPECT_EQ(dyn.cgColor(dark), (CGColor{0, 0, 0, 1}));
    EXPECT_EQ(dyn.cgColor(light), (CGColor{1, 1, 1, 1}));
    // Changing the alpha keeps both variants: the dark one is still chosen at lookup.
    EXPECT_EQ(dyn.withAlphaComponent(0.5).cgColor(dark), (CGColor{0, 0, 0, 0.5}));
    {
        UITraitCollectionScope scope(dark);
        EXPECT_EQ(dyn.cgColor(), (CGColor{0, 0, 0, 1}));
    }
    EXPECT_EQ(dyn.cgColor(), (CGColor{1, 1, 1, 1}));
}

TEST(TraitCollection, ContentSizeCategoryRawNamesRoundTrip) {
    EXPECT_EQ(toRaw(UIContentSizeCategory::large), "UICTContentSizeCategoryL");
    EXPECT_EQ(contentSizeCategoryFromRaw("UICTContentSizeCategoryAccessibilityXXXL"),
              UIContentSizeCategory::accessibilityExtraExtraExtraLarge);
    EXPECT_EQ(contentSizeCategoryFromRaw("bogus"), UIContentSizeCategory::unspecified);
    EXPECT_TRUE(isAccessibilityCategory(UIContentSizeCategory::accessibilityMedium));
    EXPECT_FALSE(isAccessibilityCategory(UIContentSizeCategory::extraExtraExtraLarge));
}

}  // namespace GeometryTests
