#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HostInput.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {
class UILabel;
class UITextField;
class UIWindow;
class UIWindowScene;
}  // namespace UIKit

// What the scripted roads share: steps that each end in a picture of the screen and what it must
// show, and a person's hand on the screen through the window's own input.
namespace ChatScript {

// What went wrong in a step; none when it passed.
using Failure = std::optional<std::string>;

// Waits on the main loop, with frames, for `done`; the failure names what was waited for.
Failure waitFor(const std::string& what, const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// The screen as a step ends: the picture of every shown window and the views that drew it.
class Picture {
  public:
    Picture(const UIKit::UIWindowScene& scene, std::shared_ptr<const UIKit::UIImage> image);
    const UIKit::UIImage& image() const { return *image_; }

    // A label, a text view or a field reading the text (or holding it in a longer text) that shows on top,
    // whole on the screen, with ink where it stands in the picture.
    Failure showsText(const std::string& text) const;
    // No label reading the text shows on top.
    Failure lacksText(const std::string& text) const;
    // Most of the region (screen points) is drawn in the colour.
    Failure regionIs(const UIKit::CGRect& region, const UIKit::CGColor& colour,
                     const std::string& what) const;
    // How many pixels of the region are drawn near the colour (each component within the tolerance).
    int pixelsNear(const UIKit::CGRect& region, const UIKit::CGColor& colour, double tolerance) const;
    // The colour most of the region is drawn in.
    UIKit::CGColor mainColour(const UIKit::CGRect& region) const;

  private:
    const UIKit::UIWindowScene& scene_;
    std::shared_ptr<const UIKit::UIImage> image_;
};
using Check = std::function<Failure(const Picture&)>;
Check showsText(std::string text);
Check lacksText(std::string text);

// A label, a text view or a text field reading the text (or, unless whole, holding it) in the frontmost
// window where one shows on top; null when none does.
std::shared_ptr<UIKit::UIView> shownText(const UIKit::UIWindowScene& scene, const std::string& text,
                                         bool whole = false);
// All of them, in the frontmost window where any shows on top.
std::vector<std::shared_ptr<UIKit::UIView>> shownTexts(const UIKit::UIWindowScene& scene,
                                                       const std::string& text, bool whole = false);
// The text field with that placeholder in the frontmost window where one shows on top.
std::shared_ptr<UIKit::UITextField> shownField(const UIKit::UIWindowScene& scene,
                                               const std::string& placeholder);
// The view's frame in screen points.
UIKit::CGRect onScreen(const UIKit::UIView& view);

// Runs the steps in order, writing the screen after each as NN-name.png; a step passes when its body
// and then its checks on the picture pass. The first failure ends the run, named on the standard
// error stream, with "-failed" in its picture's name.
class StepRunner {
  public:
    StepRunner(const UIKit::UIWindowScene& windows, std::filesystem::path folder, int firstStep = 1)
        : windows_(windows), folder_(std::move(folder)), number_(firstStep) {}

    bool step(const std::string& name, const std::function<Failure()>& body,
              const std::vector<Check>& shows = {});
    int next() const { return number_; }

  private:
    const UIKit::UIWindowScene& windows_;
    std::filesystem::path folder_;
    int number_;
};

// A person's hand on the screen: the mouse and the keys of the window, through the input the
// window host gives the app, so a touch reaches whatever is on top where it lands.
class Hand {
  public:
    explicit Hand(const UIKit::UIWindowScene& scene) : scene_(scene), input_(1) {}

    // A tap on a label or field that reads the text; it fails when no such label shows on top.
    Failure tapText(const std::string& text);
    // A tap at the middle of the view, when nothing covers it there.
    Failure tap(const UIKit::UIView& view, const std::string& what);
    Failure tapAt(UIKit::CGPoint screenPoint);
    // A tap in the text field with that placeholder, then the text typed into it.
    Failure typeInto(const std::string& placeholder, const std::string& text);
    // Down at one point, moved there in steps, lifted.
    void drag(UIKit::CGPoint from, UIKit::CGPoint to);
    // The same, once nothing covers the view where the finger goes down.
    Failure dragOn(const UIKit::UIView& view, UIKit::CGPoint from, UIKit::CGPoint to,
                   const std::string& what);
    // Keys typed into whatever has the keyboard.
    void type(const std::string& text);
    void press(Render::detail::HostEvent::Key key, bool command = false);

  private:
    void send(Render::detail::HostEvent event);
    void pointer(Render::detail::HostEvent::Kind kind, UIKit::CGPoint point);
    const UIKit::UIWindowScene& scene_;
    Render::detail::HostInput input_;
};

}  // namespace ChatScript
