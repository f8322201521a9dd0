#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerLayoutWrapperView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/BannerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/EditContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/EditingView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaViewDelegate.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/PromptInputView.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/network/CharOperationFetcher.hpp"
#include "src/voice/VTVoiceInputService.hpp"

class MessageViewModel;
class VoiceReportContext;
struct VoiceRecognitionContext;

// The composer at the bottom of the chat page: banner, attached files, editing bar, prompt input
// and action row, top to bottom. Its send road turns the typed or spoken text into a prompt for
// the page controller, refuses what may not be sent, and stops a running answer. The uploads of its
// attachments read the selected toggles from it.
class InputAreaView : public AutoStackLayout, public ChatOperationDelegate, public CharOperationFetcher {
  public:
    using Delegate = InputAreaViewDelegate;
    using File = AppModels::Message::File;
    using Completion = std::function<void(const std::string& reason)>;

    // Where a spoken prompt comes from: the conversation it was recorded for and the recording.
    struct VoiceOrigin {
        std::shared_ptr<AppModels::Session> session;
        std::optional<std::string> audioId;
    };

    // Why a hold-to-talk recording ends. The two below cancel commit what was recognised.
    enum class VoiceEndReason : std::uint8_t { commit = 0, timeout = 1, cancel = 2, sessionChanged = 3 };
    class VoiceRecord;          // VoiceRecord.hpp
    class VoiceGesture;         // VoiceGesture.hpp
    class VoiceGestureContext;  // VoiceGestureContext.hpp

    InputAreaView(std::shared_ptr<MessageViewModel> viewModel, std::weak_ptr<Delegate> delegate);
    // Builds the composer and its children.
    static std::shared_ptr<InputAreaView> make(std::shared_ptr<MessageViewModel> viewModel,
                                               std::weak_ptr<Delegate> delegate);
    std::string_view className() const override { return "VTInputAreaView"; }

    const std::shared_ptr<MessageViewModel> viewModel;
    std::weak_ptr<Delegate> delegate;
    EditContext editContext;

    const std::shared_ptr<InputViewModel>& inputViewModel() const { return inputViewModel_; }
    const std::shared_ptr<BannerView>& bannerView() const { return bannerView_; }
    const std::shared_ptr<EditingView>& editingView() const { return editingView_; }
    const std::shared_ptr<ActionAreaView>& actionAreaView() const { return actionAreaView_; }
    const std::shared_ptr<FileInputContainerLayoutWrapperView>& chatFileContainer() const {
        return chatFileContainer_;
    }
    const std::shared_ptr<PromptInputView>& promptInputView() const { return promptInputView_; }
    const std::shared_ptr<TextInputView>& textInputView() const { return promptInputView_->textInputView; }

    void submitInput(const std::string& text, std::optional<VoiceOrigin> audioId,
                     const Sse::Transaction& transaction, Completion completion = {});
    // The send button's action: the field's text, a new transaction.
    void onSendTapped();
    // Return in the field: sends only while the send button offers sending.
    void onReturnKey(const std::string& text);
    // Puts the stored prompt (the edited message's, else the draft) into the field.
    virtual void restorePromptText();
    // The conversation changed: its draft comes into the field.
    void restoreDraft(AppModels::Session& session);

    // Hold-to-talk: the two long-press recognisers (prompt field, whole composer) and the tap that
    // focuses the field, installed once by the initialiser.
    virtual void installVoiceGestures();
    // A press has begun with the microphone allowed: the recording starts.
    void startVoiceRecording(VTEvent::Properties::GestureArea area);
    // The press ended (or the conversation changed): commit, or stop without sending.
    virtual void endVoiceRecording(VoiceEndReason reason);
    // The cancel zone and the countdown of the press, into the published voice state.
    void updateVoiceInputState(bool willCancel, std::optional<int> countDown);
    void showVoiceFaultToast(const VTVoiceInputService::Fault& fault);
    // The tap's action: the prompt field takes the keyboard.
    void showKeyboard();

    const std::shared_ptr<VoiceRecord>& voiceRecord() const { return voiceRecord_; }
    const std::shared_ptr<VoiceGestureContext>& voiceGestureContext() const { return voiceGestureContext_; }
    const std::shared_ptr<VoiceReportContext>& voiceReportContext() const { return voiceReportContext_; }
    // The recognisers, once installed: on the prompt field, and on the composer.
    const std::shared_ptr<VoiceGesture>& inputFieldVoiceGesture() const { return inputFieldGesture_; }
    const std::shared_ptr<VoiceGesture>& actionBarVoiceGesture() const { return actionBarGesture_; }

    void showEditingBar(const std::shared_ptr<AppModels::Message>& message);
    void hideEditingBar();
    void focusPromptFieldIfNeeded();

    void requireLogin() override;
    std::set<ChatOperationType> selectedOperationTypes() const override;

  private:
    void build();
    static std::shared_ptr<VoiceReportContext> makeVoiceReportContext();
    static Concurrency::Task<void> runRecognitionStart(std::weak_ptr<InputAreaView> weak,
                                                       std::shared_ptr<VoiceRecord> record,
                                                       std::shared_ptr<AppModels::Session> session);
    void observeEditingMessage();
    // Writes how far the prompt runs over the current model's character limit into the conversation.
    void updateExceededInputCharacters(const std::string& text);
    void bindInputMode();
    void layoutDelegateAndUpdateInsets();
    void handOn(const std::string& trimmed, const std::optional<VoiceOrigin>& voice,
                const Sse::Transaction& transaction, Completion completion, bool toNewChat);
    void fail(const std::optional<VoiceOrigin>& voice, const std::string& text, const std::string& reason,
              const Completion& completion);
    void handleVoiceSendFailure(const std::shared_ptr<AppModels::Session>& session, const std::string& text,
                                const std::string& reason, const Completion& completion);
    void reportSendButtonClick(const std::string& trimmed, bool toNewChat,
                               const std::vector<std::shared_ptr<File>>& files,
                               const std::set<ChatOperationType>& operations,
                               const Sse::Transaction& transaction);

    std::shared_ptr<InputViewModel> inputViewModel_;
    std::shared_ptr<BannerView> bannerView_;
    std::shared_ptr<EditingView> editingView_;
    std::shared_ptr<ActionAreaView> actionAreaView_;
    std::shared_ptr<FileInputContainerLayoutWrapperView> chatFileContainer_;
    std::shared_ptr<PromptInputView> promptInputView_;
    std::shared_ptr<VoiceRecord> voiceRecord_;
    std::shared_ptr<VoiceGestureContext> voiceGestureContext_;
    std::shared_ptr<VoiceReportContext> voiceReportContext_;
    std::shared_ptr<VoiceGesture> inputFieldGesture_;
    std::shared_ptr<VoiceGesture> actionBarGesture_;
    std::shared_ptr<UIKit::UIGestureRecognizer> focusTap_;
    std::shared_ptr<UIKit::UIGestureRecognizerDelegate> focusTapDelegate_;
    // The conversation whose edit put the draft aside, and whether text changes are kept from the
    // delegate's draft (while an edit of a conversation no longer shown is closed).
    std::weak_ptr<AppModels::Session> editedSession_;
    bool holdDraftSaves_ = false;
    Combine::Cancellables cancels_;
};
