/*
 * Draws one settings row as a card behind the cell's content view. The text geometry comes from
 * layoutText, which both layoutSubviews and sizeThatFits call, so the measured height agrees with
 * the drawn one. Setters store their state and ask for a new layout, while group position,
 * highlight and selection pass through updateCard, which repaints the card from three flags.
 * Accessories are of two kinds: buttons, which choose their own width from the row, and other
 * views, which are fitted here.
 */
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIButton.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"

#include <algorithm>

namespace {

constexpr UIKit::CGFloat topMargin = 12;
constexpr UIKit::CGFloat bottomMargin = 12;
constexpr UIKit::CGFloat imagePadding = 12;
constexpr UIKit::CGFloat accessoryGap = 8;
constexpr UIKit::CGFloat titleSize = 17;
constexpr UIKit::CGFloat secondarySize = 17;
constexpr UIKit::CGFloat supportingSize = 13;

UIKit::UIColor pressedBackground() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xE5E5EA), UIKit::UIColor(0.24, 0.24, 0.24));
}

// The test is for the button class, not for a particular picker, so a plain button used as an
// accessory is also left at its own width and laid out before the row is measured.
bool isPicker(const UIKit::UIView& view) {
    return dynamic_cast<const UIKit::UIButton*>(&view) != nullptr;
}

UIKit::CGSize fittingSize(const UIKit::UIView& view) {
    // A picker sizes itself for its share of the row.
    if (isPicker(view)) return view.sizeThatFits({0, 0});
    auto size = view.intrinsicContentSize();
    // A negative side is UIKit's way of saying that a view has no intrinsic size there, so the
    // view is asked to fit itself instead.
    if (size.width < 0 || size.height < 0) size = view.sizeThatFits({0, 0});
    return size;
}

// An accessory takes its natural width, but leaves the title its own when it can (and half the row
// at least); a picker keeps the width it chose, and the title wraps beside it.
UIKit::CGSize accessorySize(const UIKit::UIView& accessory, const UIKit::UILabel& title, UIKit::CGFloat textX,
                            UIKit::CGFloat right) {
    auto size = fittingSize(accessory);
    if (isPicker(accessory)) return size;
    // With textX 16, right 327 and a title 100 wide, room is 203 and an accessory of 180 keeps its
    // width. With a title of 280 room is only 23, so the half share of 155.5 applies and the
    // accessory is cut to that.
    const auto room = right - textX - title.sizeThatFits({0, 0}).width - accessoryGap;
    size.width = std::min(size.width, std::max(room, (right - textX) / 2));
    return size;
}

}  // namespace

ProfileInsetsGroupedCell::ProfileInsetsGroupedCell()
    : card_(UIKit::UIView::make()),
      separator_(UIKit::UIView::make()),
      iconView_(UIKit::UIImageView::make()),
      titleLabel_(UIKit::UILabel::make()),
      secondaryLabel_(UIKit::UILabel::make()),
      supportingLabel_(UIKit::UILabel::make()) {
    setBackgroundColor(UIKit::UIColor::clear());
    // The pressed look is the card's own colour, set in updateCard, so the cell's built-in
    // selection drawing is turned off.
    selectionStyle = UIKit::UITableViewCellSelectionStyle::none;
    measuresBySizeThatFits = true;
    // At index 0 the card lies behind the content view, so the labels and the accessory are drawn
    // over it.
    insertSubview(card_, 0);
    card_->layer()->cornerRadius = cornerRadius;
    card_->setClipsToBounds(true);
    card_->setUserInteractionEnabled(false);
    separator_->setBackgroundColor(ProfileStyle::separator());
    card_->addSubview(separator_);
    iconView_->setTintColor(ProfileStyle::primaryText());
    titleLabel_->setFont(UIKit::UIFont::systemFont(titleSize));
    // Zero lets the title wrap to as many lines as it needs, which is why its height must be
    // measured for a given width.
    titleLabel_->setNumberOfLines(0);
    secondaryLabel_->setFont(UIKit::UIFont::systemFont(secondarySize));
    secondaryLabel_->setTextAlignment(UIKit::NSTextAlignment::right);
    supportingLabel_->setFont(UIKit::UIFont::systemFont(supportingSize));
    supportingLabel_->setNumberOfLines(0);
    // The title comes first: a picker in the accessory measures itself against it.
    for (const auto& view : {std::static_pointer_cast<UIKit::UIView>(titleLabel_),
                             std::static_pointer_cast<UIKit::UIView>(iconView_),
                             std::static_pointer_cast<UIKit::UIView>(secondaryLabel_),
                             std::static_pointer_cast<UIKit::UIView>(supportingLabel_)}) {
        contentView().addSubview(view);
    }
    // Both position flags start true, so until setGroupPosition is called the row looks like a
    // group of one: four round corners and no separator.
    updateCard();
}

// A label without content is hidden but keeps its old text, so layout code must test content_ and
// not the labels.
void ProfileInsetsGroupedCell::setContent(Content content) {
    content_ = std::move(content);
    iconView_->setImage(content_.image);
    iconView_->setHidden(!content_.image);
    titleLabel_->setAttributedText(content_.title);
    // Set after the attributed text, so that this size holds for the whole string whatever font
    // the string brought.
    titleLabel_->setFont(UIKit::UIFont::systemFont(titleSize));
    secondaryLabel_->setHidden(!content_.secondaryText);
    if (content_.secondaryText) {
        secondaryLabel_->setAttributedText(*content_.secondaryText);
        secondaryLabel_->setFont(UIKit::UIFont::systemFont(secondarySize));
    }
    supportingLabel_->setHidden(!content_.supportingText);
    if (content_.supportingText) {
        supportingLabel_->setAttributedText(*content_.supportingText);
        supportingLabel_->setFont(UIKit::UIFont::systemFont(supportingSize));
    }
    accessibilityLabel = content_.title.string();
    setNeedsLayout();
}

void ProfileInsetsGroupedCell::setAccessoryView(std::shared_ptr<UIKit::UIView> view) {
    if (accessory_ == view) return;
    // The old view is removed only while it is still in this row; one that has since moved to
    // another parent must stay there. A null view just clears the accessory.
    if (accessory_ && accessory_->superviewPointer() == &contentView()) accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_) contentView().addSubview(accessory_);
    setNeedsLayout();
}

// In a group of three the rows get (true, false), (false, false) and (false, true); a single row
// gets (true, true).
void ProfileInsetsGroupedCell::setGroupPosition(bool first, bool last) {
    first_ = first;
    last_ = last;
    updateCard();
    setNeedsLayout();
}

void ProfileInsetsGroupedCell::setHighlighted(bool highlighted, bool animated) {
    UIKit::UITableViewCell::setHighlighted(highlighted, animated);
    pressed_ = highlighted;
    updateCard();
}

void ProfileInsetsGroupedCell::setSelected(bool selected, bool animated) {
    UIKit::UITableViewCell::setSelected(selected, animated);
    // A row that is deselected while still highlighted keeps its pressed colour.
    pressed_ = selected || isHighlighted();
    updateCard();
}

void ProfileInsetsGroupedCell::updateCard() {
    using UIKit::CACornerMask;
    CACornerMask corners = CACornerMask::none;
    // The y axis points down, so the MinY corners are the top ones and the MaxY corners the bottom
    // ones.
    if (first_) corners = corners | CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
    if (last_) corners = corners | CACornerMask::layerMinXMaxYCorner | CACornerMask::layerMaxXMaxYCorner;
    card_->layer()->maskedCorners = corners;
    card_->setBackgroundColor(pressed_ ? pressedBackground() : ProfileStyle::cellBackground());
    separator_->setHidden(last_);
}

// Where the title, the supporting text and the separator start. An icon 24 wide with the default
// margin gives 16 + 24 + 12 = 52; without an icon it is the margin alone.
UIKit::CGFloat ProfileInsetsGroupedCell::textColumnX() const {
    if (!content_.image) return content_.leadingMargin;
    return content_.leadingMargin + content_.image->size().width + imagePadding;
}

// Space is taken from the trailing side inwards, and the text gets the rest. For a card of 343
// with x at 52, right starts at 327; an accessory of 51 moves it to 268, a secondary text of 60 to
// 200, and the title gets 148. Neither the accessory nor the secondary text is placed here, so
// layoutSubviews must repeat the same order and gaps.
ProfileInsetsGroupedCell::TextLayout ProfileInsetsGroupedCell::layoutText(UIKit::CGFloat cardWidth) const {
    const auto x = textColumnX();
    UIKit::CGFloat right = cardWidth - content_.trailingMargin;
    if (accessory_) right -= accessorySize(*accessory_, *titleLabel_, x, right).width + accessoryGap;
    if (content_.secondaryText) {
        // The secondary text gets at most half of what the accessory left, so a long one cannot
        // push the title out.
        const auto wanted = secondaryLabel_->sizeThatFits({0, 0}).width;
        right -= std::min(wanted, (right - x) / 2) + accessoryGap;
    }
    const auto width = std::max<UIKit::CGFloat>(0, right - x);
    TextLayout layout;
    const auto titleHeight = titleLabel_->sizeThatFits({width, 0}).height;
    layout.title = {x, topMargin, width, titleHeight};
    UIKit::CGFloat bottom = topMargin + titleHeight;
    if (content_.supportingText) {
        const auto height = supportingLabel_->sizeThatFits({width, 0}).height;
        layout.supporting = {x, bottom + 2, width, height};
        bottom += 2 + height;
    }
    // A title 20 high gives 12 + 20 + 12 = 44; a supporting text 16 high adds its 2 point gap and
    // makes it 62.
    layout.height = bottom + bottomMargin;
    return layout;
}

void ProfileInsetsGroupedCell::layoutSubviews() {
    UIKit::UITableViewCell::layoutSubviews();
    const auto b = bounds();
    const UIKit::CGRect cardFrame{sideInset, 0, std::max<UIKit::CGFloat>(0, b.size.width - 2 * sideInset),
                                  b.size.height};
    card_->setFrame(cardFrame);
    // Set after the base class has done its own layout, which would otherwise decide this frame.
    // Sharing the card's frame means that the coordinates below are the card's.
    contentView().setFrame(cardFrame);
    // A picker works out its share of the row from the row's width before the row measures it.
    if (accessory_ && isPicker(*accessory_)) {
        // Marked by hand because the picker's own size may not have changed while the row's did.
        // It reads its parent's bounds, so the content view's frame must already be set.
        accessory_->setNeedsLayout();
        accessory_->layoutIfNeeded();
    }
    const auto width = cardFrame.size.width;
    const auto height = cardFrame.size.height;
    const auto text = layoutText(width);
    // A single line of text is centred on the row.
    auto title = text.title;
    if (!content_.supportingText) title.origin.y = (height - title.size.height) / 2;
    titleLabel_->setFrame(title);
    supportingLabel_->setFrame(text.supporting);
    if (content_.image) {
        const auto size = content_.image->size();
        // With a supporting text the icon lines up with the title's middle, not the row's.
        const auto iconY =
            content_.supportingText ? title.midY() - size.height / 2 : (height - size.height) / 2;
        iconView_->setFrame({content_.leadingMargin, iconY, size.width, size.height});
    }
    UIKit::CGFloat right = width - content_.trailingMargin;
    if (accessory_) {
        const auto size = accessorySize(*accessory_, *titleLabel_, textColumnX(), right);
        accessory_->setFrame({right - size.width, (height - size.height) / 2, size.width, size.height});
        right -= size.width + accessoryGap;
    }
    if (content_.secondaryText) {
        const auto wanted = secondaryLabel_->sizeThatFits({0, 0});
        // In the numbers given at layoutText, right is 268 and the title ends at 200, so 68 is
        // free; the text takes its 60 and starts at 208, leaving the 8 point gap.
        const auto w = std::min(wanted.width, std::max<UIKit::CGFloat>(0, right - title.maxX()));
        secondaryLabel_->setFrame({right - w, (height - wanted.height) / 2, w, wanted.height});
    }
    // Half a point high, from the text column to the card's trailing edge, so it leaves the icon's
    // column open.
    separator_->setFrame(
        {textColumnX(), height - 0.5, std::max<UIKit::CGFloat>(0, width - textColumnX()), 0.5});
}

// The tallest part wins, with 48 as the least. A text column of 44 and an icon of 24 + 12 + 12
// both end at 48, and an accessory needs its height plus 8. Nothing is laid out here, so a picker
// answers with the limit from its last layout.
UIKit::CGSize ProfileInsetsGroupedCell::sizeThatFits(UIKit::CGSize size) const {
    const auto width = std::max<UIKit::CGFloat>(0, size.width - 2 * sideInset);
    auto height = layoutText(width).height;
    if (content_.image) height = std::max(height, content_.image->size().height + topMargin + bottomMargin);
    if (accessory_) height = std::max(height, fittingSize(*accessory_).height + 8);
    return {size.width, std::max<UIKit::CGFloat>(height, 48)};
}
