#pragma once

#include <optional>

#include "platform/combine/Publisher.hpp"
#include "platform/uikit/UIColor.hpp"
#include "src/Views/UIKit/VTButton.hpp"

namespace UIKit {
class UIView;
}

// Configurations that can show a spinner while a publisher reports loading.
class VTButton::LoadingConfig : public virtual VTButton::Config {
public:
    std::optional<UIKit::UIColor> loadingColor;
    std::optional<Combine::Publisher<bool>> loading;

protected:
    // A centred spinner; while loading the content is hidden and the button takes no touches.
    void attachSpinner(VTButton& button, const std::shared_ptr<UIKit::UIView>& content);
};

// Configurations that dim themselves while a publisher reports the button disabled.
class VTButton::DisableConfig : public virtual VTButton::Config {
public:
    std::optional<Combine::Publisher<bool>> disable;

protected:
    void bindDisable(VTButton& button, const std::shared_ptr<UIKit::UIView>& content);
};
