/*
 * Shows a session's placeholder: a welcome view, a delayed spinner, an error with retry, or
 * nothing. update() reduces the session to innerState_, and refreshContent() clears what is there
 * and builds the view for that state. Hiding removes the content and showing rebuilds it from
 * innerState_, so an update that arrives while hidden is only recorded. Taps and touch moves on
 * the page are reported through onUnfocusInput_.
 */
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "src/Views/UIKit/RetryView.hpp"
#include "src/foundation/TapGesture.hpp"

EmptyView::EmptyView(std::function<void()> onRetry, std::function<void(UnfocusScene)> onUnfocusInput)
    : welcomeView_(WelcomeView::make()),
      onRetry_(std::move(onRetry)),
      onUnfocusInput_(std::move(onUnfocusInput)) {}

EmptyView::~EmptyView() {
    // Ends a spinner delay that is still pending; the task holds the view only weakly, so it does
    // not keep it from being destroyed.
    if (delayLoadingTask_) delayLoadingTask_->cancel();
}

std::shared_ptr<EmptyView> EmptyView::make(std::function<void()> onRetry,
                                           std::function<void(UnfocusScene)> onUnfocusInput) {
    auto view = std::make_shared<EmptyView>(std::move(onRetry), std::move(onUnfocusInput));
    // Separate from the constructor because setup() calls shared_from_this(), which works only
    // once a shared_ptr owns the view.
    view->setup();
    return view;
}

void EmptyView::setup() {
    welcomeView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(welcomeView_);
    UIKit::NSLayoutConstraint::activate({
        welcomeView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        welcomeView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        welcomeView_->widthAnchor().constraintEqualTo(widthAnchor()),
    });
    // The view holds the recognizer and the recognizer holds the closure, so a strong capture
    // would be a cycle that keeps the view alive.
    const auto weak = std::weak_ptr<EmptyView>(std::static_pointer_cast<EmptyView>(shared_from_this()));
    auto tap = TapGesture::make();
    tap->numberOfTapsRequired = 1;
    tap->setMaxPressDuration(std::nullopt);
    tap->setOnTap([weak] {
        const auto self = weak.lock();
        if (self && self->onUnfocusInput_) self->onUnfocusInput_(UnfocusScene::newChatPageTap);
    });
    addGestureRecognizer(tap);
}

void EmptyView::setHidden(bool hidden) {
    // Compared before the base call, after which isHidden() would already give the new value.
    // Setting the same value again therefore does not rebuild the content or restart the spinner's
    // delay.
    const bool changed = hidden != isHidden();
    UIView::setHidden(hidden);
    if (!changed) return;
    if (hidden) {
        clearContent();
    } else {
        refreshContent();
    }
}

void EmptyView::touchesMoved(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) {
    UIView::touchesMoved(touches, event);
    // Called for each move event, so one drag can report many times.
    if (onUnfocusInput_) onUnfocusInput_(UnfocusScene::newChatPageTouchesMove);
}

// A tap on a control (the retry button) is the control's own: the page's tap must not take it away.
bool EmptyView::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) {
    const auto hit = hitTest(recognizer.locationInView(this), nullptr);
    // Walks up from the deepest view hit, so a touch on a label inside a button also counts as the
    // button's. The walk stops at this view, and controls further out are not considered.
    for (const UIKit::UIView* view = hit.get(); view && view != this; view = view->superviewPointer())
        if (dynamic_cast<const UIKit::UIControl*>(view)) return false;
    return UIView::gestureRecognizerShouldBegin(recognizer);
}

void EmptyView::update(const AppModels::Session& session) {
    InnerState next = InnerState::none;
    // A new session gets the welcome view whatever its history state is.
    if (session.type == AppModels::SessionType::new_) {
        next = InnerState::welcome;
    } else {
        switch (session.historyState.wrappedValue()) {
            case AppModels::Session::HistoryState::idle:
                next = InnerState::none;
                break;
            case AppModels::Session::HistoryState::fetching:
                next = InnerState::loading;
                break;
            case AppModels::Session::HistoryState::fetchError:
                next = InnerState::error;
                break;
        }
    }
    // Repeated updates with the same state leave the content alone; a second fetching update, for
    // instance, does not start the spinner's delay over.
    const bool changed = next != innerState_;
    innerState_ = next;
    if (changed && !isHidden()) refreshContent();
}

// Brings the view back to empty from whichever state it was in. The spinner and the retry view are
// held weakly, so lock() gives null when they were never made or are already gone.
void EmptyView::clearContent() {
    welcomeView_->setHidden(true);
    // Cancelled before the handle is dropped, so that a delay still running cannot add its spinner
    // to content built later.
    if (delayLoadingTask_) delayLoadingTask_->cancel();
    delayLoadingTask_.reset();
    if (const auto loading = loadingView_.lock()) loading->removeFromSuperview();
    if (const auto error = errorView_.lock()) error->removeFromSuperview();
}

void EmptyView::refreshContent() {
    clearContent();
    switch (innerState_) {
        case InnerState::welcome:
            welcomeView_->setHidden(false);
            break;
        case InnerState::loading: {
            auto indicator =
                UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
            // During the delay the task's capture keeps the indicator alive; once added, its
            // superview does.
            loadingView_ = indicator;
            const auto weak =
                std::weak_ptr<EmptyView>(std::static_pointer_cast<EmptyView>(shared_from_this()));
            // The indicator joins the view only after loadingDelay, so a history that arrives
            // sooner shows no spinner at all.
            delayLoadingTask_ = Concurrency::spawnOnMainActor([weak, indicator]() -> Concurrency::Task<void> {
                const auto slept = co_await Concurrency::sleep(loadingDelay);
                // Both checks matter: the sleep itself may be cut short, or cancellation may come
                // after it has finished but before this line runs.
                if (!slept || Concurrency::isCancelled()) co_return;
                // The view may have been destroyed during the sleep.
                const auto self = weak.lock();
                if (!self) co_return;
                indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
                self->addSubview(indicator);
                UIKit::NSLayoutConstraint::activate({
                    indicator->centerXAnchor().constraintEqualTo(self->centerXAnchor()),
                    indicator->centerYAnchor().constraintEqualTo(self->centerYAnchor()),
                });
                indicator->startAnimating();
            });
            break;
        }
        case InnerState::error: {
            // Built anew each time the error state is shown, as clearContent() has removed the
            // previous one.
            auto retry = makeRetryView(Foundation::localizedString("sessionHistoryErrorTitle"), onRetry_);
            errorView_ = retry;
            retry->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(retry);
            UIKit::NSLayoutConstraint::activate({
                retry->centerXAnchor().constraintEqualTo(centerXAnchor()),
                retry->centerYAnchor().constraintEqualTo(centerYAnchor()),
                retry->leadingAnchor().constraintEqualTo(leadingAnchor()),
                retry->trailingAnchor().constraintEqualTo(trailingAnchor()),
            });
            break;
        }
        // Nothing to build, since clearContent() has already emptied the view.
        case InnerState::none:
            break;
    }
}
