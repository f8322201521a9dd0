// Pictures of the bottom bar in each of its states, light and dark, under
// <build>/tests/Pages/snapshots/composer/. Each test also checks what the picture must show.
#include "tests/Pages/ComposerFixture.hpp"

#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/BannerView.hpp"

namespace ComposerSnapshotTests {

using Status = AppModels::Message::File::Status::Case;

class ComposerSnapshotTests : public ComposerFixture {
  protected:
    void setLimits(std::uint64_t limit) {
        auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
        config->fileFeature->tokenLimit = limit;
        config->fileFeature->tokenLimitWithThinking = limit;
        context->modelConfigService->current = config;
        layout();
    }
    std::shared_ptr<AppModels::Message> userMessage(const std::string& prompt) {
        std::vector<AppModels::Message::Fragment> fragments{AppModels::Message::Fragment(
            std::make_shared<AppModels::MessageParts::RequestFragment>(1, prompt))};
        auto message = std::make_shared<AppModels::Message>(
            2, 0, "DEFAULT", AppModels::MessageRole::user, std::nullopt, false, std::move(fragments),
            AppModels::MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
            AppModels::MessageChild(std::vector<AppModels::MessageId>{}));
        session->messageStore[2] = message;
        return message;
    }

    SendButton& send() const { return *composer().actionAreaView()->primaryButtons().send; }
    // The inner round button's own colour, at a point of the disc clear of its icon.
    UIKit::CGColor discColour(const UIKit::UIImage& shot) const {
        const auto& disc = *send().sendButton;
        return pictured(shot, disc, {4, disc.bounds().midY()});
    }
    // The brand blue seen through the given alpha over the page colour.
    static UIKit::CGColor blueSeenAt(bool dark, double alpha) {
        const auto blue = hexColor(dark ? 0x507BF2 : 0x426EFE);
        const auto page = hexColor(dark ? 0x161616 : 0xFFFFFF);
        return {blue.red * alpha + page.red * (1 - alpha), blue.green * alpha + page.green * (1 - alpha),
                blue.blue * alpha + page.blue * (1 - alpha), 1};
    }
};

TEST_F(ComposerSnapshotTests, Empty) {
    (void)textView().resignFirstResponder();
    layout();
    const auto shots = snapshot("01-empty");
    ASSERT_TRUE(shots.light && shots.dark);
    // Nothing to send: the voice button stands at the end, the send slot is collapsed; the icons of
    // the attachment and voice buttons are drawn in the primary text colour of each style.
    const auto& buttons = composer().actionAreaView()->primaryButtons();
    EXPECT_EQ(buttons.sendSlot->frame().width(), 0);
    for (const UIKit::UIView* icon : {static_cast<UIKit::UIView*>(buttons.voice.get()),
                                      static_cast<UIKit::UIView*>(buttons.upload.get())}) {
        EXPECT_GT(pixelsNear(*shots.light, *icon, 0x0F0F0F), 4) << icon->className();
        EXPECT_GT(pixelsNear(*shots.dark, *icon, 0xF8F8F8), 4) << icon->className();
        EXPECT_EQ(pixelsNear(*shots.dark, *icon, 0x0F0F0F, 0.015), 0) << icon->className();
    }
}

TEST_F(ComposerSnapshotTests, Typed) {
    type("What is the tallest mountain in Europe?");
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    const auto shots = snapshot("02-typed");
    ASSERT_TRUE(shots.light && shots.dark);
    // The send disc in the brand blue of each style at full strength, its arrow white; the text in
    // the primary colour.
    EXPECT_TRUE(colorsNear(discColour(*shots.light), blueSeenAt(false, 1)));
    EXPECT_TRUE(colorsNear(discColour(*shots.dark), blueSeenAt(true, 1)));
    EXPECT_GT(pixelsNear(*shots.light, *send().sendButton, 0xFFFFFF, 0.03), 4);
    EXPECT_GT(pixelsNear(*shots.light, textView(), 0x0F0F0F), 10);
    EXPECT_GT(pixelsNear(*shots.dark, textView(), 0xF8F8F8), 10);
}

TEST_F(ComposerSnapshotTests, ManyLines) {
    type(
        "First line\nSecond line\nThird line\nFourth line\nFifth line\nSixth line\nSeventh line\nEighth "
        "line");
    EXPECT_DOUBLE_EQ(field().textHeight(), field().maximumHeight());
    // The last lines show, down to the caret.
    EXPECT_NEAR(textView().contentOffset().y, textView().contentSize().height - textView().bounds().height(),
                0.5);
    snapshot("03-many-lines");
}

TEST_F(ComposerSnapshotTests, Composing) {
    type("Translate ");
    textView().setMarkedText("nihao", {5, 0});
    layout();
    const auto shots = snapshot("04-composing");
    ASSERT_TRUE(shots.light && shots.dark);
    // The committed and the marked text are both drawn; a composition is no prompt yet, but the
    // committed words are.
    EXPECT_GT(pixelsNear(*shots.light, textView(), 0x0F0F0F), 10);
    EXPECT_GT(pixelsNear(*shots.dark, textView(), 0xF8F8F8), 10);
    EXPECT_TRUE(colorsNear(discColour(*shots.light), blueSeenAt(false, 1)));
}

TEST_F(ComposerSnapshotTests, TogglesOn) {
    tap(*composer().actionAreaView()->reasonToggleButton);
    tap(*composer().actionAreaView()->searchToggleButton);
    type("Latest news on fusion power");
    const auto shots = snapshot("05-toggles-on");
    ASSERT_TRUE(shots.light && shots.dark);
    // Both toggles on: their pale blue fill and blue title in each style.
    for (const UIKit::UIView* toggle :
         {static_cast<UIKit::UIView*>(composer().actionAreaView()->reasonToggleButton.get()),
          static_cast<UIKit::UIView*>(composer().actionAreaView()->searchToggleButton.get())}) {
        EXPECT_TRUE(colorsNear(pictured(*shots.light, *toggle, {toggle->bounds().midX(), 4}), hexColor(0xEDF3FE)))
            << toggle->className();
        EXPECT_TRUE(colorsNear(pictured(*shots.dark, *toggle, {toggle->bounds().midX(), 4}), hexColor(0x283142)))
            << toggle->className();
        EXPECT_GT(pixelsNear(*shots.light, *toggle, 0x426EFE, 0.08), 4) << toggle->className();
        EXPECT_GT(pixelsNear(*shots.dark, *toggle, 0x6799FE, 0.08), 4) << toggle->className();
    }
}

TEST_F(ComposerSnapshotTests, FilesUploadingParsedAndFailed) {
    type("Compare these");
    attach("quarterly-report.pdf", Status::uploading, 0, 2'400'000);
    attach("notes.txt", Status::success, 300, 5'120);
    attach("scan.png", Status::failed, 0, 900'000);
    EXPECT_EQ(composer().chatFileContainer()->height(), 72);
    snapshot("06-files");
}

TEST_F(ComposerSnapshotTests, FailedFiles) {
    attach("scan.png", Status::failed, 0, 900'000);
    attach("budget.xlsx", Status::parsing, 0, 40'000);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CannotSend>(sendState()));
    const auto shots = snapshot("06b-files-failed");
    ASSERT_TRUE(shots.light && shots.dark);
    // Refused: the disc is dimmed to 0.4 over the page.
    EXPECT_TRUE(colorsNear(discColour(*shots.light), blueSeenAt(false, 0.4)));
    EXPECT_TRUE(colorsNear(discColour(*shots.dark), blueSeenAt(true, 0.4)));
}

TEST_F(ComposerSnapshotTests, Streaming) {
    canStop = true;
    canSendNext = false;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanStop>(sendState()));
    const auto shots = snapshot("07-streaming-stop");
    ASSERT_TRUE(shots.light && shots.dark);
    // Stop is never dimmed: the full blue disc with its white square.
    EXPECT_TRUE(colorsNear(discColour(*shots.light), blueSeenAt(false, 1)));
    EXPECT_TRUE(colorsNear(discColour(*shots.dark), blueSeenAt(true, 1)));
    EXPECT_GT(pixelsNear(*shots.light, *send().sendButton, 0xFFFFFF, 0.03), 4);
    EXPECT_GT(pixelsNear(*shots.dark, *send().sendButton, 0xFFFFFF, 0.03), 4);
}

TEST_F(ComposerSnapshotTests, CreatingTheConversation) {
    type("Hello");
    session->chatState = AppModels::Session::ChatState::creating;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::Loading>(sendState()));
    const auto shots = snapshot("08-loading");
    ASSERT_TRUE(shots.light && shots.dark);
    EXPECT_TRUE(colorsNear(discColour(*shots.light), blueSeenAt(false, 1)));
    EXPECT_GT(pixelsNear(*shots.light, *send().sendButton, 0xFFFFFF, 0.03), 4);
}

TEST_F(ComposerSnapshotTests, TokenBudgetBanner) {
    setLimits(1000);
    session->currentTokenUsage = std::int64_t{600};
    attach("a.txt", Status::success, 400, 10'000);
    attach("b.txt", Status::success, 400, 10'000);
    EXPECT_TRUE(composer().bannerView()->isShown());
    snapshot("09-banner-token-budget");
}

TEST_F(ComposerSnapshotTests, NewChatBanner) {
    setLimits(1000);
    session->currentTokenUsage = std::int64_t{900};
    attach("book.epub", Status::success, 500, 3'000'000);
    EXPECT_TRUE(composer().bannerView()->isShown());
    snapshot("10-banner-new-chat");
}

TEST_F(ComposerSnapshotTests, EditingBar) {
    type("unsent draft");
    viewModel->startEditing(userMessage("How do I bake sourdough bread?"),
                            VTEvent::Properties::MessageActionButtonPosition::menu);
    layout();
    const auto shots = snapshot("11-editing");
    ASSERT_TRUE(shots.light && shots.dark);
    // The bar shows above the field, which holds the edited prompt.
    const auto& bar = *composer().editingView();
    EXPECT_DOUBLE_EQ(bar.alpha(), 1);
    EXPECT_GT(bar.frame().height(), 0);
    EXPECT_LT(bar.frame().maxY(), composer().promptInputView()->frame().minY() + 0.5);
    EXPECT_EQ(textView().text(), "How do I bake sourdough bread?");
    EXPECT_GT(pixelsNear(*shots.light, bar, 0x545659, 0.08), 4);
    EXPECT_GT(pixelsNear(*shots.light, textView(), 0x0F0F0F), 10);
}

TEST_F(ComposerSnapshotTests, VoiceMode) {
    model().switchToVoiceInput(true);
    layout();
    const auto shots = snapshot("12-voice-mode");
    ASSERT_TRUE(shots.light && shots.dark);
    // The hold-to-talk face over its separator line; the field is gone.
    const auto& prompt = *composer().promptInputView();
    const auto& line = *prompt.separaterView;
    const UIKit::CGPoint middle{line.bounds().midX(), line.bounds().midY()};
    EXPECT_TRUE(colorsNear(pictured(*shots.light, line, middle), hexColor(0xEDEDED)));
    EXPECT_TRUE(colorsNear(pictured(*shots.dark, line, middle), hexColor(0x3C3C3D)));
    // The line runs 10 points past the prompt container on both sides.
    EXPECT_NEAR(line.frame().width(), prompt.frame().width() + 20, 0.5);
    EXPECT_NEAR(prompt.frame().height(), 50, 0.5);
    EXPECT_DOUBLE_EQ(field().alpha(), 0);
    EXPECT_GT(pixelsNear(*shots.light, *prompt.voiceInput, 0x0F0F0F, 0.1), 4);
    // The keyboard button takes the voice button's place.
    const auto& buttons = composer().actionAreaView()->primaryButtons();
    EXPECT_EQ(buttons.voiceSlot->frame().width(), 0);
    EXPECT_GT(pixelsNear(*shots.light, *buttons.text, 0x0F0F0F), 4);
    EXPECT_GT(pixelsNear(*shots.dark, *buttons.text, 0xF8F8F8), 4);
}

TEST_F(ComposerSnapshotTests, MuteNotice) {
    context->muteInfo = MuteInfo{Foundation::Date(1767225600)};
    layout();
    const auto until = snapshot("13-mute-until");
    context->muteInfo = MuteInfo{std::nullopt};
    layout();
    const auto noEnd = snapshot("14-mute-no-end");
    ASSERT_TRUE(until.light && until.dark && noEnd.light && noEnd.dark);
    // The card: amber at 12% over the page colour of each style, amber text.
    const auto& notice = *host->muteView();
    const UIKit::CGPoint inside{8, notice.bounds().midY()};
    const auto amberOver = [](std::uint32_t page) {
        const auto amber = hexColor(0xF59E0B), under = hexColor(page);
        return UIKit::CGColor{amber.red * 0.12 + under.red * 0.88, amber.green * 0.12 + under.green * 0.88,
                              amber.blue * 0.12 + under.blue * 0.88, 1};
    };
    for (const auto* shots : {&until, &noEnd}) {
        EXPECT_TRUE(colorsNear(pictured(*shots->light, notice, inside), amberOver(0xFFFFFF)));
        EXPECT_TRUE(colorsNear(pictured(*shots->dark, notice, inside), amberOver(0x0F0F0F)));
        EXPECT_GT(pixelsNear(*shots->light, *notice.textView, 0xF59E0B, 0.08), 10);
        EXPECT_GT(pixelsNear(*shots->dark, *notice.textView, 0xF59E0B, 0.08), 10);
    }
}

TEST_F(ComposerSnapshotTests, ShareButtons) {
    session->clientStatus.isInShareMode = true;
    layout();
    const auto shots = snapshot("15-share");
    ASSERT_TRUE(shots.light && shots.dark);
    // Before any count the bar is at full strength, both buttons drawn; the composer is gone.
    const auto share = host->shareButtomView();
    ASSERT_TRUE(share);
    EXPECT_DOUBLE_EQ(share->alpha(), 1);
    EXPECT_EQ(composer().superviewPointer(), nullptr);
    for (const UIKit::UIView* button : {static_cast<UIKit::UIView*>(share->shareLinkButton.get()),
                                        static_cast<UIKit::UIView*>(share->shareImageButton.get())}) {
        const auto frame = button->bounds();
        const int sampled = static_cast<int>(frame.width()) * static_cast<int>(frame.height());
        EXPECT_LT(pixelsNear(*shots.light, *button, 0xFFFFFF, 0.02), sampled * 9 / 10) << "drawn in light";
        EXPECT_LT(pixelsNear(*shots.dark, *button, 0x161616, 0.02), sampled * 9 / 10) << "drawn in dark";
    }
}

}  // namespace ComposerSnapshotTests
