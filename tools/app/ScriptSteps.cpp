/*
 * Acts on the app's views through host events and checks the result against a picture of the
 * screen. A Hand looks up its target among the shown views, makes sure a touch there would reach
 * it, then sends pointer, text or key events and settles. StepRunner::step runs such an action,
 * takes a snapshot, wraps it in a Picture and runs the checks on it. A Picture looks up texts in
 * the live view tree but colours in the image, so use it before the screen changes. A Failure
 * carries a message when something went wrong and is empty on success.
 */
#include "tools/app/ScriptSteps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/concurrency/Clock.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "tools/app/ChatScript.hpp"

namespace ChatScript {

namespace {

using namespace std::chrono_literals;
using Render::detail::HostEvent;

// The scale of the step pictures.
constexpr UIKit::CGFloat pictureScale = 2;

// Looks up the whole chain of superviews, since a view inside a hidden or fully transparent parent
// does not show either. An alpha just above 0 still counts as showing.
bool hidden(const UIKit::UIView& view) {
    for (const UIKit::UIView* v = &view; v; v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return true;
    return false;
}

// The frontmost window that takes a touch at the point, and the view there.
std::shared_ptr<UIKit::UIView> viewAt(const UIKit::UIWindowScene& scene, UIKit::CGPoint point) {
    const auto windows = scene.windowsByLevel();
    // The list runs from back to front, so the reverse walk asks the frontmost window first. A
    // window whose hit test finds nothing lets the point fall through to the one behind.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* window = *it;
        if (!window->isUserInteractionEnabled()) continue;
        // The hit test goes by frames, so pending layout has to be done first.
        window->layoutIfNeeded();
        if (auto hit = window->hitTest(window->convertPointFrom(point, nullptr), nullptr)) return hit;
    }
    return nullptr;
}

// True when the two are the same view or one contains the other; siblings are not related. Both
// directions matter: a touch on a button's title label may be taken by the button, its ancestor,
// while a touch on a container may land on a view inside it.
bool related(const UIKit::UIView* a, const UIKit::UIView* b) {
    for (const UIKit::UIView* v = a; v; v = v->superviewPointer())
        if (v == b) return true;
    for (const UIKit::UIView* v = b; v; v = v->superviewPointer())
        if (v == a) return true;
    return false;
}

// Nothing else takes a touch at the point (screen points) but the view or what it holds.
bool reachesAt(const UIKit::UIWindowScene& scene, const UIKit::UIView& view, UIKit::CGPoint point) {
    const auto hit = viewAt(scene, point);
    return hit && related(hit.get(), &view);
}

// Nothing else takes a touch at the middle of the view: it is on top there.
bool onTop(const UIKit::UIWindowScene& scene, const UIKit::UIView& view) {
    const auto frame = onScreen(view);
    return reachesAt(scene, view, {frame.midX(), frame.midY()});
}

// The largest difference in a single channel, with alpha left out: (1, 0.5, 0) against (0.9, 0.5,
// 0.3) gives 0.3.
double distance(const UIKit::CGColor& a, const UIKit::CGColor& b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Colour for failure messages. Channels from 0 to 1 are rounded, not cut: 0.5 is 127.5, which
// becomes 128 and prints as 80.
std::string hex(const UIKit::CGColor& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.red * 255)),
                  static_cast<int>(std::lround(c.green * 255)), static_cast<int>(std::lround(c.blue * 255)));
    return text;
}

}  // namespace

// Turns a timeout into a message and success into an empty Failure. In a condition the result is
// therefore true when the wait failed.
Failure waitFor(const std::string& what, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (runFrames(done, limit)) return std::nullopt;
    return "waited " + std::to_string(limit.count() / 1000) + " s for " + what;
}

// Converting to a null view gives window coordinates; adding the window's origin makes them screen
// points. A view at (10, 20) in a window placed at (0, 100) comes out at (10, 120). A view without
// a window gets no such shift.
UIKit::CGRect onScreen(const UIKit::UIView& view) {
    auto rect = view.convertRectTo(view.bounds(), nullptr);
    if (const auto* window = view.window()) {
        rect.origin.x += window->frame().origin.x;
        rect.origin.y += window->frame().origin.y;
    }
    return rect;
}

std::vector<std::shared_ptr<UIKit::UIView>> shownTexts(const UIKit::UIWindowScene& scene,
                                                       const std::string& text, bool whole) {
    std::vector<std::shared_ptr<UIKit::UIView>> found;
    const auto windows = scene.windowsByLevel();
    // A match must also be on top at its middle, so text covered there by another view is not
    // counted as shown.
    const auto reads = [&](const UIKit::UIView& view, const std::string& shown) {
        const bool match = whole ? shown == text : shown.find(text) != std::string::npos;
        return match && !hidden(view) && onTop(scene, view);
    };
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->layoutIfNeeded();
        for (const auto& label : shownViews<UIKit::UILabel>(**it))
            if (reads(*label, label->text())) found.push_back(label);
        // A system button draws its title itself.
        for (const auto& button : shownViews<UIKit::UIButton>(**it))
            if (reads(*button, button->currentTitle().value_or(""))) found.push_back(button);
        for (const auto& view : shownViews<UIKit::UITextView>(**it))
            if (reads(*view, view->text())) found.push_back(view);
        // A secure field is read as empty, so what was typed into it is never found as text on the
        // screen.
        for (const auto& field : shownViews<UIKit::UITextField>(**it))
            if (reads(*field, field->traits.isSecureTextEntry ? std::string() : field->text()))
                found.push_back(field);
        // Only the frontmost window with a match counts: words found in an alert's window hide the
        // same words in windows behind it. Within a window labels come first, then buttons, text
        // views and fields, which decides what shownText returns.
        if (!found.empty()) break;
    }
    return found;
}

std::shared_ptr<UIKit::UIView> shownText(const UIKit::UIWindowScene& scene, const std::string& text,
                                         bool whole) {
    const auto found = shownTexts(scene, text, whole);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIKit::UITextField> shownField(const UIKit::UIWindowScene& scene,
                                               const std::string& placeholder) {
    const auto windows = scene.windowsByLevel();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->layoutIfNeeded();
        for (const auto& field : shownViews<UIKit::UITextField>(**it)) {
            if (hidden(*field) || !onTop(scene, *field)) continue;
            // A field may draw its placeholder with a label of its own.
            bool reads = field->placeholder() == placeholder;
            // Either source will do: the field's own placeholder or a label anywhere inside it.
            for (const auto& label : shownViews<UIKit::UILabel>(*field))
                reads = reads || label->text() == placeholder;
            if (reads) return field;
        }
    }
    return nullptr;
}

Picture::Picture(const UIKit::UIWindowScene& scene, std::shared_ptr<const UIKit::UIImage> image)
    : scene_(scene), image_(std::move(image)) {}

// The most frequent pixel value in the region, given in points. Scaling by 2 turns x from 10 to 20
// into pixels 20 to 39, and clamping keeps the direct pixel reads inside the image.
UIKit::CGColor Picture::mainColour(const UIKit::CGRect& region) const {
    std::map<std::uint32_t, int> counts;
    const int x0 = std::max(0, static_cast<int>(region.minX() * pictureScale));
    const int y0 = std::max(0, static_cast<int>(region.minY() * pictureScale));
    const int x1 = std::min(image_->pixelWidth(), static_cast<int>(region.maxX() * pictureScale));
    const int y1 = std::min(image_->pixelHeight(), static_cast<int>(region.maxY() * pictureScale));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++counts[image_->pixels()[static_cast<std::size_t>(y) * image_->pixelWidth() + x]];
    std::uint32_t most = 0;
    // Starting below zero lets the first count win. The map is ordered and the comparison strict,
    // so a tie goes to the lower pixel value. A region with no pixels leaves the value at 0.
    int best = -1;
    for (const auto& [pixel, count] : counts)
        if (count > best) most = pixel, best = count;
    // Straight colour of the packed pixel, as the image reads it.
    const UIKit::UIImage one(1, 1, 1, {most});
    return one.pixelColor(0, 0);
}

// Every colour channel has to lie within the tolerance for a pixel to count.
int Picture::pixelsNear(const UIKit::CGRect& region, const UIKit::CGColor& colour, double tolerance) const {
    int count = 0;
    for (int y = static_cast<int>(region.minY() * pictureScale);
         y < static_cast<int>(region.maxY() * pictureScale); ++y)
        for (int x = static_cast<int>(region.minX() * pictureScale);
             x < static_cast<int>(region.maxX() * pictureScale); ++x)
            count += distance(image_->pixelColor(x, y), colour) <= tolerance;
    return count;
}

Failure Picture::showsText(const std::string& text) const {
    const auto label = shownText(scene_, text);
    if (!label) return "\"" + text + "\" does not show";
    const auto frame = onScreen(*label);
    const auto screen = image_->size();
    // Half a point of slack allows for frames that do not fall on whole points.
    if (frame.minX() < -0.5 || frame.minY() < -0.5 || frame.maxX() > screen.width + 0.5 ||
        frame.maxY() > screen.height + 0.5)
        return "\"" + text + "\" runs off the screen";
    // Ink: pixels of the label's place that are not its background.
    const auto background = mainColour(frame);
    // The view tree can hold a label that leaves no visible mark, for example text in its
    // background's colour, so the pixels are checked too. At scale 2, the 8 pixels required cover
    // just 2 square points.
    int ink = 0;
    for (int y = static_cast<int>(frame.minY() * pictureScale);
         y < static_cast<int>(frame.maxY() * pictureScale); ++y)
        for (int x = static_cast<int>(frame.minX() * pictureScale);
             x < static_cast<int>(frame.maxX() * pictureScale); ++x)
            ink += distance(image_->pixelColor(x, y), background) > 0.25;
    if (ink < 8) return "\"" + text + "\" is not drawn where its label stands";
    return std::nullopt;
}

// Goes by the view tree alone: text that is hidden or covered at its middle passes as gone.
Failure Picture::lacksText(const std::string& text) const {
    if (shownText(scene_, text)) return "\"" + text + "\" still shows";
    return std::nullopt;
}

Failure Picture::regionIs(const UIKit::CGRect& region, const UIKit::CGColor& colour,
                          const std::string& what) const {
    // Only the commonest colour is judged, so text or icons covering a smaller part of the region
    // do not matter. The tolerance of 0.06 is about 15 of 255 levels.
    const auto found = mainColour(region);
    if (distance(found, colour) > 0.06) return what + " is " + hex(found) + ", not " + hex(colour);
    return std::nullopt;
}

// The closure owns its copy of the text, because the check runs only after the step's body has
// finished.
Check showsText(std::string text) {
    return [text = std::move(text)](const Picture& picture) { return picture.showsText(text); };
}
Check lacksText(std::string text) {
    return [text = std::move(text)](const Picture& picture) { return picture.lacksText(text); };
}

bool StepRunner::step(const std::string& name, const std::function<Failure()>& body,
                      const std::vector<Check>& shows) {
    const auto started = std::chrono::steady_clock::now();
    // The first failure is the one reported: the layout fault and the checks are consulted only
    // while nothing has failed.
    auto failed = body();
    // What the step showed includes a layout the engine had to break.
    if (!failed) failed = takeLayoutFault();
    // Taken even after a failure, so that the failed state can be seen in its picture.
    const auto image = Render::Snapshot::ofScene(windows_, pictureScale);
    // Without an image the checks are skipped, but the step still cannot pass, since nothing gets
    // written below.
    if (!failed && image) {
        const Picture picture(windows_, image);
        for (const auto& check : shows)
            if ((failed = check(picture))) break;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", number_);
    // Step 3 named "send" gives 03-send.png, or 03-send-failed.png when it failed.
    const auto path = folder_ / (std::string(number) + "-" + name + (failed ? "-failed" : "") + ".png");
    const bool written = image && Render::Snapshot::writePNG(*image, path.string());
    if (failed) {
        std::fprintf(stderr, "step %s %s failed: %s\n", number, name.c_str(), failed->c_str());
        std::fflush(stderr);
        return false;
    }
    if (!written) {
        std::fprintf(stderr, "step %s %s: cannot write %s\n", number, name.c_str(), path.c_str());
        return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("step %s %s (%.1f s): %s\n", number, name.c_str(), seconds, path.c_str());
    std::fflush(stdout);
    // Only a passed step moves the number on; both failure paths return before this.
    ++number_;
    return true;
}

void Hand::send(HostEvent event) {
    // The window list is fetched anew for each event, so a window opened by the previous one is
    // already included.
    input_.handle(event, scene_.windowsByLevel(), Concurrency::currentMediaTime());
}

void Hand::pointer(HostEvent::Kind kind, UIKit::CGPoint point) {
    HostEvent event;
    event.kind = kind;
    event.x = point.x;
    event.y = point.y;
    send(event);
}

// Press and release at the same point, with time between them and after them for the app to
// respond. It has no failure of its own; the return type lets tap pass the result on.
Failure Hand::tapAt(UIKit::CGPoint point) {
    pointer(HostEvent::Kind::mouseDown, point);
    settle(40ms);
    pointer(HostEvent::Kind::mouseUp, point);
    settle(100ms);
    return std::nullopt;
}

Failure Hand::tap(const UIKit::UIView& view, const std::string& what) {
    // A view that does not show fails at once; only a covered one is worth waiting for.
    if (hidden(view) || !view.window()) return "cannot tap " + what + ": it does not show";
    // A person waits for a passing toast to clear before tapping what it covers.
    if (waitFor(
            what, [&] { return onTop(scene_, view); }, std::chrono::seconds(3)))
        return "cannot tap " + what + ": something else is on top of it";
    // Read after the wait, as the view may have moved meanwhile. A frame at (10, 20) sized 100 by
    // 40 is tapped at (60, 40).
    const auto frame = onScreen(view);
    return tapAt({frame.midX(), frame.midY()});
}

Failure Hand::tapText(const std::string& text) {
    const auto found = shownTexts(scene_, text, true);
    if (found.empty()) return "cannot tap \"" + text + "\": it does not show";
    // The same words as a heading and on a button: a person taps the button.
    const auto control = std::find_if(found.begin(), found.end(), [](const auto& view) {
        // The text's view may be the control or sit inside one, so its superviews are searched as
        // well. If no match belongs to a control, the first match is tapped.
        for (const UIKit::UIView* v = view.get(); v; v = v->superviewPointer())
            if (dynamic_cast<const UIKit::UIControl*>(v)) return true;
        return false;
    });
    return tap(control != found.end() ? **control : *found.front(), "\"" + text + "\"");
}

Failure Hand::typeInto(const std::string& placeholder, const std::string& text) {
    const auto field = shownField(scene_, placeholder);
    if (!field) return "no field \"" + placeholder + "\" shows";
    if (auto failed = tap(*field, "the field \"" + placeholder + "\"")) return failed;
    // The text event names no target, so the field has to be first responder before anything is
    // typed.
    if (auto failed = waitFor(
            "the field \"" + placeholder + "\" to take the keys", [&] { return field->isFirstResponder(); },
            std::chrono::seconds(2)))
        return failed;
    type(text);
    // Looks for the typed text anywhere in the field, so earlier content is no failure: "cd" typed
    // after "ab" leaves "abcd" and passes.
    if (field->text().find(text) == std::string::npos)
        return "the field \"" + placeholder + "\" holds \"" + field->text() + "\"";
    return std::nullopt;
}

void Hand::drag(UIKit::CGPoint from, UIKit::CGPoint to) {
    pointer(HostEvent::Kind::mouseDown, from);
    settle(50ms);
    constexpr int steps = 12;
    // Even moves rather than one jump: from x 100 to 220 they go to 110, 120 and so on. The
    // twelfth lands exactly on the end point, where the release follows. The moves take about 360
    // ms.
    for (int i = 1; i <= steps; ++i) {
        pointer(HostEvent::Kind::mouseMove,
                {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        settle(30ms);
    }
    pointer(HostEvent::Kind::mouseUp, to);
    settle(100ms);
}

Failure Hand::dragOn(const UIKit::UIView& view, UIKit::CGPoint from, UIKit::CGPoint to,
                     const std::string& what) {
    // Only the starting point has to reach the view; the end may lie over something else.
    if (waitFor(
            what, [&] { return reachesAt(scene_, view, from); }, std::chrono::seconds(3)))
        return "cannot drag " + what + ": something else is on top of it";
    drag(from, to);
    return std::nullopt;
}

// The whole text goes in one event, not one per character, to whatever has the focus.
void Hand::type(const std::string& text) {
    HostEvent event;
    event.kind = HostEvent::Kind::text;
    event.text = text;
    send(event);
    settle(60ms);
}

// One event stands for the whole key press, with the command key as a flag on it; no release is
// sent.
void Hand::press(HostEvent::Key key, bool command) {
    HostEvent event;
    event.kind = HostEvent::Kind::key;
    event.key = key;
    event.command = command;
    send(event);
    settle(60ms);
}

}  // namespace ChatScript
