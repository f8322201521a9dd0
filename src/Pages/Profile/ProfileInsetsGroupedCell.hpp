#pragma once

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITableViewCell.hpp"

#include <memory>
#include <optional>

// A row of a settings table: a card inset 16 points from the table's edges whose group corners are
// 16 points round, with an icon, a title, a secondary text at the trailing side (or a supporting
// text under the title) and an accessory view. Rows draw the separators inside their group.
class ProfileInsetsGroupedCell : public UIKit::UITableViewCell {
  public:
    // What the row shows; the value-cell content of a settings row.
    struct Content {
        UIKit::UIImagePtr image;
        UIKit::NSAttributedString title;
        // Beside the accessory.
        std::optional<UIKit::NSAttributedString> secondaryText;
        // Under the title, on as many lines as it needs.
        std::optional<UIKit::NSAttributedString> supportingText;
        // The row's own leading and trailing margins inside its card.
        UIKit::CGFloat leadingMargin = 16;
        UIKit::CGFloat trailingMargin = 16;
    };

    static constexpr UIKit::CGFloat cornerRadius = 16;
    static constexpr UIKit::CGFloat sideInset = 16;

    ProfileInsetsGroupedCell();
    std::string_view className() const override { return "ProfileViewController.InsetsGroupedCell"; }

    void setContent(Content content);
    const Content& content() const { return content_; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UILabel>& secondaryLabel() const { return secondaryLabel_; }
    const std::shared_ptr<UIKit::UILabel>& supportingLabel() const { return supportingLabel_; }
    const std::shared_ptr<UIKit::UIImageView>& iconView() const { return iconView_; }
    // The card the row draws on.
    const std::shared_ptr<UIKit::UIView>& card() const { return card_; }

    const std::shared_ptr<UIKit::UIView>& accessoryView() const { return accessory_; }
    void setAccessoryView(std::shared_ptr<UIKit::UIView> view);
    // Where the row sits in its group: the first rounds its top corners, the last its bottom ones
    // and draws no separator.
    void setGroupPosition(bool first, bool last);

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    void updateCard();
    // The text column's frames for a card width: title, supporting text, and the height in all.
    struct TextLayout {
        UIKit::CGRect title, supporting;
        UIKit::CGFloat height = 0;
    };
    TextLayout layoutText(UIKit::CGFloat cardWidth) const;
    UIKit::CGFloat textColumnX() const;

    Content content_;
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<UIKit::UIView> separator_;
    std::shared_ptr<UIKit::UIImageView> iconView_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<UIKit::UILabel> secondaryLabel_;
    std::shared_ptr<UIKit::UILabel> supportingLabel_;
    std::shared_ptr<UIKit::UIView> accessory_;
    bool first_ = true;
    bool last_ = true;
    bool pressed_ = false;
};
