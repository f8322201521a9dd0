#include "src/Views/UIKit/VTButtonLoadingConfig.hpp"

#include "platform/uikit/UIActivityIndicatorView.hpp"

using namespace UIKit;

void VTButton::LoadingConfig::attachSpinner(VTButton& button, const std::shared_ptr<UIView>& content) {
    if (!loading) return;
    auto spinner = UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::medium);
    if (loadingColor) spinner->color = *loadingColor;
    spinner->setHidesWhenStopped(true);
    spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
    button.addSubview(spinner);
    NSLayoutConstraint::activate({
        spinner->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        spinner->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
    });
    std::weak_ptr<UIView> weakButton = button.weak_from_this();
    std::weak_ptr<UIView> weakContent = content;
    std::weak_ptr<UIActivityIndicatorView> weakSpinner = spinner;
    loading->sink([weakButton, weakContent, weakSpinner](bool isLoading) {
               auto strong = weakButton.lock();
               if (!strong) return;
               strong->setUserInteractionEnabled(!isLoading);
               if (auto c = weakContent.lock()) c->setHidden(isLoading);
               if (auto s = weakSpinner.lock()) isLoading ? s->startAnimating() : s->stopAnimating();
           })
        .store(button.cancels);
}

void VTButton::DisableConfig::bindDisable(VTButton& button, const std::shared_ptr<UIView>& content) {
    if (!disable) return;
    std::weak_ptr<UIView> weakButton = button.weak_from_this();
    std::weak_ptr<UIView> weakContent = content;
    disable->sink([weakButton, weakContent](bool disabled) {
               auto strong = weakButton.lock();
               if (!strong) return;
               strong->setUserInteractionEnabled(!disabled);
               if (auto c = weakContent.lock()) c->setAlpha(disabled ? 0.5 : 1);
           })
        .store(button.cancels);
}
