#pragma once

namespace UIKit {

class UIView;

// Behaviour attached to a view (a context menu): told when it moves onto or off a view.
class UIInteraction {
  public:
    virtual ~UIInteraction() = default;
    UIView* view() const { return view_; }
    virtual void willMoveToView(UIView* /*view*/) {}
    virtual void didMoveToView(UIView* /*view*/) {}

  private:
    friend class UIView;
    UIView* view_ = nullptr;
};

}  // namespace UIKit
