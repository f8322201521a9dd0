/*
 * Checks the text helpers in two groups: attributes written to labels and attributed strings, and
 * a sweep animation that works as a mask on a label's layer. The first group sets text or restyles
 * a string and reads the attributes back by index. The sweep tests switch the animation clock to
 * stepped mode, move it by hand and look at the mask's locations or at rendered pixels. The system
 * version and the clock mode are shared state, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Settings.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "src/foundation/AttributedStringExtensions.hpp"
#include "src/foundation/SweepAnimationLayer.hpp"
#include "src/foundation/UILabelExtensions.hpp"

namespace TextHelpersTests {
using namespace UIKit;

TEST(TextHelpers, FixedLineHeightCentresTheGlyphs) {
    auto label = UILabel::make();
    const auto font = UIFont::systemFont(14);
    setText(*label, "Hello", UIColor::red(), font, 24, NSTextAlignment::center);
    const auto a = label->attributedText().attributesAt(0);
    ASSERT_TRUE(a.paragraphStyle);
    EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 24);
    EXPECT_EQ(a.paragraphStyle->maximumLineHeight, 24);
    // The multiple is the wanted height over the font's natural line height, not over its point
    // size.
    EXPECT_DOUBLE_EQ(a.paragraphStyle->lineHeightMultiple, 24 / font->lineHeight());
    EXPECT_EQ(a.paragraphStyle->alignment, NSTextAlignment::center);
    // Half the extra height is the share for 16.4 and later, so this line depends on the system
    // version in force when no setting overrides it.
    EXPECT_DOUBLE_EQ(*a.baselineOffset, (24 - font->lineHeight()) / 2);
    EXPECT_EQ(label->font(), font);
    EXPECT_EQ(multiline<>()->numberOfLines(), 0);
}

TEST(TextHelpers, FixedLineHeightOffsetFollowsTheSystemVersion) {
    // A quarter of the extra height before 16.4, half from 16.4 on.
    const auto font = UIFont::systemFont(14);
    const CGFloat extra = 24 - font->lineHeight();
    // With 8 points of extra height, for example, the text would be raised by 2 on 16.3 and by 4
    // on 16.4.
    for (const auto& [version, share] : {std::pair{"16.3", 0.25}, std::pair{"16.4", 0.5}, std::pair{"17.5", 0.5}}) {
        SCOPED_TRACE(version);
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(version));
        auto label = UILabel::make();
        setText(*label, "Hello", UIColor::red(), font, 24, NSTextAlignment::center);
        EXPECT_DOUBLE_EQ(*label->attributedText().attributesAt(0).baselineOffset, extra * share);
    }
    // The setting is shared by the whole process; left in place, it would decide the offsets in
    // tests that run later.
    Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::nullopt);
}

TEST(TextHelpers, ItalicCoversEveryRunWithAFontAndOnlyThose) {
    NSAttributes withFont;
    withFont.font = UIFont::systemFont(17);
    NSMutableAttributedString text("plain ");
    text.append("Latin and emoji \xF0\x9F\x98\x80", withFont);
    applyItalic(text);
    EXPECT_FALSE(text.attributesAt(0).font);
    // "plain " is six characters long, so index 6 is the first one of the run that has a font.
    EXPECT_TRUE(text.attributesAt(6).font->isItalic());
    EXPECT_TRUE(text.attributesAt(text.length() - 1).font->isItalic());
}

TEST(TextHelpers, FontWeightKeepsTheSizeAndOnlyTheWeight) {
    NSAttributes italic;
    italic.font = UIFont::italicSystemFont(15);
    NSMutableAttributedString text("abc", italic);
    // The last argument supplies the font to start from. Its size of 15 is kept, but its italic
    // trait is not carried over.
    applyFontWeight(text, UIFontWeightMedium, text.fullRange(), text.attributesAt(0));
    const auto font = text.attributesAt(0).font;
    EXPECT_EQ(font->pointSize(), 15);
    EXPECT_EQ(fontTraits(*font).weight, UIFontWeightMedium);
    EXPECT_FALSE(fontTraits(*font).italic);

    // With no font in the attributes there is no size to keep, so the call leaves the text without
    // a font.
    NSMutableAttributedString bare("abc");
    applyFontWeight(bare, UIFontWeightBold, bare.fullRange(), bare.attributesAt(0));
    EXPECT_FALSE(bare.attributesAt(0).font);
}

namespace {

// Stepped mode holds the endless sweep still between calls to advance, which makes its position
// exact. TearDown goes back to immediate mode for the tests that follow.
class Sweep : public ::testing::Test {
protected:
    void SetUp() override { UIAnimationClock::setMode(UIAnimationClock::Mode::stepped); }
    void TearDown() override { UIAnimationClock::setMode(UIAnimationClock::Mode::immediate); }
    // Gives null both when the label has no mask and when the mask is another kind of layer.
    static SweepAnimationLayer* sweepOf(const UILabel& label) {
        return dynamic_cast<SweepAnimationLayer*>(label.layer()->mask.get());
    }
};

}  // namespace

TEST_F(Sweep, MasksTheLabelWithAMovingBandThatFollowsItsSize) {
    auto label = UILabel::make({0, 0, 200, 20});
    setSweepAnimation(*label, true);
    auto* sweep = sweepOf(*label);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->centerAlpha, 0.5);
    // A mask uses just the alpha of its colours: 1 shows the label fully and 0.5 dims it, so the
    // two middle stops form the dimmed band.
    EXPECT_EQ(sweep->colors,
              (std::vector<CGColor>{{1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 0.5}, {1, 1, 1, 1}}));
    EXPECT_EQ(sweep->locations, (std::vector<double>{0, 0.4, 0.6, 1}));
    EXPECT_EQ(sweep->startPoint, (CGPoint{0, 0.5}));
    EXPECT_EQ(sweep->endPoint, (CGPoint{1, 0.5}));
    const auto* animation = sweep->animationForKey("sweepAnimation");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath, "locations");
    EXPECT_EQ(animation->duration, 1.5);
    EXPECT_TRUE(std::isinf(animation->repeatCount));
    EXPECT_FALSE(animation->isRemovedOnCompletion);
    EXPECT_EQ(sweep->frame(), (CGRect{0, 0, 200, 20}));
    label->setFrame({30, 30, 120, 40});
    // The mask lives in the label's own coordinates: it takes the new size, but its origin stays
    // at zero although the label moved to {30, 30}.
    EXPECT_EQ(sweep->frame(), (CGRect{0, 0, 120, 40}));
    EXPECT_EQ(sweep->host.lock(), label);

    // Half way through a cycle the band sits in the middle: [0, 0.4, 0.6, 1].
    UIAnimationClock::advance(0.75 + 1.5 * 3);
    // The three whole cycles drop out and 0.75 of 1.5 seconds remains, so the animated locations
    // equal the resting ones.
    const auto shown = sweep->presentationLocations();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(shown[i], (std::vector<double>{0, 0.4, 0.6, 1})[i], 1e-9);
}

TEST_F(Sweep, OffRemovesOnlyItsOwnMaskAndEndsTheObservation) {
    auto label = UILabel::make({0, 0, 200, 20});
    setSweepAnimation(*label, true);
    // Held weakly, so that the test itself does not keep the layer alive past the removal.
    std::weak_ptr<CALayer> sweep = label->layer()->mask;
    setSweepAnimation(*label, false);
    EXPECT_FALSE(label->layer()->mask);
    EXPECT_TRUE(sweep.expired()) << "the layer and its observation go with the mask";
    // Resizing now must work with no sweep left to follow it.
    label->setFrame({0, 0, 50, 50});

    auto other = CALayer::make();
    label->layer()->mask = other;
    // Switching off while a foreign mask is set must not take that mask away.
    setSweepAnimation(*label, false);
    EXPECT_EQ(label->layer()->mask, other);
}

TEST_F(Sweep, TheDimmedBandCrossesTheLabelFromLeftToRight) {
    // A black label background over white shows the mask's alpha as grey.
    auto root = UIView::make({0, 0, 100, 10});
    root->setBackgroundColor(UIColor::white());
    auto label = UILabel::make({0, 0, 100, 10});
    label->setBackgroundColor(UIColor::black());
    root->addSubview(label);
    setSweepAnimation(*label, true);
    const auto grey = [&](int x) { return Render::Snapshot::ofView(*root, 1)->pixelColor(x, 5).red; };
    EXPECT_NEAR(grey(50), 0, 0.02) << "at the start the band waits beyond the left edge";
    UIAnimationClock::advance(0.75);
    EXPECT_NEAR(grey(50), 0.5, 0.03) << "half way: the band in the middle at half alpha";
    // The ramp falls from alpha 1 at 0 to 0.5 at 0.4, so at x = 5 about 0.5 * 5 / 40 = 0.06 of the
    // white shows through. The right side mirrors this.
    EXPECT_NEAR(grey(5), 0.06, 0.03);
    EXPECT_NEAR(grey(95), 0.06, 0.03);
    UIAnimationClock::advance(0.375);  // three quarters: the band at 0.9...1.1, leaving at the right
    EXPECT_NEAR(grey(95), 0.5, 0.03);
    // The ramp ahead of the band is 0.4 wide and now begins at 0.5, so x = 30 is fully opaque
    // again.
    EXPECT_NEAR(grey(30), 0, 0.02);
}

}  // namespace TextHelpersTests
