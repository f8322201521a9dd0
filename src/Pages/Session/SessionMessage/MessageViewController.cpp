/*
 * Builds the chat page and keeps its layout in step with the view model, the safe area and the
 * keyboard. The children come from accessors that make them once and cache them; viewDidLoad
 * stacks them first and then binds and constrains them, since the constraints need a common
 * superview. The closures given to children, publishers and the application reach the page through
 * weak pointers, so they do not keep it alive. The composer card is the anchor of the lower half:
 * the gap mask, the empty view and the button hang from it, so moving its bottom constraint moves
 * them too. After a long enough stay in the background the page returns to a new conversation.
 */
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"

#include <chrono>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopView.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"
#include "src/Views/UIKit/VTGradientView.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventSessions.hpp"
#include "src/foundation/ResponderHelpers.hpp"
#include "src/foundation/VTHaptic.hpp"

namespace {

// The view must already share an ancestor with the target, because UIKit refuses to activate a
// constraint between unrelated views. Autoresizing translation is turned off first; otherwise the
// constraints made from the view's frame would clash with these four.
void pinToEdges(UIKit::UIView& view, UIKit::UIView& to) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        view.leadingAnchor().constraintEqualTo(to.leadingAnchor()),
        view.trailingAnchor().constraintEqualTo(to.trailingAnchor()),
        view.topAnchor().constraintEqualTo(to.topAnchor()),
        view.bottomAnchor().constraintEqualTo(to.bottomAnchor()),
    });
}

// Sets the priority before the constraint is activated: UIKit does not let an installed constraint
// move between required and optional. Returning the pointer lets the call sit inside an activation
// list.
UIKit::NSLayoutConstraintPtr withPriority(UIKit::NSLayoutConstraintPtr constraint, float priority) {
    constraint->setPriority(priority);
    return constraint;
}

}  // namespace

// Use this rather than the constructor: the page has to be owned by a shared_ptr before
// shared_from_this works, and the view model's pointer back to the page can only be filled in once
// that owner exists.
std::shared_ptr<MessageViewController> MessageViewController::make(
    std::optional<UIKit::UIUserInterfaceStyle> interfaceStyle, std::function<void()> onRequireLogin) {
    auto controller = std::make_shared<MessageViewController>(interfaceStyle, std::move(onRequireLogin));
    controller->viewModel_->vc = std::static_pointer_cast<ChatPageController>(controller);
    return controller;
}

// Makes only what needs no pointer to the page itself. Children whose closures capture the page
// wait for their accessors, because shared_from_this is not usable while the constructor runs. The
// header setting is read here once, so a later change does not affect this page.
MessageViewController::MessageViewController(std::optional<UIKit::UIUserInterfaceStyle> interfaceStyle,
                                             std::function<void()> onRequireLogin)
    : useUIKitHeader_(AppSettings::useUIKitHeaderView().value()),
      viewModel_(MessageViewModel::make()),
      onRequireLogin_(std::move(onRequireLogin)) {
    inputAreaBackgroundView_ = InputAreaBackgroundView::make(viewModel_);
    if (interfaceStyle) setOverrideUserInterfaceStyle(*interfaceStyle);
}

// The observers hold only weak pointers, so a late notification would find no page; removing the
// tokens keeps dead closures from piling up in the application object, which outlives each page.
MessageViewController::~MessageViewController() {
    for (const auto token : applicationObservers_) UIKit::UIApplication::shared().removeObserver(token);
}

// Returns a reference to one clock shared by all pages. The observers fetch it anew at each
// notification, so a replaced clock takes effect from the next one, also for pages that are
// already loaded.
std::function<double()>& MessageViewController::backgroundClock() {
    static std::function<double()> clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    return clock;
}

// MARK: children

const std::shared_ptr<EmptyView>& MessageViewController::emptyView() {
    if (emptyView_) return emptyView_;
    // The page owns the view and the view keeps the closures, so a strong capture here would form
    // a cycle and the page would never be freed. The other accessors capture weakly for the same
    // reason.
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    emptyView_ = EmptyView::make(
        [weak] {
            const auto self = weak.lock();
            if (!self) return;
            if (const auto session = self->viewModel_->currentSession())
                self->viewModel_->loadHistoryIfNeeded(session);
        },
        [weak](EmptyView::UnfocusScene scene) {
            // Maps the view's two touch scenes to the page's own reasons: a tap becomes
            // newChatPageTap, and the other case newChatPageTouchesMove. No send button state goes
            // with either.
            const auto self = weak.lock();
            if (!self) return;
            self->unfocusInput({scene == EmptyView::UnfocusScene::newChatPageTap
                                    ? UnfocusInputScene::Case::newChatPageTap
                                    : UnfocusInputScene::Case::newChatPageTouchesMove,
                                std::nullopt});
        });
    return emptyView_;
}

const std::shared_ptr<UIKit::UIView>& MessageViewController::topBarView() {
    if (topBarView_) return topBarView_;
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    // The bar gets publishers and closures instead of the page or the model, so one source serves
    // both kinds of bar.
    SessionMessageTopBarSource source;
    source.isInShareMode = viewModel_->sessionBinding.isInShareMode;
    source.sessionTitle = viewModel_->sessionBinding.sessionTitle;
    source.chatState = viewModel_->sessionBinding.chatState;
    source.isTakingSnapshot = viewModel_->isTakingSnapshot;
    source.isGeneratingShareLink = viewModel_->isGeneratingShareLink;
    source.shareMessageCountChange = viewModel_->shareMessageCountChangePublisher;
    const std::weak_ptr<MessageViewModel> model = viewModel_;
    // Looks the session up at each call, so the bar sees the current conversation after a switch.
    // It gives null once the view model is gone.
    source.currentSession = [model]() -> std::shared_ptr<AppModels::Session> {
        const auto vm = model.lock();
        return vm ? vm->currentSession() : nullptr;
    };
    source.cancelShareSelection = [weak] {
        if (const auto self = weak.lock()) self->messageListView()->cancelShareSelection();
    };
    auto onCreateSession = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->startNewChat(true, NewChatPosition::topBar, SessionManager::NewSessionTrigger::userClick);
        VTHaptic::impact(UIKit::UIImpactFeedbackStyle::light);
    };
    auto onOpenSider = [weak] {
        if (const auto self = weak.lock()) self->openSidebar();
    };
    // Both bars take the same source and the same two actions. Only the second one is also given a
    // size callback, through which its height reaches onTopBarSizeChanged.
    if (useUIKitHeader_) {
        topBarView_ = SessionMessageTopBarUIKitView::make(std::move(source), std::move(onCreateSession),
                                                          std::move(onOpenSider));
    } else {
        topBarView_ = SessionMessageTopView::make(std::move(source), std::move(onCreateSession),
                                                  std::move(onOpenSider), [weak](UIKit::CGSize size) {
                                                      if (const auto self = weak.lock())
                                                          self->onTopBarSizeChanged(size.height);
                                                  });
    }
    return topBarView_;
}

const std::shared_ptr<InputAreaAndMuteView>& MessageViewController::inputAreaAndMuteView() {
    if (inputAreaAndMuteView_) return inputAreaAndMuteView_;
    // The delegate interface is a separate base of this class, so a cross cast is needed at run
    // time. The weak pointer still shares the page's ownership and expires with it.
    const std::weak_ptr<InputAreaViewDelegate> delegate =
        std::dynamic_pointer_cast<InputAreaViewDelegate>(shared_from_this());
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    // Any share type other than link is committed as an image, so a new type added to the enum
    // would take the image path until this branch is extended.
    inputAreaAndMuteView_ = InputAreaAndMuteView::make(viewModel_, delegate, [weak](ShareType type) {
        const auto self = weak.lock();
        if (!self) return;
        const auto& list = self->messageListView();
        if (type == ShareType::link)
            list->commitShareLink();
        else
            list->commitShareImage();
    });
    return inputAreaAndMuteView_;
}

const std::shared_ptr<MessageListView>& MessageViewController::messageListView() {
    if (messageListView_) return messageListView_;
    messageListView_ = MessageListView::make(viewModel_);
    messageListView_->setBackgroundColor(Palette::backgroundPrimary());
    return messageListView_;
}

const std::shared_ptr<BackToBottomButton>& MessageViewController::backToBottomButton() {
    if (backToBottomButton_) return backToBottomButton_;
    backToBottomButton_ = BackToBottomButton::make();
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    backToBottomButton_->setOnTap([weak] {
        const auto self = weak.lock();
        if (!self) return;
        const auto& vm = *self->viewModel_;
        // The list must stay put while its picture is being made.
        if (vm.sessionBinding.isInShareMode.wrappedValue() && vm.isTakingSnapshot.wrappedValue()) return;
        self->messageListView()->scrollToBottom(true,
                                                MessageListView::ScrollToBottomReason::backToBottomButton);
    });
    backToBottomButton_->isAccessibilityElement = true;
    backToBottomButton_->accessibilityLabel = Foundation::localizedString("go_to_bottom");
    return backToBottomButton_;
}

const std::shared_ptr<UIKit::UIView>& MessageViewController::inputAreaBottomGapMaskView() {
    if (inputAreaBottomGapMaskView_) return inputAreaBottomGapMaskView_;
    // The list fades out under the composer card rather than ending at a hard edge.
    inputAreaBottomGapMaskView_ = UIKit::UIView::make();
    // The mask lies over the lower part of the list, so without this it would swallow the touches
    // and drags meant for the rows beneath.
    inputAreaBottomGapMaskView_->setUserInteractionEnabled(false);
    // On systems before 26 the function returns before the gradient is made. The two gap mask
    // constraints then stay null, which is why updateGapMask checks each of them.
    if (!UIKit::UIDevice::current().isSystemVersionAtLeast(26)) {
        // Older systems draw no fade: the gap is page colour.
        inputAreaBottomGapMaskView_->setBackgroundColor(Palette::backgroundPrimary());
        return inputAreaBottomGapMaskView_;
    }
    auto filled = UIKit::UIView::make();
    filled->setBackgroundColor(Palette::backgroundPrimary());
    auto gradient = std::make_shared<VTGradientView>();
    const auto page = Palette::backgroundPrimary();
    // The fade runs from clear at the top to 95% at a third of the height, then to full page
    // colour at the bottom. With a height of 114 points the 0.33 stop lies about 38 points down.
    gradient->colors = {page.withAlphaComponent(0), page.withAlphaComponent(0.95), page};
    gradient->setLocations({0, 0.33, 1});
    gradient->updateGradientColors();
    auto& mask = *inputAreaBottomGapMaskView_;
    mask.addSubview(filled);
    mask.addSubview(gradient);
    filled->setTranslatesAutoresizingMaskIntoConstraints(false);
    gradient->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The filled part starts exactly where the gradient ends. This constant and the gradient's
    // height must stay equal, or a bare strip or an overlap appears between the two; updateGapMask
    // changes them together.
    gapMaskFilledTopConstraint_ =
        filled->topAnchor().constraintEqualTo(mask.topAnchor(), gapMaskGradientHeight);
    gapMaskGradientHeightConstraint_ =
        gradient->heightAnchor().constraintEqualToConstant(gapMaskGradientHeight);
    UIKit::NSLayoutConstraint::activate({
        filled->leadingAnchor().constraintEqualTo(mask.leadingAnchor()),
        filled->trailingAnchor().constraintEqualTo(mask.trailingAnchor()),
        filled->bottomAnchor().constraintEqualTo(mask.bottomAnchor()),
        gapMaskFilledTopConstraint_,
        gradient->leadingAnchor().constraintEqualTo(mask.leadingAnchor()),
        gradient->trailingAnchor().constraintEqualTo(mask.trailingAnchor()),
        gradient->topAnchor().constraintEqualTo(mask.topAnchor()),
        gapMaskGradientHeightConstraint_,
    });
    return inputAreaBottomGapMaskView_;
}

// Reads the field and not the accessor, so asking for the composer never creates it. Callers must
// expect null until the bottom area has been made.
InputAreaView* MessageViewController::composer() {
    return inputAreaAndMuteView_ ? inputAreaAndMuteView_->bottomBarView.get() : nullptr;
}

// Gives null while the composer or its text input is absent. The raw pointer is borrowed from the
// view that owns it and should not be kept.
UIKit::UIView* MessageViewController::composerTextView() {
    auto* input = composer();
    if (!input || !input->textInputView()) return nullptr;
    return input->textInputView()->textView().get();
}

std::shared_ptr<UIKit::UIView> MessageViewController::composerBackground() {
    return inputAreaBackgroundView_;
}

// MARK: building the page

void MessageViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    // Installed before the views are built; its closures look things up only when a notification
    // arrives.
    installBackgroundReset();
    const auto& root = view();
    root->setBackgroundColor(Palette::backgroundPrimary());
    // The order of the addSubview calls is the stacking order: list, top bar, empty view, gap
    // mask, composer card, button. The mask has to come after the list to fade it and before the
    // card so as not to cover the card.
    root->addSubview(messageListView());
    messageListView()->topbar = topBarView();
    root->addSubview(topBarView());
    // Sticky views inside answers (group titles, share circles) keep below this bar.
    chatPageTopBar() = topBarView();
    root->addSubview(emptyView());
    root->addSubview(inputAreaBottomGapMaskView());
    root->addSubview(inputAreaBackgroundView_);
    auto& container = *inputAreaBackgroundView_->inputContentContainerView();
    container.addSubview(inputAreaAndMuteView());
    pinToEdges(*inputAreaAndMuteView(), container);

    root->addSubview(backToBottomButton());
    // The button follows two inputs: whether it should show, and whether a message is being
    // edited. The second is reduced to a bool because only the presence of editing info matters
    // here.
    backToBottomButton()->bind(
        viewModel_->showBackToBottomButton.publisher(),
        viewModel_->sessionBinding.editingInfo.publisher().map(
            [](const std::optional<AppModels::Session::EditingInfo>& info) { return info.has_value(); }));

    auto& bar = *topBarView();
    bar.setTranslatesAutoresizingMaskIntoConstraints(false);
    // No height or bottom is set here, so the bar's own content decides how tall it is. The empty
    // view's top hangs from the bar's bottom and follows it.
    UIKit::NSLayoutConstraint::activate({
        bar.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        bar.topAnchor().constraintEqualTo(root->topAnchor()),
        bar.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
    });
    bindShareAndMute();
    installSessionUpdateHook();
    // Must run after the views have been added to the root. It positions the other views against
    // the card but leaves the card's own width, centre and bottom to
    // remakeComposerBackgroundConstraints.
    makeConstraints();
    // Over everything else, the list and the composer included.
    if (auto* input = composer()) {
        // Attached after the other views have been added. It needs the composer's input view
        // model, so it is made only if the composer exists by now.
        voiceOverlay_ = VoiceInputMaskView::make();
        voiceOverlay_->attach(*root, *inputAreaBackgroundView_, *input->inputViewModel());
    }

    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    // The tokens are kept so that the destructor can remove these observers together with those of
    // the background reset.
    auto& app = UIKit::UIApplication::shared();
    applicationObservers_.push_back(app.addObserver(UIKit::UIKeyboardWillShowNotification,
                                                    [weak](const UIKit::UIApplicationNotification& n) {
                                                        if (const auto self = weak.lock())
                                                            self->onKeyboardShow(n);
                                                    }));
    applicationObservers_.push_back(app.addObserver(UIKit::UIKeyboardWillHideNotification,
                                                    [weak](const UIKit::UIApplicationNotification&) {
                                                        if (const auto self = weak.lock())
                                                            self->onKeyboardDismiss();
                                                    }));
    // The list's insets depend on whether this notice is always visible, so they are worked out
    // again at each published value.
    messageListView()
        ->isAIContentAlertAlwaysVisibleInCurrentSession.publisher()
        .sink([weak](bool) {
            if (const auto self = weak.lock()) self->updateListInsets();
        })
        .store(cancellables_);
    // Gives the card its first width, centre and bottom constraints; until this call the views
    // hung from it have no settled place.
    remakeComposerBackgroundConstraints();
}

void MessageViewController::makeConstraints() {
    const auto& root = view();
    auto& mask = *inputAreaBottomGapMaskView();
    auto& card = *inputAreaBackgroundView_;
    auto& list = *messageListView();
    auto& empty = *emptyView();
    auto& button = *backToBottomButton();
    for (UIKit::UIView* v : std::initializer_list<UIKit::UIView*>{&mask, &list, &empty, &button, &card})
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The mask starts 24 points below the card's top, so the fade begins behind the card. The
    // empty view's bottom has priority 500 while its minimum height of 200 is required: if a
    // raised card leaves only 150 points under the bar, the view stays 200 high and runs 50 points
    // behind the card instead of breaking the layout.
    UIKit::NSLayoutConstraint::activate({
        mask.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        mask.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        mask.bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        mask.topAnchor().constraintEqualTo(card.topAnchor(), 24),
        list.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        list.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        list.topAnchor().constraintEqualTo(root->topAnchor()),
        list.bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        empty.topAnchor().constraintEqualTo(topBarView()->bottomAnchor()),
        withPriority(empty.bottomAnchor().constraintEqualTo(card.topAnchor()), 500),
        empty.heightAnchor().constraintGreaterThanOrEqualToConstant(200),
        empty.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        empty.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        button.bottomAnchor().constraintEqualTo(card.topAnchor(), -14),
        button.trailingAnchor().constraintEqualTo(card.trailingAnchor(), -13),
        button.widthAnchor().constraintEqualToConstant(34),
        button.heightAnchor().constraintEqualToConstant(34),
    });
}

// Measured from the bottom of the safe area, negative meaning upwards. Where the system reserves a
// bottom inset, the card rests on its edge; where the inset is 0, the card is kept 12 points above
// the screen's edge.
UIKit::CGFloat MessageViewController::restingBottomOffset() {
    return view()->safeAreaInsets().bottom > 0 ? 0 : -12;
}

// Rebuilds the card's constraints for share mode or normal mode. It may be called before the view
// is loaded and then does nothing.
void MessageViewController::remakeComposerBackgroundConstraints() {
    if (!isViewLoaded()) return;
    const auto& root = view();
    auto& card = *inputAreaBackgroundView_;
    // The old set goes first, since the full width of share mode and the required limits of normal
    // mode cannot hold at once.
    UIKit::NSLayoutConstraint::deactivate(composerBackgroundConstraints_);
    // An offset already in place carries over, so switching modes while the card is raised does
    // not drop it. The constraint object itself is new after each call, so move the card through
    // bottomBarOffset_ and not through a saved pointer.
    const UIKit::CGFloat offset = bottomBarOffset_ ? bottomBarOffset_->constant() : restingBottomOffset();
    bottomBarOffset_ =
        card.bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), offset);
    if (viewModel_->sessionBinding.isInShareMode.wrappedValue()) {
        composerBackgroundConstraints_ = {
            card.widthAnchor().constraintEqualTo(root->widthAnchor()),
            card.centerXAnchor().constraintEqualTo(root->centerXAnchor()),
            bottomBarOffset_,
        };
    } else {
        // The two limits are required, while the wish to fill the root yields at 750. A root 390
        // points wide gives a card of 366, with 12 free on each side; a root of 1024 gives 768, as
        // the fixed limit is then the smaller one.
        composerBackgroundConstraints_ = {
            card.widthAnchor().constraintLessThanOrEqualToConstant(768),
            card.widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor(), -24),
            withPriority(card.widthAnchor().constraintEqualTo(root->widthAnchor()), 750),
            card.centerXAnchor().constraintEqualTo(root->centerXAnchor()),
            bottomBarOffset_,
        };
    }
    UIKit::NSLayoutConstraint::activate(composerBackgroundConstraints_);
}

// While the keyboard is up the offset belongs to it and is left alone. The constant must be set
// before the rebuild, which copies it into the new constraint. On the first call there is no
// constraint yet, and the rebuild picks the resting offset itself.
void MessageViewController::safeAreaInsetsDidChange() {
    if (bottomBarOffset_ && !isKeyboardShowing_) bottomBarOffset_->setConstant(restingBottomOffset());
    remakeComposerBackgroundConstraints();
}

void MessageViewController::viewDidLayoutSubviews() {
    UIKit::UIViewController::viewDidLayoutSubviews();
    // The safe area is only known once the page is in its window.
    const auto bottom = view()->safeAreaInsets().bottom;
    // The stored value starts out empty, so the first layout always takes this branch. It is saved
    // before another pass is requested; that pass then finds the same inset and the layout does
    // not loop.
    if (lastSafeAreaBottom_ != bottom) {
        lastSafeAreaBottom_ = bottom;
        safeAreaInsetsDidChange();
        view()->setNeedsLayout();
    }
    // Runs at each layout pass, also when the safe area stayed the same, because other layout
    // changes can move the bars the list has to clear.
    updateListInsets();
}

// Keeps the card's width and the gap mask in step with share mode and muting. The subscriptions
// live in cancellables_ and end with the page.
void MessageViewController::bindShareAndMute() {
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    viewModel_->sessionBinding.isInShareMode.publisher()
        .removeDuplicates()
        .sink([weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            self->remakeComposerBackgroundConstraints();
            self->updateGapMask();
        })
        .store(cancellables_);
    viewModel_->contextBinding.muteInfo.publisher()
        .sink([weak](const std::optional<MuteInfo>& info) {
            const auto self = weak.lock();
            if (!self) return;
            // Muting ends a share selection in progress: the flag is cleared on the session
            // itself, not on the binding. Without a current session there is nothing to clear, and
            // the mask is still updated.
            if (info && self->viewModel_->sessionBinding.isInShareMode.wrappedValue()) {
                if (const auto session = self->viewModel_->currentSession())
                    session->clientStatus.isInShareMode = false;
            }
            self->updateGapMask();
        })
        .store(cancellables_);
}

// In share mode or when muted both constants become 0: the gradient has no height and the filled
// part covers the whole mask, giving a plain edge. Otherwise both return to 114.
void MessageViewController::updateGapMask() {
    const bool flat = viewModel_->sessionBinding.isInShareMode.wrappedValue() ||
                      viewModel_->contextBinding.muteInfo.wrappedValue().has_value();
    const UIKit::CGFloat value = flat ? 0 : gapMaskGradientHeight;
    if (gapMaskGradientHeightConstraint_) gapMaskGradientHeightConstraint_->setConstant(value);
    if (gapMaskFilledTopConstraint_) gapMaskFilledTopConstraint_->setConstant(value);
}

void MessageViewController::installSessionUpdateHook() {
    auto hook = std::make_shared<SessionUpdateHook>();
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    const auto model = viewModel_;
    hook->onMessageCountChange = [weak, model](int count) {
        // Set before the page is looked up, so the view model learns about an empty conversation
        // even if the page has gone.
        model->isShowingEmptyView = count <= 0;
        const auto self = weak.lock();
        if (!self) return;
        const auto& empty = self->emptyView();
        // Goes on only when the empty view has to change. With 3 messages and the view already
        // hidden, true differs from false and it returns; with the view still showing, both sides
        // are false and it is hidden. So the fade below plays when the first messages appear, not
        // for each new one.
        if (empty->isHidden() != (count <= 0)) return;
        empty->setHidden(count > 0);
        if (count > 0) {
            const auto& list = self->messageListView();
            // The list is made clear at once and fades in over 0.2 seconds, so it does not pop in
            // where the empty view was. The animation holds its own shared pointer to the list.
            list->setAlpha(0);
            UIKit::UIView::animate(0.2, [list] { list->setAlpha(1); });
        }
    };
    messageListView()->sessionTransactionHook.insert(hook);
    // The list has shown its first rows before the hook came.
    hook->onMessageCountChange(static_cast<int>(messageListView()->displayedMessages().size()));
    // The empty view's content also depends on how far the history has loaded, which can change
    // while the message count stays 0.
    viewModel_->sessionBinding.historyState.publisher()
        .sink([weak](AppModels::Session::HistoryState) {
            const auto self = weak.lock();
            if (!self) return;
            if (const auto session = self->viewModel_->currentSession()) self->emptyView()->update(*session);
        })
        .store(cancellables_);
}

// MARK: top bar

void MessageViewController::startNewChat(bool fromUser, std::optional<NewChatPosition> position,
                                         SessionManager::NewSessionTrigger trigger) {
    const auto session = viewModel_->currentSession();
    // Counted only when the user pressed a button with a known position and was leaving a
    // conversation that is not already new. It is sent before the switch, while the token usage is
    // still that of the conversation being left. The switch itself runs in either case.
    if (fromUser && position && session && session->type != AppModels::SessionType::new_) {
        VTEvent::trackNewChatClick(VTEvent::currentChatSessionId(),
                                   viewModel_->sessionBinding.tokenUsage.wrappedValue(), *position);
    }
    viewModel_->startNewChat(fromUser, trigger);
}

void MessageViewController::openSidebar() {
    // The page may live without a sidebar container; editing is ended even then.
    if (const auto container = sidebarViewController.lock()) container->toggleSidebar();
    viewModel_->exitEditing(viewModel_->currentSession(),
                            MessageViewModel::ExitEditingReason::openSessionList);
}

void MessageViewController::onTopBarSizeChanged(UIKit::CGFloat height) {
    const bool changed = !topBarHeight_ || *topBarHeight_ != height;
    topBarHeight_ = height;
    if (changed && topBarHeightConstraint_) topBarHeightConstraint_->setConstant(height);
}

// MARK: focus

void MessageViewController::focusInput(FocusInputScene) {
    // Has no effect until the composer and its text view exist.
    if (auto* text = composerTextView()) text->becomeFirstResponder();
}

void MessageViewController::unfocusInput(const UnfocusInputScene&) {
    TextInputView::endEditingFromFirstResponder();
}

void MessageViewController::focusComposerOnAppear() {
    // Only a phone raises the keyboard unasked.
    if (traitCollection().userInterfaceIdiom != UIKit::UIUserInterfaceIdiom::phone) return;
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return;
    auto& changer = context->sessionManager->sessionChanger();
    // The keyboard comes up only while the account's new conversation is the one shown; opening an
    // existing conversation leaves it down so the messages stay in view.
    if (changer.currentSession.wrappedValue() == changer.newSession)
        focusInput(FocusInputScene::didAppearInPhoneWhenVoiceIsDisabled);
}

void MessageViewController::focusComposerForNewChat() {
    focusComposerOnAppear();
}

// MARK: background reset

void MessageViewController::installBackgroundReset() {
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    auto& app = UIKit::UIApplication::shared();
    // Notes the time of leaving. Coming back compares against this stamp, so no timer has to run
    // in the background.
    applicationObservers_.push_back(app.addObserver(UIKit::UIApplicationDidEnterBackgroundNotification,
                                                    [weak](const UIKit::UIApplicationNotification&) {
                                                        if (const auto self = weak.lock())
                                                            self->backgroundStamp_ = backgroundClock()();
                                                    }));
    applicationObservers_.push_back(app.addObserver(
        UIKit::UIApplicationWillEnterForegroundNotification, [weak](const UIKit::UIApplicationNotification&) {
            const auto self = weak.lock();
            // A return to the foreground without an earlier stamp counts as no absence at all.
            if (!self || !self->backgroundStamp_) return;
            const double now = backgroundClock()();
            // Cut off at 0 because a replaced clock may run backwards; the default steady clock
            // does not.
            const double elapsed = std::max(0.0, now - *self->backgroundStamp_);
            self->backgroundStamp_ = now;
            // With an interval of 600 seconds, for example, an absence of 599 leaves the page as
            // it was and one of 600 resets it.
            if (elapsed < AppSettings::launchCleanSessionIntervalSeconds().value()) return;
            if (const auto context = AccountManager::shared().accountContext().wrappedValue()) {
                // The account keeps one new conversation object, which may still hold a draft or
                // attachments from before. They are cleared before the switch, so the page does
                // not open on old input.
                if (const auto fresh = context->sessionManager->sessionChanger().newSession) {
                    fresh->setPromptText("");
                    fresh->uploading = {};
                }
            }
            // Presentations live on the page or on the screen that holds it.
            for (UIKit::UIViewController* c = self.get(); c; c = c->parent()) {
                // The search climbs from the page through its parents and stops at the first
                // controller that presents something. Dismissing from there also takes down
                // whatever that screen presented in turn.
                if (c->presentedViewController()) {
                    c->dismiss(true);
                    break;
                }
            }
            // Goes straight to the view model with fromUser false, so this reset is not counted as
            // a press of the new chat button.
            self->viewModel_->startNewChat(false, SessionManager::NewSessionTrigger::idleReset);
        }));
}
