#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>
#include <optional>

class AccountContext;

// The sidebar's profile footer: the user's picture and name and a "more" sign, following the
// signed-in account and its profile changes. A tap opens the profile (the list screen handles it).
class SessionListFooterView : public UIKit::UIView, public DynamicTextSize {
  public:
    // Subscribes once the footer is shared.
    static std::shared_ptr<SessionListFooterView> make();
    SessionListFooterView();
    std::string_view className() const override { return "SessionListViewController.FooterView"; }

    const std::shared_ptr<UIKit::UIImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<UIKit::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<UIKit::UIView>& dots() const { return dots_; }
    const std::optional<Foundation::URL>& avatarUrl() const { return avatarUrl_; }

    virtual void setupLayout();
    void update(const std::shared_ptr<AccountContext>& context);
    void contentSizeCategoryDidChange() override;

  private:
    void subscribe();
    void renderName(const std::string& name);

    std::shared_ptr<UIKit::UIImageView> avatar_;
    Combine::Cancellables contextListeners_;
    Foundation::NotificationCenter::Observation profileObservation_;
    std::optional<Foundation::URL> avatarUrl_;
    std::shared_ptr<UIKit::UIView> dots_;
    std::shared_ptr<UIKit::UILabel> nameLabel_;
};
