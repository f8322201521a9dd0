#pragma once

#include <stdlib.h>

#include <stdexcept>

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/photos/FileChooserViewController.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Shell/AppStreamPresenter.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "src/network/Http.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tests/chat/StreamEngineFixture.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"

// The chat screen as the app shows it after sign-in, in a phone-sized window, against the local
// service: its conversations and its streamed answers (the service's short "You said:", or a long
// recorded one after useLongAnswer()). Display frames, animations and
// the streams' clock move only when the fixture's loop moves them.
class ChatScreenFixture : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        UIKitMethodExchanges::install();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        UIKit::UIKeyboard::reset();
        UIKit::CADisplayLink::reset();
        savedClock = Sse::StreamClock::shared();
        Sse::StreamClock::shared() = SteppedStreamClock::install(clock);
        pow.emplace(server, LocalService::PowService::Options{
                                .difficulty = 1000, .answer = 7, .accountOfToken = accountOfToken()});
        network.emplace();
        conversations.emplace(server, conversationOptions());
        completions.emplace(server,
                            LocalService::CompletionService::Options{.accountOfToken = accountOfToken()});
        completions->setRecorder([this](const LocalService::CompletionService::Exchange& exchange) {
            conversations->recordExchange(exchange);
        });
        conversations->serveStops(server, completions->answerStopper());
        AppModels::User user;
        user.id = "u-chat-screen";
        user.token = issuedToken();
        context = AccountManager::shared().login(user);
        ASSERT_TRUE(context);
        ASSERT_TRUE(runFrames([&] { return signInSettled(*context); }));

        scene = UIKit::UIWindowScene::make();
        toastWindow = std::make_shared<VTToastWindow>(scene);
        Toast::shared().window = toastWindow;
        StreamPresenter::setShared(std::make_shared<AppStreamPresenter>());
        window = std::make_shared<UIKit::UIWindow>(scene);
        window->setFrame({0, 0, 393, 852});
    }

    void TearDown() override {
        // A test may end while its answer still streams. The account goes here without the sign-out
        // that stops its streams, so they are stopped as a sign-out would: left running, one would
        // reach the next test's service with its old token, be refused and sign that account out.
        if (context) context->stopAllStreams();
        Concurrency::MainActor::drain();
        Photos::FileChooserViewController::setScript({});
        UIKit::UIKeyboard::reset();
        navigation.reset();
        screen.reset();
        window.reset();
        StreamPresenter::setShared(nullptr);
        Toast::shared().window.reset();
        toastWindow.reset();
        scene.reset();
        Concurrency::MainActor::drain();
        Sse::StreamClock::shared() = savedClock;
        network.reset();
        UIKit::CADisplayLink::reset();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        UIKit::UIScreen::main().reset();
        VTColorThemeStore::install(nullptr);
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        context.reset();
        completions.reset();
        conversations.reset();
        pow.reset();
        AccountFixture::TearDown();
    }

    // The conversations of the fixture's account only, for its tokens only.
    LocalService::ConversationService::Options conversationOptions() const {
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        return options;
    }

    // The screen as the app's root shows it.
    void showScreen() {
        screen = SessionViewController::make();
        navigation = std::make_shared<UIKit::UINavigationController>(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        layout();
    }

    // The main loop one display frame at a time, the animation and stream clocks moved along, until
    // the predicate holds.
    bool runFrames(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        constexpr double frame = 1.0 / 60;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!clock->deadlines.empty()) clock->now = std::max(clock->now, *clock->deadlines.begin());
            Concurrency::MainActor::runFor(std::chrono::milliseconds(2));
            UIKit::UIAnimationClock::advance(frame);
            UIKit::CADisplayLink::step(frame);
        }
        return true;
    }
    // Runs the loop for `time`, and for at least as many display frames as `time` holds: animations
    // of that length end however slowly a loaded machine runs the frames.
    void settle(std::chrono::milliseconds time = std::chrono::milliseconds(300)) {
        const auto frames = static_cast<int>(std::ceil(static_cast<double>(time.count()) * 60 / 1000));
        const auto end = std::chrono::steady_clock::now() + time;
        int stepped = 0;
        runFrames([&] { return stepped++ >= frames && std::chrono::steady_clock::now() >= end; },
                  time + std::chrono::seconds(60));
    }
    // Exactly this many display frames of the test clocks, however long the machine takes for them.
    bool stepFrames(int count) {
        int stepped = 0;
        return runFrames([&] { return stepped++ >= count; }, std::chrono::minutes(2));
    }
    void layout() {
        window->layoutIfNeeded();
        settle(std::chrono::milliseconds(50));
        window->layoutIfNeeded();
    }

    MessageViewController& page() const { return *screen->main(); }
    MessageViewModel& model() const { return *page().viewModel(); }
    MessageListView& list() const { return *page().messageListView(); }
    InputAreaView& composer() const { return *page().composer(); }
    UIKit::UITextView& field() const { return *composer().textInputView()->textView(); }
    std::shared_ptr<AppModels::Session> current() const { return model().currentSession(); }

    // Types the prompt and taps send, as a person would.
    void type(const std::string& text) {
        field().becomeFirstResponder();
        field().insertText(text);
        layout();
    }
    void send(const std::string& text) {
        type(text);
        const auto& button = *composer().actionAreaView()->primaryButtons().send->sendButton;
        if (!tap(button)) ADD_FAILURE() << "the send button is covered";
    }
    // Whether the last row is an answer that has stopped streaming, with no stream left running.
    bool answerSettled() const {
        const auto session = current();
        if (!session || session->type == AppModels::SessionType::new_) return false;
        if (!session->streams->_stream.wrappedValue().empty() ||
            !session->streams->_preSending.wrappedValue().empty())
            return false;
        const auto shown = list().displayedMessages();
        return !shown.empty() && shown.back()->role == AppModels::MessageRole::assistant &&
               shown.back()->status != AppModels::MessageStatus::wip;
    }
    // Sends and waits for the answer to end.
    bool sendAndWait(const std::string& text) {
        const auto before = list().displayedMessages().size();
        send(text);
        if (!runFrames([&] { return list().displayedMessages().size() >= before + 2 && answerSettled(); }))
            return false;
        settle();
        return true;
    }

    // A finger down and up at the middle of a view, through the window's hit testing; false when
    // something else is on top there.
    bool tap(const UIKit::UIView& view, double held = 0.08) {
        window->layoutIfNeeded();
        const auto point =
            view.convertPointTo({view.bounds().size.width / 2, view.bounds().size.height / 2}, nullptr);
        const auto hit = window->hitTest(point, nullptr);
        bool inside = false;
        for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer()) inside = inside || v == &view;
        if (!inside) return false;
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        settle(std::chrono::milliseconds(30));
        window->advanceTouchTime(touchTime + held);
        settle(std::chrono::milliseconds(30));
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + held);
        touchTime += 1;
        settle(std::chrono::milliseconds(50));
        return true;
    }
    double touchTime = 1;

    // The current model takes files of these kinds, this many at a time, up to a mebibyte each. The
    // sign-in's settings rebuild the current model: the limits go in after them.
    void useFileModel(int count, std::set<std::string> kinds) {
        ASSERT_TRUE(runFrames([] { return !RemoteSettingsManager::shared().isFetching(); }));
        settle();
        auto model =
            std::make_shared<AppModels::ModelConfig>(*context->modelConfigService->current.wrappedValue());
        AppModels::ModelConfig::FileFeature files;
        files.maxInputFileCount = count;
        files.maxUploadFileSize = 1 << 20;
        files.supportFileExts = std::move(kinds);
        model->fileFeature = files;
        context->modelConfigService->current = model;
    }
    // The desktop's file chooser answers with these files, as a person would choose them.
    static void chooseFiles(std::vector<std::filesystem::path> paths) {
        Photos::FileChooserViewController::setScript(
            [paths](const Photos::FileChooserViewController::Request&)
                -> std::optional<std::vector<std::filesystem::path>> { return paths; });
    }

    // The composer's "+" tapped, then the row of its sources menu (0 files, 1 photos, 2 camera);
    // false when the menu did not open or the row is covered.
    bool chooseUploadSource(std::size_t row) {
        if (!tap(*composer().actionAreaView()->primaryButtons().upload)) return false;
        const auto menu = UIKit::UIButtonMenuPresentation::presented();
        if (!menu || row >= menu->rows().size()) return false;
        return tap(*menu->rows()[row]);
    }

    // The shown row of a prompt.
    std::shared_ptr<UserMessageView> promptRow(const std::shared_ptr<AppModels::Message>& message) {
        window->layoutIfNeeded();
        for (const auto& row : shownViews<UserMessageView>())
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }

    // The views of a kind under the window that show, in tree order.
    template <class View>
    std::vector<std::shared_ptr<View>> shownViews() const {
        std::vector<std::shared_ptr<View>> found;
        std::function<void(const std::shared_ptr<UIKit::UIView>&)> walk =
            [&](const std::shared_ptr<UIKit::UIView>& v) {
                if (v->isHidden() || v->alpha() <= 0) return;
                if (auto typed = std::dynamic_pointer_cast<View>(v)) found.push_back(typed);
                for (const auto& child : v->subviews()) walk(child);
            };
        for (const auto& child : window->subviews()) walk(child);
        return found;
    }

    // A new folder of the test's own. Test programs run side by side, and a fixture's address can
    // be the same in two of them, so it is no part of the name.
    static std::filesystem::path makeScratchFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("vt-" + name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for " + name);
        return pattern;
    }

    // Streams from now on answer each prompt with its recorded events (": pause <ms>" lines hold
    // the next event back); other prompts get the short generated answer.
    void useRecordedAnswers(const std::map<std::string, std::string>& answers) {
        const auto folder = makeScratchFolder("chat-screen-rec");
        int n = 0;
        for (const auto& [prompt, events] : answers) {
            const auto file = folder / ("answer" + std::to_string(++n) + ".sse");
            std::ofstream(file) << ": prompt: " << prompt << "\n" << events;
        }
        auto scripts = LocalService::AnswerScripts::load(folder.string());
        ASSERT_TRUE(scripts) << scripts.error();
        completions->setAnswerScripts(std::make_shared<LocalService::AnswerScripts>(std::move(*scripts)));
        std::filesystem::remove_all(folder);
    }
    void useRecordedAnswer(const std::string& prompt, const std::string& events) {
        useRecordedAnswers({{prompt, events}});
    }
    // The events of an answer streamed as these pieces of text, `pauseMs` apart.
    static std::string piecedAnswer(const std::vector<std::string>& pieces, int pauseMs = 30) {
        std::string events =
            "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
            "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
            "\"status\":\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) events += ": pause " + std::to_string(pauseMs) + "\n";
            events += "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":" +
                      boost::json::serialize(boost::json::value(pieces[i])) + "}\n\n";
        }
        return events + "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
                        "event: finish\ndata: {}\n\n";
    }

    // The last toast the app showed, and a mark after which shownToastText looks.
    std::string shownToastText() const {
        const auto shown = toasts->toasts();
        return shown.size() > toastMark ? shown.back().content : std::string();
    }
    void clearToast() { toastMark = toasts->toasts().size(); }
    std::size_t toastMark = 0;

    UIKit::CGFloat distanceToBottom() const { return list().distanceToBottom(); }

    std::shared_ptr<const UIKit::UIImage> snapshot(const std::string& name, bool dark) {
        window->setOverrideUserInterfaceStyle(dark ? UIKit::UIUserInterfaceStyle::dark
                                                   : UIKit::UIUserInterfaceStyle::light);
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        layout();
        const auto image = Render::Snapshot::ofView(*window, 2, UIKit::CGColor{0, 0, 0, 1});
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Render::Snapshot::writePNG(
            *image, (folder / ("chat-screen-" + name + (dark ? "-dark.png" : "-light.png"))).string()));
        return image;
    }

    static std::string longAnswerMarkdown() {
        std::string text = "## A long answer\\n\\n";
        for (int i = 1; i <= 12; ++i)
            text += "Paragraph " + std::to_string(i) +
                    " walks through one more step of the plan, with enough words to wrap over several "
                    "lines.\\n\\n";
        return text;
    }

    // From now on "long answer please" gets a long recorded answer (others the generated one).
    void useLongAnswer() {
        const auto folder = makeScratchFolder("chat-screen");
        std::ofstream file(folder / "long.sse");
        file << ": prompt: long answer please\n"
             << "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
             << "data: "
                "{\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
                "\"WIP\","
                "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n"
             << "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\""
             << longAnswerMarkdown() << "\"}\n\n"
             << "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
             << "event: finish\ndata: {}\n\n";
        file.close();
        auto scripts = LocalService::AnswerScripts::load(folder.string());
        ASSERT_TRUE(scripts) << scripts.error();
        completions->setAnswerScripts(std::make_shared<LocalService::AnswerScripts>(std::move(*scripts)));
        std::filesystem::remove_all(folder);
    }

    std::optional<LocalService::PowService> pow;
    std::optional<ScriptedNetwork> network;
    std::optional<LocalService::ConversationService> conversations;
    std::optional<LocalService::CompletionService> completions;
    std::shared_ptr<SteppedStreamClock> clock = std::make_shared<SteppedStreamClock>();
    Sse::StreamClock savedClock;
    std::shared_ptr<AccountContext> context;
    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<VTToastWindow> toastWindow;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<SessionViewController> screen;
    std::shared_ptr<UIKit::UINavigationController> navigation;
};
