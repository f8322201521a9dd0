#pragma once

#include "platform/uikit/UILabel.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The profile's closing lines: the service's registration notice (a tap opens the registry's page)
// and the compliance statement; with a user id, the "UID:" and "DID:" lines below, each copied by a
// tap. Five quick taps on the statement ask for those lines. Main thread.
class ProfileTableFooterView : public UIKit::UIView {
  public:
    // Taps further apart than this start the reveal count again.
    static constexpr double revealGap = 0.2;
    static constexpr int revealTaps = 5;

    ProfileTableFooterView(std::optional<std::string> uid, std::string did, std::function<void()> onIcpTap,
                           std::function<void()> onShowUdid);
    std::string_view className() const override { return "ProfileViewController.TableFooterView"; }

    const std::shared_ptr<UIKit::UILabel>& icpTextView() const { return icpTextView_; }
    const std::shared_ptr<UIKit::UILabel>& complianceTextView() const { return complianceTextView_; }
    // Only with a user id.
    const std::shared_ptr<UIKit::UILabel>& uidTextView() const { return uidTextView_; }
    const std::shared_ptr<UIKit::UILabel>& didTextView() const { return didTextView_; }

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    std::vector<std::shared_ptr<UIKit::UILabel>> lines() const;
    void installRevealGesture();

    std::function<void()> onIcpTap_;
    std::function<void()> onShowUdid_;
    std::shared_ptr<UIKit::UILabel> icpTextView_;
    std::shared_ptr<UIKit::UILabel> complianceTextView_;
    std::shared_ptr<UIKit::UILabel> uidTextView_;
    std::shared_ptr<UIKit::UILabel> didTextView_;
    int tapCount_ = 0;
    double lastTap_ = 0;
};
