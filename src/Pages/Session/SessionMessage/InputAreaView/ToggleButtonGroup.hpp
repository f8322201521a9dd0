#pragma once

#include <memory>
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

    Combine::AnyCancellable configListener_;
};
