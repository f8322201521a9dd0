/*
 * Declares the alert card and its two button arrangements. Texts, colour and the busy publisher
 * are given at construction; from then on layoutSubviews picks the arrangement by asking
 * titlesFitSideBySide and passing the answer to layoutButtons.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/Views/UIKit/VTDynamicTextView.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// The alert card: title, optional body with tappable links, a hairline and a row of up to two
// buttons, which turns into a column when the titles do not fit side by side.
class VTLoginModal2 : public AutoStackLayout {
public:
    // Used for drawing the button titles and as the height given to the title measurement.
    static constexpr UIKit::CGFloat buttonTitleLineHeight = 22.1;
    // Applies to the whole row when side by side, but to each button when stacked, so a column of
    // two is at least 96 points high plus the separator.
    static constexpr UIKit::CGFloat minimumButtonRowHeight = 48;
    static constexpr UIKit::CGFloat cornerRadius = 16;
    static constexpr UIKit::CGFloat glassCornerRadius = 24;
    // Systems with the glass material put the card on a glass container (see VTModalViewController).
    static bool onGlass();

    // A title that is not set means no such button; a subtitle that is not set means no body.
    VTLoginModal2(const std::string& title, std::optional<UIKit::NSAttributedString> subtitle,
                  std::function<void(const Foundation::URL&)> onLinkClick, std::optional<std::string> okButtonTitle,
                  const CurrentValuePublished<bool>& okExecuting, std::optional<std::string> cancelButtonTitle,
                  const UIKit::UIColor& tintColor);
    std::string_view className() const override { return "VTLoginModal2"; }

    const std::shared_ptr<VTDynamicTextLabel>& titleLb() const { return titleLb_; }
    const std::shared_ptr<VTDynamicTextView>& subTitleLb() const { return subTitleLb_; }
    // Null when no confirm title was given, and likewise for the cancel button below, so test
    // before use.
    const std::shared_ptr<VTButton>& okButton() const { return okButton_; }
    const std::shared_ptr<VTButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<AutoStackLayout>& buttonGroup() const { return buttonGroup_; }
    bool hasBody() const { return hasBody_; }

    bool titlesFitSideBySide(UIKit::CGFloat width);
    // Does nothing when the group already runs in the wanted direction.
    void layoutButtons(bool sideBySide);
    void layoutSubviews() override;

private:
    std::shared_ptr<VTButton> makeButton(const std::string& title, const UIKit::UIFontPtr& font,
                                         const UIKit::UIColor& color, const CurrentValuePublished<bool>& okExecuting,
                                         bool isOk);
    std::shared_ptr<UIKit::UIView> makeSeparator() const;
    void fillButtonGroup(AutoStackLayout::Direction direction);

    std::shared_ptr<VTDynamicTextLabel> titleLb_;
    std::shared_ptr<VTDynamicTextView> subTitleLb_;
    std::shared_ptr<VTButton> okButton_;
    std::shared_ptr<VTButton> cancelButton_;
    std::shared_ptr<AutoStackLayout> buttonGroup_;
    std::function<void(const Foundation::URL&)> onLinkClick_;
    std::optional<std::string> okButtonTitle_;
    std::optional<std::string> cancelButtonTitle_;
    // Empty until the first fit test measures the title; stays empty for a missing button.
    std::optional<UIKit::CGFloat> okButtonTitleWidth_;
    std::optional<UIKit::CGFloat> cancelButtonTitleWidth_;
    // Set only while both buttons exist; replaced at each refill of the group.
    UIKit::NSLayoutConstraintPtr equalWidths_;
    bool hasBody_ = false;
};
