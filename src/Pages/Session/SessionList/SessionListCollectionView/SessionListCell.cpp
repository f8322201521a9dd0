/*
 * Shows one conversation as a row and keeps it current through two subscriptions: the session's
 * title, renewed whenever a session is configured, and the list's current session, made once per
 * cell. Both end in renderTitle, which remembers the text and the active flag, so either can
 * change and be redrawn with the other intact. A tap goes to the view model; rename, pin and
 * delete go to the delegate. Session, delegate and view model are held weakly and locked at the
 * moment of use. The cell must be owned by a shared_ptr when configure runs, or no context menu is
 * attached.
 */
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAccessibilityCustomAction.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIContextMenuConfiguration.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UIContextMenuInteractionAnimating.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UITargetedPreview.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListBackground.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListOperation.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/models/AppModels/Session.hpp"

SessionListCell::SessionListCell() : titleLabel_(UIKit::UILabel::make()) {
    auto& wrap = *wrapper();
    contentView().addSubview(wrapper());
    setBackgroundColor(UIKit::UIColor::clear());
    wrap.addSubview(titleLabel_);
    // Left on, the views' frames would be turned into constraints of their own that clash with the
    // ones below.
    wrap.setTranslatesAutoresizingMaskIntoConstraints(false);
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& content = contentView();
    UIKit::NSLayoutConstraint::activate({
        wrap.topAnchor().constraintEqualTo(content.topAnchor(), 2),
        wrap.leadingAnchor().constraintEqualTo(content.leadingAnchor(), 10),
        wrap.bottomAnchor().constraintEqualTo(content.bottomAnchor(), 0),
        wrap.trailingAnchor().constraintEqualTo(content.trailingAnchor(), -10),
        titleLabel_->topAnchor().constraintEqualTo(wrap.topAnchor(), titleVerticalInset),
        titleLabel_->leadingAnchor().constraintEqualTo(wrap.leadingAnchor(), 12),
        titleLabel_->bottomAnchor().constraintEqualTo(wrap.bottomAnchor(), -titleVerticalInset),
        titleLabel_->trailingAnchor().constraintEqualTo(wrap.trailingAnchor(), -12),
    });
    titleLabel_->setLineBreakMode(UIKit::NSLineBreakMode::byTruncatingTail);
    // Called from a constructor, this runs SessionListCell's own version even for a subclass that
    // overrides it.
    setUpAccessibility();
}

// Built on the first call, which the constructor makes, and returned unchanged afterwards, so the
// tap gesture is added once.
const std::shared_ptr<UIKit::UIView>& SessionListCell::wrapper() {
    if (wrapper_) return wrapper_;
    wrapper_ = UIKit::UIView::make();
    wrapper_->layer()->cornerRadius = 16;
    // The recogniser lives in the wrapper, which the cell owns.
    addTapGesture(*wrapper_, [this] {
        // The session is looked up at the time of the tap, so a reused cell opens the conversation
        // it shows now. Without a delegate the tap does nothing, even though the view model makes
        // the selection.
        const auto operation = delegate.lock();
        const auto shown = session_.lock();
        if (!operation || !shown) return;
        if (const auto model = viewModel.lock()) model->selectSession(shown);
    });
    return wrapper_;
}

// Assigns the list of actions rather than adding to it, so a second call doesn't double them.
void SessionListCell::setUpAccessibility() {
    accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    // The actions belong to the cell.
    accessibilityCustomActions = {
        UIKit::UIAccessibilityCustomAction::make(Foundation::localizedString("renameSessionAction"),
                                                 [this](UIKit::UIAccessibilityCustomAction&) {
                                                     const auto operation = delegate.lock();
                                                     const auto shown = session_.lock();
                                                     if (operation && shown) operation->renameSession(shown);
                                                     return true;
                                                 }),
        UIKit::UIAccessibilityCustomAction::make(Foundation::localizedString("deleteSessionAction"),
                                                 [this](UIKit::UIAccessibilityCustomAction&) {
                                                     const auto operation = delegate.lock();
                                                     const auto shown = session_.lock();
                                                     if (operation && shown) operation->deleteSession(shown);
                                                     return true;
                                                 }),
    };
}

// Can't be done in the constructor: weak_from_this yields nothing until a shared_ptr owns the
// cell. So configure calls it each time and the flag keeps it to one interaction.
void SessionListCell::attachContextMenu() {
    if (contextMenuAttached_) return;
    const auto self = std::dynamic_pointer_cast<SessionListCell>(weak_from_this().lock());
    if (!self) return;
    // Set only once the owner was found, so a call that came too early can be repeated.
    contextMenuAttached_ = true;
    const std::shared_ptr<UIKit::UIContextMenuInteractionDelegate> asDelegate = self;
    wrapper()->addInteraction(UIKit::UIContextMenuInteraction::make(asDelegate));
}

void SessionListCell::configure(const std::shared_ptr<AppModels::Session>& session,
                                const CurrentSession& currentSession) {
    attachContextMenu();
    // Has to come before the highlight is worked out: updateActive compares the current session
    // with session_, and the old value would light up the row for the conversation it showed
    // before.
    session_ = session;
    if (session) bindTitle(*session);
    // A reused cell already listens, and that listener won't fire just because the row changed, so
    // the highlight is brought up to date by hand. The publisher passed here is then only read,
    // never subscribed to, so each call has to pass the same one. A null current session leaves
    // the highlight as it is.
    if (currentSessionListener_) {
        if (const auto current = currentSession.wrappedValue()) updateActive(current);
        return;
    }
    currentSessionListener_ = currentSession.sink([this](const std::shared_ptr<AppModels::Session>& current) {
        if (current) updateActive(current);
    });
}

void SessionListCell::bindTitle(const AppModels::Session& session) {
    // Ends the old subscription before the new one starts, so the previous conversation's title
    // can no longer be drawn into this row.
    titleListener_.reset();
    titleListener_ = session.title.sink(
        [this](const std::optional<std::string>& title) { renderTitle(title, isActive_); });
}

void SessionListCell::updateActive(const std::shared_ptr<AppModels::Session>& current) {
    // Compares object identity, not ids: another Session object with the same id does not make the
    // row active.
    const bool active = current && current == session_.lock();
    renderTitle(text_, active);
    if (active) {
        // While the menu's preview is moving back, an inactive row takes the list's colour instead
        // of clear, so that the moving row stays opaque.
        wrapper()->setBackgroundColor(Palette::fillSelected());
    } else if (isInContextMenuDismissalAnimation_) {
        wrapper()->setBackgroundColor(listBackground());
    } else {
        wrapper()->setBackgroundColor(UIKit::UIColor::clear());
    }
}

void SessionListCell::renderTitle(const std::optional<std::string>& title, bool isActive) {
    // Stored before drawing, for later redraws by updateActive and contentSizeCategoryDidChange.
    // text_ keeps the title as given, not the placeholder, so a missing or empty title is looked
    // up anew on each redraw.
    isActive_ = isActive;
    text_ = title;
    const std::string shown =
        title && !title->empty() ? *title : Foundation::localizedString("sessionInitTitle");
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = Typography::FontStyle::subheadline;
    const auto size = style.fontSize(category);
    const auto font =
        UIKit::UIFont::systemFont(size, isActive ? UIKit::UIFontWeightMedium : UIKit::UIFontWeightRegular);
    setText(*titleLabel_, shown, isActive ? Palette::textLink() : Palette::textPrimary(), font,
            style.lineHeightFor(category), UIKit::NSTextAlignment::natural);
}

// Font size and line height are worked out inside renderTitle, so drawing the remembered values
// again is enough to pick up the new category.
void SessionListCell::contentSizeCategoryDidChange() {
    renderTitle(text_, isActive_);
}

UIKit::UIColor SessionListCell::listBackground() const {
    // The cell keeps no pointer to its list, so it climbs until the first one. The width is taken
    // from the list's publisher, the same one its section headers are given, and not from the
    // cell's frame.
    for (auto* view = superviewPointer(); view; view = view->superviewPointer()) {
        if (const auto* list = dynamic_cast<const SessionListCollectionView*>(view)) {
            return sessionListBackground(list->horizontalSizePublisher().value());
        }
    }
    return UIKit::UIColor::clear();
}

std::shared_ptr<UIKit::UIContextMenuConfiguration> SessionListCell::configurationForMenuAtLocation(
    UIKit::UIContextMenuInteraction&, UIKit::CGPoint) {
    const auto shown = session_.lock();
    // Without a configuration no menu opens, so a row whose conversation is gone ignores the long
    // press.
    if (!shown) return nullptr;
    const std::weak_ptr<SessionListCell> weak =
        std::dynamic_pointer_cast<SessionListCell>(weak_from_this().lock());
    // Wraps an operation as a menu handler. The session is held strongly, so the action applies to
    // the conversation that was pressed even if the cell is reused meanwhile; the cell is held
    // weakly, and the action does nothing once it or its delegate is gone.
    const auto act = [weak, shown](auto body) {
        return [weak, shown, body](UIKit::UIAction&) {
            const auto cell = weak.lock();
            const auto operation = cell ? cell->delegate.lock() : nullptr;
            if (operation) body(*operation, shown);
        };
    };
    using Op = SessionListOperation;
    using SessionRef = std::shared_ptr<AppModels::Session>;
    // Read once as the menu opens, so label, icon and effect agree even if the state changes while
    // it is up: a pinned conversation gets the unpin label and setSessionPinned(s, false).
    const bool pinned = shown->pinned;
    auto rename = UIKit::UIAction::make(Foundation::localizedString("renameSessionAction"),
                                        Asset::ChatSession::edit().image(),
                                        act([](Op& op, const SessionRef& s) { op.renameSession(s); }));
    auto pin = UIKit::UIAction::make(
        Foundation::localizedString(pinned ? "sessionUnpinAction" : "sessionPinAction"),
        pinned ? Asset::ChatSession::unpin().image() : Asset::ChatSession::pin().image(),
        act([pinned](Op& op, const SessionRef& s) { op.setSessionPinned(s, !pinned); }));
    auto remove = UIKit::UIAction::make(Foundation::localizedString("deleteSessionAction"),
                                        Asset::ChatSession::deleteIcon().image(),
                                        act([](Op& op, const SessionRef& s) { op.deleteSession(s); }),
                                        UIKit::UIMenuElementAttributes::destructive);
    auto menu = UIKit::UIMenu::make("", {rename, pin, remove});
    return UIKit::UIContextMenuConfiguration::make(std::nullopt, nullptr,
                                                   [menu](const auto&) { return menu; });
}

std::shared_ptr<UIKit::UITargetedPreview> SessionListCell::previewForHighlightingMenu(
    UIKit::UIContextMenuInteraction&, const UIKit::UIContextMenuConfiguration&) {
    // The wrapper itself is what gets lifted, and a clear one would let the content beneath show
    // through. An active row already has its selected fill and keeps it.
    const auto& background = wrapper()->backgroundColor();
    if (!background || *background == UIKit::UIColor::clear())
        wrapper()->setBackgroundColor(listBackground());
    return UIKit::UITargetedPreview::make(wrapper());
}

std::shared_ptr<UIKit::UITargetedPreview> SessionListCell::previewForDismissingMenu(
    UIKit::UIContextMenuInteraction&, const UIKit::UIContextMenuConfiguration&) {
    return UIKit::UITargetedPreview::make(wrapper());
}

void SessionListCell::willEndForConfiguration(UIKit::UIContextMenuInteraction&,
                                              const UIKit::UIContextMenuConfiguration&,
                                              UIKit::UIContextMenuInteractionAnimating* animator) {
    // Set before the animation runs, so an updateActive during it takes the list's colour rather
    // than clear.
    isInContextMenuDismissalAnimation_ = true;
    if (!animator) return;
    const std::weak_ptr<SessionListCell> weak =
        std::dynamic_pointer_cast<SessionListCell>(weak_from_this().lock());
    // The cell may be gone by the time the animation ends, hence the weak pointer.
    animator->addCompletion([weak] {
        if (const auto cell = weak.lock()) cell->isInContextMenuDismissalAnimation_ = false;
    });
}
