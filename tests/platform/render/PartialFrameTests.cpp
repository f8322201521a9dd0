// The window host draws a frame again only where views changed: each such frame shows, pixel for
// pixel, what a whole redraw of the same views shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/concurrency/MainLoopWait.hpp"
#include "platform/host/KeyboardPanel.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace PartialFrameTests {
using namespace UIKit;

namespace {

// The window the host shows: its surface holds what was last presented.
SDL_Window* shownWindow() {
    // The search does not stop at the first hit, so when several windows are open the one with the
    // highest id below 4096 is returned. With none open the result is null, which the frame check
    // asserts against before it reads pixels.
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 4096; ++id)
        if (auto* w = SDL_GetWindowFromID(id)) found = w;
    return found;
}

// Zero pixels means the pictures agree, a positive number counts the pixels that differ, and -1
// means they could not be compared. The position is that of the first difference in reading order,
// row by row from the top, and stays -1, -1 when none was found.
struct Difference {
    int pixels = 0;
    int firstX = -1, firstY = -1;
};

// The window's pixels against a picture of the screen, colour by colour.
Difference compare(SDL_Window* window, const UIImage& expected) {
    Difference d;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    // A missing surface or one of another size must fail the check, not pass as equal, and the
    // loops below index both pictures by the surface's size. The -1 makes the caller's expectation
    // of 0 fail.
    if (!s || s->w != expected.pixelWidth() || s->h != expected.pixelHeight()) {
        d.pixels = -1;
        return d;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is a row's length in bytes and may be more than the width times four, so the
        // step to row y is taken on a byte pointer before the cast. Reading each pixel as a Uint32
        // relies on the surface having 32 bits a pixel.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            // SDL unpacks the window's pixel by the surface's own format, while the expected one
            // is taken apart by fixed shifts: red in bits 16 to 23, green in 8 to 15, blue in 0 to
            // 7. The top byte is left out of the comparison.
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            const std::uint32_t e = expected.pixels()[static_cast<std::size_t>(y) * s->w + x];
            if (r == ((e >> 16) & 0xFF) && g == ((e >> 8) & 0xFF) && b == (e & 0xFF)) continue;
            // The count is tested before it is raised, so the position is stored only for the
            // first difference and later ones just add to the count.
            if (d.pixels++ == 0) d.firstX = x, d.firstY = y;
        }
    }
    SDL_UnlockSurface(s);
    return d;
}

// Adds up the rectangles one by one, so pixels where two of them overlap count twice. The width is
// widened before the multiplication, which keeps the product from being worked out as an int.
long long area(const std::vector<Render::PixelRect>& rects) {
    long long sum = 0;
    for (const auto& r : rects) sum += static_cast<long long>(r.width) * r.height;
    return sum;
}

// Zero lines means no limit, as in UIKit, so a longer text wraps inside the frame it was given.
// The frame itself is not resized here.
std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame) {
    auto l = UILabel::make(frame);
    l->setNumberOfLines(0);
    l->setFont(UIFont::systemFont(15));
    l->setText(text);
    return l;
}

// A view of a kind of its own that draws by its size (a ring filling its bounds), saying nothing of
// how its drawing moves when its size changes.
struct Ring : UIView {
    // The oval is inset by 2 and its line is 3 wide, so ink reaches 1.5 past the oval and stays
    // half a point inside the bounds. In a 40 by 40 ring it runs from 0.5 to 39.5. A new size
    // changes the whole curve, so old ink cannot be kept when the ring grows.
    void draw(CGContext& context, const CGRect&) const override {
        context.setStrokeColor(UIColor::fromHex(0x34C759).cgColor(traitCollection()));
        context.setLineWidth(3);
        context.strokePath(UIBezierPath::ovalIn(bounds().insetBy(2, 2)));
    }
};

// A screen of the kinds of views the app shows: a list of message cells in a scroll view, a text
// input with its caret, a spinner, a badge that fades and a banner that can go.
class PartialFrames : public ::testing::Test {
public:
    // The views are built here, before SetUp opens the host. The window is 393 by 852, the size
    // that the frame check and the share limits use as plain numbers, so a change here has to be
    // made there too.
    PartialFrames() : window({0, 0, 393, 852}) {
        window.setBackgroundColor(UIColor::systemBackground());
        window.setHidden(false);
        list = UIScrollView::make({0, 60, 393, 340});
        list->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
        list->setContentSize({393, 1600});
        window.addSubview(list);
        // Cells start at 10, 200, 390 and so on, 190 apart. The list shows 340 points, so at
        // offset 0 only cells 0 and 1 are in view. That is why the steps change cell 1: a change
        // to a later cell would have nothing to show.
        for (int i = 0; i < 8; ++i) {
            auto cell = UIView::make({0, 10 + 190.0 * i, 393, 180});
            auto bubble = UIView::make({16, 8, 361, 164});
            bubble->setBackgroundColor(i % 2 ? UIColor::fromHex(0xEDF3FE) : UIColor::fromHex(0xF4F4F4));
            bubble->layer()->cornerRadius = 14;
            cell->addSubview(bubble);
            auto text = label("Message " + std::to_string(i) + ": a line of text in a cell.", {28, 20, 337, 140});
            cell->addSubview(text);
            list->addSubview(cell);
            // What is kept is the label and not the cell around it. Steps that need the cell
            // itself reach it through the label's superview.
            cells.push_back(text);
        }
        // A reply written into a cell of the list.
        listText = UITextView::make({28, 110, 337, 20});
        listText->setEditable(false);
        listText->setScrollEnabled(false);
        listText->setBackgroundColor(UIColor::clear());
        listText->setTextContainerInset({0, 0, 0, 0});
        listText->setFont(UIFont::systemFont(15));
        listText->setText("A reply in the list starts here.");
        cells[1]->superviewPointer()->addSubview(listText);
        banner = UIView::make({20, 10, 353, 40});
        banner->setBackgroundColor(UIColor::fromHex(0x3366FF));
        banner->layer()->cornerRadius = 8;
        // The shadow reaches past the banner's frame, so when the banner is removed more than its
        // 353 by 40 points has to be drawn again.
        banner->layer()->shadowOpacity = 0.3f;
        banner->layer()->shadowRadius = 6;
        window.addSubview(banner);
        input = UITextView::make({16, 420, 300, 44});
        input->setFont(UIFont::systemFont(17));
        input->layer()->borderWidth = 1;
        input->layer()->borderColor = {0.8, 0.8, 0.8, 1};
        window.addSubview(input);
        spinner = UIView::make({340, 430, 24, 24});
        // The spoke fills only the top of the spinner, rows 0 to 10 of 24, so a quarter turn
        // carries it to another side. A centred square would look the same after the turn and
        // prove nothing.
        auto spoke = UIView::make({10, 0, 4, 10});
        spoke->setBackgroundColor(UIColor::fromHex(0x555555));
        spinner->addSubview(spoke);
        window.addSubview(spinner);
        badge = UIView::make({300, 480, 60, 30});
        badge->setBackgroundColor(UIColor::fromHex(0xFF3B30));
        badge->layer()->cornerRadius = 15;
        window.addSubview(badge);
        // An answer being written: a card behind it, and its text over a footer in a container that
        // draws nothing itself, each growing as the text does.
        answerCell = UIView::make({0, 530, 393, 300});
        card = UIView::make({16, 0, 361, 40});
        card->setBackgroundColor(UIColor::fromHex(0xEDF3FE));
        answerCell->addSubview(card);
        answer = UIView::make({16, 50, 361, 40});
        answerText = UITextView::make();
        answerText->setEditable(false);
        answerText->setScrollEnabled(false);
        answerText->setBackgroundColor(UIColor::clear());
        answerText->setTextContainerInset({0, 0, 0, 0});
        answerText->setFont(UIFont::systemFont(15));
        answer->addSubview(answerText);
        footer = UIView::make();
        footer->setBackgroundColor(UIColor::fromHex(0x8E8E93));
        answer->addSubview(footer);
        answerCell->addSubview(answer);
        note = label("A note", {16, 250, 200, 20});
        answerCell->addSubview(note);
        ring = std::make_shared<Ring>();
        ring->setFrame({240, 240, 40, 40});
        answerCell->addSubview(ring);
        window.addSubview(answerCell);
        appendToAnswer("The answer starts with a paragraph long enough to wrap over a few lines of the column, "
                       "as answers do: it goes on for a while, with words enough for four or five lines, so that "
                       "drawing all of it again would show.\nA short line.");
    }
    // More text at the answer's end, the views around it sized to it as a layout pass would.
    void appendToAnswer(const std::string& more) {
        // Everything below hangs on the measured height, rounded up to whole points. For a text 90
        // high the footer goes from 94 to 106 and the container is 110 high, always 20 more than
        // the text. A later step takes those 20 off again to get a text height from the container.
        answerText->setText(answerText->text() + more);
        const double height = std::ceil(answerText->sizeThatFits({337, 0}).height);
        answerText->setFrame({12, 0, 337, height});
        footer->setFrame({12, height + 4, 60, 12});
        answer->setFrame({16, 50, 361, height + 20});
    }
    void SetUp() override {
        // SDL reads this variable when its video starts, so it has to be set before the host is
        // opened. The dummy driver lets the test run on a machine with no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto opened = Render::WindowHost::open({});
        // A fatal failure here makes gtest skip the test's body, so no test runs with a null host.
        // TearDown still runs, and resetting an empty pointer does nothing.
        ASSERT_TRUE(opened) << opened.error();
        host = std::move(*opened);
    }
    void TearDown() override {
        // The first responder, the keyboard and the display links are reached through static
        // calls, so what one test leaves there would meet the next test in the same process. The
        // responder resigns first, while its view and the host still exist.
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        host.reset();
        UIKeyboard::reset();
        CADisplayLink::reset();
    }
    // One frame of the host's loop, then what it shows against a whole redraw of the same views.
    void frameMatchesAWholeRedraw(const std::string& step) {
        SCOPED_TRACE(step);
        // Time moves only by what the tests add to this clock. One frame is a 60th of a second, so
        // 8 frames take about 0.133 seconds and outlast a 0.1 second animation, and 30 frames take
        // half a second.
        now += 1.0 / 60;
        host->frame(now);
        auto* shown = shownWindow();
        ASSERT_TRUE(shown);
        // The keyboard panel is the host's own, over the views.
        auto pixels = Render::Snapshot::ofWindows({&window}, 1)->pixels();
        // The panel is painted into the raw pixels after the views and before they are moved into
        // an image, so it covers them as it does in the window. Without this step the two pictures
        // would differ wherever the keyboard shows.
        Render::detail::drawKeyboardPanel(pixels, 393, 852, 1);
        const Difference d = compare(shown, UIImage(393, 852, 1, std::move(pixels)));
        EXPECT_EQ(d.pixels, 0) << "first differing pixel at " << d.firstX << "," << d.firstY;
        // One entry is added for each frame, so a test that wants the cost of a single step clears
        // the list just before it.
        drawn.push_back(area(host->lastDrawn()));
    }

    UIWindow window;
    std::shared_ptr<UIScrollView> list;
    std::vector<std::shared_ptr<UILabel>> cells;
    std::shared_ptr<UIView> banner, spinner, badge;
    std::shared_ptr<UITextView> input;
    std::shared_ptr<UIView> answerCell, card, answer, footer;
    std::shared_ptr<UILabel> note;
    std::shared_ptr<Ring> ring;
    std::shared_ptr<UITextView> listText;
    std::shared_ptr<UITextView> answerText;
    std::shared_ptr<UIViewController> sheet;
    // Members are destroyed in reverse order, so even without TearDown the host would go before
    // the views and the window declared above it.
    std::unique_ptr<Render::WindowHost> host;
    double now = 100;
    std::vector<long long> drawn;  // the area each frame drew again
};

}  // namespace

// The steps run on one fixture and each starts from what the earlier ones left: the card's height,
// the list's offset, the dark style, the bar. Moving or removing a step can change what a later
// one draws and whether its limit still fits.
TEST_F(PartialFrames, EachPartlyDrawnFrameShowsWhatAWholeRedrawShows) {
    struct Change {
        std::string name;
        // The fixture comes in as an argument, so the lambdas in the table capture nothing. They
        // reach its members through a reference to the base class, which is why those members are
        // public and not protected.
        std::function<void(PartialFrames&)> make;
        int frames;         // frames drawn after it (animations take several)
        double mostShare;   // of the window any of those frames may draw again
    };
    const std::vector<Change> changes = {
        {"text streams into one cell",
         [](PartialFrames& t) { t.cells[1]->setText(t.cells[1]->text() + " And more words come in."); }, 1, 0.2},
        {"more text in the same cell",
         [](PartialFrames& t) { t.cells[1]->setText(t.cells[1]->text() + " Another sentence, longer."); }, 1, 0.2},
        {"the list scrolls", [](PartialFrames& t) { t.list->setContentOffset({0, 37}); }, 1, 0.45},
        {"the badge fades",
         [](PartialFrames& t) { UIView::animate(0.1, [&t] { t.badge->setAlpha(0.2); }); }, 8, 0.05},
        {"the spinner turns",
         [](PartialFrames& t) {
             // Eight frames run past the end of the 0.1 second turn, so the positions on the way
             // and the one at rest are all compared with a whole redraw.
             UIView::animate(0.1, [&t] { t.spinner->setTransform(CGAffineTransform::rotation(std::numbers::pi / 2)); });
         },
         8, 0.05},
        {"the badge pulses",
         [](PartialFrames& t) {
             // Unlike the fade before it, this step assigns no alpha to the badge: the change
             // comes only from an animation added to the layer. The host has to draw frames for it
             // although no property of the view was set.
             CABasicAnimation pulse("opacity");
             pulse.fromValue = 1.0;
             pulse.toValue = 0.3;
             pulse.duration = 0.1;
             t.badge->layer()->addAnimation(pulse, "pulse");
         },
         8, 0.05},
        {"the badge moves over the list", [](PartialFrames& t) { t.badge->setCenter({300, 170}); }, 1, 0.05},
        {"the badge goes behind the list", [](PartialFrames& t) { t.window.sendSubviewToBack(*t.badge); }, 1, 0.5},
        {"the caret comes with the keyboard", [](PartialFrames& t) { t.input->becomeFirstResponder(); }, 20, 1},
        {"a letter moves the caret", [](PartialFrames& t) { t.input->insertText("a"); }, 1, 0.1},
        {"the caret goes with the keyboard", [](PartialFrames& t) { t.input->resignFirstResponder(); }, 20, 1},
        // Text that grows at its end is drawn again from the first line it reached; views that draw
        // nothing themselves draw nothing for growing, a background only what it added or took away.
        {"words come at the end of the answer's last line",
         [](PartialFrames& t) { t.appendToAnswer(" More."); }, 1, 0.05},
        {"two pieces of text come before a frame",
         [](PartialFrames& t) {
             // Both pieces arrive before the host draws, so the one frame that follows has to
             // cover what the first changed as well as the second.
             t.appendToAnswer(" Then");
             t.appendToAnswer(" two.");
         },
         1, 0.05},
        {"the answer's text wraps onto new lines",
         [](PartialFrames& t) { t.appendToAnswer(" And then a sentence that is long enough to need another line."); },
         1, 0.11},
        {"a new paragraph of the answer", [](PartialFrames& t) { t.appendToAnswer("\nA second paragraph."); }, 1,
         0.1},
        {"the card behind the answer grows", [](PartialFrames& t) { t.card->setFrame({16, 0, 361, 47.5}); }, 1,
         0.02},
        {"the card grows by a whole point", [](PartialFrames& t) { t.card->setFrame({16, 0, 361, 49}); }, 1, 0.02},
        {"the card grows wider", [](PartialFrames& t) { t.card->setFrame({16, 0, 366.5, 49}); }, 1, 0.02},
        {"the card shrinks", [](PartialFrames& t) { t.card->setFrame({16, 0, 361, 30}); }, 1, 0.035},
        {"the card grows within a pixel", [](PartialFrames& t) { t.card->setFrame({16, 0, 361, 30.3}); }, 1, 0.01},
        {"the card grows past the middle of that pixel",
         [](PartialFrames& t) { t.card->setFrame({16, 0, 361, 30.8}); }, 1, 0.01},
        {"the answer's container grows and its footer moves down",
         [](PartialFrames& t) {
             // The old frame is read before it is replaced, since both new frames are worked out
             // from it. The footer sat 16 above the container's bottom and still does: for a
             // height of 110 it moves from 94 to 124 while the container grows to 140.
             const CGRect f = t.answer->frame();
             t.answer->setFrame({f.minX(), f.minY(), f.width(), f.height() + 30});
             t.footer->setFrame({12, f.height() + 14, 60, 12});
         },
         1, 0.01},
        {"a label grows and its text, centred, moves down",
         [](PartialFrames& t) { t.note->setFrame({16, 250, 200, 44}); }, 1, 0.05},
        {"a view of a kind that draws by its size grows",
         [](PartialFrames& t) { t.ring->setFrame({240, 240, 60, 50}); }, 1, 0.02},
        // Its clip crosses a row of pixels halfway, through a line of text, and then shows it whole.
        {"the answer's text is cut short", [](PartialFrames& t) { t.answerText->setFrame({12, 0, 337, 30.5}); }, 1,
         0.15},
        {"the answer's text shows whole again",
         [](PartialFrames& t) { t.answerText->setFrame({12, 0, 337, t.answer->frame().height() - 20}); }, 1, 0.2},
        {"the banner is removed", [](PartialFrames& t) { t.banner->removeFromSuperview(); }, 1, 0.15},
        {"a sheet opens",
         [](PartialFrames& t) {
             // The sheet is kept in the fixture because the next step dismisses it. A share of 1
             // lets each frame draw the whole window, so these steps check the picture and not the
             // cost.
             auto root = std::make_shared<UIViewController>();
             t.window.setRootViewController(root);
             t.sheet = std::make_shared<UIViewController>();
             t.sheet->view()->setBackgroundColor(UIColor::fromHex(0xFFFFFF));
             root->present(t.sheet, true);
         },
         30, 1},
        {"the sheet closes", [](PartialFrames& t) { t.sheet->dismiss(true); }, 30, 1},
        {"the window turns dark",
         [](PartialFrames& t) { t.window.setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark); }, 1, 1},
        {"text streams into a dark cell",
         [](PartialFrames& t) { t.cells[1]->setText(t.cells[1]->text() + " Words in the dark."); }, 1, 0.2},
        {"words come at the end of the answer in the dark", [](PartialFrames& t) { t.appendToAnswer(" So."); }, 1,
         0.1},
        {"the answer's text wraps in the dark",
         [](PartialFrames& t) { t.appendToAnswer(" Still more, and a few words to wrap again in the dark."); }, 1,
         0.1},
        {"a cell goes", [](PartialFrames& t) { t.cells[0]->superviewPointer()->removeFromSuperview(); }, 1, 0.3},
        // An opaque list scrolled by whole pixels moves its kept pixels and draws what comes into view.
        {"the list turns opaque", [](PartialFrames& t) { t.list->setBackgroundColor(UIColor::systemBackground()); },
         1, 0.45},
        {"the list scrolls by whole pixels in the dark", [](PartialFrames& t) { t.list->setContentOffset({0, 61}); },
         1, 0.06},
        {"the list scrolls back", [](PartialFrames& t) { t.list->setContentOffset({0, 31}); }, 1, 0.06},
        {"a reply grows in a cell as the list scrolls by whole pixels",
         [](PartialFrames& t) {
             // The offset goes from 31 to 51, so 20 rows of 393 pixels come into view, about 2.3
             // percent of the window. The rest of the limit is for the grown text, which must be
             // drawn at its place after the scroll and not where it stood before.
             t.listText->setText(t.listText->text() + " It goes on, and wraps onto another line of the cell.");
             t.listText->setFrame({28, 110, 337, std::ceil(t.listText->sizeThatFits({337, 0}).height)});
             t.list->setContentOffset({0, 51});
         },
         1, 0.1},
        {"the list scrolls by a fraction of a pixel", [](PartialFrames& t) { t.list->setContentOffset({0, 41.5}); },
         1, 0.45},
        {"text grows in a cell as the list scrolls",
         [](PartialFrames& t) {
             // Both offsets lie on half pixels, 41.5 and 61.5, but the move between them is 20
             // whole ones. The list covers 393 by 340 pixels, about 40 percent of the window, so a
             // limit of 0.3 fails if all of it is drawn again.
             t.cells[1]->setText(t.cells[1]->text() + " A longer line comes in as the list moves on.");
             t.list->setContentOffset({0, 61.5});
         },
         1, 0.3},
        {"a translucent bar comes over the list",
         [](PartialFrames& t) {
             // The bar lies wholly over the list and stays for the next steps. Pixels under it mix
             // its blue with the list, so a scroll that merely moved them would carry the tint
             // along; the limits still leave no room for drawing the whole list.
             auto bar = UIView::make({0, 200, 393, 40});
             bar->setBackgroundColor(UIColor::fromHex(0x3366FF));
             bar->setAlpha(0.5);
             t.window.addSubview(bar);
         },
         1, 0.1},
        {"the list scrolls under the translucent bar", [](PartialFrames& t) { t.list->setContentOffset({0, 90.5}); },
         1, 0.15},
        {"the window turns light",
         [](PartialFrames& t) { t.window.setOverrideUserInterfaceStyle(UIUserInterfaceStyle::light); }, 1, 1},
        {"the list scrolls by whole pixels in the light", [](PartialFrames& t) { t.list->setContentOffset({0, 70.5}); },
         1, 0.15},
        // A frame measures again only the views that changed: those told of nothing are still seen.
        {"a stripe layer comes on the card",
         [](PartialFrames& t) {
             auto stripe = CALayer::make();
             stripe->setFrame({0, 0, 40, 8});
             stripe->backgroundColor = CGColor{1, 0, 0, 1};
             t.card->layer()->addSublayer(stripe);
         },
         1, 0.05},
        {"the stripe turns green, its view told nothing",
         [](PartialFrames& t) {
             // The colour is set on the sublayer itself, with no setter of the card called, so the
             // frame has to find the change by looking at the layers. Index 0 counts on the stripe
             // being the card's first sublayer, so nothing may be put ahead of it before this
             // step.
             t.card->shownLayer().sublayers()[0]->backgroundColor = CGColor{0, 0.6, 0, 1};
         },
         1, 0.05},
        {"a stripe layer comes on the note",
         [](PartialFrames& t) {
             auto stripe = CALayer::make();
             stripe->setFrame({0, 0, 30, 6});
             stripe->backgroundColor = CGColor{1, 0, 0, 1};
             t.note->layer()->addSublayer(stripe);
         },
         1, 0.04},
        {"the note's stripe turns green, the label told nothing",
         [](PartialFrames& t) {
             // The same check on a view that draws text of its own. The label is 200 by 44, or
             // 8,800 pixels, and the limit is about 13,393, so drawing the whole label again is
             // allowed but not much beyond it.
             t.note->shownLayer().sublayers()[0]->backgroundColor = CGColor{0, 0.6, 0, 1};
         },
         1, 0.04},
        {"the note hides", [](PartialFrames& t) { t.note->setHidden(true); }, 1, 0.04},
        {"the note shows again", [](PartialFrames& t) { t.note->setHidden(false); }, 1, 0.04},
        {"the footer moves into the card", [](PartialFrames& t) { t.card->addSubview(t.footer); }, 1, 0.1},
        {"the card moves with the footer in it", [](PartialFrames& t) { t.card->setCenter({200, 40}); }, 1,
         0.1},
    };
    // The first frame has the whole window to draw. It is taken before the loop so that its cost
    // does not fall on the first change, whose limit it would break.
    frameMatchesAWholeRedraw("the first frame");
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.make(*this);
        drawn.clear();
        for (int i = 0; i < change.frames; ++i) frameMatchesAWholeRedraw("frame " + std::to_string(i));
        // The window has 334,836 pixels, so a share of 0.05 allows about 16,741 in one frame.
        const long long windowArea = 393LL * 852;
        long long most = 0, some = 0;
        // The limit holds for the costliest single frame, while the check for any drawing takes
        // the sum. Frames after an animation has ended may therefore draw nothing without failing
        // the step.
        for (const long long a : drawn) most = std::max(most, a), some += a;
        EXPECT_GT(some, 0) << "nothing was drawn again";
        EXPECT_LE(static_cast<double>(most), change.mostShare * windowArea) << "more was drawn than changed";
    }
}

// A card as the composer is drawn: round continuous corners that clip, a round border, and behind it
// shadows kept outside the card by an even-odd mask. A tag over the card's edge, text changing inside
// the card and a caret blinking there draw their places again as a whole redraw shows them.
TEST_F(PartialFrames, AChangeInsideAShadowedRoundCardShowsWhatAWholeRedrawShows) {
    const CGRect place{24, 560, 345, 120};
    // Two views at the same place carry one shadow each, the first with the card's own outline and
    // the second with one 6 points larger on every side. They have no background and are added
    // before the card, so they lie behind it.
    for (const double spread : {0.0, 6.0}) {
        auto shadow = UIView::make(place);
        auto& layer = *shadow->layer();
        layer.shadowColor = CGColor{0, 0, 0, 1};
        layer.shadowOpacity = 0.2f;
        layer.shadowRadius = 8;
        layer.shadowOffset = {0, 2};
        layer.cornerRadius = 20;
        layer.shadowPath = UIBezierPath::roundedRect(CGRect{-spread, -spread, 345 + 2 * spread, 120 + 2 * spread}, 20);
        auto mask = CAShapeLayer::make();
        mask->setFrame({0, 0, 345, 120});
        mask->fillRule = CAShapeLayerFillRule::evenOdd;
        // A point inside both outlines is crossed twice and left out by the even-odd rule, so the
        // card's rounded shape becomes a hole. The outer rectangle reaches 60 points past the card
        // on each side, room for the 6 of spread, the offset of 2 and the blur.
        auto path = UIBezierPath::rect({-60, -60, 465, 240});
        path.append(UIBezierPath::roundedRect({0, 0, 345, 120}, 20));
        mask->path = path;
        layer.mask = mask;
        window.addSubview(shadow);
    }
    // The card is a view apart from its shadows because clipping to its bounds would cut off a
    // shadow of its own.
    auto card = UIView::make(place);
    card->setBackgroundColor(UIColor::fromHex(0xFAFAFA));
    card->layer()->cornerRadius = 20;
    card->layer()->cornerCurve = CALayerCornerCurve::continuous;
    card->layer()->masksToBounds = true;
    card->layer()->borderWidth = 1;
    card->layer()->borderColor = {0.7, 0.7, 0.7, 1};
    window.addSubview(card);
    auto text = label("Ask anything", {16, 14, 313, 40});
    card->addSubview(text);
    auto field = UITextView::make({16, 60, 313, 44});
    field->setFont(UIFont::systemFont(17));
    card->addSubview(field);
    // Over the card's top edge, in its shadow.
    auto tag = UIView::make({290, 548, 48, 24});
    // The tag covers rows 548 to 572 and the card begins at 560, so its upper half lies over the
    // shadow and its lower half over the clipped card. A change to it tests both in one frame.
    tag->setBackgroundColor(UIColor::fromHex(0x34C759));
    window.addSubview(tag);
    frameMatchesAWholeRedraw("the first frame");

    tag->setBackgroundColor(UIColor::fromHex(0xFF9500));
    frameMatchesAWholeRedraw("the tag over the edge changed");
    tag->setHidden(true);
    frameMatchesAWholeRedraw("the tag went");
    // Where the tag was, the shadow shows again above the card's edge.
    const auto red = [](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(shownWindow());
        Uint8 r = 0, g = 0, b = 0;
        SDL_LockSurface(s);
        SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x], s->format,
                   &r, &g, &b);
        SDL_UnlockSurface(s);
        return r;
    };
    // Both points lie on the answer's card from the fixture, which fills rows 530 to 570 here, so
    // they have the same colour without a shadow. The first is 3 points above the round card and
    // the second 30, so only the first should be darkened.
    EXPECT_LT(red(314, 557), red(200, 530)) << "no shadow above the card where the tag was";

    text->setText("Ask anything at all");
    drawn.clear();
    frameMatchesAWholeRedraw("the text changed");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GT(drawn[0], 0);
    // The label takes 313 by 40, or 12,520 pixels, and the whole card 41,400. The limit of 20,700
    // leaves some room around the text but fails if the card is drawn again whole.
    EXPECT_LT(drawn[0], 345 * 60) << "more was drawn than the text's place";

    ASSERT_TRUE(field->becomeFirstResponder());
    for (int i = 0; i < 20; ++i) frameMatchesAWholeRedraw("the keyboard comes, frame " + std::to_string(i));
    const auto version = field->contentVersion();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait runs on real time, apart from the fixture's frame clock, until the field's version
    // changes. It also ends after ten seconds, so the assertion after it is what tells a blink
    // from a time-out.
    while (field->contentVersion() == version && std::chrono::steady_clock::now() < limit)
        Concurrency::MainLoopWait::forJobs(limit);
    ASSERT_NE(field->contentVersion(), version) << "the caret never asked to blink";
    // The frame check adds a 60th itself, so that much is taken off here and the blink's frame
    // falls exactly 0.6 seconds after the last one.
    now += 0.6 - 1.0 / 60;
    drawn.clear();
    frameMatchesAWholeRedraw("the blink's frame");
    ASSERT_EQ(drawn.size(), 1u);
    // The field is 313 by 44, or 13,772 pixels, so drawing all of it again for a blink would go
    // far over this limit.
    EXPECT_LT(drawn[0], 2000) << "the blink drew more than the caret's place";
}

// The caret blinks on its own: each blink draws the caret's place again, and the window shows what a
// whole redraw shows, the caret hidden and then shown.
TEST_F(PartialFrames, ACaretsBlinkDrawsItsPlaceAloneAsAWholeRedrawWould) {
    frameMatchesAWholeRedraw("the first frame");
    ASSERT_TRUE(input->becomeFirstResponder());
    for (int i = 0; i < 20; ++i) frameMatchesAWholeRedraw("the keyboard comes, frame " + std::to_string(i));
    for (int blink = 0; blink < 2; ++blink) {
        SCOPED_TRACE("blink " + std::to_string(blink));
        // The version is read anew for each blink, before the wait, so the second pass cannot end
        // on the change that the first one already saw.
        const auto version = input->contentVersion();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (input->contentVersion() == version && std::chrono::steady_clock::now() < limit)
            Concurrency::MainLoopWait::forJobs(limit);
        ASSERT_NE(input->contentVersion(), version) << "the caret never asked to blink";
        // The animation clock a half period on: the caret's phase has turned.
        now += 0.6 - 1.0 / 60;
        drawn.clear();
        frameMatchesAWholeRedraw("the blink's frame");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_GT(drawn[0], 0) << "the blink drew nothing";
        EXPECT_LT(drawn[0], 2000) << "the blink drew more than the caret's place";
    }
}

}  // namespace PartialFrameTests
