// The reasoning and search toggles: a tap switches the account's stored choice and reports it;
// attached files rule search out unless the service allows both; signed out, a tap asks to sign in;
// a model without a feature hides its toggle; a narrow row shrinks the toggles' text.
#include "tests/Pages/ComposerFixture.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ReasoningOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SearchOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButtonGroup.hpp"
#include "src/app/Shell/ThirdPartySDKs.hpp"
#include "src/storage/SingleUserKV.hpp"

namespace ToggleTests {

using Status = AppModels::Message::File::Status::Case;
using Mode = ToggleButton::DisplayMode;

class ToggleTests : public ComposerFixture {
  protected:
    ToggleButton& reasoning() const { return *composer().actionAreaView()->reasonToggleButton; }
    ToggleButton& search() const { return *composer().actionAreaView()->searchToggleButton; }
    std::set<ChatOperationType> selected() const {
        return model().operationViewModel->selectedOperationTypes();
    }
};

// A tap switches reasoning on and off; the choice is the account's, and each switch is reported.
TEST_F(ToggleTests, ATapSwitchesReasoningAndReportsIt) {
    EXPECT_TRUE(selected().empty());
    const auto offBackground = reasoning().backgroundColor();
    tap(reasoning());
    EXPECT_EQ(selected(), std::set<ChatOperationType>{ChatOperationType::reasoning});
    EXPECT_TRUE(context->kv->ruminexSelected.wrappedValue());
    EXPECT_NE(reasoning().backgroundColor(), offBackground);
    auto events = eventsNamed("ruminex_toggle");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(integerOf(events[0], "is_enabled"), 1);
    EXPECT_EQ(textOf(events[0], "chat_session_id"), "s-1");
    // The prompt goes with it.
    type("think hard");
    textView().insertText("\n");
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].operations, std::set<ChatOperationType>{ChatOperationType::reasoning});
    EXPECT_EQ(composer().selectedOperationTypes(), std::set<ChatOperationType>{ChatOperationType::reasoning});

    tap(reasoning());
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(context->kv->ruminexSelected.wrappedValue());
    events = eventsNamed("ruminex_toggle");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(integerOf(events[1], "is_enabled"), 0);
}

// A toggle's icon is scaled once for its side: switching it on and off keeps the same picture.
TEST_F(ToggleTests, ASwitchKeepsTheIconsPicture) {
    const auto reasoningIcon = reasoning().icon->image();
    const auto searchIcon = search().icon->image();
    ASSERT_TRUE(reasoningIcon && searchIcon);
    EXPECT_NE(reasoningIcon, searchIcon);
    tap(reasoning());
    tap(reasoning());
    tap(search());
    EXPECT_EQ(reasoning().icon->image(), reasoningIcon);
    EXPECT_EQ(search().icon->image(), searchIcon);
}

// The reasoning toggle names what it switches, in each language of the app.
TEST_F(ToggleTests, TheReasoningToggleNamesItsFeature) {
    struct Case {
        const char* locale;
        const char* text;
    };
    for (const auto& c : {Case{"en_US", "Reasoning"}, Case{"zh_CN", "\u63A8\u7406"}}) {
        Foundation::Locale::setCurrent(Foundation::Locale(c.locale));
        tap(reasoning());  // a switch draws the toggle again, in the current language
        EXPECT_EQ(reasoning().label->text().rfind(c.text, 0), 0u)
            << c.locale << ": " << reasoning().label->text();
    }
    Foundation::Locale::setCurrent(std::nullopt);
}

// Search reports both of its events; the stored choice survives a new composer.
TEST_F(ToggleTests, SearchIsStoredPerAccount) {
    tap(search());
    EXPECT_EQ(selected(), std::set<ChatOperationType>{ChatOperationType::search});
    ASSERT_EQ(eventsNamed("search_toggle").size(), 1u);
    EXPECT_EQ(integerOf(eventsNamed("search_toggle")[0], "is_enabled"), 1);
    EXPECT_EQ(integerOf(eventsNamed("search_toggle")[0], "chat_is_edit_mode"), 0);
    ASSERT_EQ(eventsNamed("search_enabled_toggle").size(), 1u);
    EXPECT_EQ(textOf(eventsNamed("search_enabled_toggle")[0], "search_toggle_reason"), "user_click");

    auto other = InputAreaView::make(viewModel, delegate);
    EXPECT_EQ(other->selectedOperationTypes(), std::set<ChatOperationType>{ChatOperationType::search});
}

// A remote trigger reaches the toggle as it is announced: the composer applies it to the stored
// choice, and the settings' own application afterwards finds nothing to change, so it is reported
// once.
TEST_F(ToggleTests, ATriggeredSearchChoiceIsAppliedByTheComposerAsItIsAnnounced) {
    ThirdPartySDKs::start({});
    std::vector<bool> shownWhenHeard;
    const auto observation = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::searchTrigger, nullptr, [&](const Foundation::Notification&) {
            shownWhenHeard.push_back(selected().contains(ChatOperationType::search));
        });
    ASSERT_FALSE(selected().contains(ChatOperationType::search));
    applySettings(R"({"search_state_trigger":{"id":1,"value":{"trigger":"on","trigger_version":2}}})", 3);
    EXPECT_EQ(shownWhenHeard, std::vector<bool>{true});
    EXPECT_TRUE(selected().contains(ChatOperationType::search));
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    ASSERT_EQ(eventsNamed("search_enabled_toggle").size(), 1u);
    EXPECT_EQ(textOf(eventsNamed("search_enabled_toggle")[0], "search_toggle_reason"), "server_trigger");
    EXPECT_TRUE(eventsNamed("search_toggle").empty());

    // Switched off by hand, the next version's "on" switches it back, once more.
    tap(search());
    ASSERT_FALSE(selected().contains(ChatOperationType::search));
    applySettings(R"({"search_state_trigger":{"id":1,"value":{"trigger":"on","trigger_version":3}}})", 4);
    EXPECT_TRUE(selected().contains(ChatOperationType::search));
    EXPECT_EQ(eventsNamed("search_enabled_toggle").size(), 3u);
    Concurrency::MainActor::drain();
    ThirdPartySDKs::resetForTesting();
}

// An attached file switches search off with a toast while the service does not allow both, and a
// tap on search then refuses; once the service allows it, search comes back.
TEST_F(ToggleTests, FilesRuleSearchOutUnlessAllowed) {
    tap(search());
    ASSERT_TRUE(selected().contains(ChatOperationType::search));
    attach("a.txt", Status::success);
    EXPECT_FALSE(selected().contains(ChatOperationType::search));
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_EQ(toasts->toasts()[0].content, Foundation::localizedString("removeFilesToActivateSearchToast"));
    // The stored choice is kept.
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    tap(search());
    EXPECT_FALSE(selected().contains(ChatOperationType::search));
    ASSERT_EQ(toasts->toasts().size(), 2u);
    EXPECT_EQ(toasts->toasts()[1].content, Foundation::localizedString("messageSearchWithFileError"));
    EXPECT_EQ(eventsNamed("search_toggle").size(), 1u);

    applySettings(R"({"allow_file_with_search":{"id":1,"value":true}})");
    layout();
    EXPECT_TRUE(selected().contains(ChatOperationType::search));
}

// While search is on, the upload button explains why it cannot add files, unless both are allowed.
TEST_F(ToggleTests, SearchHoldsTheUploadButton) {
    using Upload = InputViewModel::UploadBtnState::Case;
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), Upload::enable);
    tap(search());
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), Upload::enableButCannotClick);
    EXPECT_EQ(model().uploadBtnState.wrappedValue().toastReason(),
              Foundation::localizedString("fileCannotWithSearchToast"));
    applySettings(R"({"allow_file_with_search":{"id":1,"value":true}})");
    layout();
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), Upload::enable);
}

// Signed out, a tap asks the page to sign in and switches nothing.
TEST_F(ToggleTests, SignedOutATapAsksToSignIn) {
    ASSERT_TRUE(AccountManager::shared().logout(context.get()));
    layout();
    tap(reasoning());
    EXPECT_EQ(delegate->loginRequests, 1);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(eventsNamed("ruminex_toggle").empty());
    // Without an account there is no upload button.
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), InputViewModel::UploadBtnState::Case::hide);
}

// A model without search hides its toggle; a search that was on says why it went.
TEST_F(ToggleTests, AModelWithoutAFeatureHidesItsToggle) {
    tap(search());
    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->searchFeature.reset();
    config->tips = AppModels::ModelConfig::Tips{std::nullopt, "This model does not search"};
    context->modelConfigService->current = config;
    layout();
    EXPECT_TRUE(search().isHidden());
    EXPECT_FALSE(reasoning().isHidden());
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_EQ(toasts->toasts()[0].content, "This model does not search");
    // The reasoning toggle is first now and takes the group's leading touch margin.
    EXPECT_EQ(reasoning().pointInsideExtendedEdgeInsets, (UIKit::UIEdgeInsets{0, 12, 12, 0}));
}

// At full width the toggles use their largest text; on a narrower screen the group shrinks it
// until the row fits, and at the smallest text what is left scrolls.
TEST_F(ToggleTests, ANarrowRowShrinksTheToggles) {
    EXPECT_EQ(reasoning().displayMode, Mode::fontSize14);
    EXPECT_EQ(search().displayMode, Mode::fontSize14);
    auto& group = *composer().actionAreaView()->toggleButtonGroup;
    const auto wide = group.bounds().width();
    EXPECT_GT(wide, 0);

    const auto resize = [&](UIKit::CGFloat width) {
        window->setFrame({0, 0, width, 852});
        root->view()->setFrame({0, 0, width, 852});
        layout();
    };
    resize(300);
    EXPECT_LT(group.bounds().width(), wide);
    EXPECT_NE(reasoning().displayMode, Mode::fontSize14);
    EXPECT_EQ(reasoning().displayMode, search().displayMode);
    EXPECT_LE(group.stackView->frame().width(), group.bounds().width() + 0.5);

    resize(250);
    EXPECT_EQ(reasoning().displayMode, Mode::fontSize10);
    EXPECT_GT(group.stackView->frame().width(), group.bounds().width());
    EXPECT_GE(group.contentSize().width, group.stackView->frame().width());
}

}  // namespace ToggleTests
