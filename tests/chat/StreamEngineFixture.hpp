#pragma once

#include <algorithm>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/net/ScriptedPathSource.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Shell/AppStreamPresenter.hpp"
#include "src/chat/RunEntryPoints.hpp"
#include "src/chat/SendFlows.hpp"
#include "src/chat/SisterFlows.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/network/NWPathListener.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tools/local-service/AnswerService.hpp"
#include "tools/local-service/PowService.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The stream flows' clock for tests: time moves only when the test (or the fixture's loop, when it
// finds the flows waiting) moves it, so that floors, pauses and windows run on counted time.
struct SteppedStreamClock {
    double now = 1000;
    std::multiset<double> deadlines;
    // While true, the fixture's loop moves time to the earliest waiting deadline.
    bool autoAdvance = true;

    static Concurrency::Task<bool> sleep(std::shared_ptr<SteppedStreamClock> clock,
                                         std::chrono::nanoseconds duration) {
        const double deadline = clock->now + static_cast<double>(duration.count()) / 1e9;
        const auto entry = clock->deadlines.insert(deadline);
        while (clock->now < deadline) {
            const auto slept = co_await Concurrency::sleep(std::chrono::milliseconds(1));
            if (!slept) {
                clock->deadlines.erase(entry);
                co_return false;
            }
        }
        clock->deadlines.erase(entry);
        co_return true;
    }

    static Sse::StreamClock install(const std::shared_ptr<SteppedStreamClock>& clock) {
        Sse::StreamClock stream;
        stream.now = [clock] { return clock->now; };
        stream.sleep = [clock](std::chrono::nanoseconds duration) { return sleep(clock, duration); };
        return stream;
    }
};

// The network path the app's shared listener follows while a test runs: scripted, usable until the
// test takes it away; the system's again afterwards.
struct ScriptedNetwork {
    std::shared_ptr<Net::ScriptedPathSource> source = std::make_shared<Net::ScriptedPathSource>();

    ScriptedNetwork() {
        set(true);
        NWPathListener::shared().follow(source);
    }
    ~ScriptedNetwork() { NWPathListener::shared().follow(Net::makeSystemPathSource()); }
    ScriptedNetwork(const ScriptedNetwork&) = delete;
    ScriptedNetwork& operator=(const ScriptedNetwork&) = delete;

    void set(bool up) {
        Net::NWPath path;
        path.status = up ? Net::NWPath::Status::satisfied : Net::NWPath::Status::unsatisfied;
        if (up) path.availableInterfaces = {{"wlan0", Net::NWInterface::InterfaceType::wifi}};
        source->push(path);
    }
};

// The whole engine against the local service on loopback: the account's real client with a token
// the service issued, the service's streamed answers and proof of work (which take only its tokens),
// the toast window and the app's stream presenter, display frames stepped by the loop, a usable network path
// unless a test takes it away, and the stepped stream clock.
class StreamEngineTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // After the default routes, which these replace (the stop route among them).
        answers.emplace(server, LocalService::AnswerService::Options{.accountOfToken = accountOfToken()});
        pow.emplace(server, LocalService::PowService::Options{
                                .difficulty = 1000, .answer = 7, .accountOfToken = accountOfToken()});
        network.emplace();
        savedClock = Sse::StreamClock::shared();
        Sse::StreamClock::shared() = SteppedStreamClock::install(clock);
        UIKit::CADisplayLink::reset();
        scene = UIKit::UIWindowScene::make();
        toastWindow = std::make_shared<VTToastWindow>(scene);
        Toast::shared().window = toastWindow;
        StreamPresenter::setShared(std::make_shared<AppStreamPresenter>());
        AppModels::User user;
        user.id = "engine-user";
        user.token = issuedToken();
        account = std::make_shared<AccountContext>(AccountContext::Token{}, std::move(user));
    }

    void TearDown() override {
        settle();
        account.reset();
        StreamPresenter::setShared(nullptr);
        Toast::shared().window.reset();
        toastWindow.reset();
        scene.reset();
        Sse::StreamClock::shared() = savedClock;
        network.reset();
        UIKit::CADisplayLink::reset();
        answers.reset();
        pow.reset();
        AccountFixture::TearDown();
    }

    // Runs the main loop one display frame at a time until the predicate holds, moving the stream
    // clock to the next deadline whenever the flows wait on it.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const int fps = std::max(1, UIKit::UIScreen::main().maximumFramesPerSecond());
        const auto frame = std::chrono::milliseconds(1000 / fps);
        const double frameSeconds = 1.0 / fps;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Right after the check, so that a predicate that turns the advance off stops it at once.
            if (clock->autoAdvance && !clock->deadlines.empty()) {
                clock->now = std::max(clock->now, *clock->deadlines.begin());
            }
            Concurrency::MainActor::runFor(frame);
            UIKit::CADisplayLink::step(frameSeconds);
        }
        return true;
    }

    // Runs a task on the main actor to its end and gives its result.
    template <class T>
    T await(Concurrency::Task<T> task) {
        auto handle = Concurrency::spawnOnMainActor([task = std::make_shared<Concurrency::Task<T>>(
                                                         std::move(task))]() mutable -> Concurrency::Task<T> {
            co_return co_await std::move(*task);
        });
        const bool finished = runUntil([&] { return handle.isFinished(); });
        if (!finished || !handle.result()) {
            ADD_FAILURE() << "task did not finish";
            std::abort();
        }
        return T(*handle.result());
    }
    void awaitVoid(Concurrency::Task<void> task) {
        auto handle = Concurrency::spawnOnMainActor(
            [task = std::make_shared<Concurrency::Task<void>>(
                 std::move(task))]() mutable -> Concurrency::Task<void> { co_await std::move(*task); });
        ASSERT_TRUE(runUntil([&] { return handle.isFinished(); })) << "task did not finish";
    }
    // Starts a task on the main actor and lets it run on its own.
    Concurrency::TaskHandle<void> start(Concurrency::Task<void> task) {
        return Concurrency::spawnOnMainActor(
            [task = std::make_shared<Concurrency::Task<void>>(
                 std::move(task))]() mutable -> Concurrency::Task<void> { co_await std::move(*task); });
    }

    // Lets what is still queued run, and the transfers end.
    void settle() {
        answers->release();
        runUntil([] { return false; }, std::chrono::milliseconds(100));
    }

    // A new conversation's first prompt, prepared and run to its end; the conversation it made.
    std::shared_ptr<AppModels::Session> sendNew(const std::string& text) {
        auto session = AppModels::Session::makeNewSession();
        auto prepared = await(Sse::prepareCompletionStream(
            session, account, UserPrompt{text, std::nullopt, {}}, {}, {}, Sse::Transaction{}, [] {}));
        EXPECT_TRUE(prepared && *prepared);
        if (!prepared || !*prepared) return nullptr;
        const auto created = (**prepared).context->session;
        awaitVoid(Sse::runCompletionStream((**prepared).context));
        return created;
    }

    // A prompt in an existing conversation, prepared; the attempt's context.
    std::shared_ptr<StreamingSseContext> prepareSend(const std::shared_ptr<AppModels::Session>& session,
                                                     const std::string& text) {
        auto prepared = await(Sse::prepareCompletionStream(
            account, session, std::nullopt, UserPrompt{text, std::nullopt, {}}, {}, [] {}, {},
            Sse::Transaction{}));
        EXPECT_TRUE(prepared);
        return prepared ? prepared->context : nullptr;
    }

    // A prompt in an existing conversation, sent under the plan for its path; returned once the
    // service holds its stream and the answer has its id.
    struct Held {
        std::shared_ptr<StreamingSseContext> context;
        Concurrency::TaskHandle<void> running;
    };
    std::optional<Held> sendHeld(const std::shared_ptr<AppModels::Session>& session, const std::string& text,
                                 LocalService::AnswerService::Plan plan,
                                 std::string_view path = "/api/v0/chat/completion") {
        answers->plan(path, std::move(plan));
        auto context = prepareSend(session, text);
        if (!context) return std::nullopt;
        auto running = start(Sse::runCompletionStream(context));
        if (!runUntil([&] { return answers->hasStalledStream() && context->agent->id >= 0; })) {
            ADD_FAILURE() << "the service never held the stream";
            return std::nullopt;
        }
        return Held{std::move(context), std::move(running)};
    }

    // A continue of the answer, started on the main actor; its outcome lands in `outcome`.
    Concurrency::TaskHandle<void> startContinue(const std::shared_ptr<AppModels::Session>& session,
                                                const std::shared_ptr<AppModels::Message>& answer,
                                                std::optional<std::optional<Sse::PreparedContinue>>& outcome) {
        return Concurrency::spawnOnMainActor(
            [&outcome, task = std::make_shared<Concurrency::Task<std::optional<Sse::PreparedContinue>>>(
                           Sse::prepareContinueStream(session, answer, account, Sse::Transaction{}))]() mutable
            -> Concurrency::Task<void> { outcome = co_await std::move(*task); });
    }

    static std::string answerText(const AppModels::Message& message) {
        std::string text;
        for (const auto& fragment : message.fragments) {
            if (const auto response = fragment.response()) text += response->content;
            if (const auto request = fragment.request()) text += request->content;
        }
        return text;
    }

    // The answers on the displayed path, last first.
    static std::shared_ptr<AppModels::Message> lastAnswer(const AppModels::Session& session) {
        const auto path = session.currentPathMessages();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->role == AppModels::MessageRole::assistant) return *it;
        }
        return nullptr;
    }

    std::optional<std::string> shownToast() const {
        return toastWindow->toastViewController()->toastContainerView()->toastView()->text;
    }
    void clearToast() { toastWindow->toastViewController()->toastContainerView()->toastView()->text.reset(); }

    std::optional<LocalService::AnswerService> answers;
    std::optional<LocalService::PowService> pow;
    std::shared_ptr<SteppedStreamClock> clock = std::make_shared<SteppedStreamClock>();
    // The path is usable unless a test sets it down.
    std::optional<ScriptedNetwork> network;
    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<VTToastWindow> toastWindow;
    std::shared_ptr<AccountContext> account;

  private:
    Sse::StreamClock savedClock;
};
