#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButton.hpp"
#include "src/app/Account/ModelConfig.hpp"

// The row of operation switches: shrinks their text until the row fits (then scrolls), hides the
// switches the current model does not offer and widens their touch areas.
class ToggleButtonGroup : public UIKit::UIScrollView {
  public:
    explicit ToggleButtonGroup(std::vector<std::shared_ptr<ToggleButton>> toggleButtons);
    static std::shared_ptr<ToggleButtonGroup> make(std::vector<std::shared_ptr<ToggleButton>> toggleButtons);
    std::string_view className() const override { return "VTToggleButtonGroup"; }

    const std::vector<std::shared_ptr<ToggleButton>> toggleButtons;
    const std::shared_ptr<UIKit::UIStackView> stackView;

    virtual void apply(const AppModels::ModelConfig& modelConfig);

    void layoutSubviews() override;
    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

  private:
    void bindModelConfig();
    void updateTouchExtensions();

    // What a fit of the row reads: its width and, for each toggle, whether it shows, its mode, text
    // and icon.
    struct FitInputs {
        UIKit::CGFloat width = 0;
        std::vector<std::tuple<bool, std::optional<ToggleButton::DisplayMode>, std::string, UIKit::UIFontPtr,
                               UIKit::UIImagePtr>>
            toggles;
        friend bool operator==(const FitInputs&, const FitInputs&) = default;
    };
    FitInputs fitInputs() const;
    std::optional<FitInputs> fitted_;

    Combine::AnyCancellable configListener_;
};
