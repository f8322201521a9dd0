#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/UIContextMenuInteractionAnimating.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UITargetedPreview.hpp"

namespace UIKit {
class UIView;
class UIWindow;
class UIPortalView;
}  // namespace UIKit

namespace UIKit::detail {

// A context menu on screen, over everything in its window: a dimmed backdrop, the lifted copy of
// the targeted view where that view is, and the menu's panel below it (above when there is no room
// below). A tap on the backdrop or a choice closes it; the chosen action runs as the close starts.
class ContextMenuPresentation : public std::enable_shared_from_this<ContextMenuPresentation> {
  public:
    static constexpr double showDuration = 0.25;
    static constexpr double hideDuration = 0.2;
    static constexpr CGFloat panelWidth = 250;
    static constexpr CGFloat rowHeight = 44;

    // Only the preview's parameters are kept: the preview holds the view, which holds this.
    ContextMenuPresentation(UIWindow& window, std::shared_ptr<UIView> target, std::shared_ptr<UIMenu> menu,
                            const std::shared_ptr<UITargetedPreview>& parameters = nullptr)
        : window_(window), target_(std::move(target)), menu_(std::move(menu)) {
        if (!parameters) return;
        backgroundColor_ = parameters->backgroundColor;
        visibleRect_ = parameters->visibleRect;
        visibleCornerRadius_ = parameters->visibleCornerRadius;
    }

    // Called with the action the user chose (before it runs) and when the backdrop is tapped.
    std::function<void(const std::shared_ptr<UIAction>&)> onChoose;
    std::function<void()> onCancel;

    void show(UIContextMenuInteractionAnimating& animator);
    // The lifted copy goes back to the view (null: where it came from); done runs when it is gone.
    void hide(const std::shared_ptr<UIView>& returnTo, UIContextMenuInteractionAnimating& animator);
    bool isShown() const { return shown_; }

    const std::shared_ptr<UIView>& container() const { return container_; }
    const std::shared_ptr<UIView>& panel() const { return panel_; }
    const std::shared_ptr<UIPortalView>& preview() const { return preview_; }
    // The clipping frame around the copy when only part of the view is lifted (else null).
    const std::shared_ptr<UIView>& clip() const { return clip_; }
    const std::vector<std::shared_ptr<UIView>>& entryViews() const { return rows_; }
    const std::vector<std::shared_ptr<UIAction>>& actions() const { return actions_; }
    void choose(std::size_t index);

  private:
    void build();
    CGRect targetFrameInWindow(const UIView& view) const;
    // What is lifted: the clip when there is one, else the copy itself.
    UIView& lifted() const;

    UIWindow& window_;
    std::shared_ptr<UIView> target_;
    std::shared_ptr<UIMenu> menu_;
    std::optional<UIColor> backgroundColor_;
    std::optional<CGRect> visibleRect_;
    CGFloat visibleCornerRadius_ = 0;
    std::shared_ptr<UIView> container_, backdrop_, panel_, clip_;
    std::shared_ptr<UIPortalView> preview_;
    std::vector<std::shared_ptr<UIView>> rows_;
    std::vector<std::shared_ptr<UIAction>> actions_;
    bool shown_ = false;
};

}  // namespace UIKit::detail
