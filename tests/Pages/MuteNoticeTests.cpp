// The bottom-bar host: the composer, the mute notice in its place while the account is muted, or the
// share buttons while messages are selected; a mute wins over share mode.
#include "tests/Pages/ComposerFixture.hpp"

#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Locale.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"
#include "src/Pages/Session/SessionMessage/MuteAlertView/MuteAlertView.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace MuteNoticeTests {

using BarCase = InputAreaAndMuteView::BottomBarState::Case;

class MuteNoticeTests : public ComposerFixture {
  protected:
    MuteAlertView& notice() const { return *host->muteView(); }
    std::string action() const { return Foundation::localizedString("mute_bottom_bar_action"); }

    void mute(std::optional<Foundation::Date> until) {
        context->muteInfo = MuteInfo{until};
        layout();
    }
    void unmute() {
        context->muteInfo = std::nullopt;
        layout();
    }

    // The text view's characters of the action, in its own coordinates.
    UIKit::CGRect actionRect() const {
        auto& text = *notice().textView;
        const auto& shown = text.text();
        const auto at = shown.find(action());
        EXPECT_NE(at, std::string::npos);
        auto& storage = text.textStorage();
        const std::size_t from = storage.utf16Offset(at);
        const std::size_t to = storage.utf16Offset(at + action().size());
        auto rect = text.layoutManager().boundingRectForCharacterRange({from, to - from});
        rect.origin.x += text.textContainerInset().left;
        rect.origin.y += text.textContainerInset().top;
        return rect;
    }

    double touchAt_ = 10;
};

// Muted without an end: the notice takes the composer's place with the no-end text and its action
// underlined; unmuted, the composer comes back.
TEST_F(MuteNoticeTests, AMuteWithoutAnEndShowsTheNoticeInsteadOfTheComposer) {
    EXPECT_EQ(host->state().kind(), BarCase::normal);
    EXPECT_EQ(host->muteView(), nullptr) << "no notice is made before a mute";
    EXPECT_EQ(composer().superviewPointer(), host.get());
    mute(std::nullopt);
    EXPECT_EQ(host->state().kind(), BarCase::mute);
    EXPECT_EQ(composer().superviewPointer(), nullptr);
    EXPECT_EQ(notice().superviewPointer(), host.get());
    EXPECT_EQ(notice().textView->text(), LocalizedFormat::mute_bottom_bar_text_no_until(action()));
    EXPECT_GT(host->frame().height(), 0);
    EXPECT_NEAR(notice().frame().width(), host->frame().width() - 24, 0.5);

    // The action is underlined, the rest is not.
    auto& storage = notice().textView->textStorage();
    const auto& shown = notice().textView->text();
    const auto at = storage.utf16Offset(shown.find(action()));
    ASSERT_TRUE(storage.attributesAt(at).underlineStyle);
    EXPECT_EQ(*storage.attributesAt(at).underlineStyle, UIKit::NSUnderlineStyle::single);
    if (at > 0) {
        const auto before = storage.attributesAt(0).underlineStyle;
        EXPECT_TRUE(!before || *before == UIKit::NSUnderlineStyle::none);
    }

    unmute();
    EXPECT_EQ(host->state().kind(), BarCase::normal);
    EXPECT_EQ(composer().superviewPointer(), host.get());
    EXPECT_EQ(notice().superviewPointer(), nullptr);
}

// Muted until a date: the date in the notice's format.
TEST_F(MuteNoticeTests, AMuteWithAnEndShowsTheDate) {
    const Foundation::Date until(1767225600);  // 2026-01-01
    mute(until);
    Foundation::DateFormatter formatter;
    formatter.setLocale(Foundation::Locale::current());
    formatter.setLocalizedDateFormatFromTemplate(
        Foundation::localizedString("mute_bottom_bar_text_date_formatter"));
    EXPECT_EQ(notice().textView->text(),
              LocalizedFormat::mute_bottom_bar_text(formatter.string(until), action()));
    EXPECT_NE(notice().textView->text(), LocalizedFormat::mute_bottom_bar_text_no_until(action()));

    // The same mute again changes nothing; another end re-texts the same notice.
    const auto* shown = host->muteView().get();
    mute(until);
    EXPECT_EQ(host->muteView().get(), shown);
    mute(Foundation::Date(1767225600 + 86400 * 40));
    EXPECT_EQ(host->muteView().get(), shown);
    EXPECT_EQ(notice().until, Foundation::Date(1767225600 + 86400 * 40));
}

// A tap on the action opens the help centre from the page; a tap on the rest of the text, or past
// the end of the action's line, does nothing.
TEST_F(MuteNoticeTests, TheActionOpensTheHelpCentre) {
    mute(std::nullopt);
    auto& text = *notice().textView;
    const auto rect = actionRect();
    // The action ends its line, with room after it inside the text view.
    ASSERT_LT(rect.maxX() + 20, text.bounds().width());
    const auto touch = [&](UIKit::CGPoint inText) {
        const auto point = text.convertPointTo(inText, nullptr);
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchAt_);
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchAt_ + 0.05);
        touchAt_ += 1;
        Concurrency::MainActor::runFor(std::chrono::milliseconds(100));
    };
    struct Miss {
        const char* where;
        UIKit::CGPoint point;
    };
    const auto first = text.layoutManager().boundingRectForCharacterRange({0, 1});
    const Miss misses[] = {
        {"the text before the action", {first.midX() + text.textContainerInset().left, first.midY()}},
        {"past the end of the action's line", {rect.maxX() + 15, rect.midY()}},
    };
    for (const auto& miss : misses) {
        touch(miss.point);
        EXPECT_TRUE(eventsNamed("feedback_page_open").empty()) << miss.where;
    }
    touch({rect.midX(), rect.midY()});
    ASSERT_TRUE(
        runMainUntil([&] { return !eventsNamed("feedback_page_open").empty(); }, std::chrono::seconds(3)));
}

// Share mode shows the share buttons, which start disabled until a message is selected; a mute
// in the meantime wins, and the share buttons come back when it ends.
TEST_F(MuteNoticeTests, AMuteWinsOverShareMode) {
    session->clientStatus.isInShareMode = true;
    layout();
    ASSERT_EQ(host->state().kind(), BarCase::share);
    auto share = host->shareButtomView();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->superviewPointer(), host.get());
    EXPECT_EQ(composer().superviewPointer(), nullptr);

    // No message selected: the count change disables both buttons.
    viewModel->shareMessageCountChangePublisher.send(Combine::Void{});
    EXPECT_FALSE(share->isEnabled);
    EXPECT_DOUBLE_EQ(share->alpha(), 0.4);
    auto message = std::make_shared<AppModels::Message>(
        2, 0, "DEFAULT", AppModels::MessageRole::user, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::finished,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild(std::vector<AppModels::MessageId>{}));
    message->clientStatus.isShareSelected = true;
    session->messageStore[2] = message;
    session->currentPath = {2};
    viewModel->shareMessageCountChangePublisher.send(Combine::Void{});
    EXPECT_TRUE(share->isEnabled);
    EXPECT_DOUBLE_EQ(share->alpha(), 1);
    tap(*share->shareLinkButton);
    tap(*share->shareImageButton);
    EXPECT_EQ(shares, (std::vector<ShareType>{ShareType::link, ShareType::image}));

    mute(std::nullopt);
    EXPECT_EQ(host->state().kind(), BarCase::mute);
    EXPECT_EQ(share->superviewPointer(), nullptr);
    unmute();
    EXPECT_EQ(host->state().kind(), BarCase::share);
    EXPECT_EQ(host->shareButtomView(), share);
    EXPECT_EQ(share->superviewPointer(), host.get());

    session->clientStatus.isInShareMode = false;
    layout();
    EXPECT_EQ(host->state().kind(), BarCase::normal);
    EXPECT_EQ(composer().superviewPointer(), host.get());
}

// The share buttons sit side by side when their titles fit in half the width, stacked otherwise.
TEST_F(MuteNoticeTests, TheShareButtonsStackWhenNarrow) {
    session->clientStatus.isInShareMode = true;
    layout();
    const auto share = host->shareButtomView();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->direction(), ShareButtomView::Direction::horizontal);
    EXPECT_NEAR(share->shareLinkButton->frame().minY(), share->shareImageButton->frame().minY(), 0.5);
    window->setFrame({0, 0, 200, 852});
    root->view()->setFrame({0, 0, 200, 852});
    layout();
    EXPECT_EQ(share->direction(), ShareButtomView::Direction::vertical);
    EXPECT_GT(std::abs(share->shareLinkButton->frame().minY() - share->shareImageButton->frame().minY()), 20);
}

}  // namespace MuteNoticeTests
