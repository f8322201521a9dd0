/*
 * Declares a button whose look comes from one optional Configuration value, or from maps of
 * titles, colours and images keyed by control state. Callers never edit the stored configuration
 * in place: they read a const reference, change a copy and hand it to setConfiguration. Tint
 * changes go straight to the private apply(), while state and trait changes have overrides of
 * their own. Both size queries give the same answer, because sizeThatFits defers to
 * intrinsicContentSize.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIImage.hpp"

namespace UIKit {

// The views are held through shared_ptr, so forward declarations are enough here. Code that calls
// into titleLabel() or imageView() has to include their headers itself.
class UILabel;
class UIImageView;
class UIActivityIndicatorView;

enum class UIButtonType { custom, system };

// A button: an image and a title laid out from an attached configuration, or from the older
// per-state titles, colours and images when it has none.
class UIButton : public UIControl {
public:
    struct Configuration {
        enum class Style { plain, tinted, gray, filled, borderless, glass, prominentGlass };
        enum class CornerStyle { fixed, dynamic, small, medium, large, capsule };
        enum class ImagePlacement { leading, trailing, top, bottom };

        Style style = Style::plain;
        std::optional<std::string> title;
        std::optional<NSAttributedString> attributedTitle;
        std::optional<std::string> subtitle;
        UIImagePtr image;
        ImagePlacement imagePlacement = ImagePlacement::leading;
        CGFloat imagePadding = 0;
        CGFloat titlePadding = 0;
        // In the order top, leading, bottom, trailing: the default adds 14 points to the height
        // and 24 to the width around the content.
        NSDirectionalEdgeInsets contentInsets{7, 12, 7, 12};
        std::optional<UIColor> baseForegroundColor;
        std::optional<UIColor> baseBackgroundColor;
        CornerStyle cornerStyle = CornerStyle::dynamic;
        CGFloat backgroundCornerRadius = 0;  // used with CornerStyle::fixed
        std::optional<UIColor> backgroundStrokeColor;
        CGFloat backgroundStrokeWidth = 0;
        // Adjusts the title attributes (font, colour) before they are used.
        std::function<NSAttributes(NSAttributes)> titleTextAttributesTransformer;
        // The same for the second line.
        std::function<NSAttributes(NSAttributes)> subtitleTextAttributesTransformer;
        // The colour template images are drawn in, from the one the state would give.
        std::function<UIColor(const UIColor&)> imageColorTransformer;
        NSTextAlignment titleAlignment = NSTextAlignment::center;
        bool showsActivityIndicator = false;

        static Configuration plain();
        static Configuration tinted();
        static Configuration gray();
        static Configuration filled();
        static Configuration borderless();
        static Configuration glass();
        static Configuration prominentGlass();
    };

    explicit UIButton(UIButtonType type = UIButtonType::custom);
    static std::shared_ptr<UIButton> make(UIButtonType type = UIButtonType::custom) {
        return std::make_shared<UIButton>(type);
    }
    // Takes the configuration by value, so later changes to the caller's copy do not reach the
    // button.
    static std::shared_ptr<UIButton> make(Configuration configuration);
    std::string_view className() const override { return "UIButton"; }

    // The reference is to the live member, so copy it before calling setConfiguration if the old
    // values are still needed afterwards.
    const std::optional<Configuration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<Configuration> configuration);
    // Runs on every state change and configuration change; it may set a new configuration.
    std::function<void(UIButton&)> configurationUpdateHandler;
    void setNeedsUpdateConfiguration();

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setTitleColor(std::optional<UIColor> color, UIControlState state);
    void setImage(UIImagePtr image, UIControlState state);
    void setAttributedTitle(std::optional<NSAttributedString> title, UIControlState state);
    std::optional<std::string> currentTitle() const;
    UIImagePtr currentImage() const;

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UILabel>& subtitleLabel() const { return subtitleLabel_; }
    UIEdgeInsets contentEdgeInsets;

    CGSize intrinsicContentSize() const override;
    // The offered size is ignored: a narrow width does not make the button wrap or shrink, and the
    // caller has to impose a smaller frame itself.
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void layoutSubviews() override;
    void stateDidChange() override;
    // Colours left unset in a configuration can depend on the tint, so the look is worked out
    // again.
    void tintColorDidChange() override { apply(); }
    void traitCollectionDidChange(const std::optional<UITraitCollection>& previous) override;

private:
    void apply();
    NSDirectionalEdgeInsets insets() const;
    CGSize contentSize() const;

    UIButtonType type_;
    std::optional<Configuration> configuration_;
    bool updatingConfiguration_ = false;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    // Keyed by the control state as an unsigned number. The setters for titles and colours take
    // optionals while these maps hold plain values, so "nothing set for this state" can only be a
    // missing key, not a stored empty optional.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, NSAttributedString> attributedTitles_;
    std::map<unsigned, UIColor> titleColors_;
    std::map<unsigned, UIImagePtr> images_;
};

}  // namespace UIKit
