/*
 * Builds the chat screen from a message page and a session list in a sidebar container, and wires
 * the two together. make() creates the parts, makes them children and calls install(), which sets
 * the callbacks and subscriptions; these hold the screen weakly. The width then decides the form:
 * from pinnedWidth up the list stays open beside the page, below it slides over.
 * viewDidLayoutSubviews() and viewWillTransition() lead to updateLayout(), which keeps isExpand_,
 * colours and gestures in step with that width.
 */
#include "src/Pages/Session/SessionViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIAccessibilityNotification.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"

namespace {

constexpr UIKit::CGFloat chatSidebarWidth = 300;

UIKit::UIColor chatMaskColor() {
    return UIKit::UIColor::dynamic(UIKit::UIColor(0, 0, 0, 0.24), UIKit::UIColor(0, 0, 0, 0.6));
}
// Only the dark variant depends on the width: a pinned list is almost black, a sliding one a
// lighter grey that stands out from the page beneath.
UIKit::UIColor chatSidebarColor(bool wide) {
    return UIKit::UIColor::dynamic(UIKit::UIColor(1, 1, 1, 1), wide ? UIKit::UIColor(0.06, 0.06, 0.06, 1)
                                                                    : UIKit::UIColor(0.16, 0.16, 0.16, 1));
}

}  // namespace

std::shared_ptr<SessionViewController> SessionViewController::make() {
    auto sessionListVM = SessionListViewModel::make();
    // Both children need their login callback before the screen exists. The coordinator bridges
    // that gap: the callback looks up onLogin when called, and install() fills it in later. Until
    // then a request for login does nothing.
    auto coordinator = std::make_shared<Coordinator>();
    const std::weak_ptr<Coordinator> weakCoordinator = coordinator;
    const auto onRequireLogin = [weakCoordinator] {
        if (const auto c = weakCoordinator.lock(); c && c->onLogin) c->onLogin();
    };
    auto main = MessageViewController::make(std::nullopt, onRequireLogin);
    auto side = SessionListViewController::make(sessionListVM, onRequireLogin);
    auto screen = std::make_shared<SessionViewController>(main, side, sessionListVM, coordinator);
    // As the container's own make: the children belong to it before it loads.
    for (const auto& child : {std::static_pointer_cast<UIKit::UIViewController>(main),
                              std::static_pointer_cast<UIKit::UIViewController>(side)}) {
        child->willMoveToParent(screen.get());
        screen->addChild(child);
        child->didMoveToParent(screen.get());
    }
    // Not part of the constructor, because install() uses shared_from_this(), which needs the
    // shared_ptr made above.
    screen->install();
    return screen;
}

// The base class is initialised before the members, so it is given main and side before the moves
// below empty the parameters.
SessionViewController::SessionViewController(std::shared_ptr<MessageViewController> main,
                                             std::shared_ptr<SessionListViewController> side,
                                             std::shared_ptr<SessionListViewModel> sessionListVM,
                                             std::shared_ptr<Coordinator> coordinator)
    : SidebarViewController(main, side, chatSidebarWidth, {}),
      main_(std::move(main)),
      side_(std::move(side)),
      sessionListVM_(std::move(sessionListVM)),
      coordinator_(std::move(coordinator)) {}

void SessionViewController::install() {
    const std::weak_ptr<SessionViewController> weak =
        std::static_pointer_cast<SessionViewController>(shared_from_this());
    const std::weak_ptr<MessageViewController> weakMain = main_;
    const std::weak_ptr<SessionListViewController> weakSide = side_;
    // The callback is stored on the screen and holds just weak pointers to the children, so it
    // does not extend their life.
    onChangeToSide = [weakMain, weakSide] {
        if (const auto main = weakMain.lock()) {
            // May be null. The input is unfocused only if it has the focus, so opening the list
            // does not report an unfocus that did not happen.
            auto* text = main->composerTextView();
            if (text && text->isFirstResponder())
                main->unfocusInput(
                    {MessageViewController::UnfocusInputScene::Case::didChangeToSider, std::nullopt});
        }
        // A screen reader's focus goes to the list the user just opened.
        if (const auto side = weakSide.lock()) {
            const auto cells = side->collectionView()->visibleCells();
            // front() on an empty vector is undefined, and a list without visible cells has
            // nothing to focus.
            if (!cells.empty())
                UIKit::UIAccessibilityPostNotification(UIKit::UIAccessibilityNotification::layoutChanged,
                                                       cells.front());
        }
    };
    // Starting a new chat from the list closes it and puts the cursor in the composer without
    // asking whether the list is open or pinned, unlike slideToMain below.
    sessionListVM_->slideToSession = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->closeWithSpring();
        self->main_->focusInput(MessageViewController::FocusInputScene::newChatButtonInSessionListTap);
    };
    sessionListVM_->slideToMain = [weak] {
        const auto self = weak.lock();
        // A pinned list stays where it is when a session is chosen; only one that slides over the
        // page has to make way.
        if (self && self->isSiderOpen() && self->mainViewType == MainViewType::move) self->closeWithSpring();
    };
    // Login is pushed on top here, so the user can go back to the chat. A sign-out replaces the
    // whole stack instead.
    coordinator_->onLogin = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        if (auto* navigation = self->navigationController())
            navigation->pushViewController(LoginViewController::make(false), true);
    };
    main_->sidebarViewController = std::static_pointer_cast<SidebarViewController>(shared_from_this());
    // The subscriber that comes while signed out is told at once: only later sign-outs count.
    auto subscribing = std::make_shared<bool>(true);
    AccountManager::shared()
        .logoutPublisher()
        .sink([weak, subscribing](const AccountManager::ContextRef&) {
            // The flag lives on the heap because the closure outlives install() and must see it
            // change to false; a captured plain bool would stay true and swallow all later
            // sign-outs.
            if (*subscribing) return;
            Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
                if (const auto self = weak.lock()) self->closeWithSpring();
                // The strong pointer keeps the screen alive through the call below, which takes it
                // off the navigation stack.
                const auto self = weak.lock();
                if (!self) co_return;
                if (auto* navigation = self->navigationController())
                    navigation->setViewControllers({LoginViewController::make(false)}, false);
                co_return;
            });
        })
        .store(cancels_);
    *subscribing = false;
    // In voice input a hold on the prompt field is hold-to-talk: the side pan waits until it fails.
    sideGestureWaitsFor = [](UIKit::UIGestureRecognizer& other) {
        // Account and mode are read when the gestures compete, so switching between text and voice
        // takes effect without setting this again. Signed out, the side pan waits for nothing.
        const auto context = AccountManager::shared().accountContext().wrappedValue();
        if (!context || context->inputMode.wrappedValue() != AccountContext::InputMode::voice) return false;
        // Null for other kinds of recogniser. A voice gesture in another area does not hold up the
        // side pan either.
        const auto* voice = dynamic_cast<const InputAreaView::VoiceGesture*>(&other);
        return voice && voice->area == VTEvent::Properties::GestureArea::inputField;
    };
    bindShareMode();
    bindVoiceInputState();
}

void SessionViewController::closeWithSpring() {
    // Finishes pending layout first, so that the animation covers the closing alone and not
    // unrelated changes that were still waiting.
    view()->layoutIfNeeded();
    const std::weak_ptr<SessionViewController> weak =
        std::static_pointer_cast<SessionViewController>(shared_from_this());
    // Damping 1.0 lets the list settle without bouncing. The completion ignores its argument, so
    // didClose() runs for an interrupted animation as well.
    UIKit::UIView::animateSpring(
        animationDuration, 0, 1.0, 0,
        UIKit::UIViewAnimationOptions::curveEaseOut | UIKit::UIViewAnimationOptions::allowUserInteraction,
        [weak] {
            if (const auto self = weak.lock()) self->layoutClosed();
        },
        [weak](bool) {
            if (const auto self = weak.lock()) self->didClose();
        });
}

void SessionViewController::bindShareMode() {
    const std::weak_ptr<SessionViewController> weak =
        std::static_pointer_cast<SessionViewController>(shared_from_this());
    // The published value is not used: updateSideGestureState() reads share mode itself, since the
    // result also depends on whether the list is pinned.
    main_->viewModel()
        ->sessionBinding.isInShareMode.publisher()
        .removeDuplicates()
        .sink([weak](bool) {
            if (const auto self = weak.lock()) self->updateSideGestureState();
        })
        .store(cancels_);
}

void SessionViewController::bindVoiceInputState() {
    auto* composer = main_->inputAreaAndMuteView()->bottomBarView.get();
    // Without a bottom bar there is no voice input to follow, and sideTakesTouches_ keeps its
    // initial value.
    if (!composer) return;
    const std::weak_ptr<SessionViewController> weak =
        std::static_pointer_cast<SessionViewController>(shared_from_this());
    // The list takes no touches while a voice input is starting, recording or stopping.
    composer->inputViewModel()
        ->voiceInputState.publisher()
        .sink([weak](const InputViewModel::VoiceInputState& state) {
            const auto self = weak.lock();
            if (!self) return;
            // Remembered as well as applied, because the list may not be loaded yet;
            // sidebarDidLoad() then applies the stored value.
            self->sideTakesTouches_ = state.kind() == InputViewModel::VoiceInputState::Case::idle;
            if (self->isSidebarLoaded())
                self->side_->view()->setUserInteractionEnabled(self->sideTakesTouches_);
        })
        .store(cancels_);
}

void SessionViewController::sidebarDidLoad() {
    side_->view()->setBackgroundColor(chatSidebarColor(isExpand_));
    side_->view()->setUserInteractionEnabled(sideTakesTouches_);
}

void SessionViewController::viewDidLoad() {
    SidebarViewController::viewDidLoad();
    // Null if the message list does not implement SideGestureDelegate.
    sideGestureDelegate = std::dynamic_pointer_cast<SideGestureDelegate>(main_->messageListView());
    VTEvent::send("page_show", {{"page_name", std::string("chat")}});
    // Opening comes before updateLayout(), which sets the pinned or sliding look and records it in
    // isExpand_.
    if (main_->view()->bounds().width() >= pinnedWidth) openWithoutAnimation(false);
    // Kept so that the first layout pass can tell whether the width used here was the real one.
    loadedWidth_ = view()->bounds().width();
    // The 0 is a placeholder: with true the view's own width is used.
    updateLayout(0, true);
}

void SessionViewController::viewWillAppear(bool animated) {
    SidebarViewController::viewWillAppear(animated);
    // The list must not show through a push or pop onto this screen.
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        // Applies to a closed list during an animated change; viewDidAppear() shows it again. The
        // loaded check avoids touching a list that has not been needed yet.
        if (animated && !isSiderOpen() && isSidebarLoaded()) side_->view()->setHidden(true);
    }
}

void SessionViewController::viewDidAppear(bool animated) {
    SidebarViewController::viewDidAppear(animated);
    if (isSidebarLoaded()) side_->view()->setHidden(false);
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    // The keyboard is offered straight away only to a signed-in user without voice input; with
    // voice enabled the composer is left unfocused.
    if (context && !context->inputConfig.wrappedValue().voiceEnable) main_->focusComposerForNewChat();
}

void SessionViewController::viewDidLayoutSubviews() {
    SidebarViewController::viewDidLayoutSubviews();
    const UIKit::CGFloat width = view()->bounds().width();
    // Layout passes repeat often, and a transition may cause another. Remembering the width ends
    // that cycle and also ignores changes of height alone.
    if (width <= 0 || laidOutWidth_ == width) return;
    // Must be read before the next line stores the width. Loaded at 320 and first laid out at
    // 1024, the screen runs a transition; if both are 320 and the form fits, it does nothing.
    const bool first = !laidOutWidth_;
    laidOutWidth_ = width;
    // The first layout gives the view its window's width, which loading did not know yet.
    if (!first || width != loadedWidth_ || (width >= pinnedWidth) != isExpand_)
        viewWillTransition({width, view()->bounds().height()});
}

void SessionViewController::viewWillTransition(UIKit::CGSize size) {
    maskView()->setAlpha(0);
    // A width equal to pinnedWidth already counts as pinned, the same limit as in viewDidLoad()
    // and updateLayout().
    const auto type = size.width < pinnedWidth ? MainViewType::move : MainViewType::pined;
    if (type != mainViewType) {
        // Set before the list is opened or closed, so that both work with the new form of the main
        // view.
        mainViewType = type;
        updateMainLayout();
    }
    if (type == MainViewType::move)
        closeWithoutAnimation();
    else
        openWithoutAnimation(false);
    // Takes the target size, because during a transition the view's bounds may still be the old
    // ones.
    updateLayout(size.width, false);
}

void SessionViewController::updateLayout(UIKit::CGFloat width, bool useViewWidth) {
    const UIKit::CGFloat inForce = useViewWidth ? view()->bounds().width() : width;
    const bool wide = inForce >= pinnedWidth;
    maskView()->setBackgroundColor(wide ? UIKit::UIColor() : chatMaskColor());
    // Sent on every call, including changes that stay on the same side of pinnedWidth, so the list
    // can follow the exact width.
    sessionListVM_->horizontalSizePublisher.send(inForce);
    if (isExpand_ != wide) {
        isExpand_ = wide;
        updateSideGestureState();
    }
    if (isSidebarLoaded()) side_->view()->setBackgroundColor(chatSidebarColor(wide));
    sidebarSeperator()->setAlpha(wide ? 1 : 0);
}

void SessionViewController::updateSideGestureState() {
    // A pinned list cannot be dragged or tapped away, and the mask must let touches through to the
    // page beside it.
    if (isExpand_) {
        sideGesture()->setEnabled(false);
        enableMaskTapClose = false;
        maskView()->setUserInteractionEnabled(false);
        return;
    }
    // While messages are being picked for sharing the list cannot be pulled in. The mask takes
    // touches just when the list is open; otherwise it would block the page.
    sideGesture()->setEnabled(!main_->viewModel()->sessionBinding.isInShareMode.wrappedValue());
    enableMaskTapClose = true;
    maskView()->setUserInteractionEnabled(isSiderOpen());
}
