#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

enum class UITableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class UITableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class UITableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };

// A row of a table view: content goes into contentView, which the standard label fills.
class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::defaultStyle,
                             std::string reuseIdentifier = {});
    std::string_view className() const override { return "UITableViewCell"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    // A cell whose content changed size outside an update of its table is measured again on the
    // table's next layout, as a self-sizing cell is.
    void invalidateIntrinsicContentSize() override;

    UIView& contentView() const { return *contentView_; }
    std::shared_ptr<UIView> contentViewPointer() const { return contentView_; }
    // Made on first use.
    UILabel& textLabel();
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    UITableViewCellSelectionStyle selectionStyle = UITableViewCellSelectionStyle::defaultStyle;
    // Measured by its size-that-fits even when views inside it hold constraints (a cell laid out by
    // its own flexbox pass).
    bool measuresBySizeThatFits = false;
    // A tick or a chevron at the trailing edge; the others draw nothing here.
    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    UIEdgeInsets separatorInset{0, 16, 0, 0};

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    void draw(CGContext& context, const CGRect& rect) const override;
    OwnDrawing ownDrawing() const override;
    std::uint64_t contentVersion() const override;

private:
    friend class UITableView;
    void updateBackgrounds();
    void drawAccessory(CGContext& context) const;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::none;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    std::shared_ptr<UIView> defaultSelectedBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool drawsSeparator_ = false;
};

}  // namespace UIKit
