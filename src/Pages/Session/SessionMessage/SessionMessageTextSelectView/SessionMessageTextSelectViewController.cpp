/*
 * Builds a page around a single text view holding the converted text of one message. The
 * constructor settles the rendering mode, converts the message and fills the text view, so the
 * text is in place before the page's view loads; viewDidLoad then only positions that same text
 * view. Pages should come from make, because the close button needs a weak pointer to the page,
 * which cannot be had inside the constructor.
 */
#include "src/Pages/Session/SessionMessage/SessionMessageTextSelectView/SessionMessageTextSelectViewController.hpp"

#include <algorithm>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/TapGesture.hpp"

namespace {

// One size and one line height at every text size: the page's text does not follow the setting.
const Typography::FontStyle& selectionTextStyle() {
    static const Typography::FontStyle style{{17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17},
                                             {25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}};
    return style;
}

UIKit::UIColor selectionTextColor() {
    return UIKit::UIColor::dynamic(UIKit::UIColor(0.06, 0.06, 0.06),
                                   UIKit::UIColor(248 / 255.0, 248 / 255.0, 248 / 255.0));
}

UIKit::UIColor selectionPageBackground() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::white(), UIKit::UIColor(0.16, 0.16, 0.16));
}

}  // namespace

SessionMessageTextSelectViewController::RenderingMode
SessionMessageTextSelectViewController::currentRenderingMode() {
    return AppSettings::selectTextWithoutMarkdownSyntax().value()
               ? RenderingMode::plainTextWithoutMarkdownSyntax
               : RenderingMode::plainText;
}

MessageText::Mode SessionMessageTextSelectViewController::textMode(RenderingMode mode) {
    // Every mode other than plainText ends up without Markdown syntax, so a new RenderingMode
    // needs its own case here.
    return mode == RenderingMode::plainText ? MessageText::Mode::rawWithoutCitations
                                            : MessageText::Mode::withoutMarkdownSyntax;
}

SessionMessageTextSelectViewController::SessionMessageTextSelectViewController(
    const AppModels::Message& message, MessageText::DocumentCache& cache)
    : renderingMode_(currentRenderingMode()) {
    title = Foundation::localizedString("messageSelectText");
    // renderingMode_ is already set by the initialiser list, so the text and the mode reported
    // later agree. This call also creates the text view.
    textView()->setText(MessageText::text(message, textMode(renderingMode_), cache), selectionTextColor(),
                        UIKit::NSTextAlignment::natural, UIKit::NSAttributes{});
}

std::shared_ptr<SessionMessageTextSelectViewController> SessionMessageTextSelectViewController::make(
    const AppModels::Message& message, MessageText::DocumentCache& cache) {
    auto page = std::make_shared<SessionMessageTextSelectViewController>(message, cache);
    // shared_from_this works only once a shared pointer owns the page, so this step follows
    // make_shared.
    page->setupCloseButton();
    return page;
}

void SessionMessageTextSelectViewController::setupCloseButton() {
    closeView_ = std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle{}, false);
    const auto weak = std::weak_ptr<SessionMessageTextSelectViewController>(
        std::static_pointer_cast<SessionMessageTextSelectViewController>(shared_from_this()));
    // The page owns the close view and the close view keeps this closure; a strong pointer would
    // keep both alive after the page is dismissed.
    addTapGesture(*closeView_, [weak] {
        if (const auto self = weak.lock()) self->dismiss(true);
    });
    navigationItem().setRightBarButtonItem(UIKit::UIBarButtonItem::make(closeView_));
}

// Creates the view on first use and returns the same one afterwards. The constructor asks for it
// before viewDidLoad does, and a second instance would appear without the text.
const std::shared_ptr<VTFixedLineHeightTextView>& SessionMessageTextSelectViewController::textView() {
    if (textView_) return textView_;
    textView_ =
        std::make_shared<VTFixedLineHeightTextView>(selectionTextStyle(), UIKit::UIFontWeightRegular,
                                                    UIKit::UIEdgeInsets{0, 16, 32, 16}, true, false, false);
    textView_->setBackgroundColor(UIKit::UIColor::clear());
    return textView_;
}

void SessionMessageTextSelectViewController::viewDidLoad() {
    view()->setBackgroundColor(selectionPageBackground());
    const auto& text = textView();
    text->setScrollEnabled(true);
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(text);
    UIKit::NSLayoutConstraint::activate({
        text->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        text->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        text->topAnchor().constraintEqualTo(view()->topAnchor()),
        text->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
    });
}

void SessionMessageTextSelectViewController::viewWillAppear(bool /*animated*/) {
    // Later appearances leave the offset alone, so the reader keeps their place when the page
    // comes back into view.
    if (!isFirstLayout_) return;
    // Far above the top, which the scroll range takes back to its top: the page opens at the first
    // line whatever the sheet's insets are.
    const auto& text = textView();
    text->setContentOffset({0, -1000});
    isFirstLayout_ = false;
}
