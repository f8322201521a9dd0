#include "KitTestSupport.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "tests/support/HostEvents.hpp"

namespace AlertTests {
using namespace UIKit;
using Concurrency::MainActor;

namespace {

class Alerts : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        AlertManager::shared().windowScene = scene;
    }
    void TearDown() override {
        MainActor::drain();
        UIAnimationClock::finishAll();
        AlertManager::shared().reset();
        KitTest::TearDown();
    }
    static AlertManager::AlertConfig config(std::string title, std::optional<std::string> ok = "OK",
                                            std::optional<std::string> cancel = "Cancel") {
        AlertManager::AlertConfig c;
        c.title = std::move(title);
        c.okButtonTitle = std::move(ok);
        c.cancelButtonTitle = std::move(cancel);
        c.tintColor = Palette::textLink();
        return c;
    }
    static const std::vector<AlertManager::AlertViewControllerContainer>& stack() {
        return AlertManager::shared().alertViewControllerStack();
    }
    // A click as the window host delivers it: to the topmost window that takes the touch, then
    // down its view tree by hit testing.
    void click(const UIView& view) {
        for (const auto& e : VtTest::hostClick(view, *window)) input.handle(e, scene->windowsByLevel(), now += 0.1);
    }
    void tapButton(const std::shared_ptr<VTButton>& button) { click(*button); }

    Render::detail::HostInput input{1};
    double now = 100;
};

bool shown(const VTModalViewController& vc) { return vc.maskView()->alpha() == 1 && vc.cardView().alpha() == 1; }

}  // namespace

TEST_F(Alerts, WithoutASceneTheHandleIsInert) {
    AlertManager::shared().windowScene.reset();
    auto a = AlertManager::shared().show(config("A"));
    auto b = AlertManager::shared().show(config("B"));
    EXPECT_FALSE(a->uuid());
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->hashValue(), b->hashValue());
    a.reset();
    MainActor::drain();
    EXPECT_TRUE(stack().empty());
}

TEST_F(Alerts, ANewerAlertCoversTheOlderAndAButtonBringsItBack) {
    int completions = 0;
    auto first = config("A");
    auto a = AlertManager::shared().show(first);
    auto second = config("B");
    second.onDismissCompletion = [&] { ++completions; };
    auto b = AlertManager::shared().show(second);
    ASSERT_EQ(stack().size(), 2u);
    const auto vcA = stack()[0].vc, vcB = stack()[1].vc;
    EXPECT_EQ(vcA->maskView()->alpha(), 0);
    EXPECT_EQ(vcA->cardView().alpha(), 0);
    const auto order = scene->windowsByLevel();
    EXPECT_EQ(order.back(), stack()[1].window.get());

    tapButton(vcB->modalView()->cancelButton());
    EXPECT_EQ(completions, 0);
    advance(0.25);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack()[0].vc, vcA);
    EXPECT_TRUE(shown(*vcA));
    b.reset();  // the later release finds nothing
    MainActor::drain();
    EXPECT_EQ(stack().size(), 1u);
}

TEST_F(Alerts, ReleasingTheHandleRemovesTheEntryShowsTheOneBelowAndDetachesTheWindow) {
    int completions = 0;
    auto a = AlertManager::shared().show(config("A"));
    auto second = config("B");
    second.onDismissCompletion = [&] { ++completions; };
    auto b = AlertManager::shared().show(second);
    advance(0.3);
    std::weak_ptr<UIWindow> windowB = stack()[1].window;
    const auto vcA = stack()[0].vc;
    b.reset();
    EXPECT_EQ(stack().size(), 2u);  // never synchronously
    MainActor::drain();
    EXPECT_FALSE(windowB.lock()->isUserInteractionEnabled());
    advance(0.25);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_TRUE(shown(*vcA));
    EXPECT_TRUE(windowB.expired() || !windowB.lock()->windowScene());
    EXPECT_EQ(completions, 0);
    auto windows = scene->windows();
    EXPECT_EQ(std::count(windows.begin(), windows.end(), windowB.lock().get()), 0);
}

TEST_F(Alerts, ReleasingACoveredAlertWhileItFadesTakesItDown) {
    auto a = AlertManager::shared().show(config("A"));
    auto b = AlertManager::shared().show(config("B"));
    a.reset();
    MainActor::drain();
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack()[0].vc->modalView()->titleLb()->rawText(), "B");
}

TEST_F(Alerts, ConfirmRunsOnceWhileItsTaskRuns) {
    int runs = 0;
    bool release = false;
    auto c = config("Delete?");
    c.dismissAfterOk = false;
    c.onOk = [&]() -> Concurrency::Task<void> {
        ++runs;
        while (!release) co_await Concurrency::yield();
    };
    auto handle = AlertManager::shared().show(c);
    const auto vc = stack()[0].vc;
    tapButton(vc->modalView()->okButton());
    tapButton(vc->modalView()->okButton());
    MainActor::runUntil([&] { return runs > 0; }, std::chrono::milliseconds(500));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(vc->isOkBlockExecuting().wrappedValue());
    EXPECT_FALSE(vc->modalView()->cancelButton()->isUserInteractionEnabled());
    release = true;
    MainActor::runUntil([&] { return !vc->isOkBlockExecuting().wrappedValue(); }, std::chrono::milliseconds(500));
    EXPECT_FALSE(vc->isOkBlockExecuting().wrappedValue());
    EXPECT_TRUE(vc->modalView()->cancelButton()->isUserInteractionEnabled());
    EXPECT_EQ(stack().size(), 1u);  // stays without dismissAfterOk
}

TEST_F(Alerts, CancelActionRunsAtOnceDuringTheFade) {
    bool cancelled = false;
    auto c = config("Quit?");
    c.onCancel = [&] { cancelled = true; };
    auto handle = AlertManager::shared().show(c);
    tapButton(stack()[0].vc->modalView()->cancelButton());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(stack()[0].vc->isDestroying());
}

TEST_F(Alerts, ButtonRowArrangements) {
    struct Case {
        std::optional<std::string> ok, cancel;
        std::size_t rowViews;
    };
    const Case cases[] = {{"OK", std::nullopt, 1}, {std::nullopt, "Cancel", 1}, {"OK", "Cancel", 3}, {std::nullopt, std::nullopt, 0}};
    for (const auto& c : cases) {
        auto handle = AlertManager::shared().show(config("Title", c.ok, c.cancel));
        auto& entry = stack().back();
        entry.window->layoutIfNeeded();
        entry.window->layoutIfNeeded();
        const auto& card = *entry.vc->modalView();
        EXPECT_EQ(card.frame().width(), 290);
        EXPECT_EQ(card.buttonGroup()->stackSubviews().size(), c.rowViews);
        EXPECT_GE(card.buttonGroup()->frame().height(), 48);
        EXPECT_EQ(card.buttonGroup()->currentDirection(), AutoStackLayout::Direction::horizontal);
        if (c.ok && c.cancel) {
            EXPECT_EQ(card.cancelButton()->frame().width(), card.okButton()->frame().width());
            EXPECT_LT(card.cancelButton()->frame().minX(), card.okButton()->frame().minX());
        } else if (c.ok) {
            EXPECT_EQ(card.okButton()->frame().width(), 290);
        }
        handle.reset();
        MainActor::drain();
        UIAnimationClock::finishAll();
    }
}

TEST_F(Alerts, LongTitlesStackConfirmFirst) {
    auto handle = AlertManager::shared().show(config("Title", "Confirm this rather long action", "Cancel"));
    auto& entry = stack().back();
    entry.window->layoutIfNeeded();
    entry.window->layoutIfNeeded();
    const auto& card = *entry.vc->modalView();
    EXPECT_EQ(card.buttonGroup()->currentDirection(), AutoStackLayout::Direction::vertical);
    EXPECT_LT(card.okButton()->frame().minY(), card.cancelButton()->frame().minY());
    EXPECT_GE(card.cancelButton()->frame().height(), 48);
}

TEST_F(Alerts, TapsOutsideTheCardAndOnAnAlertBeingTakenDownReachNothing) {
    int behind = 0;
    auto probe = UIButton::make();
    probe->addAction([&](UIControl&) { ++behind; }, UIControlEvents::touchUpInside);
    window->addSubview(probe);
    probe->setFrame({20, 80, 120, 44});
    click(*probe);
    ASSERT_EQ(behind, 1);

    bool cancelled = false;
    auto c = config("Sign out?");
    c.onCancel = [&] { cancelled = true; };
    auto handle = AlertManager::shared().show(c);
    const auto vc = stack()[0].vc;
    click(*probe);  // lands on the mask: no dismissal, nothing behind
    EXPECT_EQ(behind, 1);
    EXPECT_FALSE(vc->isDestroying());

    handle.reset();
    MainActor::drain();
    tapButton(vc->modalView()->cancelButton());
    EXPECT_FALSE(cancelled);
    advance(0.25);
    EXPECT_TRUE(stack().empty());
    click(*probe);
    EXPECT_EQ(behind, 2);
}

TEST_F(Alerts, CardWidthFollowsTheScreen) {
    struct Case {
        CGSize screen;
        CGFloat width;
    };
    for (const Case& c : {Case{{393, 852}, 290}, Case{{800, 1024}, 290}, Case{{1024, 768}, 380}, Case{{1366, 1024}, 380}}) {
        UIScreen::main().size = c.screen;
        auto handle = AlertManager::shared().show(config("Title"));
        auto& entry = stack().back();
        entry.window->layoutIfNeeded();
        EXPECT_EQ(entry.vc->cardView().frame().width(), c.width) << c.screen.width;
        EXPECT_EQ(entry.vc->cardView().center(), entry.vc->view()->center()) << c.screen.width;
        handle.reset();
        MainActor::drain();
        UIAnimationClock::finishAll();
    }
}

TEST_F(Alerts, BodyStyles) {
    auto c = config("T");
    using Subtitle = AlertManager::AlertConfig::Subtitle;
    Subtitle::String plain;
    plain.value = std::string("Body text");
    c.subtitle = Subtitle{plain};
    const auto body = c.body();
    ASSERT_TRUE(body);
    const auto a = body->attributesAt(0);
    EXPECT_EQ(a.font->pointSize(), 14);
    EXPECT_EQ(a.paragraphStyle->lineHeightMultiple, 1.4);
    EXPECT_EQ(a.foregroundColor, Palette::textSecondary());
    c.subtitle = Subtitle{Subtitle::String{}};
    EXPECT_FALSE(c.body());
}

}  // namespace AlertTests
