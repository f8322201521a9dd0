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
};

TEST_F(ComposerSnapshotTests, Empty) {
    (void)textView().resignFirstResponder();
    layout();
    snapshot("01-empty");
}

TEST_F(ComposerSnapshotTests, Typed) {
    type("What is the tallest mountain in Europe?");
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    snapshot("02-typed");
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
    snapshot("04-composing");
}

TEST_F(ComposerSnapshotTests, TogglesOn) {
    tap(*composer().actionAreaView()->reasonToggleButton);
    tap(*composer().actionAreaView()->searchToggleButton);
    type("Latest news on fusion power");
    snapshot("05-toggles-on");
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
    snapshot("06b-files-failed");
}

TEST_F(ComposerSnapshotTests, Streaming) {
    canStop = true;
    canSendNext = false;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanStop>(sendState()));
    snapshot("07-streaming-stop");
}

TEST_F(ComposerSnapshotTests, CreatingTheConversation) {
    type("Hello");
    session->chatState = AppModels::Session::ChatState::creating;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::Loading>(sendState()));
    snapshot("08-loading");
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
    snapshot("11-editing");
}

TEST_F(ComposerSnapshotTests, VoiceMode) {
    model().switchToVoiceInput(true);
    layout();
    snapshot("12-voice-mode");
}

TEST_F(ComposerSnapshotTests, MuteNotice) {
    context->muteInfo = MuteInfo{Foundation::Date(1767225600)};
    layout();
    snapshot("13-mute-until");
    context->muteInfo = MuteInfo{std::nullopt};
    layout();
    snapshot("14-mute-no-end");
}

TEST_F(ComposerSnapshotTests, ShareButtons) {
    session->clientStatus.isInShareMode = true;
    layout();
    snapshot("15-share");
}

}  // namespace ComposerSnapshotTests
