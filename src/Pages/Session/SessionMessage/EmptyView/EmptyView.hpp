#pragma once

#include <functional>
#include <memory>

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/WelcomeView.hpp"
#include "src/models/AppModels/Session.hpp"

// What the chat page shows while its conversation has no messages: the greeting of a new chat,
// a spinner (after a short delay) while an existing one's history loads, or a retry view when
// loading failed. The page decides when it is visible; it decides what it shows. Touching it
// closes the keyboard.
class EmptyView : public UIKit::UIView {
  public:
    enum class InnerState { welcome, loading, error, none };
    // Why the empty page takes the keyboard away.
    enum class UnfocusScene { newChatPageTap, newChatPageTouchesMove };

    EmptyView(std::function<void()> onRetry, std::function<void(UnfocusScene)> onUnfocusInput);
    static std::shared_ptr<EmptyView> make(std::function<void()> onRetry,
                                           std::function<void(UnfocusScene)> onUnfocusInput);
    ~EmptyView() override;
    std::string_view className() const override { return "EmptyView"; }

    // Hiding tears the content down, showing builds it; setting the value it has does nothing.
    void setHidden(bool hidden);
    // The state for the session; the content follows at once while shown.
    virtual void update(const AppModels::Session& session);
    virtual void clearContent();
    virtual void refreshContent();

    void touchesMoved(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) override;
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;

    // How long a history may load before the spinner shows.
    static constexpr std::chrono::milliseconds loadingDelay{300};

    InnerState innerState() const { return innerState_; }
    const std::shared_ptr<WelcomeView>& welcomeView() const { return welcomeView_; }
    std::shared_ptr<UIKit::UIView> loadingView() const { return loadingView_.lock(); }
    std::shared_ptr<UIKit::UIView> errorView() const { return errorView_.lock(); }
    const Concurrency::TaskHandle<void>* delayLoadingTask() const {
        return delayLoadingTask_ ? &*delayLoadingTask_ : nullptr;
    }

  private:
    void setup();

    std::shared_ptr<WelcomeView> welcomeView_;
    std::optional<Concurrency::TaskHandle<void>> delayLoadingTask_;
    std::weak_ptr<UIKit::UIView> loadingView_;
    std::weak_ptr<UIKit::UIView> errorView_;
    InnerState innerState_ = InnerState::welcome;
    const std::function<void()> onRetry_;
    const std::function<void(UnfocusScene)> onUnfocusInput_;
};
