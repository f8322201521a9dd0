// The hold-to-talk overlay on the chat screen as the app builds it: a finger on the composer through
// the window's hit testing, the overlay over the page from the composer card up, and the reports of
// a press that never brought it up.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/Snapshot.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/PromptInputView.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/SpectrumView.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tests/Pages/VoiceClockFixture.hpp"

namespace VoiceOverlayPageTests {

namespace {

using State = InputViewModel::VoiceInputState;

class VoiceOverlayPage : public ChatScreenFixture {
  protected:
    void SetUp() override {
        // No capture device: a press starts a voice session whose capture then fails.
        Foundation::Settings::shared().set("audio.inputFile", std::string("/nonexistent/voice.wav"));
        ChatScreenFixture::SetUp();
        savedVoiceClock = VoiceClock::shared();
        VoiceClock::shared() = SteppedVoiceClock::install(voiceClock);
        showScreen();
        settle();
    }
    void TearDown() override {
        voiceClock->settle();
        ChatScreenFixture::TearDown();
        VoiceClock::shared() = savedVoiceClock;
        VoiceInputMaskView::isAppearPending = false;
        Foundation::Settings::shared().set("audio.inputFile", std::nullopt);
    }

    std::shared_ptr<VoiceInputMaskView> overlay() const {
        for (const auto& view : page().view()->subviews())
            if (auto mask = std::dynamic_pointer_cast<VoiceInputMaskView>(view)) return mask;
        return nullptr;
    }
    UIKit::CGRect inPage(const UIKit::UIView& view) const {
        return view.convertRectTo(view.bounds(), page().view().get());
    }
    UIKit::CGPoint promptCentre() const {
        const auto& prompt = *composer().promptInputView();
        const auto frame = prompt.convertRectTo(prompt.bounds(), nullptr);
        return {frame.midX(), frame.midY()};
    }
    State voiceState() const { return composer().inputViewModel()->voiceInputState.wrappedValue(); }

    std::shared_ptr<SteppedVoiceClock> voiceClock = std::make_shared<SteppedVoiceClock>();
    VoiceClock savedVoiceClock;
};

// In voice mode the overlay comes up with the press, over everything of the page; its band stands
// on the composer card's bottom edge, with the bars and the description above.
TEST_F(VoiceOverlayPage, AHoldInVoiceModeCoversThePageFromTheComposerCardUp) {
    ASSERT_TRUE(tap(*composer().actionAreaView()->primaryButtons().voice));
    ASSERT_EQ(composer().inputViewModel()->inputMode.wrappedValue(), AccountContext::InputMode::voice);
    const auto mask = overlay();
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->isHidden());

    const auto spot = promptCentre();
    window->sendTouch(1, UIKit::UITouchPhase::began, spot, touchTime);
    window->advanceTouchTime(touchTime + 0.01);
    ASSERT_EQ(voiceState(), State::starting(false, false));
    window->layoutIfNeeded();
    EXPECT_FALSE(mask->isHidden());
    EXPECT_EQ(mask->alpha(), 1);
    EXPECT_EQ(mask->frame(), page().view()->bounds());
    // Above the list and the composer: a touch there lands on the overlay.
    const auto hit = window->hitTest(spot, nullptr);
    bool onOverlay = false;
    for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer()) onOverlay = onOverlay || v == mask.get();
    EXPECT_TRUE(onOverlay);

    const auto band = inPage(*mask->gradientView());
    const auto card = inPage(*page().inputAreaBackgroundView());
    EXPECT_DOUBLE_EQ(band.maxY(), card.maxY());
    EXPECT_DOUBLE_EQ(band.height(), 253);
    EXPECT_DOUBLE_EQ(band.width(), page().view()->bounds().width());
    EXPECT_DOUBLE_EQ(inPage(*mask->backgroundView()).minY(), band.maxY());
    const auto bars = inPage(*mask->spectrumView());
    EXPECT_DOUBLE_EQ(bars.maxY(), band.maxY() - 62);
    EXPECT_DOUBLE_EQ(bars.height(), 42);
    EXPECT_DOUBLE_EQ(bars.midX(), page().view()->bounds().midX());
    const auto label = inPage(*mask->descriptionLabel());
    EXPECT_DOUBLE_EQ(label.maxY(), bars.minY() - 33);
    EXPECT_EQ(mask->descriptionLabel()->text(), Foundation::localizedString("recordingLabel"));

    window->sendTouch(1, UIKit::UITouchPhase::ended, spot, touchTime + 0.02);
    touchTime += 1;
    ASSERT_TRUE(runFrames([&] {
        voiceClock->advance(0.1);
        return voiceState() == State::idle() && mask->isHidden();
    }));
}

// The bars took their values while the overlay was hidden; once it shows, the window draws each of
// them at rest, 6 points tall and centred on the bars' middle, in the recording blue.
TEST_F(VoiceOverlayPage, TheBarsSetWhileHiddenAreDrawnInPlaceWhenTheOverlayShows) {
    ASSERT_TRUE(tap(*composer().actionAreaView()->primaryButtons().voice));
    const auto mask = overlay();
    ASSERT_TRUE(mask);
    ASSERT_TRUE(mask->isHidden());
    const auto spot = promptCentre();
    window->sendTouch(1, UIKit::UITouchPhase::began, spot, touchTime);
    window->advanceTouchTime(touchTime + 0.01);
    ASSERT_FALSE(mask->isHidden());
    constexpr double scale = 2;
    const auto image = Render::Snapshot::ofWindows({window.get()}, scale);
    ASSERT_TRUE(image);
    const auto& spectrum = *mask->spectrumView();
    ASSERT_EQ(spectrum.barLayers().size(), InputViewModel::spectrumBarCount);
    const auto bars = spectrum.convertRectTo(spectrum.bounds(), nullptr);
    const auto blue = themedCGColor(SpectrumView::color(SpectrumViewModel::Style::normal));
    for (const std::size_t i : {std::size_t{0}, std::size_t{27}, std::size_t{54}}) {
        const double centreX = bars.minX() + i * (SpectrumView::barWidth + SpectrumView::spacing) + 1;
        const int x = static_cast<int>(centreX * scale);
        int top = -1, bottom = -1;
        for (int y = static_cast<int>((bars.minY() - 10) * scale); y < (bars.maxY() + 10) * scale; ++y) {
            const auto c = image->pixelColor(x, y);
            if (std::abs(c.red - blue.red) + std::abs(c.green - blue.green) + std::abs(c.blue - blue.blue) > 0.05)
                continue;
            if (top < 0) top = y;
            bottom = y + 1;
        }
        ASSERT_GE(top, 0) << "bar " << i << " is drawn";
        EXPECT_NEAR((bottom - top) / scale, SpectrumView::minBarHeight, 0.5) << "bar " << i;
        EXPECT_NEAR((top + bottom) / 2.0 / scale, bars.midY(), 0.5) << "bar " << i;
    }
    window->sendTouch(1, UIKit::UITouchPhase::ended, spot, touchTime + 0.02);
    touchTime += 1;
    ASSERT_TRUE(runFrames([&] {
        voiceClock->advance(0.1);
        return voiceState() == State::idle() && mask->isHidden();
    }));
}

// In text mode the overlay waits out its appear delay (150 - 100 ms by default); a press let go
// before that reports, at its start and at its cancel, that the overlay had not yet come up, and
// never reports a capture.
TEST_F(VoiceOverlayPage, APressLetGoBeforeTheOverlayCameUpReportsItAsPreRecord) {
    ASSERT_EQ(composer().inputViewModel()->inputMode.wrappedValue(), AccountContext::InputMode::text);
    const auto mask = overlay();
    ASSERT_TRUE(mask);
    const auto spot = promptCentre();
    window->sendTouch(1, UIKit::UITouchPhase::began, spot, touchTime);
    window->advanceTouchTime(touchTime + 0.2);
    ASSERT_EQ(voiceState().kind(), State::Case::starting);
    EXPECT_TRUE(VoiceInputMaskView::isAppearPending);
    EXPECT_EQ(mask->alpha(), 0);
    window->sendTouch(1, UIKit::UITouchPhase::ended, spot, touchTime + 0.21);
    touchTime += 1;
    voiceClock->settle();

    const auto activations = eventsNamed("voice_input_activate");
    const auto cancels = eventsNamed("voice_input_cancel");
    ASSERT_EQ(activations.size(), 1u);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(integerOf(activations[0], "is_pre_record"), 1);
    EXPECT_EQ(textOf(activations[0], "gesture_area"), "input_field");
    EXPECT_EQ(integerOf(cancels[0], "is_pre_record"), 1);
    EXPECT_EQ(textOf(cancels[0], "voice_session_uuid"), textOf(activations[0], "voice_session_uuid"));
    EXPECT_TRUE(eventsNamed("voice_record_start").empty());
    EXPECT_EQ(mask->alpha(), 0) << "the overlay never showed";
}

}  // namespace

}  // namespace VoiceOverlayPageTests
