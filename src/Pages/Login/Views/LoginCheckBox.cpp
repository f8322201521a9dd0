/*
 * Lays out a box beside a text view and sorts the taps that land on the pair. A tap is mapped to a
 * character, then either hands that character's URL to the callback or flips checked_, which
 * redraws the box. Setting the text rebuilds the accessibility list, and each layout pass
 * recomputes the frames of its links.
 */
#include "src/Pages/Login/Views/LoginCheckBox.hpp"

#include "platform/foundation/URL.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Pages/Login/Views/LinkItem.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

namespace {

// A missing link and one that does not parse both give nullopt, so taps and the accessibility list
// agree on what counts as a link.
std::optional<Foundation::URL> checkBoxLinkURL(const std::optional<std::string>& link) {
    if (!link) return std::nullopt;
    return Foundation::URL::fromString(*link);
}

}  // namespace

// The delegate and the weak capture need an owning shared_ptr, which does not exist yet inside the
// constructor, so they are set up here.
std::shared_ptr<LoginCheckBox> LoginCheckBox::make(std::function<void(const Foundation::URL&)> onShowLink) {
    auto row = std::make_shared<LoginCheckBox>(Token{}, std::move(onShowLink));
    row->lb_->delegate = row;
    // The row holds the recognizer and the recognizer holds this closure; a strong capture would
    // keep the row alive forever.
    const std::weak_ptr<LoginCheckBox> weak = row;
    auto tap = UIKit::UITapGestureRecognizer::make([weak](UIKit::UIGestureRecognizer& recognizer) {
        if (const auto self = weak.lock()) self->onTap(recognizer);
    });
    row->addGestureRecognizer(tap);
    return row;
}

LoginCheckBox::LoginCheckBox(Token, std::function<void(const Foundation::URL&)> onShowLink)
    : AutoStackLayout(Direction::horizontal),
      checkBox_(UIKit::UIImageView::make()),
      lb_(UIKit::UITextView::make()),
      onShowLink_(std::move(onShowLink)) {
    checkBox_->layer()->borderColor = Palette::divider().cgColor(traitCollection());
    checkBox_->layer()->borderWidth = 1.5;
    // Half of the 16-point side set below, which makes the box a circle.
    checkBox_->layer()->cornerRadius = 8;
    checkBox_->isAccessibilityElement = true;
    checkBox_->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    lb_->setBackgroundColor(UIKit::UIColor::clear());

    addSubview(checkBox_);
    addSubview(lb_);
    checkBox_->setTranslatesAutoresizingMaskIntoConstraints(false);
    lb_->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        checkBox_->leadingAnchor().constraintEqualTo(leadingAnchor(), 2),
        checkBox_->topAnchor().constraintEqualTo(topAnchor(), 2),
        checkBox_->widthAnchor().constraintEqualToConstant(16),
        checkBox_->heightAnchor().constraintEqualToConstant(16),
        lb_->leadingAnchor().constraintEqualTo(checkBox_->trailingAnchor(), 8),
        lb_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        lb_->topAnchor().constraintEqualTo(topAnchor()),
        lb_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        lb_->trailingAnchor().constraintEqualTo(trailingAnchor(), -2),
    });

    // With no padding and no inset the text starts at the label's own edge, 2 + 16 + 8 = 26 points
    // into the row.
    lb_->textContainer().lineFragmentPadding = 0;
    lb_->setTextContainerInset({});
    lb_->setScrollEnabled(false);
    lb_->setEditable(false);
    lb_->setSelectable(false);
    // Starting from an empty set leaves links with the primary text colour as their one special
    // attribute.
    lb_->linkTextAttributes = UIKit::NSAttributes{};
    lb_->linkTextAttributes.foregroundColor = Palette::textPrimary();
}

void LoginCheckBox::setChecked(bool checked) {
    checked_ = checked;
    drawBox(true);
}

// resetImage matters for a ticked box alone: a theme change passes false and keeps the image in
// place. The unticked branch clears the image either way.
void LoginCheckBox::drawBox(bool resetImage) {
    auto& layer = *checkBox_->layer();
    if (checked_) {
        if (resetImage) checkBox_->setImage(Asset::Login::check().image());
        layer.borderColor = UIKit::UIColor::clear().cgColor();
        layer.borderWidth = 0;
        return;
    }
    checkBox_->setImage(nullptr);
    // Resolved now: a layer keeps a fixed colour, so a theme change draws the box again.
    layer.borderColor = Palette::divider().cgColor(traitCollection());
    layer.borderWidth = 1.5;
}

void LoginCheckBox::themeDidChange() {
    drawBox(false);
}

// Empty text leaves the accessibility list empty, without even the box. Otherwise the box comes
// first and the links follow in text order.
void LoginCheckBox::setAttributedText(const UIKit::NSAttributedString& text) {
    lb_->setAttributedText(text);
    accessibilityElements_.clear();
    const auto& shown = lb_->attributedText();
    if (!shown.empty()) {
        accessibilityElements_.emplace_back(std::static_pointer_cast<UIKit::UIView>(checkBox_));
        shown.enumerateAttribute(
            UIKit::NSAttributedStringKey::link, shown.fullRange(),
            [this](const UIKit::NSAttributes& attributes, UIKit::NSRange range) {
                if (!checkBoxLinkURL(attributes.link)) return;
                accessibilityElements_.emplace_back(std::make_shared<LinkItem>(range, lb_));
            });
    }
    updateLinkAccessibilityFrames();
}

// Converts each link's rectangle from text container to label to row. With zero insets, a link at
// x = 40 in the text gets x = 66 in the row, as the label begins at 26.
void LoginCheckBox::updateLinkAccessibilityFrames() {
    for (auto& item : accessibilityElements_) {
        const auto* link = std::get_if<std::shared_ptr<LinkItem>>(&item);
        if (!link) continue;
        const UIKit::CGRect inText = lb_->layoutManager().boundingRectForCharacterRange((*link)->range);
        const UIKit::UIEdgeInsets& inset = lb_->textContainerInset();
        const UIKit::CGRect inLabel{inText.minX() + inset.left, inText.minY() + inset.top, inText.width(),
                                    inText.height()};
        (*link)->accessibilityFrameInContainerSpace = lb_->convertRectTo(inLabel, this);
    }
}

void LoginCheckBox::layoutSubviews() {
    // The base layout runs first because the conversion reads the label's position.
    AutoStackLayout::layoutSubviews();
    updateLinkAccessibilityFrames();
}

void LoginCheckBox::onTap(const UIKit::UIGestureRecognizer& tap) {
    const auto& text = lb_->textStorage();
    // Until text is set, a tap neither opens nor ticks anything.
    if (text.empty()) return;
    const UIKit::CGPoint inView = tap.locationInView(lb_.get());
    const UIKit::UIEdgeInsets& inset = lb_->textContainerInset();
    const UIKit::CGPoint point{inView.x - inset.left, inView.y - inset.top};
    auto& layoutManager = lb_->layoutManager();
    if (const auto index = layoutManager.characterIndexForPoint(point); index && *index < text.length()) {
        const UIKit::CGRect glyph = layoutManager.boundingRectForCharacterRange({*index, 1});
        const auto url = checkBoxLinkURL(text.attributesAt(*index).link);
        // The glyph's rectangle is checked as well as the index, so a point outside the
        // character's bounds toggles the box instead of opening the link.
        if (url && glyph.contains(point)) {
            if (onShowLink_) onShowLink_(*url);
            // A tap on a link ends here even with no callback set, so it never changes the tick.
            return;
        }
    }
    setChecked(!checked_);
}

bool LoginCheckBox::textViewShouldInteractWithURL(UIKit::UITextView&, const std::string& url,
                                                  UIKit::NSRange) {
    if (const auto parsed = Foundation::URL::fromString(url); parsed && onShowLink_) onShowLink_(*parsed);
    // False keeps the text view from opening the URL itself; the callback is the one way out.
    return false;
}
