// The token budget of parsed attachments: the conversation's usage plus the files' tokens against
// the model's limit (with reasoning, its own limit), the banner that explains a refusal, and the
// edges: an exact fit, a negative usage from the service, sums that would overflow.
#include "tests/Pages/ComposerFixture.hpp"

#include <limits>

#include "src/Pages/Session/SessionMessage/InputAreaView/BannerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace TokenBudgetTests {

using Reason = InputViewModel::CanNotSendReason::Case;
using Status = AppModels::Message::File::Status::Case;
using Banner = InputViewModel::BannerState;

class TokenBudgetTests : public ComposerFixture {
  protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        setLimits(1000, 4000);
        type("summarise");
    }

    void setLimits(std::uint64_t limit, std::uint64_t withThinking) {
        auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
        config->fileFeature->tokenLimit = limit;
        config->fileFeature->tokenLimitWithThinking = withThinking;
        config->fileFeature->maxInputFileCount = 10;
        context->modelConfigService->current = config;
        layout();
    }

    void setUsage(std::int64_t usage) {
        session->currentTokenUsage = usage;
        layout();
    }

    std::optional<Banner> banner() const { return model().bannerState.wrappedValue(); }
};

// Usage and files that add up to the limit exactly still go; one token more does not.
TEST_F(TokenBudgetTests, AnExactFitSendsAndOneTokenMoreRefuses) {
    setUsage(200);
    attach("a.txt", Status::success, 400);
    attach("b.txt", Status::success, 400);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    EXPECT_EQ(std::get<InputViewModel::CanSend>(sendState()).reason,
              InputViewModel::SendButtonCanSendReason::normalSend);
    EXPECT_FALSE(banner());

    setUsage(201);
    ASSERT_TRUE(isRefusedFor(sendState(), Reason::fileTokenExceeds));
    // What is left of the budget as a share of the files' tokens: 799 of 800.
    EXPECT_DOUBLE_EQ(std::get<InputViewModel::CannotSend>(sendState()).reason.percent(),
                     799.0 / 800.0 * 100.0);
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind(), Banner::Case::fileTokenExceeds);
    EXPECT_EQ(banner()->text(), LocalizedFormat::fileTokenExceeds(99));
    EXPECT_TRUE(composer().bannerView()->isShown());
    EXPECT_EQ(composer().bannerView()->label->text(), LocalizedFormat::fileTokenExceeds(99));
    EXPECT_GT(composer().bannerView()->frame().height(), 0);
    // The tap refuses without a toast; the banner says why.
    tapSend();
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(toasts->toasts().empty());
}

// The percent shown is truncated, at most 99, and at least 1.
TEST_F(TokenBudgetTests, ThePercentShownIsTruncatedAndBounded) {
    EXPECT_EQ(Banner::shownPercent(99.9), 99);
    EXPECT_EQ(Banner::shownPercent(150), 99);
    EXPECT_EQ(Banner::shownPercent(50.7), 50);
    EXPECT_EQ(Banner::shownPercent(2), 2);
    EXPECT_EQ(Banner::shownPercent(1.99), 1);
    EXPECT_EQ(Banner::shownPercent(0), 1);
    EXPECT_EQ(Banner::shownPercent(std::numeric_limits<double>::quiet_NaN()), 1);

    setUsage(900);
    attach("a.txt", Status::success, 5000);
    attach("b.txt", Status::success, 5000);
    // 100 left of 10000: 1 percent.
    ASSERT_TRUE(isRefusedFor(sendState(), Reason::fileTokenExceeds));
    EXPECT_EQ(banner()->text(), LocalizedFormat::fileTokenExceeds(1));
}

// A negative usage from the service counts as none: it neither wraps around nor makes room.
TEST_F(TokenBudgetTests, ANegativeUsageCountsAsNone) {
    setUsage(-5);
    attach("a.txt", Status::success, 500);
    attach("b.txt", Status::success, 500);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    attach("c.txt", Status::success, 1);
    ASSERT_TRUE(isRefusedFor(sendState(), Reason::fileTokenExceeds));
    EXPECT_DOUBLE_EQ(std::get<InputViewModel::CannotSend>(sendState()).reason.percent(),
                     1000.0 / 1001.0 * 100.0);
    setUsage(std::numeric_limits<std::int64_t>::min());
    EXPECT_DOUBLE_EQ(std::get<InputViewModel::CannotSend>(sendState()).reason.percent(),
                     1000.0 / 1001.0 * 100.0);
}

// Token counts near the top of the range saturate instead of wrapping to a small sum.
TEST_F(TokenBudgetTests, HugeCountsDoNotWrap) {
    setUsage(std::numeric_limits<std::int64_t>::max());
    attach("a.txt", Status::success, std::numeric_limits<std::uint64_t>::max());
    attach("b.txt", Status::success, 2);
    // Nothing is left: the files must go.
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::needDeleteFile));
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind(), Banner::Case::fileOverSize);
    EXPECT_EQ(composer().bannerView()->label->text(), Foundation::localizedString("fileTokensOverSize"));
}

// A usage at or over the limit with several files: delete files.
TEST_F(TokenBudgetTests, AFullConversationAsksToDeleteFiles) {
    setUsage(1000);
    attach("a.txt", Status::success, 1);
    attach("b.txt", Status::success, 1);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::needDeleteFile));
    EXPECT_EQ(banner()->kind(), Banner::Case::fileOverSize);
}

// One file over the budget goes to a new conversation, with its banner; the page gets it as such.
TEST_F(TokenBudgetTests, OneFileOverTheBudgetGoesToANewChat) {
    setUsage(900);
    const auto file = attach("big.pdf", Status::success, 500);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    EXPECT_EQ(std::get<InputViewModel::CanSend>(sendState()).reason,
              InputViewModel::SendButtonCanSendReason::sendToNewChat);
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind(), Banner::Case::sendToNewChat);
    EXPECT_EQ(composer().bannerView()->label->text(), Foundation::localizedString("sessionSendTipNewChat"));
    textView().insertText("\n");
    ASSERT_TRUE(runMainUntil([&] { return !delegate->sent.empty(); }));
    EXPECT_TRUE(delegate->sent[0].toNewChat);
    EXPECT_EQ(delegate->sent[0].files, std::vector<std::shared_ptr<AppModels::Message::File>>{file});
    ASSERT_TRUE(runMainUntil([&] { return !eventsNamed("send_button_click").empty(); }));
    EXPECT_EQ(integerOf(eventsNamed("send_button_click").back(), "is_send_button_new_chat"), 1);
}

// A new conversation takes one file whatever its size.
TEST_F(TokenBudgetTests, ANewConversationTakesOneFile) {
    auto fresh = std::make_shared<AppModels::Session>("s-new", "", AppModels::SessionType::new_, std::nullopt,
                                                      AppModels::SessionTitleType::system);
    context->sessionManager->sessionChanger().currentSession = fresh;
    session = fresh;
    layout();
    attach("big.pdf", Status::success, 50000);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    EXPECT_EQ(std::get<InputViewModel::CanSend>(sendState()).reason,
              InputViewModel::SendButtonCanSendReason::normalSend);
    EXPECT_FALSE(banner());
}

// Reasoning switched on measures against its own limit.
TEST_F(TokenBudgetTests, ReasoningHasItsOwnLimit) {
    attach("a.txt", Status::success, 1500);
    attach("b.txt", Status::success, 1500);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileTokenExceeds));
    tap(*composer().actionAreaView()->reasonToggleButton);
    ASSERT_TRUE(model().operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning));
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    EXPECT_FALSE(banner());
    tap(*composer().actionAreaView()->reasonToggleButton);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileTokenExceeds));
}

// A model that takes no files hides the attached ones behind its tip; the tip's close button
// hides the banner, and the page hears of the new height once. Other banners have no close button.
TEST_F(TokenBudgetTests, TheTipBannerCloses) {
    setUsage(900);
    attach("big.pdf", Status::success, 500);
    ASSERT_TRUE(composer().bannerView()->isShown());
    EXPECT_DOUBLE_EQ(composer().bannerView()->closeButton->alpha(), 0);

    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->fileFeature.reset();
    config->tips = AppModels::ModelConfig::Tips{"This model reads no files", std::nullopt};
    context->modelConfigService->current = config;
    layout();
    EXPECT_TRUE(model().inputFileState.wrappedValue().isHidden());
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind(), Banner::Case::hideFiles);
    EXPECT_EQ(composer().bannerView()->label->text(), "This model reads no files");
    EXPECT_DOUBLE_EQ(composer().bannerView()->closeButton->alpha(), 1);
    EXPECT_DOUBLE_EQ(composer().chatFileContainer()->frame().height(), 0);

    const auto before = delegate->insetUpdates;
    tap(*composer().bannerView()->closeButton);
    EXPECT_FALSE(banner());
    EXPECT_FALSE(composer().bannerView()->isShown());
    EXPECT_DOUBLE_EQ(composer().bannerView()->frame().height(), 0);
    EXPECT_EQ(delegate->insetUpdates, before + 1);
}

}  // namespace TokenBudgetTests
