#pragma once

#include "platform/uikit/UIView.hpp"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIActivityIndicatorView;
class UILabel;
class UIStackView;
}  // namespace UIKit
class ProfileForwardChevron;

// The trailing accessory of an account row: a short grey text, optionally with the forward chevron,
// that a spinner replaces while the row's action runs. The text is kept while the spinner shows.
class LoadableTextCellAccessoryView final : public UIKit::UIView {
  public:
    explicit LoadableTextCellAccessoryView(bool showsChevron);
    std::string_view className() const override { return "LoadableTextCellAccessoryView"; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    bool isUpdating() const { return isUpdating_; }
    void setUpdating(bool updating);

    UIKit::CGSize intrinsicContentSize() const override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override { return intrinsicContentSize(); }
    void layoutSubviews() override;

    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }
    const std::shared_ptr<ProfileForwardChevron>& chevron() const { return chevron_; }
    const std::shared_ptr<UIKit::UIActivityIndicatorView>& activityIndicator() const {
        return activityIndicator_;
    }
    const std::shared_ptr<UIKit::UIStackView>& stackView() const { return stackView_; }

  private:
    UIKit::CGSize stackSize() const;

    std::shared_ptr<UIKit::UILabel> label_;
    std::shared_ptr<ProfileForwardChevron> chevron_;
    std::shared_ptr<UIKit::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<UIKit::UIStackView> stackView_;
    std::optional<std::string> text_;
    bool isUpdating_ = false;
    bool showsChevron_;
};
