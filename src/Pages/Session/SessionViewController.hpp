#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/PlaceholderViewController.hpp"

// The chat screen's place in the app: the root screen of a signed-in user. On a sign-out it
// replaces the navigation stack with the login screen. It stands in for the chat screen until that
// is built, with a log-out button in the meantime.
class SessionViewController : public PlaceholderViewController {
  public:
    SessionViewController();

    std::string_view className() const override { return "SessionViewController"; }
    void viewDidLoad() override;

  private:
    Combine::Cancellables cancels_;
};
