/*
 * Provides a view that reports its size on layout and a gradient view that fades a colour in. The
 * reader follows its host through autoresizing, and each layout pass stores the size before
 * calling the closure. The gradient recomputes its layer colours when its window or traits change.
 */
#include "src/foundation/ContentSizeReader.hpp"

#include "platform/uikit/CALayer.hpp"

namespace {
// Its colours follow the appearance it is shown in: a gradient layer holds resolved colours.
class FadeGradientView : public UIKit::UIView {
public:
    // The base is initialised before the members, so it copies the layer pointer before gradient_
    // moves from it.
    FadeGradientView(std::shared_ptr<UIKit::CAGradientLayer> layer, UIKit::UIColor color)
        : UIKit::UIView({}, layer), gradient_(std::move(layer)), color_(std::move(color)) {
        resolveColors();
    }

    void didMoveToWindow() override { resolveColors(); }
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override {
        UIKit::UIView::traitCollectionDidChange(previous);
        resolveColors();
    }

private:
    void resolveColors() {
        const UIKit::CGColor c = color_.cgColor(traitCollection());
        // The transparent end keeps the same colour components and drops only alpha, so the fade
        // does not shift towards another hue.
        UIKit::CGColor clear = c;
        clear.alpha = 0;
        gradient_->colors = {clear, c, c};
    }

    std::shared_ptr<UIKit::CAGradientLayer> gradient_;
    UIKit::UIColor color_;
};
}  // namespace

ContentSizeReader::ContentSizeReader(std::function<void(UIKit::CGSize)> onChange) : onChange_(std::move(onChange)) {
    setBackgroundColor(UIKit::UIColor::clear());
    // The reader only measures, so it must not take touches.
    setUserInteractionEnabled(false);
}

std::shared_ptr<ContentSizeReader> ContentSizeReader::attach(UIKit::UIView& view, std::function<void(UIKit::CGSize)> onChange) {
    auto reader = make(std::move(onChange));
    reader->setFrame(view.bounds());
    reader->autoresizingMask = UIKit::UIViewAutoresizing::flexibleWidth | UIKit::UIViewAutoresizing::flexibleHeight;
    view.insertSubview(reader, 0);
    return reader;
}

void ContentSizeReader::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const UIKit::CGSize size = bounds().size;
    ContentSizeKey::reduce(value_, [size] { return size; });
    // The size is not compared with the last one, so the closure can receive the same size again.
    // value() already returns the new size inside it.
    if (onChange_) onChange_(value_);
}

std::shared_ptr<UIKit::UIView> makeFadeGradient(const UIKit::UIColor& color, UIKit::CGFloat opacity) {
    auto layer = UIKit::CAGradientLayer::make();
    // These stops pair with the three colours: the fade fills the top half and the bottom half is
    // solid. With opacity 0.8 and an opaque colour, that half shows at 0.8.
    layer->locations = std::vector<double>{0, 0.5, 1};
    auto view = std::make_shared<FadeGradientView>(layer, color);
    view->setAlpha(opacity);
    return view;
}
