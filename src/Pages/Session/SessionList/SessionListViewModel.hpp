#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/uikit/Geometry.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace AppModels {
class Session;
}

// The state the chat screen and the sidebar share: the container's width, the signed-in account's
// current session, and the two moves between the sidebar and the conversation, which the chat screen
// sets. Main thread.
class SessionListViewModel : public std::enable_shared_from_this<SessionListViewModel> {
  public:
    // Binds to the signed-in account once the view model is shared.
    static std::shared_ptr<SessionListViewModel> make();
    SessionListViewModel() = default;
    virtual ~SessionListViewModel() = default;
    SessionListViewModel(const SessionListViewModel&) = delete;
    SessionListViewModel& operator=(const SessionListViewModel&) = delete;

    // The width of the chat screen's container; 1024 points and more is the wide layout.
    Combine::CurrentValueSubject<UIKit::CGFloat> horizontalSizePublisher{0};
    // Close the sidebar and focus the composer.
    std::function<void()> slideToSession;
    // Close a sliding, open sidebar.
    std::function<void()> slideToMain;
    CurrentValuePublished<std::shared_ptr<AppModels::Session>> currentSession{nullptr};

    // Makes the tapped session current (with an account), then slides to the conversation.
    virtual void selectSession(const std::shared_ptr<AppModels::Session>& session);
    virtual void bindAccount();
    virtual void bindCurrentSession();
    // The confirmed deletion: reported (also without an account), then sent.
    void deleteSession(const std::string& id);

    // The width from which the sidebar uses its wide colours.
    static constexpr UIKit::CGFloat wideLayoutWidth = 1024;

  private:
    std::optional<Combine::AnyCancellable> accountListener_;
    std::optional<Combine::AnyCancellable> sessionListener_;
};
