#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/UIContextualAction.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"

namespace UIKit {
class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;
class UIView;
}  // namespace UIKit

namespace UIKit::detail {

// The swipe actions of a collection view's list rows. A horizontal drag on a row whose section
// offers actions for that edge slides the row's contents aside (the cell's bounds move) over a
// strip of action buttons drawn in the cell beside its contents. Released past half the strip
// (or flung) the row stays open; a full swipe runs the first action; a tap on a button runs its
// action; scrolling, a tap elsewhere or a content change closes the row. One row is open at most.
class ListSwipeController : public UIGestureRecognizerDelegate,
                            public std::enable_shared_from_this<ListSwipeController> {
  public:
    explicit ListSwipeController(UICollectionView& view) : view_(view) {}
    ~ListSwipeController() override;
    // Attaches the recognisers (once the controller is shared).
    void install();

    std::optional<IndexPath> openIndexPath() const;
    void close(bool animated);
    // True when a pan with this velocity at this point should move a row rather than scroll.
    bool claims(CGPoint velocity, CGPoint location) const;
    void viewWillBeRecycled(UICollectionReusableView& view);

    // Delegate answers for the swipe pan.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer&) override { return false; }

    // The strip of buttons of the open (or moving) row, for tests and drawing checks.
    std::shared_ptr<UIView> actionsView() const { return strip_; }

  private:
    enum class Edge { leading, trailing };
    std::optional<UISwipeActionsConfiguration> configuration(IndexPath p, Edge edge) const;
    void handlePan();
    void handleTap();
    bool beginRow(IndexPath p, Edge edge);
    void setReveal(CGFloat reveal);
    void layoutStrip(CGFloat reveal);
    void settle(CGFloat reveal, bool animated);
    void perform(std::size_t index);
    void reset();
    CGFloat stripWidth() const;

    UICollectionView& view_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UITapGestureRecognizer> tap_;
    std::weak_ptr<UICollectionViewCell> cell_;
    std::optional<IndexPath> path_;
    Edge edge_ = Edge::trailing;
    UISwipeActionsConfiguration config_;
    std::shared_ptr<UIView> strip_;
    std::vector<std::shared_ptr<UIView>> buttons_;
    std::vector<CGFloat> buttonWidths_;
    CGFloat reveal_ = 0;
    CGFloat startReveal_ = 0;
    bool open_ = false;
    bool cellClipped_ = false;
};

}  // namespace UIKit::detail
