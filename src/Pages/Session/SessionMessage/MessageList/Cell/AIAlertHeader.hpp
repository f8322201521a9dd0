#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITableViewCell.hpp"

// The row on top of a conversation that says the answers are generated (normal) or that the
// conversation is a shared one (share).
class AIAlertHeader : public UIKit::UITableViewCell {
  public:
    enum class Kind { normal, share };
    static const char* reuseIdentifier(Kind kind) {
        return kind == Kind::share ? "AIAlertHeaderShare" : "AIAlertHeaderNormal";
    }

    explicit AIAlertHeader(Kind kind = Kind::normal);
    std::string_view className() const override { return "AIAlertHeader"; }

    Kind kind() const { return kind_; }
    const UIKit::UILabel& label() const { return *label_; }

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    void layoutContent(UIKit::CGFloat width, bool inLayoutSubviews) const;

    const Kind kind_;
    std::shared_ptr<UIKit::UILabel> label_;
};
