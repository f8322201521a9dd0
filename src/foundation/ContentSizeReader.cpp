#include "src/foundation/ContentSizeReader.hpp"

#include "platform/uikit/CALayer.hpp"

namespace {
class FadeGradientView : public UIKit::UIView {
public:
    explicit FadeGradientView(std::shared_ptr<UIKit::CAGradientLayer> layer) : UIKit::UIView({}, std::move(layer)) {}
};
}  // namespace

ContentSizeReader::ContentSizeReader(std::function<void(UIKit::CGSize)> onChange) : onChange_(std::move(onChange)) {
    setBackgroundColor(UIKit::UIColor::clear());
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
    if (onChange_) onChange_(value_);
}

std::shared_ptr<UIKit::UIView> makeFadeGradient(const UIKit::UIColor& color, UIKit::CGFloat opacity) {
    auto layer = UIKit::CAGradientLayer::make();
    const UIKit::CGColor c = color.cgColor();
    UIKit::CGColor clear = c;
    clear.alpha = 0;
    layer->colors = {clear, c, c};
    layer->locations = std::vector<double>{0, 0.5, 1};
    auto view = std::make_shared<FadeGradientView>(layer);
    view->setAlpha(opacity);
    return view;
}
