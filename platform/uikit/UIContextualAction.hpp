#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIImage.hpp"

namespace UIKit {

class UIView;

// One button of a row's swipe actions. The handler gets the action, the button it was shown as
// and a completion to call with true once the action is done (the row then closes).
class UIContextualAction {
  public:
    enum class Style { normal, destructive };
    using Completion = std::function<void(bool actionPerformed)>;
    using Handler = std::function<void(UIContextualAction&, UIView& sourceView, Completion)>;

    UIContextualAction(Style style, std::string title, Handler handler)
        : style(style), title(std::move(title)), handler(std::move(handler)) {}
    static std::shared_ptr<UIContextualAction> make(Style style, std::string title, Handler handler) {
        return std::make_shared<UIContextualAction>(style, std::move(title), std::move(handler));
    }

    const Style style;
    std::string title;
    Handler handler;
    std::shared_ptr<const UIImage> image;
    // The button's colour: red for destructive actions and grey otherwise when absent.
    std::optional<UIColor> backgroundColor;

    UIColor resolvedBackgroundColor() const {
        if (backgroundColor) return *backgroundColor;
        return style == Style::destructive ? UIColor(1, 0.231, 0.188) : UIColor(0.557, 0.557, 0.576);
    }
};

// The actions one edge of a row reveals; the first stands at that edge and is the one a full
// swipe runs.
struct UISwipeActionsConfiguration {
    std::vector<std::shared_ptr<UIContextualAction>> actions;
    // Swiping past most of the row's width runs the first action.
    bool performsFirstActionWithFullSwipe = true;
};

}  // namespace UIKit
