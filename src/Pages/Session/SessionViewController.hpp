#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"

class MessageViewController;
class SessionListViewController;
class SessionListViewModel;

// The chat screen of a signed-in user: the conversation with the session list as its sidebar,
// sliding over a narrow screen and pinned beside the conversation from 1024 points on. It moves
// the keyboard between the composer and the list, keeps the sidebar's gesture out of share mode
// and voice input, and goes to the login screen on a sign-out or a sign-in request. Main thread.
class SessionViewController : public SidebarViewController {
  public:
    class Coordinator {
      public:
        std::function<void()> onLogin;
    };

    static std::shared_ptr<SessionViewController> make();
    SessionViewController(std::shared_ptr<MessageViewController> main,
                          std::shared_ptr<SessionListViewController> side,
                          std::shared_ptr<SessionListViewModel> sessionListVM,
                          std::shared_ptr<Coordinator> coordinator);
    std::string_view className() const override { return "SessionViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // A window of another width gets the relayout of a size transition.
    void viewDidLayoutSubviews() override;
    // The container changed width (a window resize or rotation).
    virtual void viewWillTransition(UIKit::CGSize size);

    const std::shared_ptr<MessageViewController>& main() const { return main_; }
    const std::shared_ptr<SessionListViewController>& side() const { return side_; }
    const std::shared_ptr<SessionListViewModel>& sessionListVM() const { return sessionListVM_; }
    const std::shared_ptr<Coordinator>& coordinator() const { return coordinator_; }
    bool isExpand() const { return isExpand_; }

    virtual void bindShareMode();
    virtual void bindVoiceInputState();
    virtual void updateLayout(UIKit::CGFloat width, bool useViewWidth);
    virtual void updateSideGestureState();
    // Closes the sidebar with the spring of the container.
    void closeWithSpring();

  protected:
    void sidebarDidLoad() override;

  private:
    void install();

    std::shared_ptr<MessageViewController> main_;
    std::shared_ptr<SessionListViewController> side_;
    std::shared_ptr<SessionListViewModel> sessionListVM_;
    Combine::Cancellables cancels_;
    std::shared_ptr<Coordinator> coordinator_;
    bool isExpand_ = false;
    // Whether the list takes touches (not while a voice input runs); it gets it when it loads.
    bool sideTakesTouches_ = true;
    std::optional<UIKit::CGFloat> laidOutWidth_;
    // The width loading published, before any layout.
    UIKit::CGFloat loadedWidth_ = 0;
};
