/*
 * Fills the empty list's space with content that depends on two inputs: the account's list status
 * and the screen's hide flag. The status is stored whenever it arrives, but content is built only
 * while the view is visible or at the moment it is shown. Each render throws the old content away
 * and builds the new one from scratch, so no state is carried from one status to the next.
 */
#include "src/Pages/Session/SessionList/SessionListEmptyView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/RetryView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <limits>

namespace {

// With no limit on lines, the text wraps to the width that the constraints give it, and longer
// translations make the label taller.
std::shared_ptr<UIKit::UILabel> emptyListLabel(const std::string& text, UIKit::UIFontPtr font,
                                               const UIKit::UIColor& color, UIKit::CGFloat lineHeight) {
    auto label = UIKit::UILabel::make();
    label->setNumberOfLines(0);
    setText(*label, text, color, font, lineHeight, UIKit::NSTextAlignment::center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

std::shared_ptr<SessionListEmptyView> SessionListEmptyView::make(
    const Combine::CurrentValueSubject<bool>& hidePublisher, std::function<void()> onNewChatButtonTap,
    std::function<void()> onRetry) {
    auto view = std::make_shared<SessionListEmptyView>(std::move(onNewChatButtonTap), std::move(onRetry));
    // Done here and not in the constructor, because weak_from_this yields nothing until a
    // shared_ptr owns the view.
    view->subscribe(hidePublisher);
    return view;
}

SessionListEmptyView::SessionListEmptyView(std::function<void()> onNewChatButtonTap,
                                           std::function<void()> onRetry)
    : UIKit::UIView(UIKit::CGRect{}),
      onNewChatButtonTap_(std::move(onNewChatButtonTap)),
      onRetry_(std::move(onRetry)) {
    // Stays hidden until the hide publisher says otherwise, so nothing flashes up before the
    // list's state is known.
    setHidden(true);
}

void SessionListEmptyView::subscribe(const Combine::CurrentValueSubject<bool>& hidePublisher) {
    // The view stores these subscriptions, so the closures hold it weakly; a strong reference
    // would form a cycle and keep the view alive for good.
    const std::weak_ptr<SessionListEmptyView> weak =
        std::static_pointer_cast<SessionListEmptyView>(weak_from_this().lock());
    Combine::Cancellables cancels;
    // Subscribed before the hide flag, so that a status delivered on subscribing is already stored
    // when the flag triggers the first render.
    cancels.push_back(AccountManager::shared().emptyViewStatusPublisher().sink([weak](Status status) {
        const auto view = weak.lock();
        if (!view) return;
        view->status_ = status;
        // A hidden view only remembers the status. The other subscription draws it once the view
        // is shown.
        if (!view->isHidden()) view->render();
    }));
    cancels.push_back(hidePublisher.sink([weak](bool hide) {
        const auto view = weak.lock();
        if (!view) return;
        view->setHidden(hide);
        if (!hide) view->render();
    }));
    // The subscriptions last as long as these handles are kept, so they have to end up in the
    // member.
    cancels_ = std::move(cancels);
}

void SessionListEmptyView::render() {
    // Takes the old content out together with its constraints to this view; without this, each
    // status would pile up on the one before.
    if (current_) current_->removeFromSuperview();
    std::shared_ptr<UIKit::UIView> content;
    // Each status must set `content`. One without a case would leave it null for the addSubview
    // call below.
    switch (status_) {
        case Status::empty:
            content = makeNewChatContent();
            break;
        case Status::fetching: {
            auto spinner = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
            spinner->startAnimating();
            content = spinner;
            break;
        }
        case Status::error:
            content = makeRetryView(Foundation::localizedString("sessionListErrorTitle"), onRetry_);
            break;
    }
    current_ = content;
    addSubview(content);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    // There is no top or bottom constraint: the content keeps its own height and is centred
    // vertically, while its width follows the view.
    UIKit::NSLayoutConstraint::activate({
        content->centerYAnchor().constraintEqualTo(centerYAnchor()),
        content->leadingAnchor().constraintEqualTo(leadingAnchor()),
        content->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
}

// The vertical constraints form an unbroken chain from top to bottom, and this gives the content
// its height. With one line in each label that is 24 + 8 + 25 + 16 + 44 = 117 points; wrapped text
// adds to it.
std::shared_ptr<UIKit::UIView> SessionListEmptyView::makeNewChatContent() {
    auto content = UIKit::UIView::make();
    auto title = emptyListLabel(Foundation::localizedString("sessionListEmptyTitle"),
                                UIKit::UIFont::systemFont(17, UIKit::UIFontWeightSemibold),
                                Palette::textPrimary(), 24);
    auto description = emptyListLabel(Foundation::localizedString("sessionListEmptyDescription"),
                                      UIKit::UIFont::systemFont(15, UIKit::UIFontWeightRegular),
                                      Palette::textSecondary(), 25);
    auto button = VTButton::make();
    button->setTitle(Foundation::localizedString("sessionListNewChatButton"), UIKit::UIControlState::normal);
    button->setTitleColor(UIKit::UIColor::white(), UIKit::UIControlState::normal);
    button->titleLabel()->setFont(UIKit::UIFont::systemFont(15, UIKit::UIFontWeightMedium));
    auto border = std::make_shared<VTButton::BorderConfig>(Palette::accent());
    border->borderWidth = 1;
    button->apply(border);
    button->setBackgroundColor(Palette::accent());
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    // The button has no width constraint, so its width comes from the title plus 14 points on each
    // side.
    button->contentEdgeInsets = UIKit::UIEdgeInsets{0, 14, 0, 14};
    // Passed without being moved, because a later render builds a new button that needs the same
    // callback.
    button->setOnTap(onNewChatButtonTap_);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(title);
    content->addSubview(description);
    content->addSubview(button);
    UIKit::NSLayoutConstraint::activate({
        title->topAnchor().constraintEqualTo(content->topAnchor()),
        title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
        title->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -16),
        description->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
        description->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
        description->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -16),
        button->topAnchor().constraintEqualTo(description->bottomAnchor(), 16),
        button->heightAnchor().constraintEqualToConstant(44),
        button->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        button->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
    });
    return content;
}
