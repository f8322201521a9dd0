// The hold-to-talk overlay and its spectrum bars over the chat page's composer, on a stepped clock.
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIAccessibility.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/VTHaptic.hpp"
#include "tests/Pages/ComposerFixture.hpp"
#include "tests/Pages/VoiceClockFixture.hpp"

#include <cmath>

namespace VoiceInputMaskViewTests {

namespace {

using State = InputViewModel::VoiceInputState;
using Style = SpectrumViewModel::Style;
using UIKit::UIImpactFeedbackStyle;

// Drives the overlay by writing states straight into the model, without touches, audio or a
// service. Overlay delays and the haptic throttle read the same stepped clock, so a test decides
// exactly how much time lies between two states.
class VoiceOverlay : public ComposerFixture {
  protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        savedClock = VoiceClock::shared();
        VoiceClock::shared() = SteppedVoiceClock::install(clock);
        // Each test's clock starts at 500 again, so an impact time kept from the previous test
        // could hold back the first impact of this one.
        VTHaptic::resetThrottle();
        savedHapticClock = VTHaptic::clock();
        // Captures a copy of the shared pointer instead of the fixture, so the function doesn't
        // depend on the fixture's lifetime.
        VTHaptic::clock() = [c = clock] { return c->now; };
        UIKit::UIImpactFeedbackGenerator::clearRecordedImpacts();
        mask = VoiceInputMaskView::make();
        mask->attach(*page, *host, model());
        layout();
    }
    void TearDown() override {
        if (mask) mask->removeFromSuperview();
        mask.reset();
        // Runs while the stepped clock is still installed, so overlay work that is already due
        // finishes before the shared clocks are put back.
        clock->settle();
        VoiceClock::shared() = savedClock;
        VTHaptic::clock() = savedHapticClock;
        VTHaptic::resetThrottle();
        VoiceInputMaskView::isAppearPending = false;
        ComposerFixture::TearDown();
    }

    // Sets the state, runs whatever is due at the current time and lays out, all without moving
    // the clock. Two calls in a row therefore happen at the same instant; a test that needs a
    // delay between them has to advance the clock itself.
    void show(const State& state) {
        model().voiceInputState = state;
        clock->settle();
        layout();
    }
    // The overlay's delay is 0 in voice mode: it shows at once.
    void useVoiceMode() {
        model().switchToVoiceInput(true);
        layout();
        ASSERT_EQ(mask->inputMode, AccountContext::InputMode::voice);
    }
    // The impacts are recorded process-wide and cleared in SetUp, so the list covers the current
    // test from its start and keeps growing across checks within it.
    std::vector<UIImpactFeedbackStyle> impacts() const {
        std::vector<UIImpactFeedbackStyle> styles;
        for (const auto& impact : UIKit::UIImpactFeedbackGenerator::recordedImpacts())
            styles.push_back(impact.style);
        return styles;
    }
    // Theme colours have a light and a dark value. Resolving both sides of a comparison against
    // the page's traits compares what is really shown in the current style.
    UIKit::CGColor resolved(const UIKit::UIColor& color) const {
        return color.cgColor(page->traitCollection());
    }

    // Draws the same moment in both styles: the clock isn't advanced between them, and each style
    // change is settled and laid out before the picture is taken. The pictures aren't compared
    // with references, so a failure here means that drawing or writing failed.
    void snapshot(const std::string& name) {
        const auto folder = VtTest::binaryDir() / "snapshots" / "voice";
        std::filesystem::create_directories(folder);
        for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
            setStyle(style);
            clock->settle();
            layout();
            const auto image = Render::Snapshot::ofScene(*scene, 2);
            ASSERT_TRUE(image);
            const std::string suffix =
                style == UIKit::UIUserInterfaceStyle::light ? "-light.png" : "-dark.png";
            EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / (name + suffix)).string()));
        }
        setStyle(UIKit::UIUserInterfaceStyle::light);
    }

    std::shared_ptr<SteppedVoiceClock> clock = std::make_shared<SteppedVoiceClock>();
    VoiceClock savedClock;
    std::function<double()> savedHapticClock;
    std::shared_ptr<VoiceInputMaskView> mask;
};

TEST_F(VoiceOverlay, EachStateShowsItsColoursTextAndSpinner) {
    useVoiceMode();
    struct Case {
        State state;
        bool hidden;
        UIKit::UIColor base;
        Style style;
        std::string text;  // empty: the label is transparent
        bool spinner;
    };
    // Two cases have texts of their own: a countdown of 1 uses the singular string, and a slow
    // start has no text because the spinner stands in for it, in the cancel zone too.
    const std::vector<Case> cases{
        {State::starting(false, false), false, VoiceInputMaskView::normalMaskColor(), Style::normal,
         Foundation::localizedString("recordingLabel"), false},
        {State::starting(true, false), false, VoiceInputMaskView::cancelColor(), Style::willCancel,
         Foundation::localizedString("recordSwipedUpLabel"), false},
        {State::recording(false, std::nullopt), false, VoiceInputMaskView::normalMaskColor(), Style::normal,
         Foundation::localizedString("recordingLabel"), false},
        {State::recording(true, std::nullopt), false, VoiceInputMaskView::cancelColor(), Style::willCancel,
         Foundation::localizedString("recordSwipedUpLabel"), false},
        // A countdown keeps its text in the cancel zone; only the colours change.
        {State::recording(true, 5), false, VoiceInputMaskView::cancelColor(), Style::willCancel,
         LocalizedFormat::recordRemainingSeconds(5), false},
        {State::recording(false, 1), false, VoiceInputMaskView::normalMaskColor(), Style::normal,
         LocalizedFormat::recordRemainingSecond(1), false},
        {State::idle(), true, VoiceInputMaskView::normalMaskColor(), Style::normal, "", false},
        {State::starting(false, true), false, VoiceInputMaskView::slowMaskColor(), Style::slowLoading, "",
         true},
        // willCancel wins over a slow start.
        {State::starting(true, true), false, VoiceInputMaskView::cancelColor(), Style::willCancel, "", true},
    };
    // Every case begins from idle, so colours or a spinner left by the previous one can't make it
    // pass. The idle case also gets a start first, which means it checks an overlay that was up
    // and has been hidden again.
    for (const auto& c : cases) {
        show(State::idle());
        // Only a hold's start brings the overlay up.
        if (c.state.kind() != State::Case::starting) show(State::starting(false, false));
        show(c.state);
        clock->advance(0.06);  // past the shortest showing
        SCOPED_TRACE(static_cast<int>(c.state.kind()));
        EXPECT_EQ(mask->isHidden(), c.hidden);
        EXPECT_EQ(mask->alpha(), c.hidden ? 0 : 1);
        EXPECT_EQ(mask->backgroundView()->backgroundColor()->cgColor(page->traitCollection()),
                  resolved(c.base));
        // The gradient runs from the state's base colour at the first stop to full transparency at
        // the fourth, so a change of state has to recolour it along with the background.
        ASSERT_EQ(mask->gradientView()->colors.size(), 4u);
        EXPECT_EQ(resolved(mask->gradientView()->colors[0]), resolved(c.base));
        EXPECT_EQ(resolved(mask->gradientView()->colors[3]).alpha, 0);
        EXPECT_EQ(mask->spectrumViewModel()->style.wrappedValue(), c.style);
        // For a transparent label only the alpha is checked, since the text behind it can't be
        // seen.
        if (c.text.empty()) {
            EXPECT_EQ(mask->descriptionLabel()->alpha(), 0);
        } else {
            EXPECT_EQ(mask->descriptionLabel()->alpha(), 1);
            EXPECT_EQ(mask->descriptionLabel()->text(), c.text);
        }
        EXPECT_EQ(mask->loadingView()->isAnimating(), c.spinner);
        EXPECT_EQ(mask->loadingView()->alpha(), c.spinner ? 1 : 0);
    }
}

TEST_F(VoiceOverlay, TheBandSitsOnTheComposerBackgroundsBottomWithTheBarsAboveIt) {
    useVoiceMode();
    show(State::recording(false, std::nullopt));
    const auto band = mask->gradientView()->convertRectTo(mask->gradientView()->bounds(), page);
    const auto composer = host->convertRectTo(host->bounds(), page);
    EXPECT_DOUBLE_EQ(band.maxY(), composer.maxY());
    EXPECT_DOUBLE_EQ(band.size.height, 253);
    EXPECT_DOUBLE_EQ(band.size.width, page->bounds().size.width);
    const auto bars = mask->spectrumView()->convertRectTo(mask->spectrumView()->bounds(), page);
    // Measured upwards from the band's bottom edge: the bars end 62 points above it, and the label
    // ends 33 points above the top of the bars. The width of 272 is that of 55 bars, each 2 points
    // wide with gaps of 3: 110 + 162.
    EXPECT_DOUBLE_EQ(bars.maxY(), band.maxY() - 62);
    EXPECT_DOUBLE_EQ(bars.size.width, 272);
    EXPECT_DOUBLE_EQ(bars.midX(), page->bounds().midX());
    const auto label = mask->descriptionLabel()->convertRectTo(mask->descriptionLabel()->bounds(), page);
    EXPECT_DOUBLE_EQ(label.maxY(), bars.minY() - 33);
    EXPECT_DOUBLE_EQ(label.minX(), 32);
}

// In text mode the overlay waits out the gap between the press's recognition and its own
// appearance (150 - 100 ms by default); a hold released in it never shows, and its impact is dropped.
TEST_F(VoiceOverlay, AShortHoldNeverShowsTheOverlayAndDropsItsImpact) {
    // While the delay runs the overlay is already unhidden but fully transparent, and the start's
    // impact is held back. Checking isHidden() alone would therefore take it for visible.
    show(State::starting(false, false));
    EXPECT_TRUE(VoiceInputMaskView::isAppearPending);
    EXPECT_FALSE(mask->isHidden());
    EXPECT_EQ(mask->alpha(), 0);
    EXPECT_EQ(mask->pendingHapticStyle(), UIImpactFeedbackStyle::heavy);
    clock->advance(0.03);
    show(State::idle());
    EXPECT_TRUE(mask->isHidden());
    EXPECT_EQ(mask->alpha(), 0);
    // Brings the time since the press to 0.13 s, past the 0.05 s at which the delayed appearance
    // falls due. It has to notice that the hold is over, clear the pending flag and neither show
    // the overlay nor play the impact.
    clock->advance(0.1);
    EXPECT_FALSE(VoiceInputMaskView::isAppearPending);
    EXPECT_EQ(mask->alpha(), 0);
    EXPECT_TRUE(impacts().empty());

    // A hold that outlasts the delay appears and plays the impact it kept.
    show(State::starting(false, false));
    // Just past the 50 ms delay, so the overlay appears and the kept heavy impact is played once.
    clock->advance(0.06);
    EXPECT_TRUE(mask->hasAppeared());
    EXPECT_EQ(mask->alpha(), 1);
    EXPECT_EQ(impacts(), std::vector{UIImpactFeedbackStyle::heavy});
}

TEST_F(VoiceOverlay, AnOverlayJustShownStaysFiftyMillisecondsAndANewHoldKeepsIt) {
    useVoiceMode();
    show(State::starting(false, false));
    // The overlay appears at 0 ms and idle arrives at 20 ms, too early to hide. At 40 ms it still
    // stands, and at 60 ms the 50 ms are over and it is gone.
    clock->advance(0.02);
    show(State::idle());
    EXPECT_FALSE(mask->isHidden()) << "hidden 20 ms after it appeared";
    clock->advance(0.02);
    EXPECT_FALSE(mask->isHidden());
    clock->advance(0.02);
    EXPECT_TRUE(mask->isHidden());

    show(State::starting(false, false));
    clock->advance(0.02);
    show(State::idle());
    show(State::starting(false, false));  // within the deferred hide
    // Goes well beyond the moment at which the first hold's deferred hide was due. That hide must
    // not take down the overlay of the second hold.
    clock->advance(0.1);
    EXPECT_FALSE(mask->isHidden());
    EXPECT_EQ(mask->alpha(), 1);
}

TEST_F(VoiceOverlay, RecognizingShowsOnlyWhenTheFinalTextTakesLongerThanFourTenthsOfASecond) {
    useVoiceMode();
    show(State::recording(true, std::nullopt));
    show(State::stopping());
    // At 0.3 s the label still shows the cancel text from before stopping. Idle then arrives ahead
    // of the 0.4 s limit, and the further 0.5 s passes that limit to show that the late
    // "recognizing" change was dropped.
    clock->advance(0.3);
    EXPECT_EQ(mask->descriptionLabel()->text(), Foundation::localizedString("recordSwipedUpLabel"));
    show(State::idle());
    clock->advance(0.5);
    EXPECT_NE(mask->descriptionLabel()->text(), Foundation::localizedString("recognizingLabel"));
    EXPECT_TRUE(mask->isHidden());

    show(State::recording(true, std::nullopt));
    show(State::stopping());
    // Just over the limit, so the label changes. Style and colours also return from the cancel
    // look to normal, although the finger was in the cancel zone when the hold stopped.
    clock->advance(0.41);
    EXPECT_EQ(mask->descriptionLabel()->text(), Foundation::localizedString("recognizingLabel"));
    EXPECT_EQ(mask->spectrumViewModel()->style.wrappedValue(), Style::normal);
    EXPECT_EQ(resolved(mask->gradientView()->colors[0]), resolved(VoiceInputMaskView::normalMaskColor()));
    show(State::idle());
    EXPECT_TRUE(mask->isHidden()) << "stopping reset the appearance: idle hides at once";
}

TEST_F(VoiceOverlay, ImpactsMarkTheStartTheCancelZoneAndTheEndOfASlowStart) {
    useVoiceMode();
    // A slow start and its end come at the same clock time here and leave a single heavy impact
    // between them. The two soft ones belong to entering and leaving the cancel zone, each 0.1 s
    // after the previous change and so outside the throttle.
    show(State::starting(false, true));
    show(State::recording(false, std::nullopt));
    clock->advance(0.1);
    show(State::recording(true, std::nullopt));
    clock->advance(0.1);
    show(State::recording(false, std::nullopt));
    clock->advance(0.01);
    show(State::recording(true, std::nullopt));  // within the throttle's 50 ms: no impact
    EXPECT_EQ(impacts(), (std::vector{UIImpactFeedbackStyle::heavy, UIImpactFeedbackStyle::soft,
                                      UIImpactFeedbackStyle::soft}));
    EXPECT_FALSE(mask->loadingView()->isAnimating());
}

TEST_F(VoiceOverlay, ALightDarkSwitchRecoloursTheCurrentState) {
    useVoiceMode();
    show(State::recording(true, std::nullopt));
    setStyle(UIKit::UIUserInterfaceStyle::dark);
    clock->settle();
    // Builds the dark traits independently of the page, so the expected colours don't depend on
    // the page having taken on the new style.
    UIKit::UITraitCollection dark;
    dark.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    EXPECT_EQ(mask->backgroundView()->backgroundColor()->cgColor(page->traitCollection()),
              VoiceInputMaskView::cancelColor().cgColor(dark));
    for (const auto& bar : mask->spectrumView()->barLayers()) {
        EXPECT_EQ(*bar->backgroundColor, SpectrumView::color(Style::willCancel).cgColor(dark));
        EXPECT_FALSE(bar->animationForKey("bg")) << "a theme change recolours at once";
    }
}

TEST_F(VoiceOverlay, StatesInLightAndDark) {
    useVoiceMode();
    std::vector<UIKit::CGFloat> bars;
    // Makes a wavy spectrum for the pictures. The product of sine and cosine stays between -1 and
    // 1, so the levels lie between 0.05 and 0.95 and no bar is cut off at either end.
    for (std::size_t i = 0; i < 55; ++i)
        bars.push_back(0.5 + 0.45 * std::sin(static_cast<double>(i) * 0.45) *
                                 std::cos(static_cast<double>(i) * 0.13));
    model().voiceInputSpectrum = bars;
    // A start has to come before the recording state, because the start is what brings the overlay
    // up for the pictures.
    show(State::starting(false, false));
    show(State::recording(false, std::nullopt));
    snapshot("overlay-recording");
    show(State::recording(true, std::nullopt));
    snapshot("overlay-cancel-zone");
    show(State::recording(false, 3));
    snapshot("overlay-countdown");
    // Going through idle ends the first hold, and the flat spectrum keeps its bars out of the
    // slow-start picture.
    show(State::idle());
    model().voiceInputSpectrum = std::vector<UIKit::CGFloat>(55, 0);
    show(State::starting(false, true));
    snapshot("overlay-slow-start");
    show(State::recording(false, std::nullopt));
    EXPECT_EQ(mask->alpha(), 1);
    show(State::stopping());
    model().voiceInputSpectrum = InputViewModel::loadingSpectrum(20);
    // Past the 0.4 s after which a stopping hold shows the recognizing label.
    clock->advance(0.45);
    snapshot("overlay-recognizing");
}

// MARK: - Spectrum

TEST(SpectrumBars, LevelsBecomeHeightsFromSixToFortyTwoPoints) {
    // Between 0 and 1 the height is 6 + 36 times the level, so 0.5 gives 24. Levels outside that
    // range are held at the nearer end, and NaN gives the full height.
    const std::vector<std::pair<UIKit::CGFloat, UIKit::CGFloat>> cases{
        {-0.5, 6}, {0, 6}, {0.5, 24}, {1, 42}, {3, 42}, {std::nan(""), 42}};
    for (const auto& [level, height] : cases)
        EXPECT_DOUBLE_EQ(SpectrumView::barHeight(level), height) << level;
}

TEST(SpectrumBars, TheBarCountFollowsTheListAndSetsTheWidth) {
    auto model = std::make_shared<SpectrumViewModel>(Style::normal, std::vector<UIKit::CGFloat>(55, 0));
    const auto view = std::make_shared<SpectrumView>(model);
    view->setFrame({{0, 0}, {272, 42}});
    // Each bar takes 5 points less the gap after the last one: 55 * 5 - 3 = 272 and 2 * 5 - 3 = 7.
    // No bars give 0 and not -3. The order also empties the view and then fills it again.
    const std::vector<std::pair<std::size_t, UIKit::CGFloat>> cases{{55, 272}, {1, 2}, {0, 0}, {2, 7}};
    for (const auto& [count, width] : cases) {
        model->bars = std::vector<UIKit::CGFloat>(count, 0.5);
        // The view picks up model changes on the main loop, so its layers must not be read before
        // this has run.
        Concurrency::MainActor::drain();
        EXPECT_EQ(view->barLayers().size(), count);
        EXPECT_EQ(view->layer()->sublayers().size(), count);
        EXPECT_DOUBLE_EQ(view->intrinsicContentSize().width, width) << count;
    }
    // The lowest and the highest level side by side show that bars grow from the middle: both are
    // centred at 21 in a view 42 points high. They start at the left edge, with centres at 1 and
    // 6.
    model->bars = std::vector<UIKit::CGFloat>{0, 1};
    Concurrency::MainActor::drain();
    // Centred vertically, 5 points apart.
    EXPECT_DOUBLE_EQ(view->barLayers()[0]->frame().midX(), 1);
    EXPECT_DOUBLE_EQ(view->barLayers()[1]->frame().midX(), 6);
    EXPECT_DOUBLE_EQ(view->barLayers()[0]->frame().size.height, 6);
    EXPECT_DOUBLE_EQ(view->barLayers()[1]->frame().size.height, 42);
    EXPECT_DOUBLE_EQ(view->barLayers()[1]->frame().midY(), 21);
    EXPECT_DOUBLE_EQ(view->barLayers()[0]->frame().midY(), 21);
}

TEST(SpectrumBars, AStyleChangeAnimatesTheColourAndRenewsTheSprings) {
    const auto savedMode = UIKit::UIAnimationClock::mode();
    // In stepped mode animations progress when the test advances them, so they are still attached
    // to the layers when the checks look for them. The mode is process-wide and has to be put back
    // at the end.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    auto model = std::make_shared<SpectrumViewModel>(Style::normal, std::vector<UIKit::CGFloat>(3, 0.5));
    const auto view = std::make_shared<SpectrumView>(model);
    view->setFrame({{0, 0}, {13, 42}});
    Concurrency::MainActor::drain();
    model->style = Style::willCancel;
    Concurrency::MainActor::drain();
    EXPECT_EQ(view->style(), Style::willCancel);
    for (const auto& bar : view->barLayers()) {
        // The layer holds the new colour at once; the animation merely covers the way there.
        EXPECT_EQ(*bar->backgroundColor, themedCGColor(SpectrumView::color(Style::willCancel)));
        const auto* colour = bar->animationForKey("bg");
        ASSERT_TRUE(colour);
        EXPECT_DOUBLE_EQ(colour->duration, 0.1);
        const auto* spring = bar->animationForKey("h");
        ASSERT_TRUE(spring);
        // The levels stayed at 0.5 and only the style changed, yet the height spring is there
        // again with its old target of 6 + 36 * 0.5 = 24.
        EXPECT_EQ(std::get<double>(*spring->toValue), 24.0);
        EXPECT_GT(spring->duration, 0.2);
        EXPECT_LT(spring->duration, 1.0);
    }
    UIKit::UIAnimationClock::finishAll();
    UIKit::UIAnimationClock::setMode(savedMode);
}

// A bar drawn as the window draws it: how tall its ink stands in the middle column, in points, and
// the colour at its centre.
struct DrawnBar {
    double height = 0;
    UIKit::CGColor centre;
};
// Works for a bar 2 points wide at the view's left edge. At scale 4 it covers pixel columns 0 to
// 7, and column 4 lies in its middle. Rows count when more than half opaque, so the height comes
// in steps of a quarter point: 168 rows are 42 points. Without an image the height stays 0.
DrawnBar drawnBar(SpectrumView& view) {
    constexpr double scale = 4;
    const auto image = Render::Snapshot::ofView(view, scale);
    DrawnBar bar;
    if (!image) return bar;
    int rows = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) rows += image->pixelColor(4, y).alpha > 0.5;
    bar.height = rows / scale;
    bar.centre = image->pixelColor(4, image->pixelHeight() / 2);
    return bar;
}

class SpectrumMotion : public ::testing::Test {
  protected:
    void SetUp() override {
        savedMode = UIKit::UIAnimationClock::mode();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        view->setFrame({{0, 0}, {2, 42}});
        // Lets the view take its first values and ends any animation this starts, so that each
        // test begins with the bar at rest at 6 points.
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
    }
    void TearDown() override {
        Foundation::Settings::shared().set(UIKit::UIAccessibility::reduceMotionSetting, std::nullopt);
        UIKit::UIAnimationClock::finishAll();
        UIKit::UIAnimationClock::setMode(savedMode);
    }
    // From a silent blue bar to a loud red one.
    void shout() {
        // Both changes are made before the loop runs once, so the height spring and the colour
        // animation start at the same animation time and one advance applies to both.
        model->bars = std::vector<UIKit::CGFloat>{1};
        model->style = Style::willCancel;
        Concurrency::MainActor::drain();
    }

    UIKit::UIAnimationClock::Mode savedMode{};
    // Declared before the view, whose initialiser uses it; members are initialised in this order.
    std::shared_ptr<SpectrumViewModel> model =
        std::make_shared<SpectrumViewModel>(Style::normal, std::vector<UIKit::CGFloat>{0});
    std::shared_ptr<SpectrumView> view = std::make_shared<SpectrumView>(model);
};

// The bar leaves its rest on a spring (about 42% of the way after 50 ms, settled within half a
// second) and its colour eases in (about 13% of the way after a quarter of its 0.1 s).
TEST_F(SpectrumMotion, TheWindowDrawsABarOnItsSpringAndItsColourEasingIn) {
    const auto blue = themedCGColor(SpectrumView::color(Style::normal));
    const auto red = themedCGColor(SpectrumView::color(Style::willCancel));
    shout();
    UIKit::UIAnimationClock::advance(0.025);
    // Gives the share of the way from blue to red, read from the red channel alone. This needs the
    // two colours to differ in that channel, or the divisor would be zero.
    const double eased = (drawnBar(*view).centre.red - blue.red) / (red.red - blue.red);
    EXPECT_NEAR(eased, 0.13, 0.04) << "linear would be 0.25";
    UIKit::UIAnimationClock::advance(0.025);
    // The advances add up, so this is 50 ms after the change: 6 + 36 * 0.4229 is about 21.2
    // points, and the tolerance of 1 covers the quarter-point steps of the drawing.
    EXPECT_NEAR(drawnBar(*view).height, 6 + 36 * 0.4229, 1.0) << "linear would be 9.9";
    UIKit::UIAnimationClock::advance(0.45);
    EXPECT_NEAR(drawnBar(*view).height, 42, 0.5);
    EXPECT_NEAR(drawnBar(*view).centre.red, red.red, 0.01);
}

TEST_F(SpectrumMotion, WithReduceMotionTheBarsTakeTheirValuesAtOnce) {
    // Set before the change, as the choice between animating and jumping has to be made when the
    // new values arrive.
    Foundation::Settings::shared().set(UIKit::UIAccessibility::reduceMotionSetting, "1");
    shout();
    EXPECT_FALSE(view->barLayers()[0]->animationForKey("h"));
    EXPECT_FALSE(view->barLayers()[0]->animationForKey("bg"));
    const auto bar = drawnBar(*view);
    // No animation time is advanced before drawing, so the full height can come from the layer's
    // own value alone, and an exact comparison is possible.
    EXPECT_DOUBLE_EQ(bar.height, 42);
    EXPECT_NEAR(bar.centre.red, themedCGColor(SpectrumView::color(Style::willCancel)).red, 0.01);
}

}  // namespace

}  // namespace VoiceInputMaskViewTests
