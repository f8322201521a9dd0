#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/photos/PHPickerViewController.hpp"
#include "platform/photos/UIDocumentPickerViewController.hpp"
#include "platform/photos/UIImagePickerController.hpp"
#include "platform/uikit/ImageCropViewController.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Pages/Session/SessionMessage/AttachmentFormData/UploadType.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaViewDelegate.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/events/VTEventProperties.hpp"

class BackToBottomButton;
class EmptyView;
class InputAreaAndMuteView;
class InputAreaBackgroundView;
class MessageListView;
class MessageViewModel;
class SessionMessageTopView;
class SidebarViewController;

// The chat page: one conversation's message list under the top bar, the composer on its card at
// the bottom, the empty or welcome view, and the back-to-bottom button. It owns the page's view
// model, hands the composer's prompts to it, keeps the list's insets clear of the bars and the
// keyboard, and presents the attachment pickers. Main thread.
class VoiceInputMaskView;

class MessageViewController : public ChatPageController,
                              public InputAreaViewDelegate,
                              public Photos::PHPickerViewControllerDelegate,
                              public Photos::UIImagePickerControllerDelegate,
                              public Photos::UIDocumentPickerDelegate,
                              public UIKit::ImageCropViewControllerDelegate {
  public:
    // Why the composer gives up the keyboard.
    struct UnfocusInputScene {
        enum class Case {
            sendButtonStateChange,
            changeToVoice,
            changeToSider,
            didChangeToSider,
            startCompletion,
            sendEditedFakeMessage,
            firstRoundCompletion,
            sendEditedMessage,
            regenerateMessage,
            newChatPageTouchesMove,
            newChatPageTap,
            tapUserMessageCellOutsideUserBubble,
            willDrag,
            exitEditting,
            guestStartCompletion,
            openSharedSession,
            newChatButtonTapCanUseVoice,
            launchTaskNewChat,
            launchTaskOpenShare
        };
        Case kind;
        // Only with sendButtonStateChange.
        std::optional<InputViewModel::SendButtonState> sendButtonState;
    };
    // Why the composer takes the keyboard.
    enum class FocusInputScene {
        newChatButtonTapCannotUseVoice,
        didAppearInPhoneWhenVoiceIsDisabled,
        jumpAnimation,
        newChatButtonInSessionListTap,
        buttonGapTap,
        changeToTextUserTap,
        changeToTextNonEmptyInput,
        changeToTextBeginEdit,
        sessionWithNonEmptyPrompt,
        beginEdit,
        launchTaskNewChat,
        launchTaskOpenShare,
        longPressLikeTap
    };
    using NewChatPosition = VTEvent::Properties::NewChatButtonPosition;

    // The page for the signed-in account (or the guest); `interfaceStyle` overrides the window's.
    static std::shared_ptr<MessageViewController> make(
        std::optional<UIKit::UIUserInterfaceStyle> interfaceStyle, std::function<void()> onRequireLogin);
    MessageViewController(std::optional<UIKit::UIUserInterfaceStyle> interfaceStyle,
                          std::function<void()> onRequireLogin);
    ~MessageViewController() override;
    std::string_view className() const override { return "MessageViewController"; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The root view's safe area changed: the composer card's bottom follows it.
    void safeAreaInsetsDidChange();

    const std::shared_ptr<MessageViewModel>& viewModel() const { return viewModel_; }
    std::weak_ptr<SidebarViewController> sidebarViewController;
    bool useUIKitHeader() const { return useUIKitHeader_; }

    // Children, made on first use.
    const std::shared_ptr<EmptyView>& emptyView();
    const std::shared_ptr<UIKit::UIView>& topBarView();
    const std::shared_ptr<InputAreaAndMuteView>& inputAreaAndMuteView();
    const std::shared_ptr<MessageListView>& messageListView();
    const std::shared_ptr<BackToBottomButton>& backToBottomButton();
    const std::shared_ptr<UIKit::UIView>& inputAreaBottomGapMaskView();
    const std::shared_ptr<InputAreaBackgroundView>& inputAreaBackgroundView() const {
        return inputAreaBackgroundView_;
    }
    // The composer's text view, once the bottom bar exists.
    UIKit::UIView* composerTextView() override;
    std::shared_ptr<UIKit::UIView> composerBackground() override;

    bool isKeyboardShowing() const { return isKeyboardShowing_; }
    UIKit::CGFloat additionalTopInset() const { return additionalTopInset_; }
    const UIKit::NSLayoutConstraintPtr& bottomBarOffset() const { return bottomBarOffset_; }
    const std::optional<UIKit::CGFloat>& topBarHeight() const { return topBarHeight_; }

    void focusInput(FocusInputScene scene);
    void unfocusInput(const UnfocusInputScene& scene);
    void focusComposerOnAppear();
    // Focuses the composer on a phone while the account's new, empty conversation is shown.
    void focusComposerForNewChat();
    void startNewChat(bool fromUser, std::optional<NewChatPosition> position,
                      SessionManager::NewSessionTrigger trigger);
    void openSidebar();
    void remakeComposerBackgroundConstraints();

    // InputAreaViewDelegate
    UIKit::UIView* delegateView() override { return view().get(); }
    void sendUserPrompt(const UserPrompt& prompt, const std::vector<std::shared_ptr<File>>& files,
                        const std::set<ChatOperationType>& operations, Completion completion) override;
    Concurrency::Task<void> sendUserPromptToNewChat(UserPrompt prompt,
                                                    std::vector<std::shared_ptr<File>> files,
                                                    std::set<ChatOperationType> operations,
                                                    Completion completion) override;
    void composerHeightDidChange(bool keepBottom) override;
    void savePromptDraft(const std::string& text) override;
    virtual void updateListInsets() override;
    void onRequireLogin() override;
    void preview(const std::shared_ptr<File>&) override {}

    // ChatPageController
    UIKit::UIView* pageView() override { return view().get(); }
    InputAreaView* composer() override;
    void presentUploadPicker(FileInputType type) override;
    MessageListView* messageList() override { return messageListView_.get(); }
    std::shared_ptr<SidebarViewController> sidebar() override { return sidebarViewController.lock(); }

    // The sheet to select a message's text from.
    void presentTextSelection(const std::shared_ptr<AppModels::Message>& message) override;
    void presentShareLinkConfirm(const std::string& sessionId, std::vector<AppModels::MessageId> messageIds,
                                 ShareLinkConfirmCallbacks callbacks) override;
    void presentShareLinkSheet(const Foundation::URL& url) override;
    void presentShareImagePreview(std::shared_ptr<const UIKit::UIImage> image, bool isClamped,
                                  UIKit::CGColor background) override;
    static constexpr int textSelectionNavigationBarTag = 320001;
    // From this width the sheet keeps the system's heights.
    static constexpr UIKit::CGFloat textSelectionWideWidth = 744;

    // Pickers.
    void handlePickedItems(std::vector<UploadType> items);
    Concurrency::Task<bool> requestCameraAccess();
    void didFinishPicking(Photos::PHPickerViewController& picker,
                          std::vector<Photos::PHPickerResult> results) override;
    void didFinishPickingImage(Photos::UIImagePickerController& picker,
                               std::shared_ptr<const UIKit::UIImage> image) override;
    void didCancel(Photos::UIImagePickerController& picker) override;
    // The crop screen of a camera photo.
    void didCropToImage(UIKit::ImageCropViewController& controller,
                        std::shared_ptr<const UIKit::UIImage> image, UIKit::CGRect cropRect,
                        int angle) override;
    void didFinishCancelled(UIKit::ImageCropViewController& controller, bool cancelled) override;
    static void dismissCamera(UIKit::UIViewController& crop);
    void didPickDocumentsAt(Photos::UIDocumentPickerViewController& picker,
                            std::vector<Foundation::URL> urls) override;

    // Keyboard.
    void onKeyboardShow(const UIKit::UIApplicationNotification& notification);
    void onKeyboardDismiss();

    // The monotonic clock of the background reset, in seconds (tests replace it).
    static std::function<double()>& backgroundClock();
    // The gap mask's gradient and filled top: 114, or 0 when the bar is flat.
    static constexpr UIKit::CGFloat gapMaskGradientHeight = 114;

  private:
    void installBackgroundReset();
    void bindShareAndMute();
    void updateGapMask();
    void installSessionUpdateHook();
    void makeConstraints();
    void scrollEditedMessageIntoView();
    void liftList(const UIKit::CGRect& keyboardFrame);
    void onTopBarSizeChanged(UIKit::CGFloat height);
    UIKit::CGFloat restingBottomOffset();
    void presentPicker(const std::shared_ptr<UIKit::UIViewController>& picker);

    Combine::Cancellables cancellables_;
    std::shared_ptr<EmptyView> emptyView_;
    std::shared_ptr<InputAreaBackgroundView> inputAreaBackgroundView_;
    bool useUIKitHeader_ = true;
    UIKit::NSLayoutConstraintPtr topBarHeightConstraint_;
    std::optional<UIKit::CGFloat> topBarHeight_;
    std::shared_ptr<UIKit::UIView> topBarView_;
    std::shared_ptr<MessageViewModel> viewModel_;
    std::function<void()> onRequireLogin_;
    std::shared_ptr<InputAreaAndMuteView> inputAreaAndMuteView_;
    std::shared_ptr<MessageListView> messageListView_;
    UIKit::NSLayoutConstraintPtr bottomBarOffset_;
    std::vector<UIKit::NSLayoutConstraintPtr> composerBackgroundConstraints_;
    bool isKeyboardShowing_ = false;
    std::shared_ptr<BackToBottomButton> backToBottomButton_;
    // The hold-to-talk overlay, made once the composer exists.
    std::shared_ptr<VoiceInputMaskView> voiceOverlay_;
    UIKit::NSLayoutConstraintPtr gapMaskGradientHeightConstraint_;
    UIKit::NSLayoutConstraintPtr gapMaskFilledTopConstraint_;
    std::shared_ptr<UIKit::UIView> inputAreaBottomGapMaskView_;
    UIKit::CGFloat additionalTopInset_ = 0;
    std::optional<double> backgroundStamp_;
    std::optional<UIKit::CGFloat> lastSafeAreaBottom_;
    std::shared_ptr<UIKit::UIView> alertHeaderMeasureView_;
    // Measures the notice once the frame being made is up (see updateListInsets).
    void measureAlertHeaderAfterThisFrame();
    bool alertHeaderMeasureScheduled_ = false;
    std::vector<std::uint64_t> applicationObservers_;
};
