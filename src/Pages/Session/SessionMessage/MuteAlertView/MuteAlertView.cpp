/*
 * Draws a tinted, bordered notice with an underlined action in its text, and turns a tap on that
 * action into opening the support page or, failing that, a plain alert. The constructor builds the
 * views, writes the text and then installs the tap recogniser. The action's range is not stored:
 * updateText marks it with an underline in the text storage, and handleTap knows it again by that
 * attribute, so the two must keep agreeing on it. Assigning until changes nothing on screen by
 * itself; updateText has to be called afterwards.
 */
#include "src/Pages/Session/SessionMessage/MuteAlertView/MuteAlertView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Views/DeviceServices/SupportCenter.hpp"
#include "src/foundation/LocalizedFormat.hpp"

using namespace UIKit;

namespace {

// The notice does not follow the text size: 17 pt on 25-pt lines at every size.
const Typography::FontStyle& muteNoticeStyle() {
    static const Typography::FontStyle style{{17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17},
                                             {25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}};
    return style;
}

}  // namespace

UIColor MuteAlertView::amber() {
    return UIColor::fromHex(0xF59E0B);
}

MuteAlertView::MuteAlertView(std::optional<Foundation::Date> until_)
    : textView(std::make_shared<VTFixedLineHeightTextView>(muteNoticeStyle(), UIFontWeightRegular,
                                                           UIEdgeInsets{}, false, false, false)),
      until(until_) {
    const auto font = UIFont::systemFont(17);
    textView->textContainer().lineFragmentPadding = 0;
    textView->setBackgroundColor(UIColor::clear());
    NSParagraphStyle paragraph;
    paragraph.minimumLineHeight = 25;
    paragraph.maximumLineHeight = 25;
    // The multiple is the wanted line height over the font's own: a natural height of 20 pt would
    // give 25 / 20 = 1.25. The equal minimum and maximum above pin the line to 25 pt as well.
    paragraph.lineHeightMultiple = 25 / font->lineHeight();
    textView->typingAttributes.font = font;
    textView->typingAttributes.paragraphStyle = paragraph;
    textView->typingAttributes.foregroundColor =
        UIColor::dynamic(UIColor::fromHex(0x0F0F0F), UIColor::fromHex(0xF8F8F8));
    // A low priority lets the text wrap when width is short instead of pushing the notice wider
    // than its container.
    textView->setContentCompressionResistancePriority(250, UILayoutConstraintAxis::horizontal);

    setBackgroundColor(UIColor::dynamic(UIColor::fromHex(0xFFFFFF), UIColor::fromHex(0x0F0F0F)));
    layer()->cornerRadius = 16;
    auto inner = UIView::make();
    // The tint has its own view above the opaque background; a 12 percent colour set directly on
    // the notice would let the content behind it show through.
    inner->setBackgroundColor(amber().withAlphaComponent(0.12));
    inner->layer()->cornerRadius = 16;
    inner->layer()->borderWidth = 2;
    inner->layer()->borderColor = amber().withAlphaComponent(0.36).cgColor();
    // Added before the text view so that it lies beneath it. The two are siblings, although the
    // text is positioned from this view's edges.
    addSubview(inner);
    addSubview(textView);
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    textView->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate(
        {inner->topAnchor().constraintEqualTo(topAnchor()),
         inner->bottomAnchor().constraintEqualTo(bottomAnchor()),
         inner->leadingAnchor().constraintEqualTo(leadingAnchor()),
         inner->trailingAnchor().constraintEqualTo(trailingAnchor()),
         textView->topAnchor().constraintEqualTo(inner->topAnchor(), 12),
         textView->bottomAnchor().constraintEqualTo(inner->bottomAnchor(), -12),
         textView->leadingAnchor().constraintEqualTo(inner->leadingAnchor(), 16),
         textView->trailingAnchor().constraintEqualTo(inner->trailingAnchor(), -16)});
    updateText();
    // The recogniser lives on the text view, inside this notice.
    auto tap = UITapGestureRecognizer::make([this](UIGestureRecognizer& recognizer) {
        if (recognizer.state() == UIGestureRecognizerState::ended)
            handleTap(recognizer.locationInView(textView.get()));
    });
    textView->addGestureRecognizer(tap);
}

void MuteAlertView::updateText() {
    const std::string action = Foundation::localizedString("mute_bottom_bar_action");
    std::string text;
    if (!until) {
        text = LocalizedFormat::mute_bottom_bar_text_no_until(action);
    } else {
        // The localized string is a template of the wanted date fields, which the formatter orders
        // and punctuates for its locale. The locale is therefore set before the template.
        Foundation::DateFormatter formatter;
        formatter.setLocale(Foundation::Locale::current());
        formatter.setLocalizedDateFormatFromTemplate(
            Foundation::localizedString("mute_bottom_bar_text_date_formatter"));
        text = LocalizedFormat::mute_bottom_bar_text(formatter.string(*until), action);
    }
    textView->setText(text, amber(), NSTextAlignment::natural, {});
    const auto& shown = textView->text();
    const auto at = shown.find(action);
    // A translation may place the action anywhere in the sentence, so it is searched for, and the
    // first match wins. An empty action would match at 0 and is ruled out here. Either way the
    // text stays visible but has no part that responds to taps.
    if (at == std::string::npos || action.empty()) return;
    auto& storage = textView->textStorage();
    // find counts bytes while the storage counts UTF-16 units, so both ends are converted. After
    // two characters of three UTF-8 bytes each, at is 6 but from is 2.
    const std::size_t from = storage.utf16Offset(at);
    const std::size_t to = storage.utf16Offset(at + action.size());
    NSAttributes underline;
    underline.underlineStyle = NSUnderlineStyle::single;
    storage.addAttributes(underline, {from, to - from});
    storage.edited();
    textView->setNeedsDisplay();
}

void MuteAlertView::handleTap(CGPoint location) {
    auto& manager = textView->layoutManager();
    // The layout manager measures from the text container's origin, so the view's insets come off
    // first.
    const CGPoint point{location.x - textView->textContainerInset().left,
                        location.y - textView->textContainerInset().top};
    const auto index = manager.characterIndexForPoint(point);
    if (!index) return;
    auto& storage = textView->textStorage();
    // Guards the attribute lookup below, which needs an index inside the text; an empty text stops
    // here too.
    if (*index >= storage.length()) return;
    const NSAttributes attributes = storage.attributesAt(*index);
    const CGRect glyph = manager.boundingRectForCharacterRange({*index, 1});
    const bool rightToLeft =
        UIApplication::shared().userInterfaceLayoutDirection == UIUserInterfaceLayoutDirection::rightToLeft;
    // The layout manager can answer with the nearest character for a point in the blank space
    // after a line. If the last glyph ends at x = 200, a tap at 260 is dropped. In a right-to-left
    // layout the blank space is on the left, so the left edge is compared instead.
    const bool withinGlyph = rightToLeft ? point.x >= glyph.minX() : point.x <= glyph.maxX();
    if (!withinGlyph || attributes == NSAttributes{}) return;
    if (!attributes.underlineStyle || *attributes.underlineStyle == NSUnderlineStyle::none) return;
    // Climbs from the notice to the nearest view controller, which becomes the page that support
    // is opened from. shared_from_this requires that controller to be owned by a shared pointer.
    for (UIResponder* responder = nextResponder(); responder != nullptr;
         responder = responder->nextResponder()) {
        if (auto* controller = dynamic_cast<UIViewController*>(responder)) {
            SupportCenter::shared().open(VTEvent::Properties::PageName::chat, controller->shared_from_this());
            return;
        }
    }
    // Reached only when no controller is found in the responder chain. The alert then goes on the
    // window's root controller, and without a window or a root the tap has no effect.
    UIWindow* hostWindow = window();
    const auto root = hostWindow ? hostWindow->rootViewController() : nullptr;
    if (!root) return;
    auto alert = UIAlertController::make(Foundation::localizedString("profileContact"),
                                         Foundation::localizedString("contactUsModalMessage"),
                                         UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("OK", UIAlertActionStyle::cancel));
    root->present(alert, true);
}
