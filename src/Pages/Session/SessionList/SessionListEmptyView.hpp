#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/app/Account/SessionManager.hpp"

#include <functional>
#include <memory>
#include <optional>

// What the sidebar shows while its list has no group: an invitation to start a chat, a spinner
// while loading, or the load failure with a retry button, as the signed-in account's session
// manager reports. It shows and hides itself as the list screen says. Main thread.
class SessionListEmptyView : public UIKit::UIView {
  public:
    using Status = SessionManager::ListInfo::EmptyViewStatus;

    // Subscribes once the view is shared.
    static std::shared_ptr<SessionListEmptyView> make(const Combine::CurrentValueSubject<bool>& hidePublisher,
                                                      std::function<void()> onNewChatButtonTap,
                                                      std::function<void()> onRetry);
    SessionListEmptyView(std::function<void()> onNewChatButtonTap, std::function<void()> onRetry);
    std::string_view className() const override { return "SessionListEmptyView"; }

    Status status() const { return status_; }
    const std::shared_ptr<UIKit::UIView>& current() const { return current_; }

    // Rebuilds the content of the status.
    virtual void render();

  private:
    void subscribe(const Combine::CurrentValueSubject<bool>& hidePublisher);
    std::shared_ptr<UIKit::UIView> makeNewChatContent();

    std::optional<Combine::Cancellables> cancels_;
    std::shared_ptr<UIKit::UIView> current_;
    Status status_ = Status::fetching;
    std::function<void()> onNewChatButtonTap_;
    std::function<void()> onRetry_;
};
