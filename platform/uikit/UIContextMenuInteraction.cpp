/*
 * Opens a context menu when its view is long-pressed and closes it on a choice, a cancel or
 * removal from the view. The delegate supplies the configuration and previews, a
 * ContextMenuPresentation does the showing, and its callbacks lead back to close(). The
 * presentation object is kept after closing, so whether a menu is open is asked of it and not read
 * from the pointer. The interaction must be owned by a shared_ptr, because its callbacks reach it
 * through weak_from_this().
 */
#include "platform/uikit/UIContextMenuInteraction.hpp"

#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/detail/ContextMenuPresentation.hpp"

namespace UIKit {

// Takes the container off screen directly, without a closing animation or a word to the delegate.
UIContextMenuInteraction::~UIContextMenuInteraction() {
    if (presented_ && presented_->container()) presented_->container()->removeFromSuperview();
}

void UIContextMenuInteraction::willMoveToView(UIView* next) {
    // The recognizer leaves the old view but is kept, so that didMoveToView() can attach the same
    // one to the next view.
    if (press_ && view()) view()->removeGestureRecognizer(*press_);
    if (!next) dismissMenu();
}

void UIContextMenuInteraction::didMoveToView(UIView* next) {
    if (!next) return;
    if (!press_) {
        // The interaction owns the recognizer, so a strong capture would form a cycle and neither
        // would be freed.
        std::weak_ptr<UIContextMenuInteraction> weak = weak_from_this();
        press_ = UILongPressGestureRecognizer::make([weak](UIGestureRecognizer& r) {
            // The recognizer reports later states of the same press too; only its start may open a
            // menu.
            if (r.state() != UIGestureRecognizerState::began) return;
            if (auto self = weak.lock()) self->handlePress();
        });
    }
    next->addGestureRecognizer(press_);
}

CGPoint UIContextMenuInteraction::locationInView(const UIView* other) const {
    if (!view()) return location_;
    return view()->convertPointTo(location_, other);
}

bool UIContextMenuInteraction::isMenuPresented() const {
    return presented_ && presented_->isShown();
}

void UIContextMenuInteraction::handlePress() {
    if (press_ && view()) presentMenuAtLocation(press_->locationInView(view()));
}

bool UIContextMenuInteraction::presentMenuAtLocation(CGPoint location) {
    auto* host = view();
    auto d = delegate.lock();
    if (!host || !d || !host->window() || isMenuPresented()) return false;
    // Stored before the delegate is asked, so that it can already call locationInView() while
    // choosing a configuration.
    location_ = location;
    auto configuration = d->configurationForMenuAtLocation(*this, location);
    if (!configuration) return false;
    std::shared_ptr<UIMenu> menu =
        configuration->actionProvider ? configuration->actionProvider({}) : nullptr;
    // A missing provider or a null menu still opens a presentation, with an empty menu. Only a
    // missing configuration calls it off.
    if (!menu) menu = UIMenu::make("", {});
    auto preview = d->previewForHighlightingMenu(*this, *configuration);
    std::shared_ptr<UIView> target = preview && preview->view ? preview->view : host->weak_from_this().lock();
    if (!target) return false;
    // The members change only once every check has passed, so a refused attempt leaves the earlier
    // configuration and presentation in place.
    configuration_ = configuration;
    presented_ = std::make_shared<detail::ContextMenuPresentation>(*host->window(), target, std::move(menu), preview);
    std::weak_ptr<UIContextMenuInteraction> weak = weak_from_this();
    presented_->onChoose = [weak](const std::shared_ptr<UIAction>& action) {
        if (auto self = weak.lock()) self->close(action);
    };
    presented_->onCancel = [weak] {
        if (auto self = weak.lock()) self->close(nullptr);
    };
    UIContextMenuInteractionAnimating animator;
    // Comes before show(), so that the animations and completions the delegate adds are in the
    // animator when it is handed over. The animator is a local, so the delegate must not keep the
    // pointer.
    d->willDisplayMenu(*this, *configuration, &animator);
    presented_->show(animator);
    return true;
}

void UIContextMenuInteraction::close(const std::shared_ptr<UIAction>& chosen) {
    if (!isMenuPresented()) return;
    // Local copies keep both objects alive through the delegate calls and the hiding, even if the
    // members are replaced meanwhile.
    auto presented = presented_;
    auto configuration = configuration_;
    UIContextMenuInteractionAnimating animator;
    std::shared_ptr<UIView> home;
    if (auto d = delegate.lock()) {
        if (auto back = d->previewForDismissingMenu(*this, *configuration)) home = back->view;
        d->willEndForConfiguration(*this, *configuration, &animator);
    }
    presented->hide(home, animator);
    // Runs last, after the delegate was told and hide() was called, and no member is touched
    // afterwards.
    if (chosen) chosen->perform();
}

void UIContextMenuInteraction::dismissMenu() {
    close(nullptr);
}

std::vector<std::shared_ptr<UIView>> UIContextMenuInteraction::menuEntryViews() const {
    return isMenuPresented() ? presented_->entryViews() : std::vector<std::shared_ptr<UIView>>{};
}

std::vector<std::string> UIContextMenuInteraction::menuEntryTitles() const {
    std::vector<std::string> titles;
    if (!isMenuPresented()) return titles;
    for (const auto& a : presented_->actions()) titles.push_back(a->title);
    return titles;
}

void UIContextMenuInteraction::chooseEntry(std::size_t index) {
    if (isMenuPresented()) presented_->choose(index);
}

std::shared_ptr<UIView> UIContextMenuInteraction::presentationView() const {
    // Tests whether the container is attached and not isShown(), so the two answers can differ
    // while a hidden menu is still in the view tree.
    return presented_ && presented_->container() && presented_->container()->superviewPointer()
               ? presented_->container()
               : nullptr;
}

}  // namespace UIKit
