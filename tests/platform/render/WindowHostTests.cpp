#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"

#include "platform/host/HostInput.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace WindowHostTests {
using namespace UIKit;
using Render::detail::HostEvent;

namespace {
class HostTest : public ::testing::Test {
protected:
    HostTest() : window({0, 0, 393, 852}) {
        window.setHidden(false);
        scroll = UIScrollView::make({0, 0, 393, 400});
        scroll->setContentSize({393, 2000});
        scroll->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
        field = UITextField::make({20, 500, 300, 40});
        window.addSubview(scroll);
        window.addSubview(field);
    }
    void TearDown() override {
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        UIKeyboard::reset();
        CADisplayLink::reset();
    }
    static HostEvent event(HostEvent::Kind kind, double x = 0, double y = 0) {
        HostEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }
    UIWindow window;
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<UITextField> field;
};
}  // namespace

TEST_F(HostTest, MouseWheelAndKeysReachTheViews) {
    // A window at twice the points: pixels are halved into points.
    Render::detail::HostInput input(0.5);
    const std::vector<UIWindow*> windows{&window};
    input.handle(event(HostEvent::Kind::mouseMove, 200, 200), windows, 1);
    input.handle(event(HostEvent::Kind::wheel, 0, -3), windows, 1);
    EXPECT_EQ(scroll->contentOffset().y, 120) << "three notches toward the user scroll down";

    // A click on the field focuses it; text and editing keys go to it.
    input.handle(event(HostEvent::Kind::mouseDown, 100, 1040), windows, 2);
    input.handle(event(HostEvent::Kind::mouseUp, 100, 1040), windows, 2.05);
    ASSERT_TRUE(field->isEditing());
    HostEvent text = event(HostEvent::Kind::text);
    text.text = "hé";
    input.handle(text, windows, 3);
    HostEvent key = event(HostEvent::Kind::key);
    key.key = HostEvent::Key::backspace;
    input.handle(key, windows, 3);
    input.handle(text, windows, 3);
    EXPECT_EQ(field->text(), "hhé");
    key.key = HostEvent::Key::escape;
    input.handle(key, windows, 4);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(UIKeyboard::isVisible());

    input.handle(event(HostEvent::Kind::quit), windows, 5);
    EXPECT_TRUE(input.quitRequested());
}

// The mouse's right button makes touches of the secondary button: they reach a tap recogniser that
// asks for that button and never a control. While one button holds a touch, the other's presses and
// releases change nothing.
TEST_F(HostTest, RightClicksReachOnlyWhatAsksForTheSecondaryButton) {
    Render::detail::HostInput input(1);
    const std::vector<UIWindow*> windows{&window};
    auto button = UIButton::make();
    button->setFrame({20, 600, 200, 60});
    window.addSubview(button);
    int pressed = 0, leftTaps = 0, rightTaps = 0;
    button->addAction([&](UIControl&) { ++pressed; }, UIControlEvents::touchUpInside);
    auto left = UITapGestureRecognizer::make([&](UIGestureRecognizer&) { ++leftTaps; });
    left->cancelsTouchesInView = false;
    auto right = UITapGestureRecognizer::make([&](UIGestureRecognizer& g) {
        if (g.buttonMask() == UIEventButtonMask::secondary) ++rightTaps;
    });
    right->buttonMaskRequired = UIEventButtonMask::secondary;
    right->cancelsTouchesInView = false;
    window.addGestureRecognizer(left);
    window.addGestureRecognizer(right);
    double t = 1;
    const auto press = [&](HostEvent::Kind kind, HostEvent::Button which) {
        HostEvent e = event(kind, 100, 630);
        e.button = which;
        input.handle(e, windows, t);
        t += 0.05;
    };
    using K = HostEvent::Kind;
    using B = HostEvent::Button;
    press(K::mouseDown, B::secondary);
    press(K::mouseUp, B::secondary);
    EXPECT_EQ(rightTaps, 1);
    EXPECT_EQ(leftTaps, 0);
    EXPECT_EQ(pressed, 0) << "a right click presses no button";
    t += 1;
    press(K::mouseDown, B::primary);
    press(K::mouseDown, B::secondary);
    press(K::mouseUp, B::secondary);
    press(K::mouseUp, B::primary);
    EXPECT_EQ(rightTaps, 1) << "the right button during a left press is no click";
    EXPECT_EQ(leftTaps, 1);
    EXPECT_EQ(pressed, 1) << "the left press goes on to its release";
}

// The wheel over a view that scrolls only sideways (a wide table in a page) scrolls the page.
TEST_F(HostTest, TheWheelPassesASidewaysScrollViewToThePage) {
    auto table = UIScrollView::make({0, 100, 393, 100});
    table->setContentSize({900, 100});
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    scroll->addSubview(table);
    Render::detail::HostInput input(0.5);
    const std::vector<UIWindow*> windows{&window};
    input.handle(event(HostEvent::Kind::mouseMove, 200, 300), windows, 1);
    // Sideways the table takes the wheel.
    input.handle(event(HostEvent::Kind::wheel, -1, 0), windows, 1);
    EXPECT_EQ(table->contentOffset(), (CGPoint{40, 0}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    input.handle(event(HostEvent::Kind::wheel, 0, -2), windows, 2);
    EXPECT_EQ(scroll->contentOffset().y, 80);
    EXPECT_EQ(table->contentOffset(), (CGPoint{40, 0}));
}

// An input method's composition, committed text, key commands before editing and the desktop's
// editing shortcuts, as the host delivers them to a text view.
TEST_F(HostTest, CompositionKeyCommandsAndShortcutsReachTheTextView) {
    struct CommandTextView : UITextView {
        std::vector<std::string> ran;
        std::vector<UIKeyCommand> keyCommands() const override {
            auto* self = const_cast<CommandTextView*>(this);
            return {{UIKeyInputReturn, UIKeyModifierFlags::shift, [self] { self->ran.push_back("shift-return"); }, true},
                    {UIKeyInputReturn, UIKeyModifierFlags::command, [self] { self->ran.push_back("command-return"); }, true}};
        }
    };
    auto tv = std::make_shared<CommandTextView>();
    tv->setFrame({0, 600, 393, 100});
    window.addSubview(tv);
    ASSERT_TRUE(tv->becomeFirstResponder());
    Render::detail::HostInput input(1);
    const std::vector<UIWindow*> windows{&window};

    HostEvent editing = event(HostEvent::Kind::editing);
    editing.text = "日本";
    editing.start = 1;
    input.handle(editing, windows, 1);
    EXPECT_EQ(tv->text(), "日本");
    EXPECT_EQ(tv->selectedRange(), (NSRange{1, 0})) << "code points turned into UTF-16 positions";
    HostEvent key = event(HostEvent::Kind::key);
    key.key = HostEvent::Key::backspace;
    input.handle(key, windows, 1);
    EXPECT_EQ(tv->text(), "日本") << "the input method owns the keys while it composes";
    HostEvent text = event(HostEvent::Kind::text);
    text.text = "日本語";
    input.handle(text, windows, 1);
    EXPECT_EQ(tv->text(), "日本語");
    EXPECT_FALSE(tv->hasMarkedText());

    key.key = HostEvent::Key::enter;
    key.shift = true;
    input.handle(key, windows, 2);
    key.shift = false;
    key.command = true;
    input.handle(key, windows, 2);
    EXPECT_EQ(tv->ran, (std::vector<std::string>{"shift-return", "command-return"}));
    EXPECT_EQ(tv->text(), "日本語") << "a command that ran takes the key";
    key.command = false;
    input.handle(key, windows, 2);
    EXPECT_EQ(tv->text(), "日本語\n") << "plain Return is the view's own";

    key.key = HostEvent::Key::left;
    key.shift = true;
    input.handle(key, windows, 3);
    input.handle(key, windows, 3);
    EXPECT_EQ(tv->selectedRange(), (NSRange{2, 2}));
    key = event(HostEvent::Kind::key);
    key.key = HostEvent::Key::character;
    key.command = true;
    key.text = "c";
    input.handle(key, windows, 3);
    EXPECT_EQ(UIPasteboard::general().string(), "語\n");
    key.text = "a";
    input.handle(key, windows, 3);
    key.text = "v";
    input.handle(key, windows, 3);
    EXPECT_EQ(tv->text(), "語\n");
}

// Backspace and the arrow keys step over whole characters, however many code points one is made of.
TEST_F(HostTest, KeysStepOverWholeCharacters) {
    struct Case {
        const char* name;
        std::string character;
        std::size_t units;  // its length in UTF-16
    };
    const Case cases[] = {
        {"family emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 8},
        {"flag", "\U0001F1EB\U0001F1F7", 4},
        {"letter and combining accent", "e\u0301", 2},
        {"Hangul syllable as jamo", "\u1112\u1161\u11AB", 3},
    };
    auto tv = UITextView::make({0, 600, 393, 100});
    window.addSubview(tv);
    Render::detail::HostInput input(1);
    const std::vector<UIWindow*> windows{&window};
    input.handle(event(HostEvent::Kind::mouseDown, 100, 650), windows, 1);
    input.handle(event(HostEvent::Kind::mouseUp, 100, 650), windows, 1.05);
    ASSERT_TRUE(tv->isFirstResponder()) << "a tap focuses the text view";
    const auto press = [&](HostEvent::Key k, bool shift = false) {
        HostEvent key = event(HostEvent::Kind::key);
        key.key = k;
        key.shift = shift;
        input.handle(key, windows, 2);
    };
    const auto type = [&](const std::string& text) {
        HostEvent e = event(HostEvent::Kind::text);
        e.text = text;
        input.handle(e, windows, 2);
    };
    for (const auto& c : cases) {
        tv->setText("");
        type("a" + c.character + c.character);
        press(HostEvent::Key::backspace);
        EXPECT_EQ(tv->text(), "a" + c.character) << c.name << ": backspace takes the last one whole";
        type("b");
        press(HostEvent::Key::left);
        press(HostEvent::Key::left);
        EXPECT_EQ(tv->selectedRange(), (NSRange{1, 0})) << c.name << ": left steps over it";
        press(HostEvent::Key::right);
        EXPECT_EQ(tv->selectedRange(), (NSRange{1 + c.units, 0})) << c.name << ": right steps over it";
        press(HostEvent::Key::left, true);
        EXPECT_EQ(tv->selectedRange(), (NSRange{1, c.units})) << c.name << ": shift-left selects it whole";
        press(HostEvent::Key::backspace);
        EXPECT_EQ(tv->text(), "ab") << c.name;
    }
}

TEST_F(HostTest, OpensOnTheDummyDriverAndRunsFramesWithRealTiming) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto host = Render::WindowHost::open({});
    ASSERT_TRUE(host) << host.error();
    EXPECT_EQ(UIAnimationClock::mode(), UIAnimationClock::Mode::stepped);
    int ticks = 0;
    auto link = CADisplayLink::make([&](CADisplayLink&) { ++ticks; });
    link->addToMainRunLoop();
    bool completed = false;
    UIView::animate(0.05, [] {}, [&](bool) { completed = true; });
    (*host)->frame(10.0);
    EXPECT_FALSE(completed);
    (*host)->frame(10.1);
    EXPECT_TRUE(completed) << "completions wait for real time in the window";
    EXPECT_EQ(ticks, 2);
    link->invalidate();
    host->reset();
    EXPECT_EQ(UIAnimationClock::mode(), UIAnimationClock::Mode::immediate);
}

TEST_F(HostTest, ARequestToEndFromOutsideEndsTheLoopAsAClosingWindowDoes) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        auto host = Render::WindowHost::open({});
        ASSERT_TRUE(host) << host.error();
        // Without its own handler the signal would end this process here.
        std::raise(signal);
        (*host)->run();
    }
}

TEST_F(HostTest, TheLoopDrawsOnceAJobHasRunAndRestsWhileNothingChanges) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto host = Render::WindowHost::open({});
    ASSERT_TRUE(host) << host.error();
    auto& loop = **host;
    EXPECT_TRUE(loop.turn()) << "the first frame is drawn";
    const auto rests = [&] {
        return !loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    };
    EXPECT_TRUE(rests()) << "no job, no event, nothing moving: no frame";

    // Bytes read on another thread reach the loop as a job: it wakes, runs it, and draws.
    bool ran = false, drawnWithIt = false;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Concurrency::MainActor::post([&] { ran = true; });
    });
    for (int i = 0; i < 50 && !drawnWithIt; ++i)
        if (loop.turn(std::chrono::steady_clock::now() + std::chrono::seconds(10))) drawnWithIt = ran;
    reader.join();
    EXPECT_TRUE(drawnWithIt) << "the frame after the job shows what it did";
    EXPECT_TRUE(rests());

    // Things that move on their own keep the frames coming.
    auto link = CADisplayLink::make([](CADisplayLink&) {});
    link->addToMainRunLoop();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.turn()) << "a display link fires on every frame";
    link->invalidate();
    EXPECT_TRUE(rests());
    UIView::animate(0.05, [&] { field->setAlpha(0.5); });
    EXPECT_TRUE(loop.turn()) << "an animation in flight is drawn";
    UIAnimationClock::finishAll();
    host->reset();
}

// At rest the main thread sleeps in the kernel until something comes: it does not wake to look.
TEST_F(HostTest, AtRestTheLoopSleepsWithoutWaking) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto host = Render::WindowHost::open({});
    ASSERT_TRUE(host) << host.error();
    auto& loop = **host;
    while (loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50))) {
    }
    const auto sleeps = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;  // each one a sleep of this thread that something ended
    };
    const auto before = sleeps();
    EXPECT_FALSE(loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(300)));
    EXPECT_LE(sleeps() - before, 2) << "a loop looking every frame interval would have slept 18 times";
    host->reset();
}

// A hidden or minimised window draws nothing, however much moves: the loop sleeps until a job or the
// desktop's next event. Shown again, it is drawn at once.
TEST_F(HostTest, AHiddenWindowDrawsNothingAndIsDrawnAgainWhenShown) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto host = Render::WindowHost::open({});
    ASSERT_TRUE(host) << host.error();
    auto& loop = **host;
    EXPECT_TRUE(loop.turn());
    SDL_Window* shown = nullptr;  // the host's one window
    for (Uint32 id = 1; id < 256 && !shown; ++id) shown = SDL_GetWindowFromID(id);
    ASSERT_NE(shown, nullptr);
    int ticks = 0;
    auto link = CADisplayLink::make([&](CADisplayLink&) { ++ticks; });
    link->addToMainRunLoop();
    SDL_HideWindow(shown);
    const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(60); };
    EXPECT_FALSE(loop.turn(soon())) << "a hidden window was drawn";
    EXPECT_EQ(ticks, 0) << "display links wait while nothing is shown";
    SDL_ShowWindow(shown);
    EXPECT_TRUE(loop.turn(soon()));
    EXPECT_EQ(ticks, 1);
    link->invalidate();
    host->reset();
}

namespace {
// The desktop's mouse as an SDL event.
SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// The desktop's mouse, as SDL queues it for the window.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e = mouseEvent(type, x, y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The mouse as SDL queues it when the desktop reports it: stamped with SDL's clock at that moment.
void queueMouse(Uint32 type, int x, int y, Uint32 ticks) {
    SDL_Event e = mouseEvent(type, x, y);
    e.common.timestamp = ticks;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
}

void pushClick(int x, int y) {
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
}

// Calls whileDrawn once, as the frame that shows the view is drawn: what happens meanwhile on the
// desktop happens while the frame before is still on the screen.
struct DrawingProbe : UIView {
    mutable std::function<void()> whileDrawn;
    void draw(CGContext&, const CGRect&) const override {
        if (auto once = std::exchange(whileDrawn, nullptr)) once();
    }
};

class TapTest : public HostTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto opened = Render::WindowHost::open({});
        ASSERT_TRUE(opened) << opened.error();
        host = std::move(*opened);
        for (auto* b : {&a, &b}) {
            *b = UIButton::make();
            window.addSubview(*b);
        }
        a->setFrame(aPlace);
        b->setFrame(bPlace);
        a->addAction([this](UIControl&) { ++aTaps; }, UIControlEvents::touchUpInside);
        b->addAction([this](UIControl&) { ++bTaps; }, UIControlEvents::touchUpInside);
        probe = std::make_shared<DrawingProbe>();
        probe->setFrame({0, 800, 393, 40});
        window.addSubview(probe);
        settle();
    }
    void TearDown() override {
        host.reset();
        HostTest::TearDown();
    }
    // Turns the loop until it has nothing more to draw.
    void settle() {
        for (int i = 0;
             i < 20 && host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)); ++i) {
        }
    }
    const CGRect aPlace{40, 100, 120, 44}, bPlace{40, 400, 120, 44};
    static constexpr int x = 100, y = 122;  // the middle of A's place
    std::unique_ptr<Render::WindowHost> host;
    std::shared_ptr<UIButton> a, b;
    std::shared_ptr<DrawingProbe> probe;
    int aTaps = 0, bTaps = 0;
};
}  // namespace

// A tap made while a long job runs is checked against the frame the person saw: the views under it
// must still be there, where they were; otherwise it is dropped, never delivered to what took their
// place.
TEST_F(TapTest, ATapThatWaitedThroughALongJobReachesOnlyTheLayoutThePersonSaw) {
    Concurrency::MainActor::post([&] {
        pushClick(x, y);  // aimed at A, on the screen
        a->setFrame(bPlace);
        b->setFrame(aPlace);
    });
    settle();
    EXPECT_EQ(aTaps, 0);
    EXPECT_EQ(bTaps, 0) << "the tap was aimed at A, not at B, which came to its place unseen";

    pushClick(x, y);
    settle();
    EXPECT_EQ(bTaps, 1) << "a tap on what the screen shows now reaches B";

    // A job that changes the layout elsewhere leaves the tap its target.
    Concurrency::MainActor::post([&] {
        pushClick(x, y);
        a->setFrame({40, 600, 120, 44});
    });
    settle();
    EXPECT_EQ(bTaps, 2) << "what was under the tap is still there";
    EXPECT_EQ(aTaps, 0);
}

// A view behind the one tapped may move meanwhile (a list scrolling behind the field in front of it
// as an answer is written): the tap still reaches what the person tapped.
TEST_F(TapTest, ATapReachesItsViewThoughAViewBehindItMoved) {
    auto behind = UIScrollView::make({0, 0, 393, 760});
    behind->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    behind->setContentSize({393, 4000});
    window.insertSubview(behind, 0);
    settle();
    Concurrency::MainActor::post([&] {
        pushClick(x, y);
        behind->setContentOffset({0, 900});
    });
    settle();
    EXPECT_EQ(aTaps, 1) << "A, in front of the list, did not move";
    EXPECT_EQ(bTaps, 0);
}

// A frame that takes long to draw shows its new layout only once it is drawn: a tap made meanwhile
// was aimed at the frame before.
TEST_F(TapTest, ATapMadeWhileAFrameIsDrawnIsAimedAtTheFrameBefore) {
    Concurrency::MainActor::post([&] {
        a->setFrame(bPlace);
        b->setFrame(aPlace);
        probe->setNeedsDisplay();
        probe->whileDrawn = [] { pushClick(x, y); };
    });
    settle();
    EXPECT_EQ(bTaps, 0) << "B was not on the screen where the person tapped";
    EXPECT_EQ(aTaps, 0);
    pushClick(x, y);
    settle();
    EXPECT_EQ(bTaps, 1);
}

// A press delivered before the layout changed under it ends cancelled: the lift was aimed at a
// layout that is gone, and does not count as a tap.
TEST_F(TapTest, ALiftAfterTheLayoutChangedUnderItCancelsThePress) {
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    settle();
    ASSERT_TRUE(a->isHighlighted()) << "the press reached A";
    Concurrency::MainActor::post([&] {
        pushMouse(SDL_MOUSEBUTTONUP, x, y);
        a->setFrame({40, 130, 120, 44});  // close enough that the lift would still count as inside
    });
    settle();
    EXPECT_EQ(aTaps, 0);
    EXPECT_FALSE(a->isHighlighted());

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 152);
    settle();
    pushMouse(SDL_MOUSEBUTTONUP, 100, 152);
    settle();
    EXPECT_EQ(aTaps, 1) << "a press and lift on the layout as shown is a tap";
}

// A quick click is a click however late the loop gets to its lift: the press lasts from the press's
// time to the lift's as the desktop gave them, not from one frame to the next. (The empty prompt
// field takes a press of 100 ms for hold-to-talk.)
TEST_F(TapTest, AQuickClickWhoseLiftComesAFrameLateIsNoLongPress) {
    auto field = UIView::make();
    field->setFrame({40, 250, 300, 44});
    window.addSubview(field);
    int longPresses = 0, taps = 0;
    auto press = UILongPressGestureRecognizer::make([&](UIGestureRecognizer& r) {
        if (r.state() == UIGestureRecognizerState::began) ++longPresses;
    });
    press->minimumPressDuration = 0.1;
    field->addGestureRecognizer(press);
    field->addGestureRecognizer(UITapGestureRecognizer::make([&](UIGestureRecognizer& r) {
        if (r.state() == UIGestureRecognizerState::ended) ++taps;
    }));
    host->frame(Concurrency::currentMediaTime());  // the field on the screen
    // Pressed 20 ms ago, the hand shaking by a pixel and lifting 10 ms later; the shake and the lift
    // reach the queue after the press's frame, and the next frame comes half a second on, as on a
    // busy machine.
    const Uint32 pressed = SDL_GetTicks() - 20;
    queueMouse(SDL_MOUSEBUTTONDOWN, 190, 272, pressed);
    const double start = Concurrency::currentMediaTime();
    host->frame(start);
    queueMouse(SDL_MOUSEMOTION, 191, 272, pressed + 5);
    queueMouse(SDL_MOUSEBUTTONUP, 191, 272, pressed + 10);
    host->frame(start + 0.5);
    EXPECT_EQ(longPresses, 0) << "a click of 10 ms was taken for a long press";
    EXPECT_EQ(taps, 1);
}

// The on-screen keyboard lies over the views: a click on it reaches none of them and leaves the
// field it types into focused, a wheel turn on it scrolls nothing behind it, and a click aimed at it
// that comes after it fell does not land on what came out under it.
TEST_F(TapTest, TheOnScreenKeyboardTakesTheClicksAndTurnsMadeOnIt) {
    auto behind = UIScrollView::make({0, 560, 393, 292});
    behind->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    behind->setContentSize({393, 4000});
    window.addSubview(behind);
    auto under = UIButton::make();
    under->setFrame({40, 700, 120, 44});
    int underTaps = 0;
    under->addAction([&](UIControl&) { ++underTaps; }, UIControlEvents::touchUpInside);
    window.addSubview(under);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    ASSERT_TRUE(UIKeyboard::isVisible());
    ASSERT_TRUE(UIKeyboard::frame().contains({100, 650}) && UIKeyboard::frame().contains({100, 722}));

    pushClick(100, 722);
    settle();
    EXPECT_EQ(underTaps, 0) << "the click went through the keyboard";
    EXPECT_TRUE(field->isEditing());
    pushMouse(SDL_MOUSEMOTION, 100, 650);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -3;
    wheel.wheel.preciseY = -3;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1) << SDL_GetError();
    settle();
    EXPECT_EQ(behind->contentOffset().y, 0) << "the turn scrolled the view behind the keyboard";

    Concurrency::MainActor::post([&] {
        pushClick(100, 722);
        field->resignFirstResponder();
    });
    settle();
    EXPECT_EQ(underTaps, 0) << "the click was aimed at the keyboard, not at the button it uncovered";
    pushClick(100, 722);
    settle();
    EXPECT_EQ(underTaps, 1) << "with the keyboard down the button takes clicks";
}

}  // namespace WindowHostTests

namespace WindowHostTests {

// The caret of the field being edited blinks while it stands still, 0.6 s shown and 0.6 s
// hidden, and shows again at once when a key moves it. Between its changes the loop sleeps: it
// wakes for the blink alone.
TEST_F(TapTest, TheCaretBlinksWhileItStandsStillAndTheLoopWakesOnlyForIt) {
    pushClick(100, 520);
    // Until the keyboard has come up.
    for (int i = 0; i < 500 && host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)); ++i) {
    }
    ASSERT_TRUE(field->isEditing());
    const auto caretShows = [&] {
        const CGRect caret = *field->caretRectInWindow();
        const auto image = Render::Snapshot::ofView(*field, 1);
        const CGColor c = image->pixelColor(static_cast<int>(caret.midX() - field->frame().minX()),
                                            static_cast<int>(caret.midY() - field->frame().minY()));
        return c.alpha > 0.5 && c.blue > 0.8 && c.red < 0.3;
    };
    const auto sleeps = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    };

    std::vector<std::pair<double, bool>> drawn;  // when each frame was drawn, and whether it showed the caret
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(2300);
    const auto sleptBefore = sleeps();
    long long largest = 0;  // pixels a blink drew again
    while (std::chrono::steady_clock::now() < end)
        if (host->turn(end)) {
            drawn.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                               caretShows());
            long long area = 0;
            for (const auto& r : host->lastDrawn()) area += static_cast<long long>(r.width) * r.height;
            largest = std::max(largest, area);
        }
    const auto slept = sleeps() - sleptBefore;
    ASSERT_GE(drawn.size(), 3u) << "the caret did not blink";
    EXPECT_LE(drawn.size(), 6u) << "frames were drawn that changed nothing";
    // About one sleep a frame; waiting out each frame's interval as well made it two.
    EXPECT_LE(slept, static_cast<long>(drawn.size()) + 3) << "the loop woke more often than the caret blinks";
    EXPECT_LT(largest, 2000) << "a blink drew the field again, not the caret's place (12,000 pixels)";
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_NE(drawn[i].second, drawn[i - 1].second) << "frame " << i << " drew the caret as the one before";
        EXPECT_GE(drawn[i].first - drawn[i - 1].first, 0.4) << "frame " << i;
    }

    // Hidden now or within 0.6 s; a typed key shows it in the next frame.
    while (caretShows()) host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(600));
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "a");
    ASSERT_EQ(SDL_PushEvent(&typed), 1) << SDL_GetError();
    ASSERT_TRUE(host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(200)));
    EXPECT_EQ(field->text(), "a");
    EXPECT_TRUE(caretShows()) << "the caret stayed hidden after a key moved it";
}

}  // namespace WindowHostTests

namespace WindowHostTests {

// A blink's frame looks again at the caret's view and the views above it alone, however many views
// the screen holds, lays the window out once at most and paints no mask that keeps nothing of the
// caret's place: the rest stands as the last frame measured and drew it.
TEST_F(TapTest, ABlinksFrameLooksAtTheCaretsViewAloneAndLaysOutOnceAtMost) {
    // Rows of a list: a card, a label and chips on a strip.
    std::size_t views = 0;
    for (int i = 0; i < 8; ++i) {
        auto row = UIView::make({0, 150 + 30.0 * i, 393, 28});
        auto card = UIView::make({8, 2, 377, 24});
        card->setBackgroundColor(UIColor::fromHex(0xEDF3FE));
        row->addSubview(card);
        auto title = UILabel::make({16, 4, 120, 20});
        title->setText("Row " + std::to_string(i));
        row->addSubview(title);
        auto strip = UIView::make({140, 4, 240, 20});
        for (int j = 0; j < 10; ++j) {
            auto chip = UIView::make({24.0 * j, 2, 20, 16});
            chip->setBackgroundColor(UIColor::fromHex(0x8E8E93));
            strip->addSubview(chip);
        }
        row->addSubview(strip);
        window.addSubview(row);
        views += 14;
    }
    // A card under the field whose shadow is kept outside it by a ring, as cards of the app do.
    auto card = UIView::make({10, 490, 320, 60});
    card->layer()->shadowOpacity = 0.3f;
    card->layer()->shadowRadius = 6;
    card->layer()->cornerRadius = 12;
    auto ring = CAShapeLayer::make();
    ring->setFrame(card->bounds());
    ring->fillRule = CAShapeLayerFillRule::evenOdd;
    auto outline = UIBezierPath::rect({-30, -30, 380, 120});
    outline.append(UIBezierPath::roundedRect(card->bounds(), 12));
    ring->path = outline;
    card->layer()->mask = ring;
    window.insertSubviewBelow(card, *field);
    settle();
    pushClick(100, 520);
    for (int i = 0; i < 500 && host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)); ++i) {
    }
    ASSERT_TRUE(field->isEditing());
    // The field and the views above it: the card, whose ring may change untold, is looked at again
    // only once the ring differs.
    std::size_t looked = 0;
    for (const UIView* v = field.get(); v; v = v->superviewPointer()) ++looked;

    int blinks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1900);
    while (std::chrono::steady_clock::now() < end)
        if (host->turn(end)) {
            ++blinks;
            const auto work = host->lastFrameWork();
            EXPECT_LE(work.viewsMeasured, looked)
                << "blink " << blinks << " looked again at views that did not change (" << views
                << " rows' views on the screen)";
            EXPECT_LE(work.layoutPasses, 1u) << "blink " << blinks;
            EXPECT_EQ(work.masksPainted, 0u)
                << "blink " << blinks << " painted the ring its place lies inside";
        }
    ASSERT_GE(blinks, 2) << "the caret did not blink";

    // The ring changed where the card is not told of it: the next frame draws the card again.
    Concurrency::MainActor::post([&] { ring->path = UIBezierPath::rect({-30, -30, 380, 120}); });
    ASSERT_TRUE(host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(500)));
    EXPECT_GT(host->lastFrameWork().viewsMeasured, 0u);
    const auto drawnOverCard = [&] {
        for (const auto& r : host->lastDrawn())
            if (r.x < 330 && r.x + r.width > 10 && r.y < 550 && r.y + r.height > 490) return true;
        return false;
    };
    EXPECT_TRUE(drawnOverCard()) << "the card's new ring was not drawn";
}

namespace {
// A bar that counts the layout passes that reach it.
struct CountedLayout : UIView {
    int passes = 0;
    void layoutSubviews() override {
        ++passes;
        UIView::layoutSubviews();
    }
};
}  // namespace

// Views the constraints place stay where the solver put them while the caret blinks, also those a
// transform scales or moves (a button shrunk while it waits, a list slid up over the keyboard) and
// those whose frame, rebuilt from their centre, differs from the solved one in the last bit: a
// blink's frame lays none of their bars out again.
TEST_F(TapTest, TheCaretsBlinksLayNothingOutAgainWhereViewsStandAsSolved) {
    struct Case {
        std::string name;
        CGFloat x, width;
        CGAffineTransform transform;
    };
    const std::vector<Case> cases = {
        {"scaled down while it waits", 20, 36, CGAffineTransform::scale(0.67, 0.67)},
        {"slid up over the keyboard", 20, 36, CGAffineTransform::translation(0, -40)},
        {"shrunk to almost nothing", 20, 32, CGAffineTransform::scale(0.01, 0.01)},
        {"a third of a point in", 1.0 / 3, 10.1, CGAffineTransform::identity()},
    };
    std::vector<std::shared_ptr<CountedLayout>> bars;
    std::vector<std::shared_ptr<UIView>> placed;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto bar = std::make_shared<CountedLayout>();
        bar->setFrame({0, 180 + 50.0 * static_cast<double>(i), 393, 44});
        window.addSubview(bar);
        auto view = UIView::make();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->addSubview(view);
        NSLayoutConstraint::activate({
            view->leadingAnchor().constraintEqualTo(bar->leadingAnchor(), cases[i].x),
            view->topAnchor().constraintEqualTo(bar->topAnchor(), 4),
            view->widthAnchor().constraintEqualToConstant(cases[i].width),
            view->heightAnchor().constraintEqualToConstant(36),
        });
        view->setTransform(cases[i].transform);
        bars.push_back(bar);
        placed.push_back(view);
    }
    pushClick(100, 520);
    // Until the keyboard has come up and everything it moved is laid out.
    for (int i = 0; i < 500 && host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)); ++i) {
    }
    ASSERT_TRUE(field->isEditing());
    std::vector<int> before;
    for (const auto& bar : bars) before.push_back(bar->passes);

    // Three blinks, each a frame of its own.
    int blinks = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (blinks < 3 && std::chrono::steady_clock::now() < limit)
        if (host->turn(limit)) ++blinks;
    ASSERT_EQ(blinks, 3) << "the caret did not blink";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(bars[i]->passes - before[i], 0) << "the blinks laid the bar out again";
        EXPECT_DOUBLE_EQ(placed[i]->center().x, cases[i].x + cases[i].width / 2);
        EXPECT_DOUBLE_EQ(placed[i]->center().y, 4 + 36 / 2.0);
        EXPECT_EQ(placed[i]->transform(), cases[i].transform);
    }
}

}  // namespace WindowHostTests

namespace WindowHostTests {

// A frame takes the views' places for the taps to come again only when a view moved, came, went or
// changed whether it takes touches; a frame that only draws anew keeps them. A tap after any of those
// changes is judged against the places the frame showed: it reaches what came out from under a cover.
TEST_F(TapTest, AFrameTakesThePlacesForTapsAgainOnlyWhenAViewChangedThem) {
    struct Case {
        const char* what;
        std::function<void(UIButton& cover)> change;
    };
    const std::vector<Case> cases = {
        {"moved away", [](UIButton& cover) { cover.setFrame({200, 700, 100, 44}); }},
        {"turned away", [](UIButton& cover) { cover.setTransform(CGAffineTransform::translation(0, 300)); }},
        {"hidden", [](UIButton& cover) { cover.setHidden(true); }},
        {"faded out", [](UIButton& cover) { cover.setAlpha(0); }},
        {"taking no touches", [](UIButton& cover) { cover.setUserInteractionEnabled(false); }},
        {"removed", [](UIButton& cover) { cover.removeFromSuperview(); }},
        {"sent to the back", [this](UIButton& cover) { window.sendSubviewToBack(cover); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cover = UIButton::make();
        cover->setFrame(aPlace);
        int coverTaps = 0;
        cover->addAction([&](UIControl&) { ++coverTaps; }, UIControlEvents::touchUpInside);
        Concurrency::MainActor::post([&] { window.addSubview(cover); });
        settle();
        Concurrency::MainActor::post([&] { probe->setNeedsDisplay(); });
        ASSERT_TRUE(host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(500)));
        EXPECT_EQ(host->lastFrameWork().viewsRecorded, 0u)
            << "a frame that only drew anew took the places again";
        pushClick(x, y);
        settle();
        EXPECT_EQ(coverTaps, 1) << "the cover in front of A took the tap";

        const int before = aTaps;
        Concurrency::MainActor::post([&] { c.change(*cover); });
        ASSERT_TRUE(host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(500)));
        EXPECT_GT(host->lastFrameWork().viewsRecorded, 0u);
        pushClick(x, y);
        settle();
        EXPECT_EQ(aTaps, before + 1) << "the tap was judged against the places before the change";
        EXPECT_EQ(coverTaps, 1);
        Concurrency::MainActor::post([&] { cover->removeFromSuperview(); });
        settle();
    }
}

namespace {
// A screen of a controller whose views the constraints place by its guides: the safe area, the
// margins (of the screen and of a panel that may keep the screen's) and the keyboard.
struct GuidedScreen {
    std::shared_ptr<UIViewController> controller = std::make_shared<UIViewController>();
    std::shared_ptr<UIView> panel = UIView::make(), safe = UIView::make(), marginal = UIView::make(),
                            kept = UIView::make(), aboveKeyboard = UIView::make();
    explicit GuidedScreen(UIWindow& window) {
        auto& screen = *controller->view();
        screen.setFrame(window.bounds());
        screen.setLayoutMargins({0, 30, 0, 30});
        window.insertSubview(controller->view(), 0);
        panel->setFrame({0, 300, 393, 100});
        panel->setLayoutMargins({0, 5, 0, 5});
        screen.addSubview(panel);
        for (const auto& v : {safe, marginal, aboveKeyboard}) screen.addSubview(v);
        panel->addSubview(kept);
        std::vector<NSLayoutConstraintPtr> constraints = {
            safe->topAnchor().constraintEqualTo(screen.safeAreaLayoutGuide().topAnchor()),
            safe->leadingAnchor().constraintEqualTo(screen.leadingAnchor()),
            marginal->topAnchor().constraintEqualTo(screen.layoutMarginsGuide().topAnchor()),
            marginal->leadingAnchor().constraintEqualTo(screen.layoutMarginsGuide().leadingAnchor()),
            kept->topAnchor().constraintEqualTo(panel->topAnchor()),
            kept->leadingAnchor().constraintEqualTo(panel->layoutMarginsGuide().leadingAnchor()),
            aboveKeyboard->bottomAnchor().constraintEqualTo(screen.keyboardLayoutGuide().topAnchor()),
            aboveKeyboard->trailingAnchor().constraintEqualTo(screen.trailingAnchor()),
        };
        for (auto* v : {safe.get(), marginal.get(), kept.get(), aboveKeyboard.get()}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            constraints.push_back(v->widthAnchor().constraintEqualToConstant(10));
            constraints.push_back(v->heightAnchor().constraintEqualToConstant(10));
        }
        NSLayoutConstraint::activate(constraints);
    }
};
}  // namespace

// While the caret blinks and nothing moves, a frame's layout pass looks at no view to know that the
// solved frames hold; a change of what the guides follow, made between two blinks, is laid out at the
// next frame all the same.
TEST_F(TapTest, ABlinksLayoutLooksAtNoViewYetAGuidesChangeIsLaidOut) {
    std::optional<GuidedScreen> made;
    Concurrency::MainActor::post([&] { made.emplace(window); });
    settle();
    ASSERT_TRUE(made);
    auto& guided = *made;
    EXPECT_EQ(guided.safe->frame().minY(), 59);
    EXPECT_EQ(guided.marginal->frame().origin, (CGPoint{30, 59}));
    EXPECT_EQ(guided.kept->frame().minX(), 5);
    EXPECT_EQ(guided.aboveKeyboard->frame().maxY(), 852 - 34);
    pushClick(100, 520);
    // Until the keyboard has come up.
    const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(50); };
    for (int i = 0; i < 500 && host->turn(soon()); ++i) {
    }
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(guided.aboveKeyboard->frame().maxY(), UIKeyboard::frame().minY()) << "the keyboard came up";

    const auto blink = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < limit)
            if (host->turn(limit)) return true;
        return false;
    };
    ASSERT_TRUE(blink());
    const auto checked = LayoutEngine::viewsCheckedCount();
    ASSERT_TRUE(blink());
    ASSERT_TRUE(blink());
    EXPECT_EQ(LayoutEngine::viewsCheckedCount(), checked) << "the blinks' layout looked at the views again";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<bool()> laidOut;
    };
    const std::vector<Step> steps = {
        {"extra safe-area insets", [&] { guided.controller->setAdditionalSafeAreaInsets({12, 0, 0, 0}); },
         [&] { return guided.safe->frame().minY() == 71 && guided.marginal->frame().minY() == 71; }},
        {"margins no longer inside the safe area",
         [&] { guided.controller->view()->setInsetsLayoutMarginsFromSafeArea(false); },
         [&] { return guided.marginal->frame().minY() == 0; }},
        {"the screen's margins kept by the panel",
         [&] { guided.panel->setPreservesSuperviewLayoutMargins(true); },
         [&] { return guided.kept->frame().minX() == 30; }},
        {"the keyboard down", [&] { field->resignFirstResponder(); },
         [&] { return guided.aboveKeyboard->frame().maxY() == 852 - 34; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(blink());
        Concurrency::MainActor::post(step.change);
        settle();
        EXPECT_TRUE(step.laidOut());
    }
}

}  // namespace WindowHostTests
