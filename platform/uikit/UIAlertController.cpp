/*
 * Builds and lays out the alert's card and turns a tap on a button into a dismissal followed by
 * the action's handler. Actions and text fields may be added before the view exists, when they are
 * only stored, or afterwards, when they also go onto the card; card_ being set tells the two
 * apart. loadView creates the views without frames, and viewDidLayoutSubviews places them from top
 * to bottom and sizes the card to fit.
 */
#include "platform/uikit/UIAlertController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextField.hpp"

namespace UIKit {

namespace {

constexpr CGFloat cardWidth = 270;
constexpr CGFloat textInset = 16;
constexpr CGFloat textTop = 20;
constexpr CGFloat textBottom = 20;
constexpr CGFloat titleMessageGap = 4;
constexpr CGFloat actionHeight = 44;
constexpr CGFloat hairline = 0.5;
constexpr CGFloat fieldHeight = 30;
constexpr CGFloat fieldGap = 8;

UIColor fieldColor() {
    return UIColor::dynamic(UIColor::fromHex(0xFFFFFF), UIColor::fromHex(0x1C1C1E));
}

UIColor systemRed() {
    return UIColor::dynamic(UIColor::fromHex(0xFF3B30), UIColor::fromHex(0xFF453A));
}

UIColor cardColor() {
    return UIColor::dynamic(UIColor::fromHex(0xF2F2F2), UIColor::fromHex(0x2C2C2E));
}

UIColor titleColor(UIAlertActionStyle style) {
    switch (style) {
        case UIAlertActionStyle::destructive:
            return systemRed();
        case UIAlertActionStyle::default_:
        case UIAlertActionStyle::cancel:
            return UIColor::systemBlue();
    }
    // Reached only by a value outside the enumerators.
    return UIColor::systemBlue();
}

// Gives null for absent or empty text; callers take a null label to mean that the line is missing
// and needs no room. Zero lines lets the text wrap as often as it must.
std::shared_ptr<UILabel> makeTextLabel(const std::optional<std::string>& text, UIFontPtr font) {
    if (!text || text->empty()) return nullptr;
    auto label = UILabel::make();
    label->setText(*text);
    label->setFont(std::move(font));
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    label->setTextColor(UIColor::label());
    return label;
}

CGFloat fittingHeight(const std::shared_ptr<UILabel>& label, CGFloat width) {
    // The huge height leaves the text free to grow, and rounding up keeps a fraction of a point
    // from cutting off the last line.
    return label ? std::ceil(label->sizeThatFits({width, 100000}).height) : 0;
}

}  // namespace

UIAlertController::UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                                     UIAlertControllerStyle preferredStyle)
    : message(std::move(message)), preferredStyle_(preferredStyle) {
    // The parameter hides the member of the same name, hence this->. An absent title is stored as
    // an empty string, which loadView turns back into no label.
    this->title = title.value_or("");
    // The presenter stays visible under the dimmed screen.
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    if (action->style() == UIAlertActionStyle::cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == UIAlertActionStyle::cancel; })) {
        Foundation::log(Foundation::LogLevel::error, "UIAlertController can only have one cancel action");
        return;
    }
    actions_.push_back(action);
    // Once the card exists, loadView has already made rows for the earlier actions, so a late one
    // needs its own row and a new layout.
    if (card_) {
        addRow(action);
        viewIfLoaded()->setNeedsLayout();
    }
}

void UIAlertController::addTextField(const std::function<void(UITextField&)>& configurationHandler) {
    if (preferredStyle_ != UIAlertControllerStyle::alert) {
        Foundation::log(Foundation::LogLevel::error, "Text fields can only be added to an alert");
        return;
    }
    auto field = std::make_shared<UITextField>();
    field->setFont(UIFont::systemFont(13));
    field->setBackgroundColor(fieldColor());
    field->layer()->cornerRadius = 6;
    field->layer()->borderWidth = hairline;
    field->layer()->borderColor = UIColor::separator().cgColor();
    // Runs after the defaults above, so the caller can override the font, the colours or the
    // border.
    if (configurationHandler) configurationHandler(*field);
    textFields_.push_back(field);
    // Before loading, the field just waits in textFields_ for loadView to put it on the card.
    if (card_) {
        card_->addSubview(field);
        viewIfLoaded()->setNeedsLayout();
    }
}

void UIAlertController::viewDidAppear(bool) {
    if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
}

// Puts the rows in the order they show, wherever the cancel action was added. Cancel, A gives
// Cancel, A; A, Cancel also gives Cancel, A; Cancel, A, B gives A, B, Cancel; a lone Cancel stays
// alone. The pointers lead into rows_, so they hold only until another row is added.
std::vector<const UIAlertController::ActionRow*> UIAlertController::displayOrder() const {
    std::vector<const ActionRow*> order;
    const ActionRow* cancel = nullptr;
    for (const auto& row : rows_) {
        if (row.action->style() == UIAlertActionStyle::cancel)
            cancel = &row;
        else
            order.push_back(&row);
    }
    if (!cancel) return order;
    if (order.size() == 1)
        order.insert(order.begin(), cancel);
    else
        order.push_back(cancel);
    return order;
}

// Compares by address, not by title: an equal copy of an action is not found. Null also before the
// view is loaded, since there are no rows yet.
std::shared_ptr<UIButton> UIAlertController::buttonFor(const UIAlertAction& action) const {
    for (const auto& row : rows_)
        if (row.action.get() == &action) return row.button;
    return nullptr;
}

void UIAlertController::loadView() {
    auto root = UIView::make();
    root->setBackgroundColor(UIColor::black().withAlphaComponent(0.2));
    // Has to exist before addRow is called below, which puts its views on the card.
    card_ = UIView::make();
    card_->setBackgroundColor(cardColor());
    card_->layer()->cornerRadius = 14;
    card_->layer()->masksToBounds = true;
    root->addSubview(card_);
    // Title and message are read once here; the labels do not follow later changes to either.
    titleLabel_ = makeTextLabel(title.empty() ? std::nullopt : std::optional(title),
                                UIFont::systemFont(17, UIFontWeightSemibold));
    messageLabel_ = makeTextLabel(message, UIFont::systemFont(13));
    if (titleLabel_) card_->addSubview(titleLabel_);
    if (messageLabel_) card_->addSubview(messageLabel_);
    for (const auto& field : textFields_) card_->addSubview(field);
    for (const auto& action : actions_) addRow(action);
    setView(root);
}

void UIAlertController::addRow(const std::shared_ptr<UIAlertAction>& action) {
    auto button = UIButton::make(UIButtonType::system);
    button->setTitle(action->title(), UIControlState::normal);
    button->setTitleColor(titleColor(action->style()), UIControlState::normal);
    button->setTitleColor(UIColor::secondaryLabel(), UIControlState::disabled);
    const bool isCancel = action->style() == UIAlertActionStyle::cancel;
    button->titleLabel()->setFont(
        UIFont::systemFont(17, isCancel ? UIFontWeightSemibold : UIFontWeightRegular));
    // Copied when the row is made; setting isEnabled on the action later does not reach the
    // button.
    button->setEnabled(action->isEnabled);
    // The controller owns the row, the row its button, and the button this closure, so a strong
    // reference to the controller would form a cycle that keeps the alert alive. The controller
    // must itself be held by a shared_ptr, as make() does, or the lock yields null and a tap does
    // nothing.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    std::weak_ptr<UIAlertAction> weakAction = action;
    button->addAction(
        [weakSelf, weakAction](UIControl&) {
            // The cast holds because weakSelf was taken from this very object.
            auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
            auto chosen = weakAction.lock();
            if (self && chosen) self->choose(chosen);
        },
        UIControlEvents::touchUpInside);
    auto separator = UIView::make();
    separator->setBackgroundColor(UIColor::separator());
    card_->addSubview(button);
    card_->addSubview(separator);
    rows_.push_back({action, std::move(button), std::move(separator)});
}

void UIAlertController::choose(const std::shared_ptr<UIAlertAction>& action) {
    // A second tap while the alert goes away does nothing.
    if (choosing_) return;
    // Stays set from here on, so one alert object runs at most one choice.
    choosing_ = true;
    // The handler waits for the end of the dismissal, so it can present something else without the
    // alert in the way. The captured shared_ptr keeps the action alive until then.
    dismiss(true, [action] {
        if (action->handler()) action->handler()(*action);
    });
}

void UIAlertController::viewDidLayoutSubviews() {
    const auto root = viewIfLoaded();
    if (!root || !card_) return;
    const CGFloat textWidth = cardWidth - 2 * textInset;
    // y is the running height of the card: each block is placed at y and then adds its own height.
    // A title 21 points high with no message gives 20 + 21 + 20 = 61, and a row of two buttons
    // brings the card to 105.
    CGFloat y = 0;
    if (titleLabel_ || messageLabel_) {
        y = textTop;
        if (titleLabel_) {
            const CGFloat h = fittingHeight(titleLabel_, textWidth);
            titleLabel_->setFrame({textInset, y, textWidth, h});
            y += h;
        }
        if (titleLabel_ && messageLabel_) y += titleMessageGap;
        if (messageLabel_) {
            const CGFloat h = fittingHeight(messageLabel_, textWidth);
            messageLabel_->setFrame({textInset, y, textWidth, h});
            y += h;
        }
        y += textBottom;
    }
    for (const auto& field : textFields_) {
        // Without texts above, the first field still needs the top margin.
        if (y == 0) y = textTop;
        field->setFrame({textInset, y, textWidth, fieldHeight});
        y += fieldHeight + fieldGap;
    }
    // The loop left a gap after the last field; this widens it to the full bottom margin. One
    // field with no texts gives 20 + 30 + 8 = 58, then 12 more make 70.
    if (!textFields_.empty()) y += textBottom - fieldGap;

    const auto order = displayOrder();
    // Exactly two buttons share one line, 135 points each; any other number is stacked.
    const bool sideBySide = order.size() == 2;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ActionRow& row = *order[i];
        if (sideBySide) {
            const CGFloat half = cardWidth / 2;
            row.button->setFrame({half * static_cast<CGFloat>(i), y, half, actionHeight});
            // The first one's line runs across the top; the second one's divides the two.
            if (i == 0)
                row.separator->setFrame({0, y, cardWidth, hairline});
            else
                row.separator->setFrame({half, y, hairline, actionHeight});
        } else {
            const CGFloat top = y + actionHeight * static_cast<CGFloat>(i);
            row.button->setFrame({0, top, cardWidth, actionHeight});
            row.separator->setFrame({0, top, cardWidth, hairline});
        }
    }
    // Two buttons side by side count as one row of 44 points; three stacked ones add 132.
    if (!order.empty()) y += sideBySide ? actionHeight : actionHeight * static_cast<CGFloat>(order.size());

    const CGRect bounds = root->bounds();
    // Rounding puts the card's origin on whole points: in a view 375 wide, 187.5 - 135 = 52.5
    // becomes 53.
    card_->setFrame(
        {std::round(bounds.midX() - cardWidth / 2), std::round(bounds.midY() - y / 2), cardWidth, y});
}

}  // namespace UIKit
