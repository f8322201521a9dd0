#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/uikit/UIImage.hpp"
#include "src/Views/UIKit/VTButton.hpp"

namespace UIKit {
class UIImageView;
}

// A 20 × 20 icon centred in the button.
class VTButton::ImageConfig : public VTButton::Config {
public:
    ImageConfig();

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    UIKit::CGSize size{20, 20};
    Combine::Cancellables cancels;

    // Each published image becomes the icon while the configuration lives.
    ImageConfig& bind(const Combine::Publisher<UIKit::UIImagePtr>& images);
    void receiveImage(const UIKit::UIImagePtr& image);

    void attach(VTButton& button) override;

private:
    std::shared_ptr<UIKit::UIImageView> imageView_;
};
