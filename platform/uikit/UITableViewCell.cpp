/*
 * A table row that keeps its layers in step with its state: an optional background lowest, the
 * selection background over it, and the content view with its lazily made label on top. The
 * setters record state and request layout or swap views; layoutSubviews then gives the subviews
 * their frames. The cell itself draws the separator and the accessory mark. Accessory type feeds
 * both the label's width and the drawing, so the two must agree on the room it takes.
 */
#include "platform/uikit/UITableViewCell.hpp"

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace UIKit {

namespace {

// The room an accessory takes at the trailing edge: its mark and the margin beside it.
constexpr CGFloat accessoryWidth = 30;

// Layout, drawing and ownDrawing all ask this, so a type that draws no mark also takes no room
// from the label.
bool drawsAccessory(UITableViewCellAccessoryType type) {
    return type == UITableViewCellAccessoryType::checkmark ||
           type == UITableViewCellAccessoryType::disclosureIndicator;
}

}  // namespace

void UITableViewCell::invalidateIntrinsicContentSize() {
    UIView::invalidateIntrinsicContentSize();
    // Only a table that is the direct superview is told; anywhere else the cast gives null and
    // just the base work happens.
    if (const auto table = std::dynamic_pointer_cast<UITableView>(superview()))
        table->cellDidInvalidateSize(*this);
}

// The style is ignored: each one gives the same cell. The 320 by 44 frames are starting sizes,
// replaced for the content view at layout.
UITableViewCell::UITableViewCell(UITableViewCellStyle, std::string reuseIdentifier)
    : UIView(CGRect{0, 0, 320, 44}), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = UIView::make({0, 0, 320, 44});
    addSubview(contentView_);
    setBackgroundColor(UIColor::systemBackground());
}

// Even a call that only reads the label adds it to the content view, which changes what
// sizeThatFits counts there.
UILabel& UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::make();
        textLabel_->setFont(UIFont::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Index 1 keeps this view above a background at 0, and both stay beneath the content view.
    if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    updateBackgrounds();
}

void UITableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateBackgrounds();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void UITableViewCell::updateBackgrounds() {
    // A style of none suppresses pressed and selected looks alike. The style is a plain field, so
    // a change shows at the next call of this method.
    const bool on = (selected_ || highlighted_) && selectionStyle != UITableViewCellSelectionStyle::none;
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!on);
        return;
    }
    // The standard grey of a pressed row.
    if (on && !defaultSelectedBackground_) {
        // Made at the first press or selection that needs it, then hidden and shown rather than
        // removed.
        defaultSelectedBackground_ = UIView::make();
        defaultSelectedBackground_->setBackgroundColor(UIColor::dynamic(UIColor::fromHex(0xD1D1D6), UIColor::fromHex(0x3A3A3C)));
        insertSubview(defaultSelectedBackground_, backgroundView_ ? 1 : 0);
        setNeedsLayout();
    }
    if (defaultSelectedBackground_) defaultSelectedBackground_->setHidden(!on);
}

void UITableViewCell::layoutSubviews() {
    const CGRect b{{0, 0}, bounds().size};
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (defaultSelectedBackground_) defaultSelectedBackground_->setFrame(b);
    const CGFloat accessory = drawsAccessory(accessoryType_) ? accessoryWidth : 0;
    // At a width of 320 the label gets 288, or 258 beside a mark; the floor of 0 keeps a very
    // narrow cell from giving a negative width.
    if (textLabel_)
        textLabel_->setFrame({16, 0, std::max<CGFloat>(0, b.size.width - 32 - accessory), b.size.height});
    UIView::layoutSubviews();
}

CGSize UITableViewCell::sizeThatFits(CGSize size) const {
    // The label sets the height only while it is the content view's sole subview. A label 20 high
    // gives max(44, 42) = 44, one 41 high gives 63.
    if (textLabel_ && contentView_->subviews().size() == 1) {
        const CGSize s = textLabel_->sizeThatFits({size.width - 32, 0});
        return {size.width, std::max<CGFloat>(44, s.height + 22)};
    }
    return {size.width, 44};
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    if (accessoryType_ == type) return;
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableViewCell::draw(CGContext& context, const CGRect&) const {
    drawAccessory(context);
    if (!drawsSeparator_) return;
    // The thickness follows the screen: at a drawing scale of 2 the line is 0.5 high, sitting just
    // inside the bottom edge.
    const CGFloat h = 1 / UIScreen::main().drawingScale();
    const CGRect b = bounds();
    context.setFillColor(UIColor::separator().cgColor(traitCollection()));
    context.fill({b.minX() + separatorInset.left, b.maxY() - h,
                  std::max<CGFloat>(0, b.width() - separatorInset.left - separatorInset.right), h});
}

// A tick in the tint colour, or a chevron in grey, centred on the row at its trailing edge.
void UITableViewCell::drawAccessory(CGContext& context) const {
    if (!drawsAccessory(accessoryType_)) return;
    const CGRect b = bounds();
    // The marks end 16 short of the edge and the wider one, the tick, spans 14 more: together the
    // 30 of accessoryWidth, so change them together.
    const CGFloat x = b.maxX() - 16;
    const CGFloat y = b.midY();
    UIBezierPath mark;
    if (accessoryType_ == UITableViewCellAccessoryType::checkmark) {
        // In a 320 by 44 cell x is 304 and y is 22, so the tick runs (290, 22), (295, 27), (304,
        // 16).
        mark.moveTo({x - 14, y});
        mark.addLineTo({x - 9, y + 5});
        mark.addLineTo({x, y - 6});
        context.setStrokeColor(UIColor::systemBlue().cgColor(traitCollection()));
    } else {
        mark.moveTo({x - 6, y - 6});
        mark.addLineTo({x, y});
        mark.addLineTo({x - 6, y + 6});
        context.setStrokeColor(UIColor::secondaryLabel().cgColor(traitCollection()));
    }
    context.setLineWidth(2);
    context.strokePath(mark);
}

// The separator lies along the bottom and the accessory halfway down: without them, nothing drawn
// here moves with the size.
UIView::OwnDrawing UITableViewCell::ownDrawing() const {
    // The || binds before the ?:, so either drawing is enough for followsSize.
    return drawsSeparator_ || drawsAccessory(accessoryType_) ? OwnDrawing::followsSize : OwnDrawing::none;
}

// The insets are public fields that change without a redraw request, so their values count here.
// The scale counts because draw derives the separator's thickness from it.
std::uint64_t UITableViewCell::contentVersion() const {
    return detail::ContentHash(UIView::contentVersion())
        .add(drawsSeparator_)
        .add(separatorInset.left)
        .add(separatorInset.right)
        .add(UIScreen::main().drawingScale())
        .value();
}

}  // namespace UIKit
