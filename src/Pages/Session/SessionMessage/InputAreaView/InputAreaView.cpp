/*
 * Assembles the composer from banner, attachments, editing bar, prompt field and action row, and
 * routes what the user enters to the page through a weak delegate. Typed and spoken prompts both
 * pass submitInput(), which decides by the send button's state, and then handOn(), which checks
 * the content and sends. A failed spoken prompt returns to its conversation as a draft. Entering
 * edit mode puts the draft, attachments and input mode aside in editContext, and leaving it clears
 * the field before bringing them back. Objects must come from make(), because build() needs shared
 * ownership.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/UploadSourceName.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NSRegularExpression.hpp"
#include "platform/uikit/ConstraintBuilder.hpp"
#include "src/Markdown/CharacterCount.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGestureContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceRecord.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceReportContext.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SessionStreamFeeds.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/StringHelpers.hpp"

using namespace UIKit;

namespace {

// Input methods type U+3000 and U+00A0 as space: Unicode's white space and line breaks all count.
std::string trimmedPrompt(const std::string& text) {
    return Foundation::trimmingWhitespaceAndNewlines(text);
}

}  // namespace

InputAreaView::InputAreaView(std::shared_ptr<MessageViewModel> viewModel_, std::weak_ptr<Delegate> delegate_)
    : AutoStackLayout(Direction::vertical),
      viewModel(std::move(viewModel_)),
      delegate(std::move(delegate_)) {}

// Building is a separate step because shared_from_this() works only once a shared_ptr owns the
// object; called from the constructor it would throw.
std::shared_ptr<InputAreaView> InputAreaView::make(std::shared_ptr<MessageViewModel> viewModel,
                                                   std::weak_ptr<Delegate> delegate) {
    auto view = std::make_shared<InputAreaView>(std::move(viewModel), std::move(delegate));
    view->build();
    return view;
}

void InputAreaView::build() {
    // The callbacks below are stored in subviews this view owns, so a strong capture would form a
    // cycle and keep the composer alive.
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    promptInputView_ = std::make_shared<PromptInputView>(
        [weak](CGFloat, bool keepBottom) {
            if (const auto self = weak.lock())
                if (const auto d = self->delegate.lock()) d->composerHeightDidChange(keepBottom);
        },
        [weak](const std::string& text) {
            const auto self = weak.lock();
            if (!self) return;
            // The limit is checked even while draft saves are held, so the excess count follows
            // the field's text at all times.
            self->updateExceededInputCharacters(text);
            if (self->holdDraftSaves_) return;
            if (const auto d = self->delegate.lock()) d->savePromptDraft(text);
        },
        [weak](const std::string& text) {
            if (const auto self = weak.lock()) self->onReturnKey(text);
        });
    // The order matters: the input model needs the text view, and the banner and action row need
    // the input model. The text view gets the model last, through setInputViewModel().
    inputViewModel_ = InputViewModel::make(viewModel, promptInputView_->textInputView);
    bannerView_ = BannerView::make(inputViewModel_, delegate);
    const std::weak_ptr<MessageViewModel> weakModel = viewModel;
    // Cancelling only tells the model. The bar itself is closed by observeEditingMessage() when
    // the edited message becomes null.
    editingView_ = std::make_shared<EditingView>([weakModel] {
        if (const auto model = weakModel.lock())
            model->exitEditing(model->currentSession(), MessageViewModel::ExitEditingReason::cancelButton);
    });
    editingView_->setAlpha(0);
    actionAreaView_ = std::make_shared<ActionAreaView>(
        inputViewModel_,
        [weak] {
            if (const auto self = weak.lock()) self->onSendTapped();
        },
        [weakModel](FileInputType type) {
            const auto model = weakModel.lock();
            if (!model) return;
            if (const auto controller = model->vc.lock()) controller->presentUploadPicker(type);
        });
    chatFileContainer_ = FileInputContainerLayoutWrapperView::make(
        inputViewModel_->inputFileState, viewModel, [weak](std::shared_ptr<File> file) {
            if (const auto self = weak.lock())
                if (const auto d = self->delegate.lock()) d->preview(file);
        });

    // The inner cast comes first because shared_from_this() yields a base type that is unrelated
    // to ChatOperationDelegate.
    inputViewModel_->operationViewModel->delegate = std::static_pointer_cast<ChatOperationDelegate>(
        std::static_pointer_cast<InputAreaView>(shared_from_this()));
    voiceRecord_ = std::make_shared<VoiceRecord>();
    voiceGestureContext_ = std::make_shared<VoiceGestureContext>();
    voiceReportContext_ = makeVoiceReportContext();
    setClipsToBounds(true);
    layer()->cornerRadius = 24;
    layer()->maskedCorners = CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
    installVoiceGestures();
    promptInputView_->textInputView->setInputViewModel(inputViewModel_);
    promptInputView_->pointInsideExtendedEdgeInsets = {4, 10, 0, 10};
    actionAreaView_->pointInsideExtendedEdgeInsets = {0, 0, 4, 0};

    addPadding(4).addStackSubview(bannerView_).insetLastSubviewAcrossAxis(6);
    addStackSubview(chatFileContainer_).insetLastSubviewAcrossAxis(0);
    // Read once: the constraint holds the height the container has at this moment as a constant.
    const CGFloat fileHeight = chatFileContainer_->height();
    ConstraintBuilder::make(*chatFileContainer_,
                            [fileHeight](ConstraintBuilder& c) { c.height().equalTo(fileHeight); });
    addStackSubview(editingView_).insetLastSubviewAcrossAxis(6);
    addStackSubview(promptInputView_).insetLastSubviewAcrossAxis(10).addPadding(4);
    addStackSubview(actionAreaView_).insetLastSubviewAcrossAxis(0).addPadding(4).pinLastSubviewToEnd();

    observeEditingMessage();
    bindInputMode();
    // A model with a smaller limit can refuse the text already typed.
    cancels_.push_back(AccountManager::shared().currentModelConfigPublisher().sink(
        [weak](const std::shared_ptr<AppModels::ModelConfig>&) {
            if (const auto self = weak.lock())
                self->updateExceededInputCharacters(self->promptInputView_->textInputView->textView()->text());
        }));
}

// Publishes by how many characters the text is over the model's limit. With a limit of 1000, a
// trimmed text of 1012 gives 12, and one of exactly 1000 gives no value.
void InputAreaView::updateExceededInputCharacters(const std::string& text) {
    const auto session = viewModel->currentSession();
    if (!session) return;
    // Stays empty without an account, a model config or a limit, which also clears an excess
    // published earlier.
    std::optional<std::int64_t> over;
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    const auto config = account && account->modelConfigService ? account->modelConfigService->current.wrappedValue()
                                                                : nullptr;
    if (config && config->inputCharacterLimit) {
        // Counted as sent: the prompt goes out trimmed.
        const auto count = static_cast<std::int64_t>(CharacterCount::count(trimmedPrompt(text)));
        if (count > *config->inputCharacterLimit) over = count - *config->inputCharacterLimit;
    }
    // Written only when it differs, so typing within the limit does not publish the same value on
    // each keystroke.
    if (session->exceededInputCharacters.wrappedValue() != over) session->exceededInputCharacters = over;
}

void InputAreaView::bindInputMode() {
    // The current mode is applied at once and without animation; dropFirst() below then skips the
    // replay of that same value.
    promptInputView_->switchTo(inputViewModel_->inputMode.wrappedValue());
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    cancels_.push_back(inputViewModel_->inputMode.publisher().dropFirst().removeDuplicates().sink(
        [weak](AccountContext::InputMode mode) {
            UIView::animate(0.2, [weak, mode] {
                const auto self = weak.lock();
                if (!self) return;
                self->promptInputView_->switchTo(mode);
                // Laid out inside the animation block, so the change of height moves together with
                // the change of mode.
                self->layoutDelegateAndUpdateInsets();
            });
        }));
}

// The page is laid out before the insets are updated, so that the composer's new frame is already
// in place. Call it after the constraints have changed.
void InputAreaView::layoutDelegateAndUpdateInsets() {
    const auto d = delegate.lock();
    if (!d) return;
    if (auto* view = d->delegateView()) view->layoutIfNeeded();
    d->updateListInsets();
}

void InputAreaView::requireLogin() {
    if (const auto d = delegate.lock()) d->onRequireLogin();
}

std::set<ChatOperationType> InputAreaView::selectedOperationTypes() const {
    return inputViewModel_->operationViewModel->selectedOperationTypes();
}

// MARK: - Send road

void InputAreaView::onSendTapped() {
    submitInput(textInputView()->textView()->text(), std::nullopt, Sse::Transaction{});
}

// Return sends only in the CanSend state. Passing other states on would let the key stop a running
// answer, since submitInput() treats a typed call in the CanStop state as a tap on the stop
// button.
void InputAreaView::onReturnKey(const std::string& text) {
    if (!std::holds_alternative<InputViewModel::CanSend>(inputViewModel_->sendButtonState.wrappedValue()))
        return;
    submitInput(text, std::nullopt, Sse::Transaction{});
}

// Decides by one reading of the button state, with audioId marking a spoken prompt. CanSend hands
// the text on, CannotSend shows the refusal, Loading ignores a typed call, and CanStop stops the
// streams for a typed call. A spoken prompt cannot wait in the field, so each of its refusals goes
// through fail().
void InputAreaView::submitInput(const std::string& text, std::optional<VoiceOrigin> audioId,
                                const Sse::Transaction& transaction, Completion completion) {
    using Reason = InputViewModel::CanNotSendReason;
    const auto state = inputViewModel_->sendButtonState.wrappedValue();
    const std::string trimmed = trimmedPrompt(text);
    if (const auto* canSend = std::get_if<InputViewModel::CanSend>(&state)) {
        // Only a typed prompt can open a new chat; a spoken one goes the ordinary way even when
        // the button offers a new chat.
        handOn(trimmed, audioId, transaction, std::move(completion),
               canSend->reason == InputViewModel::SendButtonCanSendReason::sendToNewChat && !audioId);
        return;
    }
    if (const auto* refused = std::get_if<InputViewModel::CannotSend>(&state)) {
        // The emptyInput refusal does not settle the matter for a spoken prompt, whose text comes
        // as an argument. handOn() checks that text itself.
        if (audioId && refused->reason.kind() == Reason::Case::emptyInput) {
            handOn(trimmed, audioId, transaction, std::move(completion), false);
            return;
        }
        refused->reason.showRefusalToast();
        fail(audioId, text, refused->reason.description(), completion);
        return;
    }
    if (std::holds_alternative<InputViewModel::Loading>(state)) {
        if (!audioId) return;
        showInfoToast(Foundation::localizedString("voiceSendError"));
        fail(audioId, text, "loading", completion);
        return;
    }
    // CanStop.
    if (audioId) {
        showInfoToast(Foundation::localizedString("voiceSendError"));
        fail(audioId, text, "streaming", completion);
        return;
    }
    // The typed text is not used here: it stays in the field while the session's streams are
    // stopped.
    if (AccountManager::shared().accountContext().wrappedValue())
        if (const auto session = viewModel->currentSession())
            SessionStreamFeeds::shared().stopAll(*session, VTEvent::Properties::StopStreamReason::stopButton);
}

// Expects text that is already trimmed. Files, operations and the new-chat choice are fixed here,
// so a send that starts later uses the values of this moment.
void InputAreaView::handOn(const std::string& trimmed, const std::optional<VoiceOrigin>& voice,
                           const Sse::Transaction& transaction, Completion completion, bool toNewChat) {
    const auto files = viewModel->sessionBinding.uploadingFile.wrappedValue();
    const std::string emptyReason = InputViewModel::CanNotSendReason().description();
    // Attachments alone are enough to send; only a prompt with neither text nor files is refused.
    if (trimmed.empty() && files.empty()) {
        showInfoToast(Foundation::localizedString("noEmptyMessageToast"));
        fail(voice, trimmed, emptyReason, completion);
        return;
    }
    const auto d = delegate.lock();
    if (!d) {
        fail(voice, trimmed, emptyReason, completion);
        return;
    }
    const auto operations = inputViewModel_->operationViewModel->selectedOperationTypes();
    // Reported before the send, while session and edit state are still those of the tap. Spoken
    // prompts are left out, as no send button was clicked for them.
    if (!voice) reportSendButtonClick(trimmed, toNewChat, files, operations, transaction);
    UserPrompt prompt{trimmed, voice ? voice->audioId : std::nullopt, transaction};

    // Typed prompts need nothing back; a spoken one that fails goes back to its conversation.
    Delegate::Completion adapter = [](const std::string&) {};
    if (voice) {
        const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
        // The origin is copied into the closure because the failure may arrive after this call has
        // returned, when another conversation may be on screen.
        adapter = [weak, origin = *voice, text = trimmed, completion](const std::string& reason) {
            if (const auto self = weak.lock())
                self->handleVoiceSendFailure(origin.session, text, reason, completion);
        };
    }
    if (!toNewChat) {
        d->sendUserPrompt(prompt, files, operations, std::move(adapter));
        return;
    }
    // The task may start after the page has closed; the weak reference then yields nothing and the
    // prompt is not sent.
    const std::weak_ptr<Delegate> weakDelegate = d;
    Concurrency::spawnOnMainActor(
        [weakDelegate, prompt, files, operations, adapter = std::move(adapter)]() -> Concurrency::Task<void> {
            // The page is held only to start the send, not while the answer is written.
            auto sending = [&]() -> std::optional<Concurrency::Task<void>> {
                const auto target = weakDelegate.lock();
                if (!target) return std::nullopt;
                return target->sendUserPromptToNewChat(prompt, files, operations, adapter);
            }();
            if (sending) co_await std::move(*sending);
        });
}

// Does nothing for a typed prompt, and its completion is not called either. For a spoken one it
// passes on the trimmed text and the reason.
void InputAreaView::fail(const std::optional<VoiceOrigin>& voice, const std::string& text,
                         const std::string& reason, const Completion& completion) {
    if (!voice) return;
    handleVoiceSendFailure(voice->session, trimmedPrompt(text), reason, completion);
}

void InputAreaView::handleVoiceSendFailure(const std::shared_ptr<AppModels::Session>& session,
                                           const std::string& text, const std::string& reason,
                                           const Completion& completion) {
    const std::string trimmed = trimmedPrompt(text);
    if (session && session == viewModel->currentSession()) {
        if (!trimmed.empty()) {
            // The field has to be in text mode to show the returned words, so the switch comes
            // before the text is restored.
            inputViewModel_->switchToTextInput(InputViewModel::TextSwitchReason::sendFailure);
            session->clientStatus.draftPrompt = trimmed;
            restorePromptText();
        }
    } else if (session) {
        // The field belongs to another conversation now, so the text is left as a draft and
        // appears when restoreDraft() is run for its session.
        session->clientStatus.draftPrompt = trimmed;
    }
    // Called last, when the text has already been put back, and only if the caller supplied one.
    if (completion) completion(reason);
}

// Collects everything but the prompt length at once. The length is counted in a task, so the event
// goes out later but still describes the moment of the tap.
void InputAreaView::reportSendButtonClick(const std::string& trimmed, bool toNewChat,
                                          const std::vector<std::shared_ptr<File>>& files,
                                          const std::set<ChatOperationType>& operations,
                                          const Sse::Transaction& transaction) {
    const auto session = viewModel->currentSession();
    VTEvent::PropertyMap properties{
        {"chat_session_id", VTEvent::currentChatSessionId()},
        {"chat_context_length", viewModel->sessionBinding.tokenUsage.wrappedValue()},
        {"is_send_button_new_chat", VTEvent::boolValue(toNewChat)},
        {"is_think_enable", VTEvent::boolValue(operations.contains(ChatOperationType::reasoning))},
        {"is_search_enable", VTEvent::boolValue(operations.contains(ChatOperationType::search))},
        {"is_edit_mode", VTEvent::boolValue(session && session->editingInfo.wrappedValue().has_value())},
        {"file_count", static_cast<std::int64_t>(files.size())},
        {"sse_transaction_uuid", transaction._sseId.uuidString()},
    };
    std::vector<std::string> extensions;
    std::vector<std::string> sources;
    // Extensions are listed once each in order of first use, sources once per file: two PDFs and a
    // PNG give two extensions and three sources. A file without an extension adds only its source.
    for (const auto& file : files) {
        if (auto extension = lastDotComponent(file->fileName.wrappedValue());
            extension && std::find(extensions.begin(), extensions.end(), *extension) == extensions.end()) {
            extensions.push_back(std::move(*extension));
        }
        sources.emplace_back(uploadSourceName(file->uploadSource));
    }
    properties.emplace("file_extensions", std::move(extensions));
    properties.emplace("file_sources", std::move(sources));
    Concurrency::spawnOnMainActor(
        [properties = std::move(properties), trimmed]() mutable -> Concurrency::Task<void> {
            const std::int64_t length = co_await asyncCount(trimmed);
            properties.emplace("prompt_length", length);
            VTEvent::send("send_button_click", properties);
        });
}

// MARK: - Drafts

void InputAreaView::restorePromptText() {
    const auto session = viewModel->currentSession();
    std::string text;
    if (session) {
        const auto editing = session->editingInfo.wrappedValue();
        // While a message is edited its text takes precedence over the session's own; without a
        // session the field is emptied.
        text = editing && editing->editMessage ? editing->editMessage->promptText() : session->promptText();
    }
    auto& field = *textInputView();
    field.textView()->setText(text);
    // UITextView does not report text set in code to its delegate, so the change is handled by
    // hand after each setText() in this class.
    field.handleTextChange(*field.textView());
}

void InputAreaView::restoreDraft(AppModels::Session& session) {
    // The recording is ended first, before the field takes on the text of the session passed in.
    endVoiceRecording(VoiceEndReason::sessionChanged);
    const std::string draft = trimmedPrompt(session.clientStatus.draftPrompt);
    auto& field = *textInputView();
    field.textView()->setText(draft);
    field.handleTextChange(*field.textView());
    // An empty draft clears the field but leaves input mode and focus as they are.
    if (draft.empty()) return;
    // In voice mode the draft would not be visible, so the mode is switched; in text mode taking
    // the focus is enough.
    if (inputViewModel_->inputMode.wrappedValue() == AccountContext::InputMode::voice)
        inputViewModel_->switchToTextInput(InputViewModel::TextSwitchReason::nonEmptyInput);
    else
        (void)field.textView()->becomeFirstResponder();
}

// MARK: - Edit mode

void InputAreaView::observeEditingMessage() {
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    // The value present at subscription is skipped. Otherwise a composer built with no edit in
    // progress would run hideEditingBar() and clear its field.
    cancels_.push_back(inputViewModel_->edittingMessage.publisher().removeDuplicates().dropFirst().sink(
        [weak](const std::shared_ptr<AppModels::Message>& message) {
            const auto self = weak.lock();
            if (!self) return;
            if (!message) {
                self->hideEditingBar();
                return;
            }
            self->showEditingBar(message);
            // Posted instead of called, so the focus is taken after the current change has been
            // handled; the composer may be gone by then.
            Concurrency::MainActor::post([weak] {
                if (const auto s = weak.lock()) s->focusPromptFieldIfNeeded();
            });
        }));
}

// Puts the composer's state aside, fills the field with the message's text and opens the bar. The
// order matters, since each later step overwrites something the first one keeps.
void InputAreaView::showEditingBar(const std::shared_ptr<AppModels::Message>& message) {
    const auto session = viewModel->currentSession();
    // Moving straight from one edited message to another keeps what the first edit put aside:
    // the composer holds the first message's text by then, not the user's draft.
    if (!editContext.holdsPutAside()) {
        const auto keptFiles =
            session ? session->uploading.wrappedValue() : std::vector<std::shared_ptr<File>>{};
        // Copied before the field is filled below, because that text change can be saved as the
        // session's draft.
        const std::string keptDraft = session ? session->clientStatus.draftPrompt : std::string();
        // Read before the switch to text, or the restore would not know that voice mode was in
        // use.
        const auto keptMode = inputViewModel_->inputMode.wrappedValue();
        if (keptMode == AccountContext::InputMode::voice)
            inputViewModel_->switchToTextInput(InputViewModel::TextSwitchReason::beginEdit);
        const std::weak_ptr<AppModels::Session> weakSession = session;
        editedSession_ = session;
        const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
        editContext.onCloseEdit = [weakSession, weak, keptFiles, keptDraft, keptMode] {
            const auto s = weakSession.lock();
            // The attachments go back to the edited session even when the composer is gone or
            // shows another conversation.
            if (s) s->uploading = keptFiles;
            const auto self = weak.lock();
            if (!self) return;
            // An edit ended by leaving its conversation leaves the draft in that conversation;
            // the field is the new conversation's, whose draft comes next.
            if (self->viewModel->currentSession() == s) {
                auto& field = *self->textInputView();
                field.textView()->setText(keptDraft);
                field.handleTextChange(*field.textView());
            }
            if (keptMode == AccountContext::InputMode::voice) self->inputViewModel_->switchToVoiceInput(true);
        };
    }
    auto& field = *textInputView();
    field.textView()->setText(message ? message->promptText() : std::string());
    field.handleTextChange(*field.textView());
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    UIView::animate(0.3, [weak, session] {
        const auto self = weak.lock();
        if (!self) return;
        // Safe to empty only because the attachments were copied into the restore action above.
        if (session) session->clearUploading();
        self->editingView_->setAlpha(1);
        // The zero height goes off first, since the two heights contradict each other;
        // hideEditingBar() does the same in reverse.
        self->editingView_->heightConstraintHide->setActive(false);
        self->editingView_->heightConstraintShow->setActive(true);
        self->layoutDelegateAndUpdateInsets();
    });
}

void InputAreaView::focusPromptFieldIfNeeded() {
    const auto& textView = textInputView()->textView();
    if (!textView->isFirstResponder()) (void)textView->becomeFirstResponder();
}

// Closes the bar, empties the field and then runs the restore action. closeEdit() must come after
// the clearing, which would otherwise wipe the draft it has just put back.
void InputAreaView::hideEditingBar() {
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    UIView::animate(0.3, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->editingView_->setAlpha(0);
        self->editingView_->heightConstraintShow->setActive(false);
        self->editingView_->heightConstraintHide->setActive(true);
        self->layoutDelegateAndUpdateInsets();
    });
    // When the edit ends because the conversation changed, clearing the field is no keystroke
    // of the new conversation: its draft is not overwritten.
    const auto edited = editedSession_.lock();
    editedSession_.reset();
    // Saves are held only if a session was being edited and is no longer the current one. An edit
    // cancelled within its conversation saves as usual.
    holdDraftSaves_ = edited && edited != viewModel->currentSession();
    auto& field = *textInputView();
    field.textView()->setText("");
    field.shouldMessageListScrollToBottomIfItIsNearToBottom = false;
    field.handleTextChange(*field.textView());
    editContext.closeEdit();
    // Released only after the restore action has run, so the hold covers every text change made
    // while the edit closes.
    holdDraftSaves_ = false;
    // Climbs from the focused responder to the nearest TextInputView and ends its editing; if the
    // focus is elsewhere, or nowhere, nothing happens.
    for (UIResponder* responder = UIResponder::currentFirstResponder(); responder != nullptr;
         responder = responder->nextResponder()) {
        if (auto* prompt = dynamic_cast<TextInputView*>(responder)) {
            prompt->endEditing();
            break;
        }
    }
}
