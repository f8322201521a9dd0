/*
 * Drives a message list standing in a window as a reader would, with taps, drags, held presses and
 * right clicks, and checks what comes of them. The fixture owns the window, the page that sheets
 * open from and a temporary folder for recorded events. A typical test shapes the conversation in
 * the message store, shows the list, acts on a row and then reads back events, model calls, the
 * pasteboard, a menu or pixels. Work queued on the main actor runs when a test drains it, and an
 * update can replace a row's cell, so checks follow a drain and cells are looked up again. Some
 * tests leave the list out and drive a row, a view or a sheet by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/host/HostInput.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareAgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareUserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageInterruptedView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultListController.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/events/GCYManager.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/events/VTEvent.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"
#include "tests/support/TestPaths.hpp"

namespace MessageListActionsTests {

using namespace MessageListTestSupport;

namespace {

// The page the list's presentations start from.
class PageController : public ChatPageController {
  public:
    // Hands out a raw pointer into the controller's own view, so it is good only while the
    // controller keeps that view. The fixture holds the controller in a shared pointer for the
    // length of the test.
    UIKit::UIView* pageView() override { return view().get(); }
    InputAreaView* composer() override { return nullptr; }
    void presentUploadPicker(FileInputType) override {}
    void presentTextSelection(const std::shared_ptr<AppModels::Message>&) override {}
};

// The list in a window (menus and sticky views need one), and the recording analytics client
// writing into a data folder of its own.
struct ActionsFixture : Fixture {
    // The base fixture is set up first because the steps below add to what it provides. The window
    // comes last, so the event settings are in place before anything can be shown or tapped.
    void SetUp() override {
        Fixture::SetUp();
        // A writable array rather than a string literal: mkdtemp replaces the trailing X
        // characters in place and returns a pointer to this same buffer. The path is copied into
        // the folder member before the buffer goes out of scope.
        char pattern[] = "/tmp/vt-message-actions-XXXXXX";
        folder = ::mkdtemp(pattern);
        Foundation::FileLocations::setApplicationDataDirectory(folder);
        TelemetryClients::setProductAnalytics(nullptr);
        TelemetryClients::setRealUserMonitoring(nullptr);
        GCYManager::shared().resetForTesting();
        // Gives the events a fixed session id, so that a test can compare chat_session_id with
        // "s1" whatever the conversation was built from. TearDown takes the source away again.
        VTEvent::setCurrentChatSessionIdSource([] { return std::string("s1"); });
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    // The order matters. The list goes before the drain, so that queued work runs while the data
    // folder still exists. The folder setting is cleared before the folder is deleted, and the
    // base fixture is torn down last, the reverse of SetUp.
    void TearDown() override {
        chatPageTopBar().reset();
        window.setRootViewController(nullptr);
        list.reset();
        Concurrency::MainActor::drain();
        VTEvent::setCurrentChatSessionIdSource(nullptr);
        GCYManager::shared().resetForTesting();
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
        // The overload with an error code reports a failed deletion through its argument instead
        // of throwing, so a leftover folder cannot keep the base TearDown from running.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        Fixture::TearDown();
    }
    // The page is given to the model before the list is shown, since the list's sheets are
    // presented from it. The default frame covers y 100 to 700 of the 852-point window; tests that
    // need a row in full view pass the whole window. The layout at the end runs once the list is
    // in the window, which menus and sticky views depend on.
    void showInWindow(CGRect frame = {0, 100, 393, 600}) {
        model->vc = root;
        show(frame);
        root->view()->addSubview(list);
        list->layoutIfNeeded();
    }
    // Matches keep the order in which they were recorded, so back() is the newest one. They are
    // moved out of the list that analyticsEvents() hands back, which relies on that list being the
    // caller's own: tests call this repeatedly and compare the counts before and after an action.
    static std::vector<RecordedTelemetry::Entry> events(const std::string& name) {
        std::vector<RecordedTelemetry::Entry> found;
        for (auto& e : RecordedTelemetry::analyticsEvents())
            if (e.name == name) found.push_back(std::move(e));
        return found;
    }
    // Turns a property of any kind used here into text, so that one table of strings can describe
    // a whole event. A missing key gives "<absent>", which lets a test demand that a property is
    // not sent, as distinct from being sent empty.
    static std::string text(const RecordedTelemetry::Entry& e, const std::string& key) {
        const auto it = e.properties.find(key);
        if (it == e.properties.end()) return "<absent>";
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
        if (const auto* list = std::get_if<std::vector<std::string>>(&it->second)) {
            std::string joined = "[";
            // The text holds just the bracket before the first item, so its size is 1 and no comma
            // is added. For THINK and RESPONSE it grows from "[" to "[THINK" and then
            // "[THINK,RESPONSE", and the return closes it.
            for (const auto& item : *list) joined += (joined.size() > 1 ? "," : "") + item;
            return joined + "]";
        }
        // What is left has to be a 64-bit integer: std::get throws for another alternative, which
        // fails the test instead of comparing a wrong text. Flags such as is_latest_round arrive
        // this way and read as "1" or "0".
        return std::to_string(std::get<std::int64_t>(it->second));
    }

    // A finger down and up at the middle of the view, through the window's hit testing.
    void tap(const UIKit::UIView& view) {
        // The frame below is read in window coordinates, so a pending layout has to be settled
        // first or the finger would land where the view used to be.
        window.layoutIfNeeded();
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        // The touch goes to the window and not to the view, so something lying over the view would
        // receive it instead. That is the point of tapping here rather than calling the view's
        // handler.
        window.sendTouch(1, UIKit::UITouchPhase::began, {frame.midX(), frame.midY()}, touchTime);
        window.sendTouch(1, UIKit::UITouchPhase::ended, {frame.midX(), frame.midY()}, touchTime + 0.05);
        // Leaves a second between taps. The first goes down at 1 and up at 1.05, the next at 2 and
        // 2.05, so timestamps keep rising and two taps in a row are not a quick double tap.
        touchTime += 1;
        // A tap may queue work and that work may change rows, hence the drain first and the layout
        // second. A cell fetched before the tap may no longer be the one on screen afterwards.
        Concurrency::MainActor::drain();
        list->layoutIfNeeded();
    }
    // The clock for touches, in seconds. A test that sends its own touches from it has to move it
    // on afterwards, as tap() does, so that the next touch is later than the last.
    double touchTime = 1;

    std::filesystem::path folder;
    UIKit::UIWindow window{CGRect{0, 0, 393, 852}};
    std::shared_ptr<PageController> root = std::make_shared<PageController>();
};

// Records every call the rows make of their list.
class RecordingDelegate : public MessageCellDelegate {
  public:
    // One entry for each recorded call, in order. Tests compare the whole vector, so a call too
    // many fails as surely as one that is missing.
    std::vector<std::string> calls;
    bool shareMode = false;
    // Rows driven through this delegate have no view model behind them. The answers below describe
    // a plain signed-in session in which everything may be edited and shared.
    std::shared_ptr<MessageListViewModel> listViewModel() const override { return nullptr; }
    AppModels::SessionType sessionType() const override { return AppModels::SessionType::normal; }
    bool isMuted() const override { return false; }
    bool isSignedIn() const override { return true; }
    bool canEdit(const MessagePtr&) const override { return true; }
    bool canEditUnsentMessage(const MessagePtr&) const override { return true; }
    bool isBeingEdited(const MessagePtr&) const override { return false; }
    bool shouldOfferShare(const MessagePtr&) const override { return true; }
    std::optional<UIKit::IndexPath> indexPathForMessage(const MessagePtr&) const override {
        return std::nullopt;
    }
    void copyMessage(const MessagePtr&, Position) override { calls.push_back("copy"); }
    void selectText(const MessagePtr&) override { calls.push_back("select"); }
    void regenerate(const MessagePtr&, Position) override { calls.push_back("regenerate"); }
    void likeMessage(const MessagePtr&, Position) override { calls.push_back("like"); }
    void dislikeMessage(const MessagePtr&, Position) override { calls.push_back("dislike"); }
    void clearFeedback(const MessagePtr&) override { calls.push_back("clear"); }
    void handleShareButtonTap(const MessagePtr&, Position) override { calls.push_back("share"); }
    void editMessage(const MessagePtr&, Position) override { calls.push_back("edit"); }
    void continueMessage(const MessagePtr&) override { calls.push_back("continue"); }
    void resumeMessage(const MessagePtr&) override { calls.push_back("resume"); }
    void resendMessage(const MessagePtr& m) override { calls.push_back("resend " + std::to_string(m->id)); }
    // Accepts the call without recording it and does not run the completion, so a test that needs
    // to see a branch switch has to go through the real list.
    void switchBranch(const MessagePtr&, int, AppModels::MessageId, std::function<void()>) override {}
    void carouselDidAdvance(const MessagePtr&) override { calls.push_back("carousel"); }
    void reportMenuShow(const MessagePtr&) override {}
    // Calls the handler at once, and just this once, with null: no message is being edited.
    // Nothing is stored in the cancellables, so a later change cannot be reported. EditingDelegate
    // further down overrides this to report a message instead.
    void observeEditingMessage(Combine::Cancellables&,
                               std::function<void(const MessagePtr&)> handler) override {
        handler(nullptr);
    }
    void exitEditing() override { calls.push_back("exit edit"); }
    // The id and the direction share one entry: folding group 5 is recorded as "fold 5 on" and
    // opening it as "fold 5 off".
    void foldFragmentGroup(const MessagePtr&, std::int64_t groupId, bool fold) override {
        calls.push_back("fold " + std::to_string(groupId) + (fold ? " on" : " off"));
    }
    bool isInShareMode() const override { return shareMode; }
    bool isSelectableForShare(const MessagePtr&) const override { return true; }
    bool isSharePairShareable(const MessagePtr&) const override { return true; }
    void beginShareSelection(const MessagePtr& m, bool selected) override {
        calls.push_back("pick " + std::to_string(m->id) + (selected ? " on" : " off"));
    }
    // Records the number of results, the message id and the list kind as its enum number, not the
    // results themselves. Two results of message 4 begin the entry with "results 2 of 4 kind ".
    void showSearchResults(const std::vector<AppModels::Message::SearchResult>& results,
                           AppModels::MessageId id, const SearchListType& type) override {
        calls.push_back("results " + std::to_string(results.size()) + " of " + std::to_string(id) + " kind " +
                        std::to_string(static_cast<int>(type.kind)));
    }
    void openCitation(const Foundation::URL& url, const MessagePtr&, const SearchResultType& type) override {
        calls.push_back("cite " + url.absoluteString() + " kind " +
                        std::to_string(static_cast<int>(type.kind)) + " index " + std::to_string(type.index));
    }
    void openMarkdownLink(const Foundation::URL& url) override {
        calls.push_back("link " + url.absoluteString());
    }
    void setMermaidShowsCode(const MessagePtr&, std::int64_t id, bool code) override {
        calls.push_back("mermaid " + std::to_string(id) + (code ? " code" : " picture"));
    }
};

// Pins the system version the app reads for one test.
struct SystemVersion {
    // The version is written to the shared settings, so it has to be pinned before the list is
    // shown and menus are asked for. Keeping the object as a named local holds the pin until the
    // test ends, even when a failed ASSERT returns early.
    explicit SystemVersion(const std::string& version) {
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, version);
    }
    // Clears the setting instead of restoring an earlier value. Two pins must therefore not
    // overlap, or the inner one would leave the outer test without its version.
    ~SystemVersion() {
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
    }
    // Not copyable, because the destructor of a copy would clear the version while the first
    // object is still meant to hold it.
    SystemVersion(const SystemVersion&) = delete;
    SystemVersion& operator=(const SystemVersion&) = delete;
};

// The URL is dereferenced without a check, so the text passed in must parse. The title is the same
// for each result; the citation number and the address are what tell two of them apart. The
// optional details are left empty.
AppModels::Message::SearchResult result(const std::string& url, std::int64_t cite) {
    AppModels::Message::SearchResult r{*Foundation::URL::fromString(url),
                                       "A page",
                                       cite,
                                       std::nullopt,
                                       std::nullopt,
                                       std::nullopt,
                                       std::nullopt};
    return r;
}

}  // namespace

// Three separate questions are asked about a pair. Selectable means that a circle can be offered,
// pair-shareable that a pick would be accepted, and offered that the share action is shown. An
// interrupted answer that the service has finished shows why they are kept apart: it is selectable
// and offered, yet its pair cannot be picked.
TEST_F(ActionsFixture, ShareChecksFollowTheIdsAndStatusesOfBothMessagesOfThePair) {
    conversation(2);
    showInWindow();
    using Q = ServerModels::MessageStatus;
    struct Case {
        const char* name;
        MessageId answerId;
        MessageStatus status;
        Q quasi;
        bool muted;
        bool selectable, pairShareable, offered;
    };
    // Muting turns all three answers to no even for a finished pair, and so does a negative id on
    // the answer. A filtered or streaming answer can still be selected, which leaves room for the
    // toast that explains the refusal.
    const Case cases[] = {
        {"finished", 4, MessageStatus::finished, Q::FINISHED, false, true, true, true},
        {"muted", 4, MessageStatus::finished, Q::FINISHED, true, false, false, false},
        {"filtered", 4, MessageStatus::contentFilter, Q::FINISHED, false, true, false, false},
        {"streaming", 4, MessageStatus::wip, Q::WIP, false, true, false, false},
        {"interrupted, service done", 4, MessageStatus::interrupted, Q::FINISHED, false, true, false, true},
        {"local answer", -5, MessageStatus::finished, Q::FINISHED, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The store's key stays 4 while the message's own id changes, for example to -5 in the
        // last row. The loop can thus find the same object again, and the checks see the id the
        // message carries.
        auto answer = session->messageStore.at(4);
        answer->id = c.answerId;
        answer->status = c.status;
        answer->quasiStatus = c.quasi;
        model->muteInfo = c.muted ? std::optional<MuteInfo>(MuteInfo{}) : std::nullopt;
        const auto prompt = session->messageStore.at(3);
        // The checks are asked of the prompt although it is the answer that was changed, which
        // proves that they look at the partner as well.
        EXPECT_EQ(list->isSelectableForShare(prompt), c.selectable) << c.name;
        EXPECT_EQ(list->isSharePairShareable(prompt), c.pairShareable) << c.name;
        EXPECT_EQ(list->shouldOfferShare(prompt), c.offered) << c.name;
        EXPECT_EQ(list->shouldOfferShare(answer), c.offered) << c.name << " (from the answer)";
    }
    // The last row left the id at -5, so it is put back to match its key before partners are
    // looked up. The partner lookup has to work from both sides: 1 gives 2 and 2 gives 1.
    session->messageStore.at(4)->id = 4;
    EXPECT_EQ(list->sharePartner(session->messageStore.at(1)), session->messageStore.at(2));
    EXPECT_EQ(list->sharePartner(session->messageStore.at(2)), session->messageStore.at(1));
}

// Follows share mode from start to end through the model, the store and the cells together. A pick
// is held by both messages of the pair in their client status, and the circles show that state, so
// a change to one side alone would fail here.
TEST_F(ActionsFixture, ShareModePicksPairsShowsCirclesAndDropsPicksThatCanNoLongerBeShared) {
    conversation(2);
    showInWindow();
    const auto answer = session->messageStore.at(4), prompt = session->messageStore.at(3);
    // One call has two effects: it opens share mode and picks the pair it was tapped on. Passing
    // the answer marks its prompt too, while the older pair stays unpicked.
    list->handleShareButtonTap(answer, MessageCellDelegate::Position::footer);
    ASSERT_TRUE(list->isInShareMode());
    EXPECT_TRUE(session->clientStatus.isInShareMode.wrappedValue());
    EXPECT_TRUE(answer->clientStatus.isShareSelected && prompt->clientStatus.isShareSelected);
    EXPECT_FALSE(session->messageStore.at(2)->clientStatus.isShareSelected);
    const auto tapped = events("share_button_tap");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(text(tapped[0], "chat_message_role"), "agent");
    EXPECT_EQ(text(tapped[0], "message_action_button_position"), "footer");
    // Answer 4 belongs to the last round of the two, hence "1".
    EXPECT_EQ(text(tapped[0], "is_latest_round"), "1");
    EXPECT_EQ(text(tapped[0], "fragment_types"), "[RESPONSE]");

    // Looked up after the mode was opened, since the change may have replaced the cells. The cast
    // also checks that each row is of the kind expected: it gives null for any other type.
    auto answerCell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    auto promptCell = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    ASSERT_TRUE(answerCell && promptCell);
    EXPECT_FALSE(answerCell->innerView().shareToggle().isHidden());
    EXPECT_TRUE(answerCell->innerView().shareToggle().stickyContent().isSelected());
    EXPECT_TRUE(promptCell->innerView().shareToggle().stickyContent().isSelected());
    EXPECT_FALSE(list->contextMenuConfigurationForRowAt(*list->indexPath(answer), {}))
        << "no menu while picking";

    {
        // How the picking looks: circles at the leading side, the picked pair filled.
        const auto folder = VtTest::binaryDir() / "snapshots" / "message-list";
        std::filesystem::create_directories(folder);
        list->layoutIfNeeded();
        // The picture is for looking at. The test requires that it can be made and written, and
        // compares it with nothing.
        const auto image = Render::Snapshot::ofView(*list);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / "share-mode-light.png").string()));
    }

    // The prompt's own row tap unpicks the pair.
    promptCell->innerView().handleShareTap();
    // The tap was on the prompt, yet the answer has to lose its pick as well, because a pair is
    // picked or dropped as a whole.
    EXPECT_FALSE(answer->clientStatus.isShareSelected || prompt->clientStatus.isShareSelected);
    EXPECT_FALSE(promptCell->innerView().shareToggle().stickyContent().isSelected());

    // A filtered answer cannot be picked: a toast, no pick.
    session->messageStore.at(2)->status = MessageStatus::contentFilter;
    // Empties the record so that the comparison below sees the calls of this one request and
    // nothing from opening share mode.
    model->calls.clear();
    list->requestShareSelection(session->messageStore.at(1), true);
    EXPECT_FALSE(session->messageStore.at(1)->clientStatus.isShareSelected);
    EXPECT_EQ(model->calls, (std::vector<std::string>{"share count"})) << "a refused pick is still counted";

    // A pick whose answer turns unshareable is dropped before the next transaction applies.
    list->requestShareSelection(answer, true);
    ASSERT_TRUE(prompt->clientStatus.isShareSelected);
    // The answer goes back to streaming while its pair is picked. Both statuses are changed
    // because the share checks read the service's status beside the local one. Committing the
    // update is what makes the list look at its picks again.
    answer->status = MessageStatus::wip;
    answer->quasiStatus = ServerModels::MessageStatus::WIP;
    commitUpdate(4, MessageUpdateType::content);
    EXPECT_FALSE(answer->clientStatus.isShareSelected || prompt->clientStatus.isShareSelected);

    answer->status = MessageStatus::finished;
    list->requestShareSelection(answer, true);
    model->isInShareMode = false;
    EXPECT_FALSE(answer->clientStatus.isShareSelected) << "leaving share mode clears the picks";
    // The cell is fetched again after the mode closed. Its toggle has to be hidden and its message
    // view back at full opacity, so nothing of the picking look is left on the row.
    answerCell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(answerCell);
    EXPECT_TRUE(answerCell->innerView().shareToggle().isHidden());
    EXPECT_EQ(answerCell->innerView().alpha(), 1.0);
}

// Share mode starts from the last answer's share action; a tap on an older prompt whose answer
// cannot be shared picks nothing and shows the toast that says why: its own text for a filtered
// answer, the other for one whose end is not certain.
TEST_F(ActionsFixture, ARefusedPickShowsTheToastOfItsAnswersStatus) {
    // The toast is a shared object, so it is given a window of its own here to show in. The local
    // shared pointer keeps that window, and with it the toast view read below, alive to the end of
    // the test.
    const auto scene = UIKit::UIWindowScene::make();
    const auto toastWindow = std::make_shared<VTToastWindow>(scene);
    Toast::shared().window = toastWindow;
    // A hide still waiting holds the toast's views until its timer runs.
    struct Uninstall {
        // Runs on an early return as well. The shared toast lets go of the window first, then time
        // moves one second past the display duration, so a waiting hide fires. The factor 1e9
        // turns seconds into nanoseconds. This object is declared after the window and so is
        // destroyed before it: the window still exists when the hide runs.
        ~Uninstall() {
            Toast::shared().window.reset();
            Concurrency::MainActor::advanceTime(
                Concurrency::clampedNanoseconds((VTToastContainerView::displayDuration + 1) * 1e9));
        }
    } uninstall;
    // Reading the view's own text shows what the reader would see, not just that a toast was asked
    // for.
    auto& toast = *toastWindow->toastViewController()->toastContainerView()->toastView();
    conversation(2);
    showInWindow();
    auto answerCell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(answerCell);
    tap(answerCell->innerView().operationBar().buttonsGroup().shareBtn());
    ASSERT_TRUE(list->isInShareMode());

    using Q = ServerModels::MessageStatus;
    struct Case {
        const char* name;
        MessageStatus status;
        Q quasi;
        std::optional<const char*> toastKey;  // none: the pair is picked
    };
    // The last case is the one that succeeds: a finished answer that ran too long can be shared.
    // It stands last because a tap on a picked prompt would unpick it, while the refused cases
    // leave the pair as it was.
    const Case cases[] = {
        {"filtered", MessageStatus::contentFilter, Q::FINISHED, "shareContentFilterStatusToast"},
        {"cut off", MessageStatus::interrupted, Q::FINISHED, "shareUncertainStatusToast"},
        {"still running", MessageStatus::wip, Q::WIP, "shareUncertainStatusToast"},
        {"too long", MessageStatus::contextLengthExceeded, Q::FINISHED, std::nullopt},
    };
    const auto prompt = session->messageStore.at(1), answer = session->messageStore.at(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer->status = c.status;
        answer->quasiStatus = c.quasi;
        // The row has to learn of the new status through a committed update. Changing the fields
        // of the message alone would leave the list showing the earlier state.
        commitUpdate(2, MessageUpdateType::content);
        // Two cases in a row expect the same text, so the old one is removed first. Without this
        // the second would pass even if no toast came, and the last case could not show that none
        // appeared.
        toast.text.reset();
        const auto promptCell = std::dynamic_pointer_cast<UserMessageCell>(cellOf(1));
        ASSERT_TRUE(promptCell);
        tap(promptCell->innerView());
        // Both messages are checked, since a refusal must leave neither half of the pair marked.
        EXPECT_EQ(prompt->clientStatus.isShareSelected, !c.toastKey);
        EXPECT_EQ(answer->clientStatus.isShareSelected, !c.toastKey);
        if (c.toastKey)
            EXPECT_EQ(toast.text, Foundation::localizedString(*c.toastKey));
        else
            EXPECT_FALSE(toast.text);
    }
}

// The list is called directly here, so the position is the argument and not a button's doing; the
// button has a test of its own below. The same value has to come out in the event, as "menu" or
// "footer".
TEST_F(ActionsFixture, CopyPutsTheTextOnThePasteboardAndReportsIt) {
    conversation(1, "Two **bold** words.");
    showInWindow();
    struct Case {
        MessageId id;
        MessageCellDelegate::Position position;
        std::string pasted, role, position_text;
    };
    // The answer's markup is dropped on copying, "Two **bold** words." becoming "Two bold words.",
    // and the role in the event follows the message: "agent" for the answer and "user" for the
    // prompt.
    const Case cases[] = {
        {2, MessageCellDelegate::Position::menu, "Two bold words.", "agent", "menu"},
        {1, MessageCellDelegate::Position::footer, "Question 1", "user", "footer"},
    };
    for (const auto& c : cases) {
        list->copyMessage(session->messageStore.at(c.id), c.position);
        EXPECT_EQ(UIKit::UIPasteboard::general().string(), c.pasted);
        const auto copied = events("copy_message_click");
        // Asserted before back() is used, which would be undefined on an empty vector.
        ASSERT_FALSE(copied.empty());
        EXPECT_EQ(text(copied.back(), "chat_message_id"), std::to_string(c.id));
        EXPECT_EQ(text(copied.back(), "chat_message_role"), c.role);
        EXPECT_EQ(text(copied.back(), "message_action_button_position"), c.position_text);
        EXPECT_EQ(text(copied.back(), "chat_session_id"), "s1");
        EXPECT_EQ(text(copied.back(), "fragment_count"), "1");
    }
    // A prompt of whitespace copies an empty text and still reports.
    session->messageStore.at(1)->fragments[0].request()->content = "  \n ";
    list->copyMessage(session->messageStore.at(1), MessageCellDelegate::Position::menu);
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "");
    // Two events came from the cases above and the third from the blank prompt, so a copy that
    // yields no text is still counted.
    EXPECT_EQ(events("copy_message_click").size(), 3u);
}

// The answer's own copy button, tapped through the window, puts the answer on the pasteboard without its
// citation markers and without the gaps they would leave before punctuation.
TEST_F(ActionsFixture, TheCopyButtonCopiesAnAnswerWithoutCitationGaps) {
    // The markers stand in the places that matter: before a comma, before a full stop, two in a
    // row inside a sentence, and directly against a following word. "say [citation:1]," has to
    // become "say,", while "see [citation:4]here" keeps its space and becomes "see here".
    conversation(1,
                 "Here is what the sources say [citation:1], with a second view for balance [citation:2].\n\n"
                 "Both agree [citation:1] [citation:3] on the cost [citation:2], see [citation:4]here");
    showInWindow({0, 0, 393, 852});
    const auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(cell);
    // Starts from a known text, so that what is read at the end was put there by this tap.
    UIKit::UIPasteboard::general().setString("");
    auto& copy = cell->innerView().operationBar().buttonsGroup().copyBtn();
    window.layoutIfNeeded();
    const auto frame = copy.convertRectTo(copy.bounds(), nullptr);
    // Compares addresses: the view found at the button's centre must be the button itself. If
    // something covered it, the failure would be reported here and not as a puzzling pasteboard
    // difference later.
    ASSERT_EQ(window.hitTest({frame.midX(), frame.midY()}, nullptr).get(), &copy)
        << "the button takes the tap";
    window.sendTouch(1, UIKit::UITouchPhase::began, {frame.midX(), frame.midY()}, 1);
    window.sendTouch(1, UIKit::UITouchPhase::ended, {frame.midX(), frame.midY()}, 1.05);
    Concurrency::MainActor::drain();
    EXPECT_EQ(UIKit::UIPasteboard::general().string(),
              "Here is what the sources say, with a second view for balance.\n\n"
              "Both agree on the cost, see here");
    const auto copied = events("copy_message_click");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(text(copied[0], "message_action_button_position"), "footer");
}

// Each action reports its event with the message's properties, driven from the controls a person
// uses: the bar's buttons and branch arrow, the row's menu, the group title and the feedback sheet.
TEST_F(ActionsFixture, EachActionReportsItsEventWithTheMessagesProperties) {
    const SystemVersion version("17.0");  // the list offers the rows' menus
    // The conversation is reshaped in the store before the list is shown, so the rows are built
    // from the finished tree and no update has to be committed.
    conversation(1);
    // A second answer to the prompt, which thought first: two branches, the second shown.
    session->messageStore[3] = makeMessage(3, 1, MessageRole::assistant, "Another answer.");
    // Id 5 is also the id of the fold group, which is why the fold case below passes 5. The
    // fragment is inserted at the front, so the event lists THINK before RESPONSE and counts two
    // fragments.
    auto thought = std::make_shared<Message::ThinkFragment>(5, "Weighing it.");
    thought->elapsedSecs = 1.5;
    session->messageStore.at(3)->fragments.insert(session->messageStore.at(3)->fragments.begin(),
                                                  Message::Fragment(thought));
    session->messageStore.at(1)->child = MessageChild(std::vector<MessageId>{2, 3});
    // Selects the second child, so the arrow back has somewhere to go: from index 1 to index 0 of
    // two.
    session->messageStore.at(1)->child._current = 3;
    showInWindow({0, 0, 393, 852});
    const auto answer = session->messageStore.at(3);
    // Finds the row anew on each use, because an action may have replaced its cell. The result is
    // dereferenced without a check, so it may be called only while answer 3 is shown, which the
    // order of the cases ensures.
    const auto row = [&]() -> AgentMessageView& {
        list->layoutIfNeeded();
        return std::dynamic_pointer_cast<AgentMessageCell>(cellOf(3))->innerView();
    };
    // Opens the list's menu and picks an entry by its localized title, so the position of an entry
    // may change without breaking the test. The ASSERTs leave this lambda alone and not the test;
    // the count of events checked after the action then fails and stops it.
    const auto fromMenu = [&](const char* key) {
        auto& menu = *list->contextMenuInteraction();
        // On the answer's text, below its group.
        auto& text = row().fragmentsView();
        ASSERT_TRUE(
            menu.presentMenuAtLocation(text.convertPointTo({100, text.bounds().height() - 10}, list.get())));
        const auto titles = menu.menuEntryTitles();
        const auto at = std::find(titles.begin(), titles.end(), Foundation::localizedString(key));
        ASSERT_NE(at, titles.end()) << key;
        // The distance from the start of the titles is the entry's index. The drain and the layout
        // after it let a sheet opened by the entry take its place, which the submit case needs in
        // order to tap inside it.
        menu.chooseEntry(static_cast<std::size_t>(at - titles.begin()));
        Concurrency::MainActor::drain();
        window.layoutIfNeeded();
    };
    struct Case {
        std::string event;
        std::function<void()> act;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // The cases build on one another and must keep this order. Dislike opens the sheet that the
    // submit case taps, and the branch switch comes last because it takes answer 3 off the screen.
    const Case cases[] = {
        {"message_feedback_click",
         [&] { tap(row().operationBar().buttonsGroup().feedbackGoodButton()); },
         {{"message_feedback_action", "good"},
          {"message_action_button_position", "footer"},
          {"chat_message_role", "<absent>"},
          {"is_latest_round", "1"}}},
        {"message_feedback_click",
         [&] { fromMenu("messagePressDislike"); },
         {{"message_feedback_action", "bad"}, {"message_action_button_position", "menu"}}},
        {"message_bad_feedback_submit",
         [&] {
             // Found through the list and not through the page, since the list remembers the sheet
             // that the preceding dislike opened. A null here means that the earlier case did not
             // do its part.
             const auto sheet = std::dynamic_pointer_cast<FeedbackBadViewController>(list->feedbackVC);
             ASSERT_TRUE(sheet) << "the dislike opened the sheet";
             tap(sheet->innerView().submitButton());
         },
         {{"chat_session_id", "s1"}, {"chat_message_id", "3"}, {"fragment_count", "<absent>"}}},
        {"text_selection_click",
         [&] { fromMenu("messageSelectText"); },
         {{"chat_message_role", "agent"},
          {"fragment_types", "[THINK,RESPONSE]"},
          {"is_latest_round", "<absent>"}}},
        // The list's fold handler, as the group title calls it (the title's tap is the chat screen's
        // AnswerGroupFold test).
        {"ruminex_expand_collapse",
         [&] { list->foldFragmentGroup(answer, 5, true); },
         {{"is_expanded", "0"}, {"chat_message_status", "finished"}, {"fragment_count", "2"}}},
        {"switch_message_branch",
         [&] { tap(row().operationBar().branchView().leftImage()); },
         {{"current_branch_index", "1"},
          {"target_branch_index", "0"},
          {"total_branch_count", "2"},
          {"chat_message_role", "agent"},
          {"fragment_count", "<absent>"}}},
    };
    for (const auto& c : cases) {
        const auto before = events(c.event).size();
        c.act();
        const auto after = events(c.event);
        // Exactly one more event must have come, so a control that reports twice fails too.
        // Counting before the action matters because the two feedback cases share an event name.
        ASSERT_EQ(after.size(), before + 1) << c.event;
        EXPECT_EQ(text(after.back(), "chat_message_id"), "3") << c.event;
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(text(after.back(), key), value) << c.event << " " << key;
    }
    EXPECT_TRUE(answer->clientStatus.foldGroups.contains(5));
    // Selecting text is the one action that shows up in this record. The rating from the sheet is
    // kept in a list of its own, and the fold and the branch are read from the state they leave.
    EXPECT_EQ(model->calls, (std::vector<std::string>{"select 3"}));
    EXPECT_EQ(model->negative.size(), 1u) << "the sheet's commit rated the answer";
    EXPECT_EQ(list->displayedMessages().back()->id, 2) << "the arrow showed the first branch";

    // With a preview up, a fold does nothing and reports nothing.
    model->isInPreview = true;
    // The count is taken just before the call. Group 5 was folded above, so a request to unfold it
    // that is ignored leaves it in the set, which is how the two outcomes can be told apart.
    const auto folds = events("ruminex_expand_collapse").size();
    list->foldFragmentGroup(answer, 5, false);
    EXPECT_EQ(events("ruminex_expand_collapse").size(), folds);
    EXPECT_TRUE(answer->clientStatus.foldGroups.contains(5));
    model->isInPreview = false;

    // Without the chat page's controller, dislike does nothing at all.
    model->vc.reset();
    const auto dislikes = events("message_feedback_click").size();
    // Answer 2 is on screen now, since the branch was switched above, and so its row provides the
    // button.
    auto shown = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(shown);
    tap(shown->innerView().operationBar().buttonsGroup().feedbackBadButton());
    EXPECT_EQ(events("message_feedback_click").size(), dislikes);
}

// Checks the sheet's look by device and by system version, then that it opens nothing without a
// page. The results stay the same throughout, so a difference between cases comes from the idiom,
// the list type or the version.
TEST_F(ActionsFixture, SearchResultsOpenInASheetByListTypeAndAreReported) {
    conversation(1);
    showInWindow();
    const std::vector<Message::SearchResult> results{result("https://one.example/a", 1),
                                                     result("https://two.example/b", 2)};
    struct Case {
        UIKit::UIUserInterfaceIdiom idiom;
        SearchListType type;
        std::string reported;
        bool barHidden;
    };
    // On the phone the sheet has no navigation bar and two heights to rest at; on the pad the bar
    // is shown and holds a close button. That is why the pad case goes on to press the button and
    // the phone cases are dismissed in code.
    const Case cases[] = {
        {UIKit::UIUserInterfaceIdiom::phone, SearchListType::of(SearchListType::Kind::summary), "summary",
         true},
        {UIKit::UIUserInterfaceIdiom::phone, SearchListType::of(SearchListType::Kind::mergeOpen),
         "merge_open", true},
        {UIKit::UIUserInterfaceIdiom::pad, SearchListType::of(SearchListType::Kind::toolSearchFragment),
         "fragment", false},
    };
    for (const auto& c : cases) {
        // Set before the sheet is opened, so that the sheet is built for the device of this case.
        UIKit::UIScreen::main().idiom = c.idiom;
        list->showSearchResults(results, 2, c.type);
        auto navigation = std::dynamic_pointer_cast<VTNavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation) << c.reported;
        EXPECT_EQ(navigation->navigationBar()->tag(), 320001);
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.barHidden) << c.reported;
        if (c.barHidden) {
            EXPECT_EQ(navigation->sheetPresentationController()->detents().size(), 2u);
        }
        EXPECT_TRUE(navigation->sheetPresentationController()->prefersGrabberVisible()) << c.reported;
        // Lets work queued by the presentation finish before the styling below is read.
        Concurrency::MainActor::drain();
        // Before iOS 26 (the version the settings leave unset): rounded top corners, 12-point bar sides.
        EXPECT_EQ(navigation->sheetPresentationController()->preferredCornerRadius(), 24) << c.reported;
        EXPECT_EQ(navigation->view()->layer()->cornerRadius, 24) << c.reported;
        EXPECT_TRUE(navigation->view()->layer()->masksToBounds) << c.reported;
        EXPECT_EQ(navigation->navigationBar()->directionalLayoutMargins(),
                  (UIKit::NSDirectionalEdgeInsets{0, 12, 0, 12}))
            << c.reported;
        // The grabber must hang in the navigation controller's own view, which its superview
        // pointer shows, so it belongs to the whole sheet and not to the page inside it.
        const auto grabber = navigation->sheetPresentationController()->grabberView();
        ASSERT_TRUE(grabber) << c.reported;
        EXPECT_EQ(grabber->superviewPointer(), navigation->view().get());
        EXPECT_EQ(grabber->frame().size, (UIKit::CGSize{36, 5}));
        const auto expanded = events("search_list_expand");
        ASSERT_FALSE(expanded.empty());
        EXPECT_EQ(text(expanded.back(), "search_result_type"), c.reported);
        EXPECT_EQ(text(expanded.back(), "search_result_count"), "2");
        // Dismissed here so that the next case starts with nothing presented. Otherwise the lookup
        // of the presented controller could find this sheet again.
        if (c.barHidden) {
            root->dismiss(false);
            Concurrency::MainActor::drain();
            continue;
        }
        // With its bar shown, the page closes through the close button at the bar's end.
        auto page = std::dynamic_pointer_cast<SearchResultListController>(navigation->topViewController());
        ASSERT_TRUE(page) << c.reported;
        // Ends the opening animation at once. The frame read below is then the button's resting
        // place, and the touch does not miss a sheet that is still moving.
        UIKit::UIAnimationClock::finishAll();
        window.layoutIfNeeded();
        auto& close = *page->closeView();
        ASSERT_TRUE(close.window()) << "the close button shows in the bar";
        const auto frame = close.convertRectTo(close.bounds(), nullptr);
        EXPECT_GT(frame.midX(), navigation->navigationBar()->bounds().midX()) << "at the bar's end";
        window.sendTouch(1, UIKit::UITouchPhase::began, {frame.midX(), frame.midY()}, 1);
        window.sendTouch(1, UIKit::UITouchPhase::ended, {frame.midX(), frame.midY()}, 1.05);
        // One drain for what the tap queued and another for what the end of the animation queued.
        // Only then must the page have let go of the sheet.
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
        Concurrency::MainActor::drain();
        EXPECT_FALSE(root->presentedViewController()) << "the close button dismisses the page";
        // If the button failed to close it, the sheet is removed by hand, so that one failure does
        // not spill over into the checks that follow.
        if (root->presentedViewController()) {
            root->dismiss(false);
            Concurrency::MainActor::drain();
        }
    }
    // From iOS 26 on the app leaves the corners alone: no preferred radius is set and the layer
    // keeps 0, against 24 for both before. The value is set by hand here and has to be cleared by
    // hand below.
    Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::string("26.1"));
    list->showSearchResults(results, 2, SearchListType::of(SearchListType::Kind::summary));
    if (auto navigation =
            std::dynamic_pointer_cast<VTNavigationController>(root->presentedViewController())) {
        EXPECT_FALSE(navigation->sheetPresentationController()->preferredCornerRadius());
        EXPECT_EQ(navigation->view()->layer()->cornerRadius, 0);
        root->dismiss(false);
        Concurrency::MainActor::drain();
    } else {
        // Records the failure without returning. A fatal assertion would leave the function before
        // the version setting is cleared, and later tests would run under 26.1.
        ADD_FAILURE() << "no sheet on iOS 26";
    }
    Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
    // With the page gone there is nothing to present from, and the count shows that no event is
    // sent for a sheet that did not open.
    model->vc.reset();
    const auto before = events("search_list_expand").size();
    list->showSearchResults(results, 2, SearchListType::of(SearchListType::Kind::summary));
    EXPECT_EQ(events("search_list_expand").size(), before)
        << "without the chat page nothing opens or reports";
}

// The phone's search sheet at its medium detent, with its grabber on top, light and dark.
TEST_F(ActionsFixture, SnapshotsOfTheSearchSheetWithItsGrabber) {
    conversation(1);
    showInWindow();
    const std::vector<Message::SearchResult> results{result("https://one.example/a", 1),
                                                     result("https://two.example/b", 2)};
    const auto folder = snapshotFolder();
    UIKit::UIScreen::main().idiom = UIKit::UIUserInterfaceIdiom::phone;
    // The body runs once for each appearance and opens a new sheet each time, so its colours are
    // chosen under that appearance. The suffix carries the ending as well, which makes the dark
    // picture "search-sheet-dark.png".
    inLightAndDark([&](const std::string& suffix) {
        list->showSearchResults(results, 2, SearchListType::of(SearchListType::Kind::summary));
        Concurrency::MainActor::drain();
        window.layoutIfNeeded();
        auto navigation = std::dynamic_pointer_cast<VTNavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        const auto grabber = navigation->sheetPresentationController()->grabberView();
        ASSERT_TRUE(grabber);
        // The last subview is drawn on top, so being last is what keeps the grabber visible above
        // the content.
        EXPECT_EQ(navigation->view()->subviews().back(), grabber) << "over the sheet's content";
        const auto image = Render::Snapshot::ofWindows({&window});
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / ("search-sheet" + suffix)).string()));
        // Has to be closed before the next pass, which would otherwise find this sheet still
        // presented.
        root->dismiss(false);
        Concurrency::MainActor::drain();
    });
}

// While messages are picked for sharing, a tap on an answer, through the window, unpicks its pair.
TEST_F(ActionsFixture, ATapOnAnAnswerInShareModeTogglesItsPair) {
    conversation(1);
    showInWindow({0, 0, 393, 852});
    // Looks the row up on each use, since entering share mode or changing a pick may replace it.
    const auto answerView = [&]() -> AgentMessageView& {
        return std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2))->innerView();
    };
    const auto answer = session->messageStore.at(2), prompt = session->messageStore.at(1);
    tap(answerView().operationBar().buttonsGroup().shareBtn());
    ASSERT_TRUE(list->isInShareMode());
    ASSERT_TRUE(answer->clientStatus.isShareSelected);
    // The pair is already picked when share mode opens, so the first tap must clear it and the
    // second must set it again. The message flags and the circle are compared after each tap,
    // which catches a circle that lags behind.
    for (const bool picked : {false, true}) {
        tap(answerView().bubble());
        EXPECT_EQ(answer->clientStatus.isShareSelected, picked);
        EXPECT_EQ(prompt->clientStatus.isShareSelected, picked);
        EXPECT_EQ(answerView().shareToggle().stickyContent().isSelected(), picked);
    }
}

// Picking messages for sharing brings a prompt's strip back to its first file and dims its bar, as
// it does the answer's.
TEST_F(ActionsFixture, SharingBringsAPromptsFilesBackToTheFirstAndDimsItsBar) {
    conversation(2);
    // Three files that are previewable and marked as uploaded, so that the strip has more to show
    // than fits and can be dragged.
    std::vector<std::shared_ptr<Message::File>> files;
    for (int i = 0; i < 3; ++i) {
        ServerModels::File record;
        record.id = "f" + std::to_string(i);
        record.file_name = "report-" + std::to_string(i) + ".pdf";
        record.previewable = true;
        auto file = std::make_shared<Message::File>(record);
        file->status = Message::File::Status(Message::File::Status::Case::success);
        files.push_back(file);
    }
    std::vector<Message::Fragment> request{
        Message::Fragment(std::make_shared<Message::RequestFragment>(30, "Read these."))};
    // Replaces prompt 3 by one that has the files, keeping its place in the tree: its parent is
    // still 2 and its child still 4. With another parent or child the answer below it could not be
    // reached.
    session->messageStore[3] = std::make_shared<Message>(
        3, 2, "DEFAULT", MessageRole::user, files, false, request, MessageStatus::finished,
        ServerModels::MessageStatus::FINISHED, MessageChild(std::vector<MessageId>{4}));
    showInWindow({0, 0, 393, 852});
    // A second try beside the prompt, so that its bar shows the branches.
    session->messageStore.at(2)->child.insertBranchId(0);
    session->messageStore[0] = makeMessage(0, 2, MessageRole::user, "An earlier try");
    // The branch was added after the list was shown, so the list has to be told. The children
    // update makes the prompt's bar appear, and the drag and the dimming are checked once it is
    // there.
    commitUpdate(3, MessageUpdateType::children);
    Concurrency::MainActor::drain();
    list->layoutIfNeeded();
    const auto row = [&] { return std::dynamic_pointer_cast<UserMessageCell>(cellOf(3)); };
    ASSERT_TRUE(row());
    auto& strip = row()->innerView().fileView();
    ASSERT_FALSE(strip.isHidden());
    ASSERT_FALSE(row()->innerView().operationBar().isHidden());
    // The resting offset is remembered and not assumed to be zero, so that an inset at the leading
    // side would not upset the comparison at the end.
    const auto first = strip.contentOffset().x;
    // The reader drags the strip to its later files.
    const auto frame = strip.convertRectTo(strip.bounds(), nullptr);
    // The finger starts 20 points inside the right edge and moves 25 points to the left ten times,
    // 250 in all. Small steps 0.02 seconds apart read as a drag.
    double x = frame.maxX() - 20;
    window.sendTouch(1, UIKit::UITouchPhase::began, {x, frame.midY()}, touchTime);
    for (int i = 1; i <= 10; ++i)
        window.sendTouch(1, UIKit::UITouchPhase::moved, {x - 25.0 * i, frame.midY()}, touchTime + 0.02 * i);
    // Held still before the lift, so that the strip rests where it was dragged to.
    window.sendTouch(1, UIKit::UITouchPhase::moved, {x - 250, frame.midY()}, touchTime + 1);
    window.sendTouch(1, UIKit::UITouchPhase::ended, {x - 250, frame.midY()}, touchTime + 1.05);
    // Moves the clock beyond this drag, whose last touch was at 1.05 seconds after its start, so
    // the tap on the share button comes later.
    touchTime += 5;
    Concurrency::MainActor::drain();
    // Asks for 100 points and not for the full 250, since the strip may reach its end earlier.
    // Without this check the return to the first file could pass on a strip that had not moved.
    ASSERT_GT(strip.contentOffset().x, first + 100) << "dragged along";

    auto answer = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(answer);
    tap(answer->innerView().operationBar().buttonsGroup().shareBtn());
    ASSERT_TRUE(list->isInShareMode());
    ASSERT_TRUE(row());
    // Read from a freshly found row. The reference taken before the drag belongs to a cell that
    // entering share mode may have replaced.
    EXPECT_NEAR(row()->innerView().fileView().contentOffset().x, first, 0.5) << "back at the first file";
    EXPECT_DOUBLE_EQ(row()->innerView().operationBar().alpha(), 0.4);
    EXPECT_DOUBLE_EQ(answer->innerView().operationBar().alpha(), 0.4);
}

// Under a cut-off answer in the list, the strip its bar shows runs what it offers when tapped where
// it is drawn: the framed row resumes an answer the service still writes, from its capsule or from
// anywhere on the row, and the lone capsule continues one the service ended incomplete.
TEST_F(ActionsFixture, TheCutOffAnswersStripResumesOrContinuesItThroughTheList) {
    conversation(1, "Cut short");
    showInWindow({0, 0, 393, 852});
    auto answer = session->messageStore.at(2);
    using Strip = AgentMessageInterruptedView;
    // The service's status decides what is offered. While it still says WIP the answer can be
    // resumed and the framed row is shown; once it says INCOMPLETE the lone capsule offers to
    // continue. The first two cases differ only in where the finger lands.
    const struct {
        const char* name;
        MessageStatus status;
        ServerModels::MessageStatus quasi;
        bool onCapsule;
        const char* call;
    } cases[] = {
        {"the row's capsule", MessageStatus::interrupted, ServerModels::MessageStatus::WIP, true, "resume 2"},
        {"the row beside the capsule", MessageStatus::interrupted, ServerModels::MessageStatus::WIP, false,
         "resume 2"},
        {"the lone capsule", MessageStatus::incomplete, ServerModels::MessageStatus::INCOMPLETE, true, "continue 2"},
    };
    for (const auto& c : cases) {
        answer->status = c.status;
        answer->quasiStatus = c.quasi;
        commitUpdate(2, MessageUpdateType::content);
        list->layoutIfNeeded();
        const auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
        ASSERT_TRUE(cell) << c.name;
        Strip& strip = cell->innerView().operationBar().interruptedView();
        ASSERT_FALSE(strip.isHidden()) << c.name;
        const bool inRow = c.status == MessageStatus::interrupted;
        // One of the two forms must be visible and the other hidden, which is why both are tested
        // against the same flag with opposite signs.
        EXPECT_EQ(strip.horizontalContainer().isHidden(), !inRow) << c.name;
        EXPECT_EQ(strip.standaloneActionButton().isHidden(), inRow) << c.name;
        // Cleared after the update has been committed and laid out, so that only calls made by the
        // tap are compared.
        model->calls.clear();
        if (!c.onCapsule) {
            // On the row's warning icon, away from the capsule.
            tap(strip.warningIcon());
        } else {
            // The button has to be the one of the form on screen: the other is hidden, and a tap
            // at its place would not test anything.
            tap(inRow ? strip.hActionButton() : strip.standaloneActionButton());
        }
        EXPECT_EQ(model->calls, std::vector<std::string>{c.call}) << c.name;
    }
}

// Follows the list's own menu through its whole life: opening it freezes the list and marks the
// model as in preview, choosing an entry undoes both. If one of these flags stayed set, scrolling
// or later actions would remain blocked.
TEST_F(ActionsFixture, ALongPressPresentsTheRowsMenuOverTheWindowAndItsActionRuns) {
    const SystemVersion version("17.0");  // the list offers the menu before rows could
    conversation(2, "The answer to copy.");
    showInWindow({0, 0, 393, 852});
    const auto answer = session->messageStore.at(4);
    auto cell = cellOf(4);
    ASSERT_TRUE(cell);
    // A point in the row's upper left, converted to the list's coordinates, because the menu
    // interaction belongs to the list and not to the cell.
    const auto at = cell->convertPointTo({100, 20}, list.get());
    auto& menu = *list->contextMenuInteraction();
    ASSERT_TRUE(menu.presentMenuAtLocation(at));
    ASSERT_TRUE(list->contextMenuTarget());
    // The list remembers which row the menu is for, by index path. It is compared with the path
    // found from the message, so a menu opened for a neighbouring row would be noticed.
    EXPECT_EQ(list->contextMenuTarget()->index, *list->indexPath(answer));
    EXPECT_TRUE(list->isContextMenuShowing);
    EXPECT_FALSE(list->isScrollEnabled());
    EXPECT_TRUE(model->isInPreview);
    ASSERT_TRUE(menu.presentationView());
    EXPECT_EQ(menu.presentationView()->window(), &window) << "the menu stands over the window";
    const auto titles = menu.menuEntryTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Copy");
    const auto shown = events("message_menu_show");
    // Opening the menu is reported once, with the message's id but without a fragment count,
    // unlike the copy event.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(text(shown[0], "chat_message_id"), "4");
    EXPECT_EQ(text(shown[0], "fragment_count"), "<absent>");

    const auto folder = VtTest::binaryDir() / "snapshots" / "message-list";
    std::filesystem::create_directories(folder);
    window.layoutIfNeeded();
    const auto light = Render::Snapshot::ofWindows({&window});
    ASSERT_TRUE(light);
    EXPECT_TRUE(Render::Snapshot::writePNG(*light, (folder / "context-menu-light.png").string()));

    // While it is up, a streamed update at the bottom does not move the list.
    const auto offset = list->contentOffset().y;
    // The answer grows by 400 characters, enough to make its row taller. A list that follows the
    // end of the conversation would scroll here if the menu did not hold it still.
    answer->fragments[0].response()->content += std::string(400, 'x');
    commitUpdate(4, MessageUpdateType::content);
    EXPECT_EQ(list->contentOffset().y, offset);

    // Entry 0 is the "Copy" checked above. The pasteboard must hold the added characters too, so
    // the text is taken when the entry is chosen and not when the menu was opened.
    menu.chooseEntry(0);
    Concurrency::MainActor::drain();
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "The answer to copy." + std::string(400, 'x'));
    EXPECT_FALSE(menu.isMenuPresented());
    EXPECT_FALSE(list->isContextMenuShowing);
    EXPECT_TRUE(list->isScrollEnabled());
    EXPECT_FALSE(model->isInPreview);

    // The same menu in dark mode, opened after the switch (a switch reloads the rows).
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    // Changing the style value alone does not reach the views; this call passes the change on. The
    // row is looked up after the layout, since the earlier cell may be gone.
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    list->layoutIfNeeded();
    ASSERT_TRUE(menu.presentMenuAtLocation(cellOf(2)->convertPointTo({100, 20}, list.get())));
    window.layoutIfNeeded();
    const auto dark = Render::Snapshot::ofWindows({&window});
    ASSERT_TRUE(dark);
    EXPECT_TRUE(Render::Snapshot::writePNG(*dark, (folder / "context-menu-dark.png").string()));
    menu.dismissMenu();
    Concurrency::MainActor::drain();
    // The screen is shared by the tests of the process, so the light style has to be put back for
    // the ones that follow.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();

    // No menu while a prompt is being edited.
    model->startEditing(session->messageStore.at(3), MessageCellDelegate::Position::menu);
    // The same point that opened the menu earlier is refused now, so the refusal is due to the
    // editing and not to the place.
    EXPECT_FALSE(menu.presentMenuAtLocation(at));
    model->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::cancelButton);
}

// Where rows present their own menus, a finger held on an answer shows its menu at the finger once
// the press is long enough; the zoom press on its message view begins first. A short press, a
// press on a control and a share row show nothing, and the list offers no menu of its own.
TEST_F(ActionsFixture, WhereRowsShowTheirOwnMenusAPressOnARowShowsItAtTheFinger) {
    // At 17.4 the menu belongs to the rows, while the tests above pin 17.0 to get the list's own
    // menu.
    const SystemVersion version("17.4");
    conversation(2, "The answer to copy.");
    showInWindow({0, 0, 393, 852});
    auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->zoomTargetView(), &cell->innerView()) << "a press zooms the message view";
    auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    ASSERT_TRUE(prompt);
    // For a prompt just the bubble is zoomed and not the whole message view, as it is for an
    // answer.
    EXPECT_EQ(prompt->zoomTargetView(), &prompt->innerView().bubbleView());
    EXPECT_FALSE(std::make_shared<ShareAgentMessageCell>()->contextMenuGesture())
        << "share rows take no press";
    ASSERT_TRUE(cell->contextMenuGesture());
    ASSERT_TRUE(cell->menuZoomEffectGesture());

    double t = 50;
    // Puts the finger down and moves the touch clock on without lifting it. Time has to be
    // advanced explicitly, because a long press is recognised by time passing and not by another
    // touch event.
    const auto hold = [&](UIKit::CGPoint at, double seconds) {
        window.sendTouch(1, UIKit::UITouchPhase::began, at, t);
        window.advanceTouchTime(t + seconds);
    };
    // The lift comes one second after the press began, later than the longest hold of 0.6 seconds,
    // and the next press starts three seconds after this one. Starting at 50, the second press
    // begins at 53 and the third at 56.
    const auto lift = [&](UIKit::CGPoint at) {
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, t + 1);
        t += 3;
        Concurrency::MainActor::drain();
    };
    const auto onText = cell->innerView().convertPointTo({60, 12}, nullptr);

    // After 0.25 seconds the zoom press has begun but the menu press has not, so the two
    // thresholds must stay in this order for the zoom to lead into the menu.
    hold(onText, 0.25);
    EXPECT_EQ(cell->menuZoomEffectGesture()->state(), UIKit::UIGestureRecognizerState::began);
    lift(onText);
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented()) << "released before 0.35 s";

    auto& copy = cell->innerView().operationBar().buttonsGroup().copyBtn();
    const auto onControl =
        copy.convertPointTo({copy.bounds().size.width / 2, copy.bounds().size.height / 2}, nullptr);
    // Held well past the 0.35 seconds the menu needs, so the missing menu is due to the control
    // under the finger and not to a short press. No menu event may be reported either.
    hold(onControl, 0.6);
    lift(onControl);
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented()) << "a press on a control opens no menu";
    EXPECT_TRUE(events("message_menu_show").empty());

    UIKit::UIImpactFeedbackGenerator::clearRecordedImpacts();
    // Just over the threshold of 0.35 seconds. The recorded impacts were emptied before it, so the
    // single one found below belongs to this press.
    hold(onText, 0.4);
    const auto menu = UIKit::UIButtonMenuPresentation::presented();
    ASSERT_TRUE(menu) << "a long press shows the row's menu";
    // Both kinds of menu exist in the app, and under this version the list's must stay out of the
    // way. Two menus for one press would be the sign that both took it.
    EXPECT_FALSE(list->contextMenuInteraction()->isMenuPresented()) << "the list offers none";
    EXPECT_FALSE(list->contextMenuTarget());
    const auto actions = menu->menu().flattenedActions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front()->title, "Copy");
    ASSERT_TRUE(cell->menuButton());
    // The row's menu hangs on a button that is moved to the finger. Its origin in window
    // coordinates is therefore where the menu stands, and it may differ from the finger by at most
    // half a point.
    const auto anchor = cell->menuButton()->convertPointTo({0, 0}, nullptr);
    EXPECT_NEAR(anchor.x, onText.x, 0.5) << "the menu stands at the finger";
    EXPECT_NEAR(anchor.y, onText.y, 0.5);
    ASSERT_EQ(UIKit::UIImpactFeedbackGenerator::recordedImpacts().size(), 1u);
    EXPECT_EQ(UIKit::UIImpactFeedbackGenerator::recordedImpacts()[0].style,
              UIKit::UIImpactFeedbackStyle::rigid);
    const auto shown = events("message_menu_show");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(text(shown[0], "chat_message_id"), "4");
    lift(onText);
    ASSERT_TRUE(UIKit::UIButtonMenuPresentation::presented()) << "lifting the finger keeps the menu";

    // The first row is the "Copy" entry found above. The menu must still be open after the finger
    // was lifted, so that this second touch can choose from it.
    const auto& row = menu->rows().front();
    const auto onCopy =
        row->convertPointTo({row->bounds().size.width / 2, row->bounds().size.height / 2}, nullptr);
    window.sendTouch(1, UIKit::UITouchPhase::began, onCopy, t);
    window.sendTouch(1, UIKit::UITouchPhase::ended, onCopy, t + 0.05);
    Concurrency::MainActor::drain();
    // Choosing closes the menu, and the pasteboard shows that the action ran as well.
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented());
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "The answer to copy.");
}

// At the desktop, a right click on a row shows its menu at the pointer, as a long press does, and
// reaches nothing else: a left click shows no menu, a right click on a control neither shows one
// nor presses the control, one on a prompt's bubble does not start editing it, and while messages
// are picked for sharing no row offers a menu.
TEST_F(ActionsFixture, ARightClickInTheWindowShowsTheRowsMenuAtThePointer) {
    const SystemVersion version("17.4");
    conversation(2, "The answer to copy.");
    showInWindow({0, 0, 393, 852});
    // Takes mouse events as the desktop window would deliver them, so the path from a raw button
    // press to the row's gesture is part of the test.
    Render::detail::HostInput input{1};
    using HostEvent = Render::detail::HostEvent;
    double t = 10;
    // The release is a copy of the press with its kind changed, so place and button agree. It
    // follows 0.08 seconds later, and the clock then moves a second so that two clicks are not
    // taken as one double click.
    const auto click = [&](UIKit::CGPoint at, HostEvent::Button button) {
        HostEvent down;
        down.kind = HostEvent::Kind::mouseDown;
        down.x = at.x;
        down.y = at.y;
        down.button = button;
        HostEvent up = down;
        up.kind = HostEvent::Kind::mouseUp;
        input.handle(down, {&window}, t);
        input.handle(up, {&window}, t + 0.08);
        t += 1;
        Concurrency::MainActor::drain();
    };
    // Functions rather than stored cells: the cases change the list, and a cell kept from the
    // start might no longer be the one displayed.
    const auto answer = [&] { return std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4)); };
    const auto prompt = [&] { return std::dynamic_pointer_cast<UserMessageCell>(cellOf(3)); };
    ASSERT_TRUE(answer() && prompt());
    ASSERT_TRUE(answer()->secondaryTapGesture()) << "a live row takes a right click";
    EXPECT_FALSE(std::make_shared<ShareAgentMessageCell>()->secondaryTapGesture()) << "a share row does not";
    const auto middleOf = [](const UIKit::UIView& v) {
        return v.convertPointTo({v.bounds().midX(), v.bounds().midY()}, nullptr);
    };
    const auto onText = [&] { return answer()->innerView().convertPointTo({60, 12}, nullptr); };
    const auto onCopy = [&] { return middleOf(answer()->innerView().operationBar().buttonsGroup().copyBtn()); };
    const auto onBubble = [&] { return middleOf(prompt()->innerView().bubbleView()); };
    struct Case {
        const char* name;
        // Evaluated when the case runs and not when the table is built, because entering share
        // mode can move the rows and the point has to follow them.
        std::function<UIKit::CGPoint()> at;
        HostEvent::Button button;
        bool shareMode;
        std::optional<MessageId> menuOf;
    };
    // The sharing case stands last, since share mode is entered on the way and not left again. It
    // uses the same spot as the first case, so the mode is the one difference.
    const Case cases[] = {
        {"right click on the answer's text", onText, HostEvent::Button::secondary, false, 4},
        {"left click on the answer's text", onText, HostEvent::Button::primary, false, std::nullopt},
        {"right click on the copy button", onCopy, HostEvent::Button::secondary, false, std::nullopt},
        {"right click on the prompt's bubble", onBubble, HostEvent::Button::secondary, false, 3},
        {"right click on the answer while sharing", onText, HostEvent::Button::secondary, true, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.shareMode && !list->isInShareMode()) {
            tap(answer()->innerView().operationBar().buttonsGroup().shareBtn());
            ASSERT_TRUE(list->isInShareMode()) << c.name;
        }
        // A marker text: if the click had pressed the copy button, the pasteboard would no longer
        // hold it. Impacts and events are likewise brought to a known state before the click.
        UIKit::UIPasteboard::general().setString("before the click");
        UIKit::UIImpactFeedbackGenerator::clearRecordedImpacts();
        const auto shownBefore = events("message_menu_show").size();
        const auto at = c.at();
        click(at, c.button);
        const auto menu = UIKit::UIButtonMenuPresentation::presented();
        // Checked for the cases with a menu and for those without: opening a menu must have no
        // side effect on the pasteboard or on editing.
        EXPECT_EQ(UIKit::UIPasteboard::general().string(), "before the click") << c.name << ": nothing pressed";
        EXPECT_FALSE(model->editingInfo()) << c.name << ": no edit started";
        // No menu also means no event and no haptic impact, so a menu that opened and vanished at
        // once would still be caught.
        if (!c.menuOf) {
            EXPECT_FALSE(menu) << c.name;
            EXPECT_EQ(events("message_menu_show").size(), shownBefore) << c.name;
            EXPECT_TRUE(UIKit::UIImpactFeedbackGenerator::recordedImpacts().empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(menu) << c.name;
        const auto actions = menu->menu().flattenedActions();
        ASSERT_FALSE(actions.empty()) << c.name;
        EXPECT_EQ(actions.front()->title, "Copy") << c.name;
        // Both kinds of row are brought to their common base, since the menu button is reached
        // through it. The id in the table selects the row: 4 is the answer and 3 the prompt.
        const auto& cell = *c.menuOf == 4 ? std::static_pointer_cast<BaseMessageCell>(answer())
                                          : std::static_pointer_cast<BaseMessageCell>(prompt());
        ASSERT_TRUE(cell->menuButton()) << c.name;
        const auto anchor = cell->menuButton()->convertPointTo({0, 0}, nullptr);
        EXPECT_NEAR(anchor.x, at.x, 0.5) << c.name << ": the menu stands at the pointer";
        EXPECT_NEAR(anchor.y, at.y, 0.5) << c.name;
        const auto shown = events("message_menu_show");
        ASSERT_EQ(shown.size(), shownBefore + 1) << c.name;
        EXPECT_EQ(text(shown.back(), "chat_message_id"), std::to_string(*c.menuOf)) << c.name;
        ASSERT_EQ(UIKit::UIImpactFeedbackGenerator::recordedImpacts().size(), 1u) << c.name;
        // Closed before the next case, which asks for the menu presented at that time and would
        // otherwise find this one.
        menu->dismiss();
        Concurrency::MainActor::drain();
    }
}

// Checks which part of a row the list's menu lifts. For an answer longer than the window it is the
// part between the top bar and the bottom edge; for a prompt it is the bubble.
TEST_F(ActionsFixture, ATallRowLiftsOnlyItsPartBelowTheTopBarAndABubbleOnlyItself) {
    const SystemVersion version("17.0");  // the list offers the menu before rows could
    conversation(2, std::string(2500, 'x'));
    auto bar = UIKit::UIView::make(CGRect{0, 0, 393, 100});
    showInWindow({0, 0, 393, 852});
    root->view()->addSubview(bar);
    // The list needs to know the bar in order to leave the covered part of the row out. Having the
    // bar in the same view is not enough for that.
    list->topbar = bar;
    const auto path = *list->indexPath(session->messageStore.at(4));
    // Scrolled twice with a layout after each. Laying out after the first scroll can change the
    // row's measured place, and the second aims at the corrected one.
    list->scrollToRow(path, UIKit::UITableViewScrollPosition::top, false);
    list->layoutIfNeeded();
    list->scrollToRow(path, UIKit::UITableViewScrollPosition::top, false);
    list->layoutIfNeeded();
    // The qualified name calls the base table's setter directly and not one declared by the list.
    // The row's top then lies 200 points above the window's top, so part of it is hidden under the
    // 100-point bar.
    list->UIKit::UITableView::setContentOffset({0, list->rectForRowAt(path).minY() + 200});
    list->layoutIfNeeded();
    auto cell = cellOf(4);
    ASSERT_TRUE(cell) << list->rectForRowAt(path).minY() << " " << list->contentOffset().y << " "
                      << list->contentSize().height << " visible " << list->visibleCells().size();
    auto& menu = *list->contextMenuInteraction();
    // A point 400 points down the row is at y = 200 in the window, as the row starts at -200. That
    // is below the bar, where a finger could reach it.
    ASSERT_TRUE(menu.presentMenuAtLocation(cell->convertPointTo({100, 400}, list.get())));
    // The lifted copy sits in a clip over the visible part only.
    std::shared_ptr<UIKit::UIView> clip;
    // The clip is recognised by its shape: a clipping view whose first child is the portal that
    // draws the row's copy. Without a match the pointer stays null and the assertion after the
    // loop stops the test.
    for (const auto& v : menu.presentationView()->subviews())
        if (v->clipsToBounds() && !v->subviews().empty() && v->subviews()[0]->className() == "UIPortalView")
            clip = v;
    ASSERT_TRUE(clip);
    const auto visible = clip->frame();
    // A lift by 3% grows the part by 1.5% at each end. If it ran from 100 to 852, its 752 points
    // would become 774.56 with the top 11.28 higher; the check takes 1.5% of the lifted height,
    // 11.62, and the difference stays within the tolerance of 1.
    EXPECT_NEAR(visible.minY(), 100 - visible.size.height * 0.015, 1)
        << "from the bar's bottom down (lifted 3%)";
    EXPECT_LE(visible.maxY(), 852 + visible.size.height * 0.015 + 1);
    EXPECT_EQ(clip->layer()->cornerRadius, 12);
    const auto folder = VtTest::binaryDir() / "snapshots" / "message-list";
    std::filesystem::create_directories(folder);
    window.layoutIfNeeded();
    const auto image = Render::Snapshot::ofWindows({&window});
    ASSERT_TRUE(image);
    EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / "context-menu-tall-light.png").string()));
    menu.dismissMenu();
    Concurrency::MainActor::drain();

    // A prompt lifts its bubble alone.
    list->scrollToRow(*list->indexPath(session->messageStore.at(3)), UIKit::UITableViewScrollPosition::middle,
                      false);
    // The layout after the scroll makes sure that the prompt has a cell before it is asked for.
    list->layoutIfNeeded();
    auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    ASSERT_TRUE(prompt);
    auto& bubble = prompt->innerView().bubbleView();
    ASSERT_TRUE(menu.presentMenuAtLocation(bubble.convertPointTo({10, 10}, list.get())));
    ASSERT_TRUE(list->contextMenuTarget());
    // The rectangle is in the bubble's own coordinates, so a bubble that is wholly visible gives
    // exactly its bounds.
    EXPECT_EQ(list->contextMenuTarget()->visibleRect, bubble.bounds())
        << "a bubble wholly in the list lifts whole";
    menu.dismissMenu();
    Concurrency::MainActor::drain();
}

// Takes a prompt with a local, negative id from waiting to failed. The retry button and the hint
// start hidden, appear through one committed update, and the button leads to the model's resend
// with that same id.
TEST_F(ActionsFixture, AFailedPromptShowsItsRetryButtonAndHintAndTheButtonResends) {
    conversation(1);
    // A prompt the service has not confirmed yet.
    auto prompt = session->messageStore.at(1);
    // The id is part of four places: the store's key, the message itself, the root's list of
    // children and the parent of the answer. They have to change together, or the walk from the
    // root would miss the prompt or lose its answer.
    session->messageStore.erase(1);
    prompt->id = -7;
    session->messageStore[-7] = prompt;
    session->messageStore.at(rootMessageId)->child = MessageChild(std::vector<MessageId>{-7});
    session->messageStore.at(2)->parentId = -7;
    showInWindow();
    auto cell = std::dynamic_pointer_cast<UserMessageCell>(cellOf(-7));
    ASSERT_TRUE(cell);
    auto& view = cell->innerView();
    EXPECT_TRUE(view.retryView().isHidden());
    EXPECT_TRUE(view.retryHintWrapper().isHidden());
    prompt->clientStatus.canRetry = true;
    prompt->clientStatus.hint = Message::Hint{};
    prompt->clientStatus.hint->content = "Sending failed. Tap to retry.";
    auto t = SessionTransactionModifier::make(session);
    // Both kinds of change are joined in one value, so the row shows the button and the hint in a
    // single step. The transaction is marked as modified by hand before it is committed.
    t->updateMessage(prompt, {MessageUpdateType::hint | MessageUpdateType::retry});
    t->hasModified = true;
    session->commit(t);
    cell = std::dynamic_pointer_cast<UserMessageCell>(cellOf(-7));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->innerView().retryView().isHidden());
    EXPECT_FALSE(cell->innerView().retryHintWrapper().isHidden());
    EXPECT_EQ(cell->innerView().retryHintLabel().text(), "Sending failed. Tap to retry.");
    // Both rectangles are converted to the cell's coordinates, because the button and the bubble
    // need not share a parent and their own frames could not be compared.
    const auto bubble =
        cell->innerView().bubbleView().convertRectTo(cell->innerView().bubbleView().bounds(), cell.get());
    const auto retry =
        cell->innerView().retryView().convertRectTo(cell->innerView().retryView().bounds(), cell.get());
    EXPECT_LE(retry.maxX(), bubble.minX()) << "the button stands before the bubble";
    EXPECT_GT(retry.size.width, 0);
    // Fires the button's action without a touch, so this covers the wiring from the button to the
    // model and not the hit testing.
    cell->innerView().retryView().sendActions(UIKit::UIControlEvents::touchUpInside);
    EXPECT_EQ(model->calls, (std::vector<std::string>{"resend -7"}));

    // A sent prompt is never resent.
    model->calls.clear();
    list->resendMessage(session->messageStore.at(2));
    EXPECT_TRUE(model->calls.empty());
}

// The circle's place follows two rules: 8 points below the top bar while its row is under it, but
// not beyond the end of the row. The second rule wins, and the two scroll positions below show one
// case each.
TEST_F(ActionsFixture, AShareCircleStaysBelowTheTopBarWhileItsTallRowScrollsAndLeavesWithTheRow) {
    conversation(2, std::string(1500, 'x'));
    auto bar = UIKit::UIView::make(CGRect{0, 0, 393, 100});
    root->view()->addSubview(bar);
    // Stored before the list is shown, since the circle ties itself to the bar when it enters the
    // window. TearDown clears it, because it is kept outside the fixture.
    chatPageTopBar() = bar;
    showInWindow({0, 0, 393, 700});
    list->topbar = bar;
    // Set on the model directly, without a tap, so that no pair is picked. The circles appear all
    // the same.
    model->isInShareMode = true;
    list->layoutIfNeeded();
    const auto path = *list->indexPath(session->messageStore.at(4));
    list->scrollToRow(path, UIKit::UITableViewScrollPosition::top, false);
    list->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(cell) << list->displayedMessages().size() << " rows, offset " << list->contentOffset().y
                      << " of " << list->contentSize().height << ", visible " << list->visibleCells().size();
    auto& circle = cell->innerView().shareToggle().stickyContent();
    ASSERT_TRUE(circle.topConstraint()) << "the circle entered the window after the bar was stored";
    EXPECT_TRUE(circle.topConstraint()->isActive());
    ASSERT_TRUE(circle.bottomConstraint());
    // Worked out again on each call, as both places change with the scrolling.
    const auto inWindow = [&] { return circle.convertRectTo(circle.bounds(), nullptr); };
    const auto rowInWindow = [&] { return cell->convertRectTo(cell->bounds(), nullptr); };
    // Scroll the row's top 300 points above the bar's bottom.
    const auto rowTop = cell->frame().minY();
    // The list starts at the window's top, so the row's top goes to -300 and the row runs on under
    // the bar. The circle then has to stand at 108, which is the bar's bottom at 100 plus 8.
    list->UIKit::UITableView::setContentOffset({0, rowTop + 300});
    list->layoutIfNeeded();
    window.layoutIfNeeded();
    EXPECT_LT(rowInWindow().minY(), 100);
    EXPECT_NEAR(inWindow().minY(), 108, 0.5) << "8 points below the bar";
    // Far enough that the row's end comes up: the circle rides with the row's bottom.
    list->UIKit::UITableView::setContentOffset({0, cell->frame().maxY() - 120});
    list->layoutIfNeeded();
    window.layoutIfNeeded();
    EXPECT_NEAR(inWindow().maxY(), rowInWindow().maxY() - 10.5, 0.5) << "it never leaves its row";
    EXPECT_LT(inWindow().minY(), 108);
}

// A share image must not be drawn before its diagrams are. The view keeps the ids of diagrams that
// have started and not finished, and a wait gives true once none is left or false when its time
// runs out. Time is moved by hand, so no real seconds pass.
TEST_F(ActionsFixture, TheShareImageWaitEndsWhenEveryDiagramFinishesOrAtItsLimit) {
    auto view = ShareAgentMessageView::make();
    auto message = makeMessage(2, 1, MessageRole::assistant, "An answer with diagrams.");
    // The diagram views of the answer start (and may finish) while it is configured; the document
    // maker runs at that moment, so it stands in for them here.
    std::function<void()> duringConfigure;
    // Captures the hook by reference, so each step below can exchange it and configure the same
    // view again with other diagrams.
    const MakeResponseMarkdown response = [&](const Message&, const Message::ResponseFragment& f, bool,
                                              LiveFragmentParse&) {
        if (duringConfigure) duringConfigure();
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    const MakeThinkMarkdown think = [](const Message&, const Message::ThinkFragment& f, LiveFragmentParse&) {
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    // Starts a wait and returns its task with a shared slot for the outcome. The slot is empty
    // while the wait is pending, which keeps "not yet" apart from false. The drain runs the task
    // to its first suspension, or to its end if nothing is pending.
    const auto startWait = [&](std::chrono::nanoseconds limit) {
        auto result = std::make_shared<std::optional<bool>>();
        auto task = Concurrency::spawnOnMainActor([view, limit, result]() -> Concurrency::Task<void> {
            *result = co_await view->waitForMermaid(limit);
        });
        Concurrency::MainActor::drain();
        return std::make_pair(task, result);
    };
    // The view is its own share delegate, so the diagrams in its text report to it. The context
    // holds it by a weak pointer, which is why it is locked first.
    EXPECT_EQ(view->markdownContext().shareDelegate.lock().get(),
              static_cast<ShareMessageDelegate*>(view.get()));

    view->configure("s1", message, response, think);
    EXPECT_TRUE(view->mermaidOk()) << "without diagrams it is ready at once";
    EXPECT_EQ(*startWait(std::chrono::seconds(10)).second, true);

    // Two diagrams start during the configuration and neither finishes, so the view is not ready
    // when configure returns.
    duringConfigure = [&] { view->mermaidDidStart(1), view->mermaidDidStart(2); };
    view->configure("s1", message, response, think);
    EXPECT_FALSE(view->mermaidOk());
    auto [two, twoResult] = startWait(std::chrono::seconds(10));
    // The drain gives the waiting task the chance to go on too early. Without it the check that
    // the slot is still empty would prove nothing.
    view->mermaidDidFinish(1);
    Concurrency::MainActor::drain();
    EXPECT_FALSE(twoResult->has_value()) << "the first finish alone does not release it";
    view->mermaidDidFinish(2);
    Concurrency::MainActor::drain();
    EXPECT_EQ(*twoResult, true);

    // Start and finish both arrive while the view is still being configured. The view may not
    // release before the configuration ends, as more diagrams could follow, but it must be ready
    // right after.
    duringConfigure = [&] { view->mermaidDidStart(4), view->mermaidDidFinish(4); };
    view->configure("s1", message, response, think);
    EXPECT_TRUE(view->mermaidOk()) << "a finish during the configuration waits for its end, then releases";

    // A diagram that never reports back: the image goes on at the limit.
    duringConfigure = [&] { view->mermaidDidStart(3); };
    view->configure("s1", message, response, think);
    auto [stuck, stuckResult] = startWait(std::chrono::seconds(2));
    // The limit is 2 seconds. At 1.9 the slot is still empty; 0.2 more makes 2.1 and the wait ends
    // with false. Diagram 3 is still listed as unfinished, so the time limit does not pass it off
    // as done.
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(1900));
    EXPECT_FALSE(stuckResult->has_value());
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(200));
    EXPECT_EQ(*stuckResult, false);
    EXPECT_EQ(view->wipMermaid(), (std::set<std::int64_t>{3}));

    // Only an empty thinking fragment: nothing drawn, ready at once.
    duringConfigure = nullptr;
    auto empty = makeMessage(6, 5, MessageRole::assistant, "");
    empty->fragments = {Message::Fragment(std::make_shared<Message::ThinkFragment>(60, ""))};
    view->configure("s1", empty, response, think);
    EXPECT_TRUE(view->fragmentsView().isHidden());
    EXPECT_TRUE(view->mermaidOk());
}

// The share image's answer row lays out as the live one but takes no delegate: a prompt being edited
// does not fade it, and it offers no menu.
TEST_F(ActionsFixture, TheShareAnswerRowIsTheLiveRowWithoutItsListHooks) {
    // Reports prompt 3 as being edited as soon as a row starts to observe. The row under test
    // shows message 2, so it is one of the others that fade during an edit.
    struct EditingDelegate : RecordingDelegate {
        MessagePtr edited = makeMessage(3, 0, MessageRole::user, "being edited");
        void observeEditingMessage(Combine::Cancellables&,
                                   std::function<void(const MessagePtr&)> handler) override {
            handler(edited);
        }
    };
    const auto message = makeMessage(2, 1, MessageRole::assistant, "A finished answer.");
    const MakeResponseMarkdown response = [](const Message&, const Message::ResponseFragment& f, bool,
                                             LiveFragmentParse&) {
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    const MakeThinkMarkdown think = [](const Message&, const Message::ThinkFragment& f, LiveFragmentParse&) {
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    const auto delegate = std::make_shared<EditingDelegate>();
    auto live = std::make_shared<AgentMessageCell>();
    live->setDelegate(delegate);
    live->configure("s1", message, response, think, true, SessionType::normal);
    auto share = std::make_shared<ShareAgentMessageCell>();
    // The same cell seen through its base type. Code that knows just the live row's type must get
    // the share row's behaviour too: a delegate set this way is dropped, and no menu is offered.
    std::shared_ptr<AgentMessageCell> asRow = share;
    asRow->setDelegate(delegate);
    share->innerView().configure("s1", message, response, think);
    // The inner view is configured directly and not through the cell, so the cell has to be told
    // that its content changed before it is measured.
    share->needLayout = true;

    EXPECT_EQ(live->delegate(), delegate);
    EXPECT_EQ(asRow->delegate(), nullptr) << "the share row ignores a delegate";
    // The live row fades to 0.1 because another message is being edited. The share row was offered
    // the same delegate and stays at 1.
    EXPECT_DOUBLE_EQ(live->contentView().alpha(), 0.1);
    EXPECT_DOUBLE_EQ(share->contentView().alpha(), 1.0) << "an edited prompt does not fade the share row";
    EXPECT_FALSE(asRow->buildMenu());
    EXPECT_FALSE(asRow->canShowContextMenu());
    for (const std::shared_ptr<AgentMessageCell>& cell : {live, asRow}) {
        // Offered 1000 points, both rows take 768. Centred, the content runs from 116 to 884 with
        // its middle at 500, which is checked below once the cell has its frame.
        const auto size = cell->sizeThatFits({1000, 1e6});
        EXPECT_EQ(size.width, 768) << "the row's content, at most 768 points wide";
        EXPECT_GT(size.height, 20);
        cell->setFrame({0, 0, 1000, size.height});
        cell->layoutIfNeeded();
    }
    const auto& shareView = share->innerView();
    EXPECT_EQ(shareView.frame().width(), 768) << "at most 768 points wide";
    EXPECT_NEAR(shareView.frame().midX(), 500, 0.5) << "centred";
}

// Builds the share image's rows without a list or a table, stacks them by hand and writes one
// picture for each style. The prompt's margins are checked as numbers.
TEST_F(ActionsFixture, ShareImageRowsInLightAndDark) {
    auto prompt = makeMessage(1, rootMessageId, MessageRole::user, "How tall is the tallest mountain?");
    auto answer = makeMessage(2, 1, MessageRole::assistant, "About **8,849 m** above sea level.");
    const MakeResponseMarkdown response = [](const Message&, const Message::ResponseFragment& f, bool,
                                             LiveFragmentParse&) {
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    const MakeThinkMarkdown think = [](const Message&, const Message::ThinkFragment& f, LiveFragmentParse&) {
        return ParsedFragmentMarkdown{Document::parsing(f.content, std::nullopt, {}),
                                      DocumentContext::make()};
    };
    const auto folder = VtTest::binaryDir() / "snapshots" / "message-list";
    std::filesystem::create_directories(folder);
    for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        // Called before the rows are made, so that they take their colours from the new style from
        // the start.
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        auto user = std::make_shared<ShareUserMessageCell>();
        auto agent = std::make_shared<ShareAgentMessageCell>();
        user->configure(prompt);
        agent->innerView().configure("s1", answer, response, think);
        agent->needLayout = true;
        // The height is not known until both rows are measured, so the page starts with none and
        // gets its final frame after the loop.
        auto page = UIKit::UIView::make(CGRect{0, 0, 393, 0});
        UIKit::CGFloat y = 0;
        for (const std::shared_ptr<UIKit::UITableViewCell>& cell :
             {std::static_pointer_cast<UIKit::UITableViewCell>(user),
              std::static_pointer_cast<UIKit::UITableViewCell>(agent)}) {
            // Each row is measured at the page's width with practically no limit on height. The
            // sum so far is the next row's top, so the order in the list is the order in the
            // picture.
            const auto size = cell->sizeThatFits({393, 1e6});
            cell->setFrame({0, y, 393, size.height});
            page->addSubview(cell);
            cell->layoutIfNeeded();
            y += size.height;
        }
        page->setFrame({0, 0, 393, y});
        const auto bubble =
            user->shareRoot().bubbleView().convertRectTo(user->shareRoot().bubbleView().bounds(), page.get());
        // On a page of 393 points the bubble has to end at 361. At the leading side it must leave
        // 72 points or more, so a long prompt wraps and does not fill the width.
        EXPECT_NEAR(bubble.maxX(), 393 - 32, 0.5) << "the prompt keeps 32 points on the trailing side";
        EXPECT_GE(bubble.minX(), 72);
        const auto image = Render::Snapshot::ofView(*page);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(
            *image, (folder / (style == UIKit::UIUserInterfaceStyle::dark ? "share-image-dark.png"
                                                                          : "share-image-light.png"))
                        .string()));
    }
    // The loop ends in the dark style, which is shared by the whole process, so light is put back.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
}

// Two separate checks of looks. The first lays out the feedback sheet without presenting it; the
// second reads pixels of the interrupted row in both styles, where a colour that does not follow
// the style would make the text or the icon vanish.
TEST_F(ActionsFixture, TheSheetTitleClearsItsCloseButtonAndTheInterruptedRowReadsInBothStyles) {
    const auto sheet = FeedbackBadViewController::make([](auto, const std::string&) {}, [] {});
    sheet->displayMode = FeedbackBadViewController::DisplayMode::fixed(360);
    // Nothing presents the sheet here, so its view is loaded and given a size by hand before
    // frames can be read.
    sheet->loadViewIfNeeded();
    sheet->view()->setFrame({0, 0, 393, 360});
    sheet->view()->layoutIfNeeded();
    auto& bar = sheet->navigationBarView();
    const auto title = bar.titleLabel()->convertRectTo(bar.titleLabel()->bounds(), sheet->view().get());
    const auto close = bar.closeView()->convertRectTo(bar.closeView()->bounds(), sheet->view().get());
    EXPECT_NEAR(bar.frame().size.width, 393, 0.5);
    // Centred in the sheet, so at 196.5, although the close button takes room at one end. The
    // title is then required to have a width and to end before the button.
    EXPECT_NEAR(title.midX(), 393 / 2.0, 1);
    EXPECT_GT(title.size.width, 0);
    EXPECT_LE(title.maxX(), close.minX()) << "the title stands clear of the close button";

    for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        const bool dark = style == UIKit::UIUserInterfaceStyle::dark;
        auto vm = std::make_shared<BaseMessageOperationBar::Coordinator>();
        auto view = std::make_shared<AgentMessageInterruptedView>(vm);
        using V = AgentMessageInterruptedView;
        view->configure(V::Config{V::Style::withMessage("The answer was interrupted."), V::Action::resume});
        view->setFrame({0, 0, 360, 80});
        // The height of 80 is just a start: this mode fits the height to the content and keeps the
        // width of 360.
        UIKit::ViewFlexLayout::layout(*view, Layout::FlexLayoutMode::adjustHeight);
        view->layoutIfNeeded();
        // At scale 1 a point is a pixel, so the positions below can be used as pixel indices
        // without conversion.
        const auto image = Render::Snapshot::ofView(*view, 1);
        ASSERT_TRUE(image);
        // A plain average of the three channels, from 0 to 1. That is enough for greys: 0x33 gives
        // 51 / 255 = 0.2.
        const auto luminance = [&](UIKit::CGPoint p) {
            const auto c = image->pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
            return (c.red + c.green + c.blue) / 3;
        };
        // Inside the capsule, left of its title: the capsule's own fill (#FFFFFF / #333333), not the row's.
        auto& capsule = view->hActionButton();
        const auto inCapsule = capsule.convertPointTo({4, capsule.bounds().size.height / 2}, view.get());
        const auto inRow = view->horizontalContainer().convertPointTo({6, 6}, view.get());
        EXPECT_NEAR(luminance(inCapsule), dark ? 0x33 / 255.0 : 1.0, 0.02) << (dark ? "dark" : "light");
        // The row is 0xF8 / 255 = 0.973 in light, while the capsule is 1.0. They are 0.027 apart
        // and the tolerance is 0.02, so one colour cannot pass for the other. In dark, 0.118 and
        // 0.2 are further apart.
        EXPECT_NEAR(luminance(inRow), dark ? 0x1E / 255.0 : 0xF8 / 255.0, 0.02);
        // The warning icon's stroke: dark on light, light on dark.
        double darkest = 1, lightest = 0;
        const auto icon = view->warningIcon().convertRectTo(view->warningIcon().bounds(), view.get());
        // The stroke is thin and its exact place unknown, so the icon's whole box is scanned for
        // its extremes. The row behind it is 0.118 in dark and 0.973 in light; a pixel above 0.7
        // or below 0.3 can thus come from the stroke alone.
        for (int y = static_cast<int>(icon.minY()); y < static_cast<int>(icon.maxY()); ++y)
            for (int x = static_cast<int>(icon.minX()); x < static_cast<int>(icon.maxX()); ++x) {
                darkest = std::min(darkest, luminance({static_cast<double>(x), static_cast<double>(y)}));
                lightest = std::max(lightest, luminance({static_cast<double>(x), static_cast<double>(y)}));
            }
        if (dark)
            EXPECT_GT(lightest, 0.7) << "the icon shows on the dark row";
        else
            EXPECT_LT(darkest, 0.3);
    }
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
}

// Needs a real desktop, so it is skipped where there is no display or no window can be opened. An
// empty DISPLAY counts as none.
TEST_F(ActionsFixture, CopyInTheWindowReachesTheDesktopClipboard) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display)
        GTEST_SKIP() << "no desktop display (DISPLAY is unset) to hold a clipboard";
    // Opened before the copy, because the pasteboard uses the desktop clipboard while a host
    // window exists. It must stay open until the text has been read back.
    auto host = Render::WindowHost::open({});
    if (!host) GTEST_SKIP() << "no window could be opened: " << host.error();
    conversation(1, "Copied into the desktop clipboard.");
    showInWindow();
    list->copyMessage(session->messageStore.at(2), MessageCellDelegate::Position::footer);
    // The pasteboard now reads the desktop clipboard back.
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "Copied into the desktop clipboard.");
    // Resets the window held inside the result, which closes it. What was copied went to the
    // desktop clipboard, so the in-memory pasteboard must not know the text.
    host->reset();
    EXPECT_NE(UIKit::UIPasteboard::general().string(), "Copied into the desktop clipboard.")
        << "after the window closes the pasteboard is the in-memory one again";
}

// A tap on the interrupted row, through the window's hit testing, runs the action its row shows:
// resume asks to resume, continue to continue, in the row with a message and standing alone. The
// continue image is drawn at symbol size 16.
TEST_F(ActionsFixture, ATapOnTheInterruptedRowRunsTheActionItShows) {
    using V = AgentMessageInterruptedView;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto message = makeMessage(2, 1, MessageRole::assistant, "Cut short");
    struct Case {
        const char* name;
        V::Style style;
        V::Action action;
        const char* call;
    };
    // The last case asks for a row with a message and for continue at once. The action wins: the
    // strip shows the lone capsule in spite of the message.
    const Case cases[] = {
        {"row, resume", V::Style::withMessage("The answer was interrupted."), V::Action::resume, "resume"},
        {"alone, resume", V::Style::normal(), V::Action::resume, "resume"},
        {"alone, continue", V::Style::normal(), V::Action::continue_, "continue"},
        {"row asked to continue", V::Style::withMessage("Cut short."), V::Action::continue_, "continue"},
    };
    double time = 1;
    for (const auto& c : cases) {
        auto vm = std::make_shared<BaseMessageOperationBar::Coordinator>();
        // The strip finds the delegate and the message through its coordinator, so both have to be
        // set before the tap.
        vm->delegate = delegate;
        vm->message = message;
        auto view = std::make_shared<V>(vm);
        view->configure(V::Config{c.style, c.action});
        // Added to the page's view so that it is inside the window; hit testing could not reach it
        // otherwise.
        root->view()->addSubview(view);
        view->setFrame({0, 200, 360, 80});
        UIKit::ViewFlexLayout::layout(*view, Layout::FlexLayoutMode::adjustHeight);
        view->layoutIfNeeded();
        // Continue always stands alone; resume with a message sits in the row.
        const bool inRow = c.style.message && c.action == V::Action::resume;
        auto& button = inRow ? view->hActionButton() : view->standaloneActionButton();
        ASSERT_FALSE(button.isHidden()) << c.name;
        const auto frame = button.convertRectTo(button.bounds(), nullptr);
        delegate->calls.clear();
        window.sendTouch(1, UIKit::UITouchPhase::began, {frame.midX(), frame.midY()}, time);
        window.sendTouch(1, UIKit::UITouchPhase::ended, {frame.midX(), frame.midY()}, time + 0.05);
        time += 1;
        // Read straight after the lift without a drain, so the action has to run while the touch
        // is being handled.
        EXPECT_EQ(delegate->calls, std::vector<std::string>{c.call}) << c.name;
        // A button without a configuration counts as one without an image, so the resume cases can
        // be checked in the same way as the continue cases.
        const auto& image = button.configuration() ? button.configuration()->image : nullptr;
        if (c.action == V::Action::continue_) {
            ASSERT_TRUE(image) << c.name;
            EXPECT_DOUBLE_EQ(image->size().height, 16) << c.name;
        } else {
            EXPECT_FALSE(image) << c.name;
        }
        // The strips share one frame, so the old one is taken away before the next is added and
        // tapped in the same place.
        view->removeFromSuperview();
    }
}

// The branch chooser counts in the system font's tabular figures, and a pressed arrow shows the
// whole of its 32-point backdrop, shifted 6 points outwards, past its own 20 points, in light and
// dark appearance.
TEST_F(ActionsFixture, TheBranchCountIsInTabularFiguresAndAPressedArrowShowsItsWholeBackdrop) {
    conversation(1);
    // Three answers to the prompt, the second shown: both arrows can be pressed.
    session->messageStore[3] = makeMessage(3, 1, MessageRole::assistant, "Another answer.");
    session->messageStore[4] = makeMessage(4, 1, MessageRole::assistant, "A third answer.");
    // The current child 3 is the second of three, which makes the label "2/3". At either end one
    // of the arrows would have nowhere to go.
    session->messageStore.at(1)->child = MessageChild(std::vector<MessageId>{2, 3, 4});
    session->messageStore.at(1)->child._current = 3;
    showInWindow();
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        // The rows are loaded again in each appearance, so that the colours compared below are
        // those of the current style.
        list->reloadData();
        list->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(3));
        ASSERT_TRUE(cell);
        auto& chooser = cell->innerView().operationBar().branchView();
        ASSERT_FALSE(chooser.isHidden());
        ASSERT_EQ(chooser.label().text(), "2/3");
        // The font is read from the text's attributes at its first character, which is the font
        // the count is drawn with.
        const auto font = chooser.label().attributedText().attributesAt(0).font;
        ASSERT_TRUE(font);
        EXPECT_EQ(font->familyName(), UIKit::UIFont::systemFamily);
        EXPECT_TRUE(font->hasMonospacedDigits());
        const bool dark = suffix == "-dark.png";
        const auto pressed = UIKit::UIColor::fromHex(dark ? 0x292929 : 0xF5F5F5).cgColor();
        // The sign gives the direction away from the label: -1 to the left for the previous arrow
        // and 1 to the right for the next. One formula then serves both arrows.
        const std::pair<VTImageButton*, UIKit::CGFloat> arrows[] = {{&chooser.leftImage(), -1},
                                                                    {&chooser.rightImage(), 1}};
        for (const auto& [arrow, outwards] : arrows) {
            SCOPED_TRACE(outwards < 0 ? "previous" : "next");
            window.layoutIfNeeded();
            const auto frame = arrow->convertRectTo(arrow->bounds(), nullptr);
            ASSERT_EQ(frame.width(), 20);
            window.sendTouch(1, UIKit::UITouchPhase::began, {frame.midX(), frame.midY()}, touchTime);
            // Taken while the finger is down, as the backdrop belongs to the pressed state. The
            // touch is then cancelled and not ended, so no branch is switched and the second arrow
            // finds the same row.
            const auto image = Render::Snapshot::ofView(window, 2);
            window.sendTouch(1, UIKit::UITouchPhase::cancelled, {frame.midX(), frame.midY()},
                             touchTime + 0.05);
            touchTime += 1;
            ASSERT_TRUE(image);
            if (outwards < 0) {
                EXPECT_TRUE(Render::Snapshot::writePNG(
                    *image, (folder / ("branch-arrow-pressed" + suffix)).string()));
            }
            // 16 points out from the arrow's centre: outside the arrow, inside its backdrop.
            const auto c = image->pixelColor(static_cast<int>((frame.midX() + 16 * outwards) * 2),
                                             static_cast<int>(frame.midY() * 2));
            // The arrow reaches 10 points from its centre. Its 32-point backdrop, moved 6
            // outwards, reaches 16 + 6 = 22, so a point at 16 shows the backdrop only if nothing
            // cuts it off at the arrow's edge. The picture has two pixels to a point: with a
            // centre at 100, the left arrow is read at (100 - 16) * 2 = 168.
            EXPECT_NEAR(c.red, pressed.red, 0.02);
            EXPECT_NEAR(c.green, pressed.green, 0.02);
            EXPECT_NEAR(c.blue, pressed.blue, 0.02);
        }
    });
}

}  // namespace MessageListActionsTests
