#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITouch.hpp"

namespace UIKit {

class UIView;
class UIEvent;
class UIGestureRecognizer;
class GestureDispatcher;

enum class UIGestureRecognizerState { possible, began, changed, ended, cancelled, failed };
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized = UIGestureRecognizerState::ended;

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& /*recognizer*/) { return true; }
    virtual bool shouldReceiveTouch(UIGestureRecognizer& /*recognizer*/, const UITouch& /*touch*/) { return true; }
    virtual bool shouldRecognizeSimultaneously(UIGestureRecognizer& /*recognizer*/, UIGestureRecognizer& /*other*/) {
        return false;
    }
    virtual bool shouldRequireFailureOf(UIGestureRecognizer& /*recognizer*/, UIGestureRecognizer& /*other*/) {
        return false;
    }
    virtual bool shouldBeRequiredToFailBy(UIGestureRecognizer& /*recognizer*/, UIGestureRecognizer& /*other*/) {
        return false;
    }
};

// The base of tap, long-press and pan recognisers. A recogniser watches the touches that start
// in its view (or below it) before the view sees them, moves through its states and calls its
// actions on every state change past possible.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action);
    virtual ~UIGestureRecognizer() = default;
    UIGestureRecognizer(const UIGestureRecognizer&) = delete;
    UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;

    void addTarget(Action action);
    void removeAllTargets() { actions_.clear(); }

    UIGestureRecognizerState state() const { return state_; }
    UIView* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::weak_ptr<UIGestureRecognizerDelegate> delegate;
    bool cancelsTouchesInView = true;
    bool delaysTouchesBegan = false;
    bool delaysTouchesEnded = true;

    // The recogniser waits until other fails before it recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    // The centroid of the tracked touches in the view's coordinates (null view: the window).
    CGPoint locationInView(const UIView* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    // The pointer buttons of the touches this gesture was made with.
    UIEventButtonMask buttonMask() const { return buttonMask_; }
    // Whether touches made with these buttons reach the recogniser: the primary button only, as a
    // finger's, unless a recogniser asks for another.
    virtual bool acceptsButtonMask(UIEventButtonMask mask) const;

    // Touch input, from the window's event dispatch.
    virtual void touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event);
    virtual void touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event);
    virtual void touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event);
    virtual void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent& event);
    // Time passes without touches changing (long presses fire on it).
    virtual void timeDidAdvance(double /*timestamp*/) {}
    // Back to possible, after a gesture ends or fails.
    virtual void reset();

    // Decisions between recognisers, through the delegates.
    bool canRecognizeSimultaneouslyWith(UIGestureRecognizer& other);
    bool requiresFailureOf(UIGestureRecognizer& other);

protected:
    // Subclasses move the state; the dispatcher decides whether a new state may stand.
    void setState(UIGestureRecognizerState state);
    const std::vector<UITouch*>& trackedTouches() const { return touches_; }

private:
    friend class UIView;
    friend class GestureDispatcher;
    void setView(UIView* view) { view_ = view; }
    void sendActions();

    std::vector<Action> actions_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    UIView* view_ = nullptr;
    bool enabled_ = true;
    std::vector<UITouch*> touches_;
    CGPoint lastLocation_;
    UIEventButtonMask buttonMask_ = UIEventButtonMask::primary;
    std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
    // A recognition held back until required recognisers fail.
    std::optional<UIGestureRecognizerState> pendingState_;
    GestureDispatcher* dispatcher_ = nullptr;
};

}  // namespace UIKit
