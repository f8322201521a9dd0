/*
 * Shows a brand image above a centred greeting and sizes the greeting from the current text-size
 * category. make() constructs the view and then runs setup(), which adds and constrains both
 * subviews and ends with the first updateTitle(). Each later category change calls updateTitle()
 * again, which rebuilds font, line height and attributed text from greetingStyle(), so nothing is
 * carried over from the previous size.
 */
#include "src/Pages/Session/SessionMessage/EmptyView/WelcomeView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/ImageResizing.hpp"

namespace {

UIKit::UIColor welcomeIconTint() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x426EFE), UIKit::UIColor::fromHex(0x507BF2));
}
UIKit::UIColor welcomeTextColor() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x0F0F0F), UIKit::UIColor::fromHex(0xF8F8F8));
}

}  // namespace

// Built on the first call and then returned by reference, so repeated title updates share one
// table.
const Typography::FontStyle& WelcomeView::greetingStyle() {
    static const Typography::FontStyle style{{19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},
                                             {27, 28, 30, 32, 34, 36, 38, 45, 51, 56, 66, 72}};
    return style;
}

WelcomeView::WelcomeView() : titleView_(UIKit::UILabel::make()), imageView_(UIKit::UIImageView::make()) {
    titleView_->setNumberOfLines(0);
}

std::shared_ptr<WelcomeView> WelcomeView::make() {
    auto view = std::make_shared<WelcomeView>();
    view->setup();
    return view;
}

void WelcomeView::setup() {
    // Without the asset the image view stays empty, and the greeting is still laid out and shown.
    if (const auto brand = Asset::ChatWelcome::brand().image()) {
        const auto tinted = brand->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
        // Template mode is set again on the resized image, so the tint below applies whatever mode
        // the resizing returns.
        imageView_->setImage(
            resized(*tinted, {47.41, 36})->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate));
    }
    imageView_->setTintColor(welcomeIconTint());
    setClipsToBounds(true);

    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    titleView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(imageView_);
    addSubview(titleView_);
    // The unbroken chain from top through image, 20 point gap and label to bottom lets the content
    // set this view's height. The label wraps inside the width less 96 points: 294 in a 390 point
    // wide view.
    UIKit::NSLayoutConstraint::activate({
        imageView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        imageView_->topAnchor().constraintEqualTo(topAnchor()),
        titleView_->topAnchor().constraintEqualTo(imageView_->bottomAnchor(), 20),
        titleView_->leadingAnchor().constraintEqualTo(leadingAnchor(), 48),
        titleView_->trailingAnchor().constraintEqualTo(trailingAnchor(), -48),
        titleView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
    });
    updateTitle();
}

void WelcomeView::updateTitle() {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = greetingStyle();
    const auto lineHeight = style.lineHeightFor(category);
    const auto font = UIKit::UIFont::systemFont(style.fontSize(category), UIKit::UIFontWeightSemibold);

    UIKit::NSParagraphStyle paragraph;
    // Equal minimum and maximum pin every line to the style's height, whatever the font's natural
    // height is.
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = UIKit::NSTextAlignment::center;
    // The paragraph style takes over from the label's own line break setting, so that setting is
    // copied in.
    paragraph.lineBreakMode = titleView_->lineBreakMode();

    UIKit::NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = welcomeTextColor();
    // Raises the text by half of the spare line height to centre it in its line: a 36 point line
    // with a font height of 30 gives an offset of 3.
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / 2;

    titleView_->setFont(font);
    titleView_->setAttributedText(
        UIKit::NSAttributedString(Foundation::localizedString("welcomeMessageTitleUnified"), attributes));
}
