#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopView.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/ResponderHelpers.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/WireForms.hpp"

#include <algorithm>
#include <atomic>

namespace ChatPageControllerTests {

using ChatPage = ChatScreenFixture;

std::string answerText(const AppModels::Message& message) {
    std::string text;
    for (const auto& fragment : message.fragments)
        if (const auto response = fragment.response()) text += response->content;
    return text;
}

TEST_F(ChatPage, BuildsItsChildrenInOrderUnderTheTopBar) {
    showScreen();
    auto& p = page();
    const auto& subviews = p.view()->subviews();
    std::vector<std::string> order;
    for (const auto& v : subviews) order.emplace_back(v->className());
    // The hold-to-talk overlay over them all; then the sidebar's mask, which the container lays over
    // its main screen.
    EXPECT_EQ(order, (std::vector<std::string>{"MessageListView", "SessionMessageTopBarUIKitView",
                                               "EmptyView", "UIView", "InputAreaBackgroundView",
                                               "BackToBottomButton", "VTVoiceInputMaskView", "UIView"}));
    EXPECT_EQ(subviews.back(), screen->maskView());
    // The list fills the page; the bar sits on top of it, the card at the bottom of the safe area.
    EXPECT_EQ(list().frame(), p.view()->bounds());
    EXPECT_EQ(p.topBarView()->frame().minY(), 0);
    const auto card = p.inputAreaBackgroundView()->frame();
    EXPECT_DOUBLE_EQ(card.width(), 393 - 24);
    EXPECT_DOUBLE_EQ(card.midX(), 393.0 / 2);
    EXPECT_DOUBLE_EQ(card.maxY(), 852 - 34);
    // The empty view spans from the bar to the card; the button floats 14 points above the card.
    const auto empty = p.emptyView()->frame();
    EXPECT_DOUBLE_EQ(empty.minY(), p.topBarView()->frame().maxY());
    EXPECT_DOUBLE_EQ(empty.maxY(), card.minY());
    // (By its centre: the hidden button is scaled down.)
    const auto button = p.backToBottomButton()->center();
    EXPECT_DOUBLE_EQ(button.y, card.minY() - 14 - 17);
    EXPECT_DOUBLE_EQ(button.x, card.maxX() - 13 - 17);
    // The bottom bar lives in the card.
    EXPECT_TRUE(hasCommonAncestor(*p.inputAreaAndMuteView(), *p.inputAreaBackgroundView()));
    EXPECT_EQ(p.inputAreaAndMuteView()->superview(),
              p.inputAreaBackgroundView()->inputContentContainerView());
}

TEST_F(ChatPage, NewChatShowsTheWelcomeAndAnAnswerHidesIt) {
    showScreen();
    EXPECT_EQ(current()->type, AppModels::SessionType::new_);
    EXPECT_FALSE(page().emptyView()->isHidden());
    EXPECT_EQ(page().emptyView()->innerState(), EmptyView::InnerState::welcome);
    EXPECT_TRUE(model().isShowingEmptyView.wrappedValue());

    ASSERT_TRUE(sendAndWait("hello there"));
    EXPECT_TRUE(page().emptyView()->isHidden());
    EXPECT_FALSE(model().isShowingEmptyView.wrappedValue());
    EXPECT_EQ(list().alpha(), 1);
}

TEST_F(ChatPage, ComposerSendReachesTheServiceAndTheAnswerAppearsInTheList) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto session = current();
    ASSERT_EQ(session->type, AppModels::SessionType::normal);
    // The service holds the conversation with the prompt and its answer.
    const auto stored = conversations->messages(session->id);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].text, "hello there");
    // The list shows the prompt and the streamed answer, in that order.
    const auto shown = list().displayedMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->role, AppModels::MessageRole::user);
    EXPECT_EQ(answerText(*shown[1]), "You said: hello there");
    EXPECT_EQ(session->title.wrappedValue(), std::optional<std::string>("hello there"));
    // The composer is empty and can send again.
    EXPECT_TRUE(field().text().empty());
    EXPECT_TRUE(model().sessionBinding.canSendNextMessage.wrappedValue());
}

// With a file attached, web search goes along with the prompt only where the served setting allows
// it: otherwise the search toggle refuses with the reason, and the prompt goes without search. Each
// round is a new screen (as a reconnected scene builds) on the same new chat, whose files of the
// round before are still polled when the next one is uploaded: its parse is followed all the same.
TEST_F(ChatPage, WebSearchGoesWithAttachmentsOnlyWhereTheSettingAllowsIt) {
    useFileModel(2, {"txt"});
    const auto folder = makeScratchFolder("search-files");
    std::ofstream(folder / "notes.txt") << "some words";
    chooseFiles({folder / "notes.txt"});
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        // Polls far enough apart that the first round's last one still waits when the second
        // round's file is uploaded.
        applySettings(std::string(R"({"query_files_time_interval":{"id":1,"value":3000},)") +
                          R"("allow_file_with_search":{"id":2,"value":)" + (allowed ? "true" : "false") +
                          "}}",
                      allowed ? 2 : 1);
        showScreen();
        ASSERT_TRUE(chooseUploadSource(0)) << "no file source in the composer's menu";
        ASSERT_TRUE(runFrames([&] {
            const auto files = model().sessionBinding.uploadingFile.wrappedValue();
            return files.size() == 1 &&
                   files.front()->status.wrappedValue().kind() == AppModels::Message::File::Status::Case::success;
        })) << "the file did not upload";
        clearToast();
        ASSERT_TRUE(tap(*composer().actionAreaView()->searchToggleButton));
        EXPECT_EQ(shownToastText(), allowed ? "" : Foundation::localizedString("messageSearchWithFileError"));
        const auto sent = server.requestsTo("/api/v0/chat/completion").size();
        send("look it up");
        ASSERT_TRUE(runFrames([&] { return server.requestsTo("/api/v0/chat/completion").size() > sent; }));
        const auto body = boost::json::parse(server.requestsTo("/api/v0/chat/completion").back().body).as_object();
        EXPECT_EQ(body.at("search_enabled").as_bool(), allowed);
        ASSERT_TRUE(body.contains("ref_file_ids"));
        EXPECT_EQ(body.at("ref_file_ids").as_array().size(), 1u);
        ASSERT_TRUE(runFrames([&] { return answerSettled(); }));
        // The next round starts from a new chat without the file.
        ASSERT_TRUE(tap(*std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView())->rightButton()));
        layout();
    }
    std::filesystem::remove_all(folder);
}

// The prompt field's text is the conversation's draft, and while a prompt is edited it is the edited
// prompt's; sending the edit ends edit mode at once and the service gets an edit.
TEST_F(ChatPage, DraftGoesToTheEditedMessageWhileEditing) {
    showScreen();
    ASSERT_TRUE(sendAndWait("first prompt"));
    const auto session = current();
    const auto prompt = list().displayedMessages().front();
    type("a draft");
    EXPECT_EQ(session->clientStatus.draftPrompt, "a draft");
    const auto row = promptRow(prompt);
    ASSERT_TRUE(row);
    ASSERT_TRUE(tap(row->bubbleView())) << "something covers the prompt's bubble";
    settle();
    ASSERT_TRUE(session->editingInfo.wrappedValue()) << "the bubble did not start editing";
    field().selectAll();
    field().insertText("edited text");
    layout();
    EXPECT_EQ(prompt->clientStatus.editingPrompt, std::optional<std::string>("edited text"));
    EXPECT_EQ(session->clientStatus.draftPrompt, "a draft");

    const auto& button = *composer().actionAreaView()->primaryButtons().send->sendButton;
    ASSERT_TRUE(tap(button)) << "the send button is covered";
    EXPECT_FALSE(session->editingInfo.wrappedValue());
    EXPECT_FALSE(prompt->clientStatus.editingPrompt);
    ASSERT_TRUE(runFrames([&] { return conversations->messages(session->id).size() == 4; }));
    EXPECT_EQ(conversations->messages(session->id)[2].text, "edited text");
    EXPECT_EQ(conversations->messages(session->id)[2].parentId,
              conversations->messages(session->id)[0].parentId);
    // The edit's answer ends here: a stream left running would keep this page's view model, and
    // its observers of the app, into the next test.
    ASSERT_TRUE(runFrames([&] { return answerSettled(); }));
}

TEST_F(ChatPage, TopBarIsTheOneTheSettingChooses) {
    for (const bool uikit : {true, false}) {
        applySettings(
            std::string(R"({"use_uikit_header_view":{"id":1,"value":)") + (uikit ? "true" : "false") + "}}",
            uikit ? 3 : 4);
        AppSettings::useUIKitHeaderView().resetForTesting();
        auto controller = MessageViewController::make(std::nullopt, [] {});
        EXPECT_EQ(controller->useUIKitHeader(), uikit);
        controller->loadViewIfNeeded();
        const auto& bar = controller->topBarView();
        EXPECT_EQ(bar->className(), uikit ? "SessionMessageTopBarUIKitView" : "SessionMessageTopView");
        EXPECT_EQ(bar->superview(), controller->view());
        EXPECT_EQ(controller->messageListView()->topbar.lock(), bar);
        EXPECT_EQ(chatPageTopBar().lock(), bar) << "sticky views of answers keep below it";
    }
    AppSettings::useUIKitHeaderView().resetForTesting();
}

TEST_F(ChatPage, TopBarNewChatLeavesTheConversationForTheNewOne) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto conversation = current();
    ASSERT_NE(conversation->type, AppModels::SessionType::new_);
    const auto bar = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView());
    ASSERT_TRUE(bar);
    const auto usage = model().sessionBinding.tokenUsage.wrappedValue();
    // The events' conversation id, as the launch hooks give it.
    VTEvent::setCurrentChatSessionIdSource([this] { return current()->id; });
    ASSERT_TRUE(tap(*bar->rightButton()));
    layout();
    EXPECT_EQ(current()->type, AppModels::SessionType::new_);
    EXPECT_FALSE(page().emptyView()->isHidden());
    const auto clicks = eventsNamed("new_chat_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].properties.size(), 3u);
    EXPECT_EQ(textOf(clicks[0], "chat_session_id"), conversation->id);
    EXPECT_EQ(integerOf(clicks[0], "chat_context_length"), usage);
    EXPECT_EQ(textOf(clicks[0], "new_chat_button_position"), "top_bar");
    // From the new, empty conversation the button reports nothing.
    ASSERT_TRUE(tap(*bar->rightButton()));
    EXPECT_EQ(eventsNamed("new_chat_click").size(), 1u);
}

TEST_F(ChatPage, LongBackgroundStayStartsANewChatAndShorterOnesDoNot) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto conversation = current();
    double now = 1000;
    const auto savedClock = MessageViewController::backgroundClock();
    MessageViewController::backgroundClock() = [&now] { return now; };
    auto& app = UIKit::UIApplication::shared();
    struct Case {
        double away;
        bool reset;
    };
    for (const auto& c : {Case{21599, false}, Case{21600, true}}) {
        context->sessionManager->selectSession(conversation);
        layout();
        ASSERT_EQ(current(), conversation);
        context->sessionManager->sessionChanger().newSession->setPromptText("stale draft");
        app.post({UIKit::UIApplicationDidEnterBackgroundNotification, std::nullopt});
        now += c.away;
        app.post({UIKit::UIApplicationWillEnterForegroundNotification, std::nullopt});
        layout();
        EXPECT_EQ(current() != conversation, c.reset) << c.away;
        if (c.reset) {
            EXPECT_EQ(current(), context->sessionManager->sessionChanger().newSession);
            EXPECT_EQ(current()->clientStatus.draftPrompt, "");
        }
    }
    MessageViewController::backgroundClock() = savedClock;
}

}  // namespace ChatPageControllerTests

namespace ChatPageControllerTests {

// A new-chat link from outside lands on the new conversation with the keyboard's text view focused.
TEST_F(ChatPage, ANewChatLinkFocusesTheComposersTextView) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    field().resignFirstResponder();
    ASSERT_FALSE(field().isFirstResponder());
    // With voice input the keyboard stays down: this account types.
    context->inputConfig.mutate([](AccountContext::InputConfig& config) { config.voiceEnable = false; });
    LaunchTaskPool::shared().handle("vtrl://chat/new");
    layout();
    EXPECT_EQ(current()->type, AppModels::SessionType::new_);
    EXPECT_TRUE(field().isFirstResponder());
}

// With voice input a new-chat link takes the keyboard from the composer only: a text view being
// edited elsewhere in the window keeps it.
TEST_F(ChatPage, ANewChatLinkWithVoiceEndsOnlyTheComposersEditing) {
    showScreen();
    context->inputConfig.mutate([](AccountContext::InputConfig& config) { config.voiceEnable = true; });
    ASSERT_TRUE(field().becomeFirstResponder());
    LaunchTaskPool::shared().handle("vtrl://chat/new");
    layout();
    EXPECT_FALSE(field().isFirstResponder()) << "the composer gives up the keyboard";

    const auto other = UIKit::UITextView::make();
    other->setFrame({20, 200, 200, 40});
    window->addSubview(other);
    ASSERT_TRUE(other->becomeFirstResponder());
    LaunchTaskPool::shared().handle("vtrl://chat/new");
    layout();
    EXPECT_TRUE(other->isFirstResponder()) << "another text view keeps editing";
    other->removeFromSuperview();
}

// A new-chat link that arrives while the app is not active (this process was never launched into
// the foreground) closes an open sidebar at once, without its slide.
TEST_F(ChatPage, ANewChatLinkWhileNotActiveClosesTheSidebarAtOnce) {
    ASSERT_NE(UIKit::UIApplication::shared().applicationState(), UIKit::UIApplicationState::active);
    showScreen();
    screen->toggleSidebar();
    settle(std::chrono::milliseconds(600));
    ASSERT_TRUE(screen->isSiderOpen());
    LaunchTaskPool::shared().handle("vtrl://chat/new");
    EXPECT_FALSE(screen->isSiderOpen()) << "no slide waits for its frames";
}

// Share links from outside: each takes the keyboard from the composer while its conversation loads
// behind the blocking overlay; of two in a row only the second is shown, even when the first answers
// last; a share the service refuses shows its toast and leaves the new conversation. The overlay goes
// every time.
TEST_F(ChatPage, ShareLinksShowOnlyTheLastAndEndTheComposersEditing) {
    const auto loading = VTLoadingToastWindow::make(scene);
    Loading::shared().window = loading;
    const auto overlayBlocks = [&] { return loading->hitTest({100, 100}, nullptr) != nullptr; };
    const auto firstReleased = std::make_shared<std::atomic<bool>>(false);
    server.route("GET", "/api/v0/share/content", [firstReleased](const LocalService::Request& request) {
        const auto id = LocalService::queryValue(request.query, "share_id").value_or("");
        if (id == "gone") return LocalService::envelopeResponse(LocalService::envelope(0, 2, "null"));
        auto response = LocalService::envelopeResponse(
            LocalService::envelope(0, 0, R"({"title":")" + id + R"(","messages":[]})"));
        if (id == "first") response.holdUntil = [firstReleased] { return firstReleased->load(); };
        return response;
    });
    showScreen();
    // This account types: a shown share focuses the composer, a refused one does not.
    context->inputConfig.mutate([](AccountContext::InputConfig& config) { config.voiceEnable = false; });
    const auto asked = [&](const std::string& id) {
        const auto requests = server.requestsTo("/api/v0/share/content");
        return std::ranges::any_of(
            requests, [&](const auto& r) { return LocalService::queryValue(r.query, "share_id") == id; });
    };

    ASSERT_TRUE(field().becomeFirstResponder());
    LaunchTaskPool::shared().handle("vtrl://chat/share?share_id=first");
    EXPECT_FALSE(field().isFirstResponder()) << "the link ends the composer's editing at once";
    EXPECT_TRUE(overlayBlocks());
    ASSERT_TRUE(runFrames([&] { return asked("first"); }));
    LaunchTaskPool::shared().handle("vtrl://chat/share?share_id=second");
    ASSERT_TRUE(runFrames([&] { return current()->id == "share-second"; }));
    firstReleased->store(true);
    settle(std::chrono::milliseconds(600));
    EXPECT_EQ(current()->id, "share-second") << "the first share answered last and was dropped";
    EXPECT_FALSE(overlayBlocks());
    EXPECT_TRUE(field().isFirstResponder());

    clearToast();
    LaunchTaskPool::shared().handle("vtrl://chat/share?share_id=gone");
    ASSERT_TRUE(runFrames([&] { return !shownToastText().empty(); }));
    settle();
    EXPECT_EQ(shownToastText(), Foundation::localizedString("shareLinkExpiredToast"));
    EXPECT_EQ(current(), context->sessionManager->sessionChanger().newSession);
    EXPECT_FALSE(overlayBlocks());
    EXPECT_FALSE(field().isFirstResponder());
    Loading::shared().window.reset();
}

// The first prompt of a new chat goes into a conversation the service created, at once or ahead of
// time when the served settings ask for a pool at sign-in; either way its creation is reported with
// the conversation, the send attempt and whether the pool served it.
TEST_F(ChatPage, AFirstPromptsConversationIsReportedWithWhetherThePoolServedIt) {
    showScreen();
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "created on the spot");
        server.route("GET", "/api/v0/client/settings", [pooled](const LocalService::Request&) {
            return LocalService::envelopeResponse(LocalService::envelope(
                0, 0, std::string(R"({"version":1,"settings":{"session_prefetch":{"id":1,"value":)") +
                          (pooled ? "true" : "false") + "}}}"));
        });
        auto& store = RemoteSettingsManager::shared();
        store.fetch();
        ASSERT_TRUE(runFrames([&] { return !store.isFetching(); }));
        AppSettings::sessionPrefetch().resetForTesting();  // as the next launch reads it
        AppModels::User user;
        user.id = "u-chat-screen";
        user.token = issuedToken();
        context = AccountManager::shared().login(user);
        ASSERT_TRUE(runFrames([&] { return signInSettled(*context); }));
        ASSERT_EQ(context->sessionFetcher != nullptr, pooled);
        if (pooled) {
            ASSERT_TRUE(runFrames([&] { return context->sessionFetcher->fetchers.front()->ready() != nullptr; }));
        }
        const auto createsBefore = server.requestsTo("/api/v0/chat_session/create").size();
        ASSERT_TRUE(sendAndWait("hello there"));
        const auto creates = server.requestsTo("/api/v0/chat_session/create").size() - createsBefore;
        // A pooled conversation handed out is replaced ahead of time; none is made while sending.
        if (!pooled) {
            EXPECT_EQ(creates, 1u);
        }
        const auto reports = eventsNamed("chat_session_created");
        ASSERT_FALSE(reports.empty());
        const auto& report = reports.back();
        EXPECT_EQ(textOf(report, "chat_session_id"), current()->id);
        EXPECT_EQ(integerOf(report, "is_cache_hit"), pooled ? 1 : 0);
        const auto transaction = textOf(report, "sse_transaction_uuid");
        EXPECT_EQ(transaction.size(), 36u) << transaction;
        EXPECT_TRUE(std::ranges::none_of(transaction, [](char c) { return std::islower(c); })) << transaction;
        EXPECT_GE(integerOf(report, "time_elapsed"), 0);
        RecordedTelemetry::clear();
    }
}

}  // namespace ChatPageControllerTests

namespace ChatPageControllerTests {

// The gap under the composer reads the same system version as the sheets: a fade over a filled
// part from 26 on, plain page colour before.
TEST_F(ChatPage, TheGapUnderTheComposerFollowsTheSystemVersion) {
    for (const std::string version : {"17.5", "26.1"}) {
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, version);
        showScreen();
        const auto& mask = page().inputAreaBottomGapMaskView();
        const bool faded = version == "26.1";
        EXPECT_EQ(mask->subviews().size(), faded ? 2u : 0u) << version;
        EXPECT_EQ(mask->backgroundColor().has_value(), !faded) << version;
        navigation.reset();
        screen.reset();
    }
    Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
}

}  // namespace ChatPageControllerTests
