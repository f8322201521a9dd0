/*
 * Turns the model's send state into the look of one round button. bind subscribes to the state,
 * and update maps a value to a picture, a dimming, a spin and an accessibility label. Buttons come
 * from make, because bind uses shared_from_this, which needs a shared_ptr to own the view already.
 * Touches in the extended area are handed to the inner button, whose tap runs the owner's closure.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"

#include <limits>
#include <numbers>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CABasicAnimation.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/BottomBarIcon.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

SendButton::SendButton(std::shared_ptr<InputViewModel> model, std::function<void()> onTap)
    : UIView(CGRect{}),
      inputViewModel(std::move(model)),
      sendButton(VTImageButton::make(Asset::ChatBottomBar::send().image())),
      onTap_(std::move(onTap)) {
    sendButton->setTintColor(UIColor::white());
    addSubview(sendButton);
    sendButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({sendButton->centerXAnchor().constraintEqualTo(centerXAnchor()),
                                  sendButton->centerYAnchor().constraintEqualTo(centerYAnchor()),
                                  sendButton->widthAnchor().constraintEqualToConstant(30),
                                  sendButton->heightAnchor().constraintEqualToConstant(30)});
    // The inner button lives inside this view, so it may point at it.
    sendButton->stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([this](VTButton&) { setAlpha(0.4); }, [this](VTButton&) { setAlpha(1); }),
        VTButton::StateChangeConfig::animateTouchDown);
    sendButton->setOnTap([this] {
        if (onTap_) onTap_();
    });
    // Announced as one button, whatever the inner one shows.
    isAccessibilityElement = true;
    accessibilityTraits = UIAccessibilityTraits::button;
}

std::shared_ptr<SendButton> SendButton::make(std::shared_ptr<InputViewModel> inputViewModel,
                                             std::function<void()> onTap) {
    auto button = std::make_shared<SendButton>(std::move(inputViewModel), std::move(onTap));
    button->bind();
    return button;
}

UIColor SendButton::brandBlue() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
}

void SendButton::bind() {
    std::weak_ptr<SendButton> weak = std::static_pointer_cast<SendButton>(shared_from_this());
    // The button owns this listener and the listener owns the closure, so a strong capture would
    // keep the button alive for good.
    stateListener_ =
        inputViewModel->sendButtonState.sink([weak](const InputViewModel::SendButtonState& state) {
            if (const auto self = weak.lock()) self->update(state);
        });
}

void SendButton::update(const InputViewModel::SendButtonState& state) {
    // Once a prompt can be sent, the pictures of the states a send goes through are decoded beside
    // the screen, not on the turn that sends.
    if (std::holds_alternative<InputViewModel::CanSend>(state) && !sendPicturesAsked_) {
        // Set once per button: the state can come back to CanSend many times, and the preparation
        // isn't to be repeated.
        sendPicturesAsked_ = true;
        UIImage::prefetchNamed({Asset::ChatBottomBar::loading().name, Asset::ChatBottomBar::stop().name});
        // A diagram's view shows these as soon as it is made.
        UIImage::prefetchNamed({Asset::Mermaid::fullscreen().name, Asset::Mermaid::download().name,
                                Asset::Mermaid::loading().name});
        // So is what the answer's first text needs, in a turn of its own.
        Concurrency::MainActor::post([] {
            ResponseMarkdownAdapter::prepare();
            MermaidView<ResponseMarkdownAdapter>::prepareFonts();
        });
    }
    const bool loading = std::holds_alternative<InputViewModel::Loading>(state);
    const bool canStop = std::holds_alternative<InputViewModel::CanStop>(state);
    // Loading and CanStop have pictures of their own; the remaining states share the send picture
    // and are told apart by the alpha below.
    const auto& asset = loading   ? Asset::ChatBottomBar::loading()
                        : canStop ? Asset::ChatBottomBar::stop()
                                  : Asset::ChatBottomBar::send();
    sendButton->setImage(BottomBarIcon::templateImage(asset.image()), UIControlState::normal);
    sendButton->setBackgroundColor(brandBlue());
    // The refused state dims the inner button, while a touch dims this outer view, so neither
    // overwrites the other. Held down while sending is refused, the two multiply: 0.4 × 0.4 =
    // 0.16.
    sendButton->setAlpha(std::holds_alternative<InputViewModel::CannotSend>(state) ? 0.4 : 1);
    if (loading) {
        startLoadingAnimation();
    } else {
        // The flag must fall together with the animation, or the next Loading would find it set
        // and start no spin.
        isLoading_ = false;
        sendButton->layer()->removeAllAnimations();
    }
    const char* key = loading ? "sending" : canStop ? "stop" : "send";
    accessibilityLabel = Foundation::localizedString(key);
}

void SendButton::startLoadingAnimation() {
    // Loading can arrive again during a spin, for instance through contentSizeCategoryDidChange;
    // the running turn then goes on instead of jumping back to angle 0.
    if (isLoading_) return;
    isLoading_ = true;
    auto rotation = CABasicAnimation::make("transform.rotation.z");
    rotation->fromValue = 0.0;
    // A full turn ends at the angle it began with, so the endless repeat shows no jump.
    rotation->toValue = 2 * std::numbers::pi;
    rotation->duration = 1;
    rotation->repeatCount = std::numeric_limits<float>::infinity();
    sendButton->layer()->addAnimation(*rotation, "");
}

void SendButton::layoutSubviews() {
    UIView::layoutSubviews();
    // Half the width makes a circle of the square button: 30 points wide gives a radius of 15. It
    // is set after layout, when the bounds are known.
    sendButton->layer()->cornerRadius = sendButton->bounds().width() / 2;
}

bool SendButton::pointInside(CGPoint point, const UIEvent*) const {
    return pointInsideExtended(point, bounds().size, pointInsideExtendedEdgeInsets);
}

// An accepted point goes to the inner button even when it lies outside that button's 30-point
// circle; default hit testing would find this view there, which has no tap handler. The first line
// repeats UIView's own refusals, because the base method isn't called.
std::shared_ptr<UIView> SendButton::hitTest(CGPoint point, const UIEvent* event) {
    if (!isUserInteractionEnabled() || isHidden() || alpha() < 0.01) return nullptr;
    return pointInside(point, event) ? std::static_pointer_cast<UIView>(sendButton) : nullptr;
}

void SendButton::contentSizeCategoryDidChange() {
    // Replays the current state so the picture is asked for again at the new text size; a spin
    // under way is kept by the isLoading_ check.
    update(inputViewModel->sendButtonState.wrappedValue());
}
