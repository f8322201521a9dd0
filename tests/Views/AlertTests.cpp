/*
 * Puts up alerts through the shared AlertManager, drives them with simulated clicks, and checks
 * its stack of entries, the views on screen and rendered pictures. A test usually calls show,
 * keeps the returned handle, and dismisses the alert with a button or by releasing the handle.
 * Progress comes from separate sources: MainActor::drain runs queued work, MainActor::advanceTime
 * moves the manual clock that delayed work waits on, and advance lets fades proceed. The order of
 * these calls is part of what is tested, since many checks hold only before or only after one of
 * them. The manager, settings and actor are shared by the process, so state changed in one test
 * has to be put back.
 */
#include "KitTestSupport.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIVisualEffectView.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "tests/support/HostEvents.hpp"
#include "tests/support/TestPaths.hpp"

namespace AlertTests {
using namespace UIKit;
using Concurrency::MainActor;

namespace {

class Alerts : public KitTest {
protected:
    // KitTest goes first because scene is inherited from it. show needs the scene to put an alert
    // on screen; the first test clears it again to see what happens without one.
    void SetUp() override {
        KitTest::SetUp();
        AlertManager::shared().windowScene = scene;
    }
    // Runs after the test body's handles are gone. Their release only queues the removal, so the
    // queue is drained first, then the fades this starts are finished, and only then is the
    // manager reset. The version override is cleared so that the next test does not inherit it,
    // and the base fixture goes last.
    void TearDown() override {
        MainActor::drain();
        UIAnimationClock::finishAll();
        AlertManager::shared().reset();
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::nullopt);
        KitTest::TearDown();
    }
    // Passing std::nullopt for a title leaves that button out of the card, so config("T", "OK",
    // std::nullopt) gives an alert with a lone confirm button. The callbacks stay unset for the
    // test to fill in before it calls show.
    static AlertManager::AlertConfig config(std::string title, std::optional<std::string> ok = "OK",
                                            std::optional<std::string> cancel = "Cancel") {
        AlertManager::AlertConfig c;
        c.title = std::move(title);
        c.okButtonTitle = std::move(ok);
        c.cancelButtonTitle = std::move(cancel);
        c.tintColor = Palette::textLink();
        return c;
    }
    // Releases the handle and lets its alert finish going.
    static void takeDown(std::unique_ptr<AlertManager::Dismissable>& handle) {
        // All three steps are needed: the reset queues the removal, the drain starts it, and
        // finishing the animations ends the fade that the entry waits for. Tests that loop over
        // cases rely on this, as stack()[0] in the next round would otherwise still be the old
        // alert. References into the old entry must not be used afterwards.
        handle.reset();
        MainActor::drain();
        UIAnimationClock::finishAll();
    }
    // A live view of the manager's entries, oldest first, so back() is the newest alert. Tests
    // that look at an alert after its dismissal copy its vc beforehand, because the entry itself
    // disappears from here.
    static const std::vector<AlertManager::AlertViewControllerContainer>& stack() {
        return AlertManager::shared().alertViewControllerStack();
    }
    // A click as the window host delivers it: to the topmost window that takes the touch, then
    // down its view tree by hit testing.
    void click(const UIView& view) {
        // The window list is fetched anew for each event, so a window that an earlier event added
        // or removed is taken into account. Each event is stamped 0.1 later than the one before.
        for (const auto& e : VtTest::hostClick(view, *window)) input.handle(e, scene->windowsByLevel(), now += 0.1);
    }
    void tapButton(const std::shared_ptr<VTButton>& button) { click(*button); }

    Render::detail::HostInput input{1};
    // Timestamp for touches only, and it must keep growing within a test. It is independent of the
    // actor's manual clock and of the progress of animations.
    double now = 100;
};

// The label of the button's title config: the one that carries the button's accessibility label.
const UILabel* titleLabelOf(const VTButton& button) {
    // Held in a std::function and captured by reference so that the lambda can call itself. The
    // search goes depth first and returns the first label whose text equals the button's
    // accessibility label, or null when a subtree has none.
    const std::function<const UILabel*(const UIView&)> find = [&](const UIView& view) -> const UILabel* {
        for (const auto& sub : view.subviews()) {
            if (const auto* label = dynamic_cast<const UILabel*>(sub.get());
                label && label->attributedText().string() == button.accessibilityLabel)
                return label;
            if (const auto* inner = find(*sub)) return inner;
        }
        return nullptr;
    };
    return find(button);
}

// Compares with exactly 1, so a card or mask left partly faded counts as not shown.
bool shown(const VTModalViewController& vc) { return vc.maskView()->alpha() == 1 && vc.cardView().alpha() == 1; }

}  // namespace

// Without a scene, show still returns a handle that can be used, but it has no uuid and nothing
// enters the stack. Two such handles are equal and must then also have equal hashes. Releasing one
// has to be harmless as well, which is why the queue is drained before the stack is checked.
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
    // The list runs from the lowest window to the topmost, so the newest alert's window is
    // expected at the end.
    const auto order = scene->windowsByLevel();
    EXPECT_EQ(order.back(), stack()[1].window.get());

    tapButton(vcB->modalView()->cancelButton());
    // The completion belongs to the end of the fade, not to the tap: the count is still 0 here and
    // becomes 1 once 0.25 seconds have passed, when the entry has left the stack too.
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
    // Held weakly so that the test does not itself keep the window alive; whether the manager lets
    // go of it is part of what is checked below.
    std::weak_ptr<UIWindow> windowB = stack()[1].window;
    const auto vcA = stack()[0].vc;
    b.reset();
    EXPECT_EQ(stack().size(), 2u);  // never synchronously
    MainActor::drain();
    // The removal has begun but the fade has not ended. The window still exists at this point, yet
    // it must already let touches through.
    EXPECT_FALSE(windowB.lock()->isUserInteractionEnabled());
    advance(0.25);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_TRUE(shown(*vcA));
    EXPECT_TRUE(windowB.expired() || !windowB.lock()->windowScene());
    // Releasing the handle is not reported as a dismissal: the completion stays at 0 here, while a
    // tap on cancel in the test above brings it to 1.
    EXPECT_EQ(completions, 0);
    auto windows = scene->windows();
    // If the window is already freed, lock() gives null and the count looks for a null entry, so
    // the check holds in both cases.
    EXPECT_EQ(std::count(windows.begin(), windows.end(), windowB.lock().get()), 0);
}

// No time passes between the two shows and the release, so the first alert is still fading out
// under the second. Its entry is expected to go during the drain itself, whereas a released alert
// on top stays in the stack until its own fade is over.
TEST_F(Alerts, ReleasingACoveredAlertWhileItFadesTakesItDown) {
    auto a = AlertManager::shared().show(config("A"));
    auto b = AlertManager::shared().show(config("B"));
    a.reset();
    MainActor::drain();
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack()[0].vc->modalView()->titleLb()->rawText(), "B");
}

TEST_F(Alerts, AConfirmThatTakesTwoSecondsRunsOnceWithItsButtonLoading) {
    // From here on, delayed work on the main actor runs only when advanceTime reaches it, so the
    // two-second confirm can be stopped halfway without real waiting.
    MainActor::setManualTime(true);
    for (const bool dismissAfterOk : {true, false}) {
        int runs = 0, cancels = 0;
        auto c = config("Delete?");
        c.dismissAfterOk = dismissAfterOk;
        c.onOk = [&]() -> Concurrency::Task<void> {
            ++runs;
            // Two seconds of the main actor's (manual) clock.
            auto start = [](Concurrency::UnsafeContinuation<void> done) {
                (void)MainActor::postAfter(std::chrono::seconds(2), [done] { done.resume(); });
            };
            // Suspends the confirm until the delayed block resumes it. The alert has to treat the
            // confirm as running for that whole time, not just until the callback first yields.
            co_await Concurrency::withUnsafeContinuation<void>(std::move(start));
        };
        c.onCancel = [&] { ++cancels; };
        auto handle = AlertManager::shared().show(c);
        advance(0.3);
        const auto vc = stack()[0].vc;
        const auto& card = *vc->modalView();
        // Looks only at the button's direct subviews and wants an indicator that is animating; one
        // that is present but stopped does not count as loading.
        const auto spinning = [&] {
            for (const auto& sub : card.okButton()->subviews())
                if (const auto* s = dynamic_cast<const UIActivityIndicatorView*>(sub.get()); s && s->isAnimating()) return true;
            return false;
        };
        tapButton(card.okButton());
        MainActor::drain();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(spinning()) << dismissAfterOk;
        // One of the two seconds has passed, so the confirm is still suspended. Taps on both
        // buttons must now have no effect: runs stays 1 and cancels stays 0.
        MainActor::advanceTime(std::chrono::seconds(1));
        tapButton(card.okButton());
        tapButton(card.cancelButton());
        MainActor::drain();
        EXPECT_EQ(runs, 1) << "a second confirm while the first runs";
        EXPECT_EQ(cancels, 0) << "cancel is disabled meanwhile";
        EXPECT_FALSE(vc->isDestroying());
        // Brings the clock to the full two seconds, which resumes the continuation. The drain
        // after it lets the rest of the task run, including the steps that stop the spinner and
        // decide whether to dismiss.
        MainActor::advanceTime(std::chrono::seconds(1));
        MainActor::drain();
        EXPECT_FALSE(vc->isOkBlockExecuting().wrappedValue());
        EXPECT_FALSE(spinning());
        EXPECT_EQ(vc->isDestroying(), dismissAfterOk);
        advance(0.25);
        EXPECT_EQ(stack().size(), dismissAfterOk ? 0u : 1u);
        // With dismissAfterOk false the card stays up and its confirm must work again, taking runs
        // from 1 to 2. The second run is also given its full two seconds, so that no delayed block
        // is left pending when this round's locals go out of scope.
        if (!dismissAfterOk) {
            tapButton(card.okButton());
            MainActor::drain();
            EXPECT_EQ(runs, 2) << "confirm can be tapped again";
            MainActor::advanceTime(std::chrono::seconds(2));
            MainActor::drain();
        }
        takeDown(handle);
    }
    // The setting belongs to the actor and not to the fixture, and TearDown does not touch it, so
    // it is switched back here for the tests that follow.
    MainActor::setManualTime(false);
}

// A confirm that ends while a newer alert is still fading its card out: the card goes once the
// fade ends, its dismissal is reported, and when the newer one goes the screen takes touches again.
TEST_F(Alerts, AConfirmThatEndsWhileANewerAlertCoversItStillTakesItsAlertDown) {
    MainActor::setManualTime(true);
    int completions = 0, behind = 0;
    // A button in the ordinary window beneath the alerts. It counts a click only if no alert
    // window takes the touch first, which makes it a probe for windows left behind.
    auto probe = UIButton::make();
    probe->addAction([&](UIControl&) { ++behind; }, UIControlEvents::touchUpInside);
    probe->setFrame({20, 20, 80, 40});
    window->addSubview(probe);
    auto first = config("Sign out?");
    first.dismissAfterOk = true;
    first.onDismissCompletion = [&] { ++completions; };
    first.onOk = []() -> Concurrency::Task<void> {
        auto start = [](Concurrency::UnsafeContinuation<void> done) {
            (void)MainActor::postAfter(std::chrono::seconds(1), [done] { done.resume(); });
        };
        co_await Concurrency::withUnsafeContinuation<void>(std::move(start));
    };
    auto a = AlertManager::shared().show(first);
    advance(0.3);
    const auto vcA = stack()[0].vc;
    tapButton(vcA->modalView()->okButton());
    MainActor::drain();
    // The confirm is due at 1000 ms. The newer alert appears at 900 ms and the remaining 100 ms
    // are added after it, so the confirm ends while the first card is being hidden. These steps
    // move only the actor's clock; advance is not called in between, so the fade has not been
    // carried to its end.
    MainActor::advanceTime(std::chrono::milliseconds(900));
    auto b = AlertManager::shared().show(config("Session expired", "OK", std::nullopt));
    // The scenario depends on this state. If the older alert were not being hidden at this point,
    // the checks below would test an ordinary dismissal.
    ASSERT_TRUE(vcA->isHidding());
    MainActor::advanceTime(std::chrono::milliseconds(100));
    MainActor::drain();
    EXPECT_TRUE(vcA->isDestroying()) << "the confirm has ended";
    advance(0.3);
    EXPECT_EQ(completions, 1) << "the covered alert's dismissal is reported";
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack()[0].vc->modalView()->titleLb()->rawText(), "Session expired");

    tapButton(stack()[0].vc->modalView()->okButton());
    MainActor::drain();
    advance(0.3);
    EXPECT_TRUE(stack().empty());
    click(*probe);
    EXPECT_EQ(behind, 1) << "no alert window is left over the screen";
    MainActor::setManualTime(false);
}

// Neither drain nor advance is called after the tap, so the cancel action has to run inside the
// click itself. This differs from onDismissCompletion, which waits for the fade. The entry is
// still in the stack, already marked as going.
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
        // Counts the separator as well: two buttons give cancel, line and confirm, hence 3, a lone
        // button gives 1, and no titles give an empty row.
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
        // Checked in every case, so the row keeps at least 48 points of height even when it holds
        // no button.
        EXPECT_GE(card.buttonGroup()->frame().height(), 48);
        EXPECT_EQ(card.buttonGroup()->currentDirection(), AutoStackLayout::Direction::horizontal);
        if (c.ok && c.cancel) {
            EXPECT_EQ(card.cancelButton()->frame().width(), card.okButton()->frame().width());
            EXPECT_LT(card.cancelButton()->frame().minX(), card.okButton()->frame().minX());
        } else if (c.ok) {
            EXPECT_EQ(card.okButton()->frame().width(), 290);
        }
        takeDown(handle);
    }
}

// A title too long for half the card turns the row vertical, and the order flips with it: side by
// side, cancel comes first on the left, but stacked, confirm is on top.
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
    // Shows that the probe can be reached before any alert exists. Without this, the unchanged
    // count further down could just mean that the click misses it.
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
    // The card is still fading and its vc is kept alive by the copy above. A tap on its cancel
    // button must not run onCancel, since the release has already decided the outcome.
    tapButton(vc->modalView()->cancelButton());
    EXPECT_FALSE(cancelled);
    advance(0.25);
    EXPECT_TRUE(stack().empty());
    click(*probe);
    EXPECT_EQ(behind, 2);
}

// The longer side alone does not widen the card: 800 by 1024 still gives 290, while 1024 by 768
// gives 380. The screen size is set before show so that the alert is built for it.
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
        takeDown(handle);
    }
}

TEST_F(Alerts, OnSystemsWithGlassTheCardSitsOnAGlassContainer) {
    struct Case {
        const char* version;
        bool glass;
        CGFloat radius, backgroundAlpha;
    };
    for (const Case& c : {Case{"17.5", false, 16, 1}, Case{"26.0", true, 24, 0.3}}) {
        // Set before show, because the card's structure depends on it: with 17.5 the card view is
        // the modal view itself, with 26.0 it is a container around it.
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(c.version));
        auto handle = AlertManager::shared().show(config("Title"));
        auto& entry = stack().back();
        entry.window->layoutIfNeeded();
        auto& vc = *entry.vc;
        const auto& card = *vc.modalView();
        EXPECT_EQ(&vc.cardView() != &card, c.glass) << c.version;
        EXPECT_EQ(card.layer()->cornerRadius, c.radius) << c.version;
        EXPECT_NEAR(card.backgroundColor()->cgColor(card.traitCollection()).alpha, c.backgroundAlpha, 1e-6) << c.version;
        EXPECT_EQ(vc.cardView().frame().width(), 290) << c.version;
        EXPECT_GT(card.frame().height(), 100) << c.version;
        // In the glass case the card's own frame is relative to the view it is nested in, so it is
        // converted to the root view's coordinates before being compared with the shadows, which
        // must lie exactly behind the card in both cases.
        const CGRect cardInRoot = card.convertRectTo(card.bounds(), vc.view().get());
        for (const auto& shadow : vc.shadows()) EXPECT_EQ(shadow->frame(), cardInRoot) << c.version;
        if (c.glass) {
            // Two levels up from the card: the first superview is the effect view's content view,
            // the second the effect view itself, whose superview is in turn the outer card view.
            auto* effect = dynamic_cast<UIVisualEffectView*>(card.superviewPointer()->superviewPointer());
            ASSERT_TRUE(effect) << "the card lies in the glass's content view";
            EXPECT_EQ(effect->effect()->kind, UIVisualEffect::Kind::glass);
            EXPECT_TRUE(effect->effect()->isInteractive);
            EXPECT_EQ(effect->layer()->cornerRadius, 24);
            EXPECT_EQ(effect->superviewPointer(), &vc.cardView());
            EXPECT_EQ(vc.cardView().frame(), cardInRoot);
        }
        takeDown(handle);
    }
}

TEST_F(Alerts, PicturesOfTheCardInLightAndDark) {
    struct Case {
        const char* version;
        VTColorTheme theme;
        // Left empty for the glass cards: they let the page show through, so there is no fixed
        // fill to compare. Their pictures are still written and the dimming around them is still
        // checked.
        std::optional<CGColor> card;  // opaque cards only
    };
    const Case cases[] = {{"17.5", VTColorTheme::light, CGColor{1, 1, 1, 1}},
                          {"17.5", VTColorTheme::dark, CGColor{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0, 1}},
                          {"26.0", VTColorTheme::light, std::nullopt},
                          {"26.0", VTColorTheme::dark, std::nullopt}};
    const auto folder = VtTest::binaryDir() / "snapshots";
    std::filesystem::create_directories(folder);
    root->view()->setBackgroundColor(Palette::backgroundPrimary());
    for (const Case& c : cases) {
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(c.version));
        VTColorThemeStore::current().setAppColorScheme(c.theme);
        // The scheme just stored has to be applied to the window before the alert is shown, so
        // that page and card are drawn in the same theme.
        applyStoredColorTheme(*window);
        auto with = config("Delete all chats?");
        with.subtitle = AlertManager::AlertConfig::Subtitle::string("Chats cannot be restored once deleted.");
        with.tintColor = Palette::destructive();
        auto handle = AlertManager::shared().show(with);
        auto& entry = stack().back();
        entry.window->layoutIfNeeded();
        advance(0.3);
        const auto image = Render::Snapshot::ofScene(*scene, 2);
        const std::string name = std::string("alert-") + c.version + (c.theme == VTColorTheme::dark ? "-dark" : "-light");
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / (name + ".png")).string()));
        const auto& card = *entry.vc->modalView();
        const CGRect title = card.titleLb()->convertRectTo(card.titleLb()->bounds(), nullptr);
        // Left of the title's first glyphs, on the card's own fill.
        const CGColor fill = image->pixelColor(static_cast<int>((card.convertRectTo(card.bounds(), nullptr).minX() + 8) * 2),
                                               static_cast<int>(title.minY() * 2));
        if (c.card) {
            EXPECT_NEAR(fill.red, c.card->red, 0.02) << name;
            EXPECT_NEAR(fill.blue, c.card->blue, 0.02) << name;
        }
        // Outside the card the mask dims the page: black at 0.24 in light, 0.6 in dark.
        const CGColor dimmed = image->pixelColor(20, 20);
        // Expected red of the dimmed page: 1.0 * (1 - 0.24) = 0.76 in light and 0.06 * (1 - 0.6) =
        // 0.024 in dark.
        const double page = c.theme == VTColorTheme::dark ? 0.06 : 1.0;
        const double alpha = c.theme == VTColorTheme::dark ? 0.6 : 0.24;
        EXPECT_NEAR(dimmed.red, page * (1 - alpha), 0.02) << name;
        takeDown(handle);
    }
}

// The separators under the text and between the buttons while the window host draws at one and two
// pixels per point (the phone's screen is three), in a picture at that scale: each is one whole pixel
// in its own colour, never a faint blend over two.
TEST_F(Alerts, TheCardsSeparatorsAreOneWholePixelAtTheScaleTheWindowDrawsAt) {
    struct Case {
        double scale;
        VTColorTheme theme;
        CGColor line, card;
    };
    const auto grey = [](int r, int g, int b) { return CGColor{r / 255.0, g / 255.0, b / 255.0, 1}; };
    const Case cases[] = {{1, VTColorTheme::light, grey(0xD4, 0xD4, 0xD4), grey(0xFF, 0xFF, 0xFF)},
                          {2, VTColorTheme::light, grey(0xD4, 0xD4, 0xD4), grey(0xFF, 0xFF, 0xFF)},
                          {1, VTColorTheme::dark, grey(0x5E, 0x60, 0x63), grey(0x33, 0x33, 0x33)},
                          {2, VTColorTheme::dark, grey(0x5E, 0x60, 0x63), grey(0x33, 0x33, 0x33)}};
    // Alpha is ignored. The tolerance allows two steps of 255 (0.0078) but not three (0.0118).
    // Line and card colours are at least 43 steps apart, about 0.17, so even a pixel blended half
    // and half is told from the card.
    const auto same = [](const CGColor& a, const CGColor& b) {
        return std::abs(a.red - b.red) < 0.01 && std::abs(a.green - b.green) < 0.01 &&
               std::abs(a.blue - b.blue) < 0.01;
    };
    // Has to be set before the host is opened, so that SDL uses its dummy video driver and the
    // test needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // This version gives the opaque card, so pixels beside the lines can be compared with a fixed
    // card colour.
    Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string("17.5"));
    for (const Case& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.scale)) + "x " +
                                 (c.theme == VTColorTheme::dark ? "dark" : "light");
        auto host = Render::WindowHost::open({.windowScale = c.scale});
        ASSERT_TRUE(host) << host.error();
        VTColorThemeStore::current().setAppColorScheme(c.theme);
        applyStoredColorTheme(*window);
        auto handle = AlertManager::shared().show(config("Sign out?"));
        // The card comes in over a quarter of a second of the window's frames.
        for (const double at : {10.0, 10.2, 10.4}) (*host)->frame(at);
        const auto image = Render::Snapshot::ofScene(*scene, c.scale);
        const auto& card = *stack().back().vc->modalView();
        const CGRect cardRect = card.convertRectTo(card.bounds(), nullptr);
        const CGRect title = card.titleLb()->convertRectTo(card.titleLb()->bounds(), nullptr);
        const CGRect row = card.buttonGroup()->convertRectTo(card.buttonGroup()->bounds(), nullptr);
        // Gives the index of the pixel that contains a position in points: 56.5 points is pixel
        // 113 at scale 2 and pixel 56 at scale 1.
        const auto px = [&](CGFloat points) { return static_cast<int>(std::floor(points * c.scale)); };
        // Laid out one of the window's pixels thick: title, line, button row; cancel, line, confirm.
        ASSERT_EQ(card.stackSubviews().size(), 3u);
        ASSERT_EQ(card.buttonGroup()->stackSubviews().size(), 3u);
        // The thickness in points shrinks as the scale grows: 1 point at scale 1, half a point at
        // scale 2, one pixel both times.
        EXPECT_DOUBLE_EQ(card.stackSubviews()[1]->frame().height(), 1 / c.scale) << name;
        EXPECT_DOUBLE_EQ(card.buttonGroup()->stackSubviews()[1]->frame().width(), 1 / c.scale) << name;

        // Down a column left of the cancel title, from under the card's title into the button row.
        std::vector<CGColor> across;
        const int column = px(cardRect.minX() + 10);
        // Starts one pixel below the title and ends 20 points inside the button row, so the column
        // crosses the separator once. Every pixel that is not card colour is collected: a line
        // smeared over two pixels would give two entries, a lost one none.
        for (int y = px(title.maxY()) + 1; y < px(row.minY() + 20); ++y)
            if (const CGColor p = image->pixelColor(column, y); !same(p, c.card)) across.push_back(p);
        ASSERT_EQ(across.size(), 1u) << name << ": the line under the text";
        EXPECT_TRUE(same(across[0], c.line)) << name << ": the line under the text is " << across[0].red;

        // Along the button row above the titles, between the two buttons.
        std::vector<CGColor> between;
        const int line = px(row.minY() + 4);
        for (int x = px(cardRect.minX() + 20); x < px(cardRect.maxX() - 20); ++x)
            if (const CGColor p = image->pixelColor(x, line); !same(p, c.card)) between.push_back(p);
        ASSERT_EQ(between.size(), 1u) << name << ": the line between the buttons";
        EXPECT_TRUE(same(between[0], c.line))
            << name << ": the line between the buttons is " << between[0].red;
        takeDown(handle);
    }
}

TEST_F(Alerts, ButtonTitlesCentreTheirGlyphsInTheLineForEachSystem) {
    struct Case {
        const char* version;
        double share;  // of the extra line height
    };
    // The share changes between 16.3 and 16.4, so the first two cases pin both sides of that
    // boundary.
    for (const Case& c : {Case{"16.3", 0.25}, Case{"16.4", 0.5}, Case{"17.5", 0.5}}) {
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(c.version));
        auto handle = AlertManager::shared().show(config("Title"));
        const auto& card = *stack().back().vc->modalView();
        for (const auto& button : {card.okButton(), card.cancelButton()}) {
            const auto& label = *titleLabelOf(*button);
            const auto a = label.attributedText().attributesAt(0);
            const CGFloat fontLine = label.font()->lineHeight();
            // The offset is a share of the height added to the font's own line. If the font's line
            // were 20.1 high, the extra 2 points would give an offset of 0.5 on 16.3 and 1.0 from
            // 16.4 on.
            EXPECT_NEAR(a.baselineOffset.value_or(0), (22.1 - fontLine) * c.share, 1e-9) << c.version;
            EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 22.1);
            EXPECT_EQ(a.paragraphStyle->maximumLineHeight, 22.1);
            EXPECT_EQ(label.font()->pointSize(), 17);
        }
        takeDown(handle);
    }
}

TEST_F(Alerts, ATapOnALinkInTheBodyOpensItAndTheCardStaysUp) {
    std::vector<std::string> opened;
    auto c = config("Terms");
    NSAttributes plain, link;
    plain.font = UIFont::systemFont(14);
    // Copies the font first, so the linked run differs from the plain one only by its link.
    link = plain;
    link.link = "https://example.com/terms";
    NSAttributedString body("Read the ", plain);
    body.append("terms", link);
    c.subtitle = AlertManager::AlertConfig::Subtitle::attributedString(body);
    c.onLinkClick = [&](const Foundation::URL& url) { opened.push_back(url.absoluteString()); };
    auto handle = AlertManager::shared().show(c);
    auto& entry = stack().back();
    entry.window->layoutIfNeeded();
    advance(0.3);
    const auto& text = *entry.vc->modalView()->subTitleLb();
    // "Read the " takes up indices 0 to 8 and "terms" 9 to 13, so 11 is the middle letter of the
    // link. Index 1, used for the second tap, lies in the plain word "Read".
    EXPECT_EQ(text.attributedText().attributesAt(11).link, std::optional<std::string>("https://example.com/terms"));
    const CGRect glyph = text.layoutManager().boundingRectForCharacterRange({11, 1});
    // Goes straight to the alert's window at the centre of the glyph, converted from the text
    // view's coordinates, instead of through the host's window list as click does.
    tap(*entry.window, text.convertPointTo({glyph.midX(), glyph.midY()}, nullptr), now += 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms"}));
    const CGRect word = text.layoutManager().boundingRectForCharacterRange({1, 1});
    tap(*entry.window, text.convertPointTo({word.midX(), word.midY()}, nullptr), now += 1);
    EXPECT_EQ(opened.size(), 1u) << "plain text opens nothing";
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_FALSE(entry.vc->isDestroying());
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
    // A plain subtitle whose value was never set yields no body at all, rather than an empty
    // styled string.
    c.subtitle = Subtitle{Subtitle::String{}};
    EXPECT_FALSE(c.body());
}

}  // namespace AlertTests
