#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UICollectionViewLayout.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListBackground.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListHeader.hpp"
#include "src/Pages/Session/SessionList/SessionListEmptyView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/network/ToastSink.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tools/local-service/ConversationService.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The signed-in account's sidebar in a phone-sized window: the list screen inside the sliding
// container, its account context on the local service, the grouping clock at 2025-03-20 10:00 in
// Shanghai and the list's back-off on a media clock the test moves.
class SessionListScreenFixture : public AccountFixture {
  protected:
    // 2025-03-20 10:00 in Shanghai.
    static constexpr double today = 1742436000;
    static constexpr double day = 86400;

    // Toasts as the toast window would get them.
    class Toasts final : public ToastSink {
      public:
        void show(const Toast& toast) override { shown.push_back(toast.content); }
        std::vector<std::string> shown;
    };

    void SetUp() override {
        routes.userId = "u-1";
        routes.email = "ada@example.com";
        AccountFixture::SetUp();
        ToastSink::setShared(toasts);
        Foundation::TimeZone::setCurrent(*Foundation::TimeZone::fromIdentifier("Asia/Shanghai"));
        service = std::make_unique<LocalService::ConversationService>(server, serviceOptions());
        savedClock = SessionListCollectionView::clock();
        savedAfter = SessionListCollectionView::after();
        SessionListCollectionView::clock() = [this] { return mediaTime; };
        SessionListCollectionView::after() = [this](double seconds, std::function<void()> job) {
            delayed.emplace_back(mediaTime + seconds, std::move(job));
        };
    }
    void TearDown() override {
        if (context) {
            // A page asked for by the last scroll may not have started yet: let it start, then end.
            Concurrency::MainActor::drain();
            runMainUntil([&] { return status() != SessionManager::ListInfo::EmptyViewStatus::fetching; });
            // The manager may outlive the test in a task; its clocks must not reach this fixture.
            auto& clocks = context->sessionManager->clocks();
            clocks.now = [at = now] { return Foundation::Date(at); };
            clocks.mediaTime = [at = mediaTime] { return at; };
            clocks.after = [](double, std::function<void()>) {};
        }
        window.setRootViewController(nullptr);
        container.reset();
        screen.reset();
        vm.reset();
        context.reset();
        UIKit::UIAnimationClock::finishAll();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        Concurrency::MainActor::drain();
        SessionListCollectionView::clock() = savedClock;
        SessionListCollectionView::after() = savedAfter;
        Foundation::TimeZone::setCurrent(std::nullopt);
        AccountFixture::TearDown();
        service.reset();
    }

    // The service's clock starts at the test's today; only the fixture's account, with tokens the
    // service issued, sees the conversations.
    LocalService::ConversationService::Options serviceOptions() const {
        LocalService::ConversationService::Options options;
        options.clockStart = today;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        return options;
    }
    // Signs in; the manager's start-up load waits for the loop.
    void signIn() {
        AppModels::User user;
        user.id = "u-1";
        user.token = issuedToken();
        user.email = "ada@example.com";
        context = AccountManager::shared().login(user);
        auto& clocks = context->sessionManager->clocks();
        clocks.now = [this] { return Foundation::Date(now); };
        clocks.mediaTime = [this] { return mediaTime; };
        clocks.after = [this](double seconds, std::function<void()> job) {
            delayed.emplace_back(mediaTime + seconds, std::move(job));
        };
    }
    // The sidebar open beside the chat screen (a bare one by default) in the window, once the first
    // load has ended.
    void show(std::shared_ptr<UIKit::UIViewController> chat = nullptr) {
        vm = SessionListViewModel::make();
        screen = SessionListViewController::make(vm, [this] { ++loginRequests; });
        main = chat ? std::move(chat) : std::make_shared<UIKit::UIViewController>();
        // The chat screen colours the sidebar's view for its width.
        screen->view()->setBackgroundColor(sessionListBackground(vm->horizontalSizePublisher.value()));
        container = SidebarViewController::make(main, screen, 300, {});
        window.setRootViewController(container);
        window.makeKeyAndVisible();
        container->openWithoutAnimation(true);
        if (context) {
            EXPECT_TRUE(runMainUntil(
                [&] { return status() != SessionManager::ListInfo::EmptyViewStatus::fetching; }));
        }
        settle();
        advance(1);
    }
    // Lets started requests and database tasks finish and lays the window out.
    void settle() {
        Concurrency::MainActor::runFor(std::chrono::milliseconds(150));
        Concurrency::MainActor::drain();  // a loaded machine may end the wait before the loop ran
        window.layoutIfNeeded();
    }
    bool waitFor(const std::function<bool()>& done) {
        const bool reached = runMainUntil(done);
        window.layoutIfNeeded();
        return reached;
    }
    // Runs the delayed jobs that are due once the media time has moved on.
    void advance(double seconds) {
        mediaTime += seconds;
        auto jobs = std::move(delayed);
        delayed.clear();
        for (auto& [at, job] : jobs) {
            if (at <= mediaTime)
                job();
            else
                delayed.emplace_back(at, std::move(job));
        }
    }

    SessionManager::ListInfo::EmptyViewStatus status() const {
        return context->sessionManager->listInfo().emptyViewStatus.wrappedValue();
    }
    const std::shared_ptr<SessionListCollectionView>& list() { return screen->collectionView(); }

    // What the list shows, section by section: "# header" lines, then the row titles.
    std::vector<std::string> shown() {
        window.layoutIfNeeded();
        std::vector<std::string> lines;
        auto& view = *list();
        for (int section = 0; section < view.numberOfSections(); ++section) {
            const auto header = std::dynamic_pointer_cast<SessionListHeader>(
                view.supplementaryView(UIKit::UICollectionElementKindSectionHeader, {section, 0}));
            lines.push_back("# " + (header ? header->label()->text() : std::string("?")));
            for (int item = 0; item < view.numberOfItemsInSection(section); ++item) {
                const auto cell =
                    std::dynamic_pointer_cast<SessionListCell>(view.cellForItemAt({section, item}));
                if (cell) lines.push_back(cell->titleLabel()->text());
            }
        }
        return lines;
    }
    // The visible row showing the title.
    std::shared_ptr<SessionListCell> row(const std::string& title) {
        window.layoutIfNeeded();
        for (const auto& cell : list()->visibleCells()) {
            auto sessionCell = std::dynamic_pointer_cast<SessionListCell>(cell);
            if (sessionCell && sessionCell->titleLabel()->text() == title) return sessionCell;
        }
        return nullptr;
    }
    UIKit::CGPoint centreOf(const UIKit::UIView& view) {
        return view.convertPointTo({view.bounds().size.width / 2, view.bounds().size.height / 2}, nullptr);
    }
    void tap(UIKit::CGPoint at) {
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.05);
        touchTime += 1;
        window.layoutIfNeeded();
    }
    // Holds a finger on the row until its context menu shows, then lifts it.
    void longPress(const UIKit::UIView& view) {
        const auto at = centreOf(view);
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.advanceTouchTime(touchTime + 0.6);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.7);
        touchTime += 2;
    }

    UIKit::UIWindow window{UIKit::CGRect{0, 0, 393, 852}};
    std::shared_ptr<Toasts> toasts = std::make_shared<Toasts>();
    std::unique_ptr<LocalService::ConversationService> service;
    std::shared_ptr<AccountContext> context;
    std::shared_ptr<SessionListViewModel> vm;
    std::shared_ptr<SessionListViewController> screen;
    std::shared_ptr<UIKit::UIViewController> main;
    std::shared_ptr<SidebarViewController> container;
    int loginRequests = 0;
    double now = today;
    double mediaTime = 100;
    double touchTime = 10;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    std::function<double()> savedClock;
    std::function<void(double, std::function<void()>)> savedAfter;
};
