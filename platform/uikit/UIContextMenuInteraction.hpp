#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIContextMenuInteractionDelegate.hpp"
#include "platform/uikit/UIInteraction.hpp"

namespace UIKit {

class UILongPressGestureRecognizer;
class UIView;
namespace detail {
class ContextMenuPresentation;
}

// A context menu for a view: a long press asks the delegate for a configuration at the press and,
// given one, lifts the highlighted preview and shows the menu over the window (see
// ContextMenuPresentation). Choosing an entry or tapping outside closes it; the delegate hears of
// the close with an animator whose completions run when the close animation ends. Holds its
// delegate weakly.
class UIContextMenuInteraction : public UIInteraction,
                                 public std::enable_shared_from_this<UIContextMenuInteraction> {
  public:
    explicit UIContextMenuInteraction(std::weak_ptr<UIContextMenuInteractionDelegate> delegate)
        : delegate(std::move(delegate)) {}
    ~UIContextMenuInteraction() override;
    static std::shared_ptr<UIContextMenuInteraction> make(
        std::weak_ptr<UIContextMenuInteractionDelegate> delegate) {
        return std::make_shared<UIContextMenuInteraction>(std::move(delegate));
    }

    const std::weak_ptr<UIContextMenuInteractionDelegate> delegate;

    // Where the press that opened the menu was, in the given view's coordinates.
    CGPoint locationInView(const UIView* view) const;
    bool isMenuPresented() const;
    // Opens the menu as a long press there would; false when there is no menu to show.
    bool presentMenuAtLocation(CGPoint location);
    void dismissMenu();
    // The entries on screen, in order, and choosing one as a tap would.
    std::vector<std::shared_ptr<UIView>> menuEntryViews() const;
    std::vector<std::string> menuEntryTitles() const;
    void chooseEntry(std::size_t index);
    // The overlay on screen (null while closed).
    std::shared_ptr<UIView> presentationView() const;

    void willMoveToView(UIView* view) override;
    void didMoveToView(UIView* view) override;

  private:
    void handlePress();
    void close(const std::shared_ptr<UIAction>& chosen);

    std::shared_ptr<UILongPressGestureRecognizer> press_;
    std::shared_ptr<detail::ContextMenuPresentation> presented_;
    std::shared_ptr<UIContextMenuConfiguration> configuration_;
    CGPoint location_;  // in the view
};

}  // namespace UIKit
