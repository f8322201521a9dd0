#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"

namespace UIKit {

class UIWindow;

// Routes a window's touches: hit testing, the recognisers along the touched view's ancestors
// first, then the view itself unless a recognised gesture cancels its touches. It also decides
// between competing recognisers (simultaneous recognition, failure requirements).
class GestureDispatcher {
public:
    explicit GestureDispatcher(UIWindow& window) : window_(window) {}

    // One touch by id: began, moved, ended or cancelled, at a point in window coordinates.
    // A touch made with another pointer button than the primary one reaches only the recognisers
    // that ask for that button, never the views themselves.
    void sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp,
                   UIEventButtonMask buttons = UIEventButtonMask::primary);
    // Lets time-based recognisers (long press, multi-tap) move without a touch change.
    void advanceTime(double timestamp);

    // From a recogniser that wants to move to a new state.
    void requestState(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);

private:
    void apply(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    void cancelViewTouches(UIGestureRecognizer& recognizer);
    void resolvePending();
    void resetFinished();
    std::vector<std::shared_ptr<UIGestureRecognizer>> liveRecognizers() const;

    UIWindow& window_;
    std::map<int, std::unique_ptr<UITouch>> touches_;
    std::map<UITouch*, bool> viewCancelled_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> tracked_;
    // While a move is handed to the recognisers, the states they ask for wait until every one of
    // them has seen it, so a recogniser that decides sees its peers' motion up to date.
    bool deliveringMove_ = false;
    std::vector<std::pair<std::weak_ptr<UIGestureRecognizer>, UIGestureRecognizerState>> deferred_;
    double lastTime_ = 0;
};

}  // namespace UIKit
