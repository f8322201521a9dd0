#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Themable.hpp"

// The app's button: it draws nothing of its own and takes its look from attached
// configurations, which install their subviews and answer its layout, size, theme and text-size
// questions. Around them: a tap closure with optional haptics, a closure run on real state
// changes, an extendable hit area and a corner radius that follows the size.
class VTButton : public UIKit::UIButton, public Themable, public DynamicTextSize {
public:
    class Config;
    class LoadingConfig;
    class DisableConfig;
    class ImageConfig;
    class TitleConfig;
    class BorderConfig;
    class IconTitleConfig;
    class ScaledImageConfig;

    enum class StateChangeConfig { normal, animateTouchDown };
    using StateChangeHandler = std::function<void(VTButton&)>;

    struct AutoMaxCornerConfig {
        UIKit::CGFloat limit;
    };

    // The platform's glass button style.
    struct ClassConfig {
        UIKit::UIColor tint;
        bool clear = false;
        std::optional<UIKit::UIButton::Configuration::CornerStyle> cornerStyle;
    };

    // Shared update handlers for buttons that use the platform's button configuration.
    struct ConfigurationUpdateHandler {
        using Handler = std::function<void(UIKit::UIButton&)>;
        static const Handler& fadeOnPress();
        static Handler pressScale(UIKit::CGFloat disabledAlpha);
        static const Handler& scaleOnPress();
    };

    VTButton();
    ~VTButton() override;
    static std::shared_ptr<VTButton> make() { return std::make_shared<VTButton>(); }
    std::string_view className() const override { return "VTButton"; }

    const std::function<void()>& onTap() const { return onTap_; }
    void setOnTap(std::function<void()> onTap);
    bool applyImpactFeedbackOnTap = false;
    UIKit::UIImpactFeedbackStyle impactFeedbackStyle = UIKit::UIImpactFeedbackStyle::light;
    Combine::Cancellables cancels;
    const std::vector<std::shared_ptr<Config>>& configs() const { return configs_; }
    std::optional<AutoMaxCornerConfig> autoMaxCornerConfig;
    UIKit::UIEdgeInsets pointInsideExtendedEdgeInsets;
    std::optional<std::pair<StateChangeHandler, StateChangeConfig>> stateChangeConfig;

    // Attaches a configuration and keeps it.
    VTButton& apply(const std::shared_ptr<Config>& config);
    VTButton& addTouchDownBackground(const UIKit::UIColor& pressedColor, StateChangeHandler onHighlighted,
                                     StateChangeHandler onNormal, UIKit::CGSize size, UIKit::CGPoint offset,
                                     UIKit::CGFloat cornerRadius);
    VTButton& addBlurBackground(UIKit::UIImagePtr image, UIKit::CGFloat backgroundAlpha);
    VTButton& applyClassConfig(const ClassConfig& config);

    // Ready-made state-change closures.
    static StateChangeHandler highlightAlpha(UIKit::CGFloat alpha);
    static StateChangeHandler highlightBackground(UIKit::UIColor highlighted, UIKit::UIColor normal);
    static StateChangeHandler onHighlightChange(StateChangeHandler highlighted, StateChangeHandler normal);

    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;
    void setEnabled(bool enabled) override;
    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;

    void themeDidChange() override;
    void contentSizeCategoryDidChange() override;

protected:
    virtual void onTapAction();

private:
    void stateChanged(bool before, bool after);

    std::function<void()> onTap_;
    bool tapRegistered_ = false;
    std::vector<std::shared_ptr<Config>> configs_;
};

// The interface of a configuration: it installs itself on a button and answers its questions.
class VTButton::Config {
public:
    virtual ~Config() = default;
    virtual void attach(VTButton& button) = 0;
    virtual void layoutSubviews(VTButton& /*button*/) {}
    virtual std::optional<UIKit::CGSize> sizeThatFits(UIKit::CGSize /*size*/, const VTButton& /*button*/) const {
        return std::nullopt;
    }
    virtual void themeDidChange(VTButton& /*button*/) {}
    virtual void contentSizeCategoryDidChange(VTButton& /*button*/) {}
    virtual std::optional<UIKit::CGSize> intrinsicContentSize() const { return std::nullopt; }
};
