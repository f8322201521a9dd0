#pragma once

#include <optional>
#include <string>

#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UILabel.hpp"

// Two labelled segments with a rounded slider behind the selected one. A tap selects a segment;
// a drag moves the slider and snaps it to a side on release, helped by a flick's speed. User
// changes send the value-changed event.
class VTSwitch : public UIKit::UIControl {
public:
    enum class Item { left, right };

    struct Config {
        std::string leftString;
        std::string rightString;
        UIKit::UIColor highlightColor;
        UIKit::UIFontPtr highlightFont;
        UIKit::UIColor normalColor;
        UIKit::UIFontPtr normalFont;
        UIKit::CGFloat cornerRadius;
        UIKit::CGFloat sliderSpace;
        UIKit::UIColor sliderColor;
    };

    static constexpr double springDuration = 0.2;
    static constexpr UIKit::CGFloat flickVelocity = 800;

    explicit VTSwitch(Config config);
    // Creates the switch with its gesture recognisers.
    static std::shared_ptr<VTSwitch> make(Config config);
    std::string_view className() const override { return "VTSwitch"; }

    const UIKit::UIEdgeInsets& leftItemMargin() const { return leftItemMargin_; }
    void setLeftItemMargin(const UIKit::UIEdgeInsets& margin);
    const UIKit::UIEdgeInsets& rightItemMargin() const { return rightItemMargin_; }
    void setRightItemMargin(const UIKit::UIEdgeInsets& margin);
    Item selectedItem() const { return selectedItem_; }
    // From code: relabels, sends no event.
    void setSelectedItem(Item item);
    const Config& config() const { return config_; }
    Item panBeganSelect() const { return panBeganSelect_; }
    const std::optional<UIKit::CGFloat>& panPercent() const { return panPercent_; }

    const std::shared_ptr<UIKit::UILabel>& left() const { return left_; }
    const std::shared_ptr<UIKit::UILabel>& right() const { return right_; }
    const std::shared_ptr<UIKit::UIView>& leftContainer() const { return leftContainer_; }
    const std::shared_ptr<UIKit::UIView>& rightContainer() const { return rightContainer_; }
    const std::shared_ptr<UIKit::UIView>& slider() const { return slider_; }

    void updateItemLabels();
    void moveSliderToSelectedItem() { layoutSlider(0, true); }
    void layoutSlider(UIKit::CGFloat progress, bool snapToSelection);

    void onPan(UIKit::UIGestureRecognizer& recognizer);
    void onTap(UIKit::UIGestureRecognizer& recognizer);

    UIKit::CGSize intrinsicContentSize() const override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override { return intrinsicContentSize(); }
    void layoutSubviews() override;

private:
    UIKit::CGSize segmentSize(const UIKit::UILabel& label, const UIKit::UIEdgeInsets& margin) const;
    void selectByUser(Item item);
    void runSpring(UIKit::CGFloat velocity);

    std::shared_ptr<UIKit::UILabel> left_;
    std::shared_ptr<UIKit::UILabel> right_;
    std::shared_ptr<UIKit::UIView> leftContainer_;
    std::shared_ptr<UIKit::UIView> rightContainer_;
    std::shared_ptr<UIKit::UIView> slider_;
    UIKit::UIEdgeInsets leftItemMargin_;
    UIKit::UIEdgeInsets rightItemMargin_;
    Item selectedItem_ = Item::left;
    Config config_;
    Item panBeganSelect_ = Item::left;
    std::optional<UIKit::CGFloat> panPercent_;
};
