/*
 * Checks three small wrappers around device features: haptic impacts, the keyboard's state and the
 * screen's values. They are backed by shared objects, so the tests control time and restore what
 * they changed. Haptic tests replace the clock with a plain number, while the keyboard test steps
 * the animation clock to stop between the "will" and "did" states.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/foundation/Keyboard.hpp"
#include "src/foundation/ScreenManager.hpp"
#include "src/foundation/VTHaptic.hpp"

namespace DeviceServicesTests {
using namespace UIKit;

namespace {
// Replaces the haptic clock for the length of one test and clears the recorded impacts, which
// would otherwise include those of earlier tests. The new clock reads a member through this, so
// the destructor must put the saved one back before the object is gone.
class HapticTest : public ::testing::Test {
protected:
    HapticTest() {
        saved = VTHaptic::clock();
        VTHaptic::clock() = [this] { return now; };
        UIImpactFeedbackGenerator::clearRecordedImpacts();
    }
    ~HapticTest() override { VTHaptic::clock() = saved; }
    double now = 1;
    std::function<double()> saved;
};
}  // namespace

TEST_F(HapticTest, ThrottledImpactsFireOncePerInterval) {
    VTHaptic::impactThrottled(UIImpactFeedbackStyle::medium, 0.05);
    // 1.03 is only 0.03 after the first impact, less than the 0.05 interval, so this call is
    // dropped and the count stays at 1.
    now = 1.03;
    VTHaptic::impactThrottled(UIImpactFeedbackStyle::medium, 0.05);
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), 1u);
    now = 1.05;  // 0.05 after the first: an equal interval fires
    VTHaptic::impactThrottled(UIImpactFeedbackStyle::heavy, 0.05);
    ASSERT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), 2u);
    // The second record is the heavy one, which confirms that the dropped medium impact was not
    // merely delayed.
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts()[1].style, UIImpactFeedbackStyle::heavy);
}

TEST_F(HapticTest, CachedAndOneOffGenerators) {
    VTHaptic::impact(UIImpactFeedbackStyle::medium);
    VTHaptic::impact(UIImpactFeedbackStyle::medium);
    VTHaptic::impact(UIImpactFeedbackStyle::light);
    VTHaptic::impact(UIImpactFeedbackStyle::light);
    VTHaptic::impact(UIImpactFeedbackStyle::medium);
    // By position, 0, 1 and 4 are medium and 2 and 3 are light. The last medium comes after the
    // light ones to show that they do not displace the reused generator.
    const auto& impacts = UIImpactFeedbackGenerator::recordedImpacts();
    ASSERT_EQ(impacts.size(), 5u);
    EXPECT_EQ(impacts[0].generator, impacts[1].generator) << "medium reuses its generator";
    EXPECT_EQ(impacts[0].generator, impacts[4].generator) << "for the life of the process";
    EXPECT_NE(impacts[2].generator, impacts[3].generator) << "light makes a generator per impact";
    EXPECT_NE(impacts[2].generator, impacts[0].generator);
    EXPECT_EQ(impacts[2].style, UIImpactFeedbackStyle::light);
    EXPECT_EQ(VTHaptic::tokenFromRaw("voice"), VTHaptic::Token::voice);
    EXPECT_FALSE(VTHaptic::tokenFromRaw("Voice"));
    EXPECT_EQ(VTHaptic::toRaw(VTHaptic::Token::voice), "voice");
}

TEST(KeyboardState, FollowsTheKeyboardNotifications) {
    auto& keyboard = Keyboard::shared();
    EXPECT_EQ(keyboard.state(), Keyboard::State::didHide);
    EXPECT_FALSE(keyboard.isShown()) << "hidden before any notification";
    // Stepped mode holds the animation open. In immediate mode the state would run straight
    // through to the end and willShow could not be observed.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    UIKeyboard::show();
    EXPECT_EQ(keyboard.state(), Keyboard::State::willShow);
    EXPECT_TRUE(keyboard.isShown());
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(keyboard.state(), Keyboard::State::didShow);
    UIKeyboard::hide();
    EXPECT_EQ(keyboard.state(), Keyboard::State::willHide);
    EXPECT_FALSE(keyboard.isShown());
    // Going back to immediate mode also completes the hide that is still running, so the state
    // reaches didHide without another advance.
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    EXPECT_EQ(keyboard.state(), Keyboard::State::didHide);
}

TEST(ScreenManagerValues, ReadTheScreenWhenAsked) {
    auto& screen = ScreenManager::shared();
    EXPECT_EQ(screen.bounds(), (CGRect{0, 0, 393, 852}));
    EXPECT_EQ(screen.scale(), 3);
    EXPECT_EQ(screen.maximumFramesPerSecond(), 120);
    UIScreen::main().setScale(2);
    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::dark;
    EXPECT_EQ(screen.scale(), 2);
    // Native size is the bounds times the scale: 393 × 2 = 786 and 852 × 2 = 1704. The wrapper
    // follows the change at once, so it holds no copy from the first reading.
    EXPECT_EQ(screen.nativeBounds().size, (CGSize{786, 1704}));
    EXPECT_EQ(screen.userInterfaceStyle(), UIUserInterfaceStyle::dark);
    UIScreen::main().reset();
}

}  // namespace DeviceServicesTests
