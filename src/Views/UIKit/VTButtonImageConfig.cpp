#include "src/Views/UIKit/VTButtonImageConfig.hpp"

#include "platform/uikit/UIImageView.hpp"

using namespace UIKit;

VTButton::ImageConfig::ImageConfig() : imageView_(UIImageView::make()) {}

VTButton::ImageConfig& VTButton::ImageConfig::bind(const Combine::Publisher<UIImagePtr>& images) {
    std::weak_ptr<UIImageView> view = imageView_;
    images.sink([view](const UIImagePtr& image) {
              if (auto v = view.lock()) v->setImage(image);
          })
        .store(cancels);
    return *this;
}

void VTButton::ImageConfig::receiveImage(const UIImagePtr& image) { imageView_->setImage(image); }

void VTButton::ImageConfig::attach(VTButton& button) {
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    button.addSubview(imageView_);
    NSLayoutConstraint::activate({
        imageView_->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        imageView_->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        imageView_->widthAnchor().constraintEqualToConstant(size.width),
        imageView_->heightAnchor().constraintEqualToConstant(size.height),
    });
}
