/*
 * Builds a fake conversation, puts a real message list on it and logs the calls the list makes
 * back to its view model. A test normally fills the session with conversation(), calls show() to
 * create and lay out the list, then looks up cells by message id or commits an update and checks
 * the outcome. Session, view model and list are shared through the fixture's pointers. Animation
 * mode, the manual clock and the screen's appearance are process-wide, so they are set around
 * tests rather than per list.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "tests/support/TestPaths.hpp"

// A conversation shown in a message list, with a view model that records what the list asks of it.
namespace MessageListTestSupport {

using namespace AppModels;
using UIKit::CGRect;

class RecordingViewModel : public MessageListViewModel {
  public:
    // One entry per action in call order, made of a verb and the message id, so resending message
    // 4 adds "resend 4". Tests compare these strings exactly.
    std::vector<std::string> calls;
    void resendMessage(const std::shared_ptr<Message>& m) override {
        calls.push_back("resend " + std::to_string(m->id));
    }
    // The button position is dropped, so calls from different positions log the same text.
    void regenerate(const std::shared_ptr<Message>& m,
                    VTEvent::Properties::MessageActionButtonPosition) override {
        calls.push_back("regenerate " + std::to_string(m->id));
    }
    void presentTextSelection(const std::shared_ptr<Message>& m) override {
        calls.push_back("select " + std::to_string(m->id));
    }
    void shareMessageCountDidChange() override { calls.push_back("share count"); }
    void continueMessage(const std::shared_ptr<Message>& m) override {
        calls.push_back("continue " + std::to_string(m->id));
    }
    void resumeMessage(const std::shared_ptr<Message>& m) override {
        calls.push_back("resume " + std::to_string(m->id));
    }
    // Tests set this before the action under test to choose what isSignedIn() answers.
    bool signedIn = true;
    int pauses = 0, resumes = 0;
    // Feedback is kept apart from calls, and an empty tag stays distinguishable from a chosen one.
    std::vector<std::pair<std::optional<AppModels::Request::Feedback::Tag>, std::string>> negative;
    bool isSignedIn() const override { return signedIn; }
    void pauseStreamOutput() override { ++pauses; }
    void resumeStreamOutput() override { ++resumes; }
    void sendNegativeFeedback(const std::shared_ptr<Message>&,
                              std::optional<AppModels::Request::Feedback::Tag> tag,
                              const std::string& description) override {
        negative.emplace_back(tag, description);
    }
};

// Makes a finished message with a single text fragment. The fragment id is ten times the message
// id, so message 3 holds fragment 30. Any role other than user gets a response fragment.
inline std::shared_ptr<Message> makeMessage(MessageId id, MessageId parent, MessageRole role,
                                            std::string text, std::vector<MessageId> children = {}) {
    std::vector<Message::Fragment> fragments;
    if (role == MessageRole::user)
        fragments.emplace_back(std::make_shared<Message::RequestFragment>(id * 10, text));
    else
        fragments.emplace_back(std::make_shared<Message::ResponseFragment>(id * 10, text));
    return std::make_shared<Message>(id, parent, "DEFAULT", role, std::nullopt, false, fragments,
                                     MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
                                     MessageChild(children));
}

struct Fixture : ::testing::Test {
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        // Time is manual for the whole test; TearDown hands the process-wide clock back for later
        // tests.
        Concurrency::MainActor::setManualTime(true);
        session =
            std::make_shared<Session>("s1", "", SessionType::normal, std::nullopt, SessionTitleType::system);
        model = std::make_shared<RecordingViewModel>();
    }
    void TearDown() override {
        Concurrency::MainActor::setManualTime(false);
        UIKit::UIScreen::main().reset();
    }
    // A conversation of `rounds` prompt and answer pairs under the root.
    void conversation(int rounds, const std::string& answer = "An answer.") {
        // The root names message 1 as its child whatever the count, so rounds should be at least
        // 1.
        std::vector<MessageId> rootChildren{1};
        session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild(rootChildren));
        for (int i = 0; i < rounds; ++i) {
            // Prompts get odd ids and answers even ones. Two rounds give the chain root, 1, 2, 3,
            // 4, where message 3 has parent 2 and child 4.
            const MessageId u = 2 * i + 1, a = 2 * i + 2;
            const MessageId parent = i == 0 ? rootMessageId : u - 1;
            session->messageStore[u] =
                makeMessage(u, parent, MessageRole::user, "Question " + std::to_string(i + 1), {a});
            std::vector<MessageId> next;
            // The last answer gets no children, which ends the chain.
            if (i + 1 < rounds) next.push_back(a + 1);
            session->messageStore[a] = makeMessage(a, u, MessageRole::assistant, answer, next);
        }
    }
    void show(CGRect frame = {0, 0, 393, 700}) {
        // Drops the fixture's hold on an earlier list before the model is given the session again,
        // so each call starts with a new list.
        list.reset();
        model->setCurrentSession(session);
        list = MessageListView::make(model);
        list->setFrame(frame);
        list->layoutIfNeeded();
        // Rows are measured as they come into view, so the bottom moves until all shown ones are.
        for (int i = 0; i < 6; ++i) {
            list->scrollToBottom(false, MessageListView::ScrollToBottomReason::transaction);
            list->layoutIfNeeded();
        }
    }
    // Null when the list has no row for the message. The id must be in the store, as at() throws
    // otherwise.
    std::shared_ptr<UIKit::UITableViewCell> cellOf(MessageId id) {
        const auto path = list->indexPath(session->messageStore.at(id));
        return path ? list->cellForRowAt(*path) : nullptr;
    }
    // Sends the stored message through a transaction with the given change bits. It edits no
    // message field itself, so a test changes the message first.
    void commitUpdate(MessageId id, std::int64_t bits) {
        auto t = SessionTransactionModifier::make(session);
        t->updateMessage(session->messageStore.at(id), {bits});
        t->hasModified = true;
        session->commit(t);
    }

    // The folder of the list's snapshots, made when missing.
    static std::filesystem::path snapshotFolder() {
        const auto folder = VtTest::binaryDir() / "snapshots" / "message-list";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Runs the body in light and then in dark appearance, with the file-name ending of each
    // ("-light.png", "-dark.png"); light again afterwards.
    static void inLightAndDark(const std::function<void(const std::string& suffix)>& body) {
        for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
            setStyle(style);
            body(style == UIKit::UIUserInterfaceStyle::dark ? "-dark.png" : "-light.png");
        }
        setStyle(UIKit::UIUserInterfaceStyle::light);
    }
    static void setStyle(UIKit::UIUserInterfaceStyle style) {
        // The style is stored before the notification, so that handlers reading the screen see the
        // new value.
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
    }

    std::shared_ptr<Session> session;
    std::shared_ptr<RecordingViewModel> model;
    // Null until show() runs. Declared last, so it is released before the model and session.
    std::shared_ptr<MessageListView> list;
};

}  // namespace MessageListTestSupport
