/*
 * Derives what the composer shows from the session, the account, the model config and the text
 * field. The bind methods subscribe to those sources, and each change recomputes a whole state
 * from current values instead of patching the old one. The send button state is the hub: the
 * primary buttons, the banner, the upload button and the text field's interactivity all follow it.
 * Input mode changes flow back to the account, and some are also stored. Instances must come from
 * make, since the subscriptions need weak pointers to a finished object.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ChatOperation.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/NotificationNames.hpp"

namespace {

using Model = InputViewModel;
using Reason = InputViewModel::CanNotSendReason;
using FileStatus = AppModels::Message::File::Status;

// One verdict stands for the whole attachment list, so the send button has a single reason to show
// even when files are in different states.
enum class FilesVerdict { none, contentFiltered, invalid, inProgress, ready };

// The worst file decides: a content-filtered file returns at once, then an invalid one outranks
// one still in progress. Pending plus failed gives invalid, failed plus filtered gives
// contentFiltered, and ready needs each file to be a success.
FilesVerdict classifyFiles(const std::vector<std::shared_ptr<AppModels::Message::File>>& files) {
    if (files.empty()) return FilesVerdict::none;
    bool invalid = false;
    bool inProgress = false;
    for (const auto& file : files) {
        switch (file->status.wrappedValue().kind()) {
            case FileStatus::Case::contentFilter:
                return FilesVerdict::contentFiltered;
            case FileStatus::Case::uploadError:
            case FileStatus::Case::failed:
            case FileStatus::Case::contentTooLong:
            case FileStatus::Case::contentEmpty:
            case FileStatus::Case::_systemError:
                invalid = true;
                break;
            case FileStatus::Case::uploading:
            case FileStatus::Case::pending:
            case FileStatus::Case::parsing:
                inProgress = true;
                break;
            case FileStatus::Case::success:
                break;
        }
    }
    if (invalid) return FilesVerdict::invalid;
    if (inProgress) return FilesVerdict::inProgress;
    return FilesVerdict::ready;
}

// Token counts add without wrapping round: a sum past the range stays at its top.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    // The comparison subtracts from the maximum because a + b could already have wrapped. With a
    // at the maximum minus 2 and b = 5, a is greater than the maximum minus 5, so the maximum is
    // returned.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// The printed form of a floating-point payload, as the platform prints one ("50.0").
std::string printedDouble(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
    // to_chars gives the shortest form, so 50 prints as "50" and needs the suffix to become
    // "50.0". Text that already has a point or an exponent, such as "0.5" or "1e+20", is left
    // alone, as are infinities and NaN.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string_view reasonName(Reason::Case kind) {
    switch (kind) {
        case Reason::Case::inputLimitExceeds:
            return "inputLimitExceeds";
        case Reason::Case::fileTokenExceeds:
            return "fileTokenExceeds";
        case Reason::Case::emptyInput:
            return "emptyInput";
        case Reason::Case::fetching:
            return "fetching";
        case Reason::Case::fetchError:
            return "fetchError";
        case Reason::Case::isStreaming:
            return "isStreaming";
        case Reason::Case::contextLimit:
            return "contextLimit";
        case Reason::Case::needDeleteFile:
            return "needDeleteFile";
        case Reason::Case::fileNotValid:
            return "fileNotValid";
        case Reason::Case::fileParsing:
            return "fileParsing";
        case Reason::Case::reachMaxMessages:
            return "reachMaxMessages";
        case Reason::Case::hasContentFilterFile:
            return "hasContentFilterFile";
    }
    return "";
}

}  // namespace

// MARK: - State types

Reason Reason::inputLimitExceeds(std::int64_t exceedCount) {
    Reason reason(Case::inputLimitExceeds);
    reason.exceedCount_ = exceedCount;
    return reason;
}

Reason Reason::fileTokenExceeds(UIKit::CGFloat percent) {
    Reason reason(Case::fileTokenExceeds);
    reason.percent_ = percent;
    return reason;
}

// A payload counts only for the two kinds that carry one. This equality decides whether
// applySendButtonState publishes, so a new payload left out here would change without reaching the
// subscribers.
bool operator==(const Reason& a, const Reason& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == Reason::Case::inputLimitExceeds) return a.exceedCount_ == b.exceedCount_;
    if (a.kind_ == Reason::Case::fileTokenExceeds) return a.percent_ == b.percent_;
    return true;
}

// Gives the case name plus its payload, for example "inputLimitExceeds(exceedCount: 12)" or
// "fileTokenExceeds(50.0)"; kinds without a payload give the bare name.
std::string Reason::description() const {
    std::string text(reasonName(kind_));
    if (kind_ == Case::inputLimitExceeds) text += "(exceedCount: " + std::to_string(exceedCount_) + ")";
    if (kind_ == Case::fileTokenExceeds) text += "(" + printedDouble(percent_) + ")";
    return text;
}

// Explains a refused send, for the reasons that have a toast. The token-related reasons
// fileTokenExceeds, contextLimit and needDeleteFile stay silent here because computeBannerState
// shows a banner for them. Empty input, streaming and too much text leave the key null as well.
void Reason::showRefusalToast() const {
    const char* key = nullptr;
    switch (kind_) {
        case Case::fetching:
            key = "sendWhenSessionHistoryFetchingToast";
            break;
        case Case::fetchError:
            key = "sendWhenSessionHistoryFailToast";
            break;
        case Case::fileNotValid:
        case Case::hasContentFilterFile:
            key = "uploadFileDeleteInvalidFilePrompt";
            break;
        case Case::fileParsing:
            key = "fileParsing";
            break;
        case Case::reachMaxMessages:
            key = "completionMaxMessageCountToast";
            break;
        case Case::inputLimitExceeds:
        case Case::fileTokenExceeds:
        case Case::emptyInput:
        case Case::isStreaming:
        case Case::contextLimit:
        case Case::needDeleteFile:
            break;
    }
    if (key) showInfoToast(Foundation::localizedString(key));
}

// Keeps the shown number within 1 to 99, so the banner never claims that nothing or everything
// fits: 0.4 gives 1, 45.7 gives 45 and 150 gives 99. The cap is applied before the cast because
// converting a double beyond the integer's range is undefined.
std::int64_t Model::BannerState::shownPercent(UIKit::CGFloat percent) {
    if (!(percent >= 2)) return 1;  // also for a value that is not a number
    return static_cast<std::int64_t>(std::min<UIKit::CGFloat>(std::trunc(percent), 99));
}

std::string Model::BannerState::text() const {
    switch (kind_) {
        case Case::fileTokenExceeds:
            return LocalizedFormat::fileTokenExceeds(shownPercent(percent_));
        case Case::hideFiles:
            return tip_;
        case Case::fileOverSize:
            return Foundation::localizedString("fileTokensOverSize");
        case Case::sendToNewChat:
            return Foundation::localizedString("sessionSendTipNewChat");
    }
    return {};
}

// The raw percentage is compared, not the shown one: 45.2 and 45.7 are different states although
// both display 45.
bool operator==(const Model::BannerState& a, const Model::BannerState& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == Model::BannerState::Case::fileTokenExceeds) return a.percent_ == b.percent_;
    if (a.kind_ == Model::BannerState::Case::hideFiles) return a.tip_ == b.tip_;
    return true;
}

// MARK: - Model

std::shared_ptr<InputViewModel> InputViewModel::make(std::shared_ptr<MessageViewModel> viewModel,
                                                     std::shared_ptr<TextInputView> textInputView) {
    // Binding has to wait until make_shared has returned: inside the constructor weak_from_this
    // would still be empty, and each subscription would capture a pointer that never locks.
    auto model = std::make_shared<InputViewModel>(std::move(viewModel), std::move(textInputView));
    model->bind();
    return model;
}

namespace {
// Without an account the composer starts in text mode, and the helper below treats voice as
// enabled.
AccountContext::InputMode initialInputMode() {
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    return account ? account->inputMode.wrappedValue() : AccountContext::InputMode::text;
}
bool initialVoiceEnable() {
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    return account ? account->inputConfig.wrappedValue().voiceEnable : true;
}
}  // namespace

// The parameter viewModel is moved into the member of the same name, so later initializers must
// read this->viewModel; the bare name would be the emptied parameter. The two operations are
// handed to operationViewModel and therefore have to be declared before it in the class.
InputViewModel::InputViewModel(std::shared_ptr<MessageViewModel> viewModel,
                               std::shared_ptr<TextInputView> textInputView)
    : viewModel(std::move(viewModel)),
      searchOperation(std::make_shared<SearchOperation>()),
      reasoningOperation(std::make_shared<ThinkingOperation>()),
      operationViewModel(OperationViewModel::make(*this->viewModel, {searchOperation, reasoningOperation})),
      textInputView(std::move(textInputView)),
      inputMode(initialInputMode()),
      primaryButtonState(PrimaryButtonState{}),
      voiceEnable(initialVoiceEnable()) {
    // Gives the buttons a sensible first state before any subscription exists. Text mode with
    // voice enabled yields {true, false, false}, voice mode yields {false, true, false}, and
    // disabled voice yields {false, false, true} in either mode.
    const bool voice = voiceEnable.wrappedValue();
    const bool textMode = inputMode.wrappedValue() == AccountContext::InputMode::text;
    primaryButtonState = PrimaryButtonState{textMode && voice, !textMode && voice, !voice};
}

// The loading task only checks for cancellation and would keep looping after the model is gone, so
// it has to be cancelled here. The pending display link is taken off the run loop for the same
// reason.
InputViewModel::~InputViewModel() {
    if (stopEnds_) stopEnds_->invalidate();
    if (voiceLoadingContext->loadingTask) voiceLoadingContext->loadingTask->cancel();
}

void InputViewModel::bind() {
    bindPrimaryButtonState();
    bindVoiceEnable();
    bindOperationRefresh();
    bindEditingMessage();
    bindTextInputInteraction();
    bindSendButtonState();
    bindBannerState();
    bindInputFileState();
    bindUploadBtnState();
}

// Null means signed out, no config service or no current model. Callers treat that the same as a
// model without the file feature.
std::shared_ptr<AppModels::ModelConfig> InputViewModel::currentModelConfig() const {
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    if (!account || !account->modelConfigService) return nullptr;
    return account->modelConfigService->current.wrappedValue();
}

// MARK: Send button

InputViewModel::SendButtonState InputViewModel::computeSendButtonState() const {
    // The order of the checks is the order of precedence, and the first match wins. A full session
    // or too much text is refused even while an answer streams, and a stream that can be stopped
    // shows stop whatever the state of the attachments.
    const auto& bindings = viewModel->sessionBinding;
    if (bindings.reachMaxMessages.wrappedValue()) return Model::CannotSend{Reason::Case::reachMaxMessages};
    if (const auto exceeded = bindings.exceededInputCharacters.wrappedValue())
        return Model::CannotSend{Reason::inputLimitExceeds(*exceeded)};
    if (bindings.chatState.wrappedValue() == AppModels::Session::ChatState::creating) return Model::Loading{};
    if (bindings.hasStoppableStream.wrappedValue()) return Model::CanStop{};
    if (!bindings.canSendNextMessage.wrappedValue()) return Model::CannotSend{Reason::Case::isStreaming};

    const auto files = bindings.uploadingFile.wrappedValue();
    const FilesVerdict verdict = classifyFiles(files);
    switch (verdict) {
        case FilesVerdict::inProgress:
            return Model::CannotSend{Reason::Case::fileParsing};
        case FilesVerdict::contentFiltered:
            return Model::CannotSend{Reason::Case::hasContentFilterFile};
        case FilesVerdict::invalid:
            return Model::CannotSend{Reason::Case::fileNotValid};
        case FilesVerdict::none:
        case FilesVerdict::ready:
            break;
    }
    // The state of the history blocks sending only while the empty view is up; once messages are
    // showing, a fetch or its failure does not matter here.
    if (viewModel->isShowingEmptyView.wrappedValue()) {
        const auto history = bindings.historyState.wrappedValue();
        if (history == AppModels::Session::HistoryState::fetching)
            return Model::CannotSend{Reason::Case::fetching};
        if (history == AppModels::Session::HistoryState::fetchError)
            return Model::CannotSend{Reason::Case::fetchError};
    }
    // Text is required only when nothing is attached. Past this point the files are all ready, and
    // they can be sent with an empty field.
    if (verdict == FilesVerdict::none) {
        if (textInputView->canTextSend.wrappedValue())
            return Model::CanSend{SendButtonCanSendReason::normalSend};
        return Model::CannotSend{Reason::Case::emptyInput};
    }

    // All files parsed: they must fit the model's token budget.
    const auto config = currentModelConfig();
    if (!config || !config->fileFeature) return Model::CanSend{SendButtonCanSendReason::normalSend};
    // A new session with its single file skips the budget check below. Sending to a new chat, the
    // way out offered there for one file, would gain nothing.
    const auto session = viewModel->currentSession();
    if (session && session->type == AppModels::SessionType::new_ && files.size() <= 1)
        return Model::CanSend{SendButtonCanSendReason::normalSend};
    const bool exceeded = viewModel->isContextLengthExceeded();
    // A negative usage from the service counts as none.
    const std::int64_t usage = bindings.tokenUsage.wrappedValue();
    const std::uint64_t used = usage > 0 ? static_cast<std::uint64_t>(usage) : 0;
    std::uint64_t fileTokens = 0;
    for (const auto& file : files) fileTokens = saturatingAdd(fileTokens, file->tokenUsage);
    const auto& feature = *config->fileFeature;
    const bool thinking = operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning);
    // Reasoning has a token limit of its own, so toggling it can turn a sendable state into a
    // refusal without any change to the files.
    const std::uint64_t limit = thinking ? feature.tokenLimitWithThinking : feature.tokenLimit;
    if (!exceeded && limit >= saturatingAdd(used, fileTokens))
        return Model::CanSend{SendButtonCanSendReason::normalSend};
    // One file that does not fit here may be sent in a new chat, so the button stays usable. With
    // several files the user gets a refusal that says why.
    if (files.size() == 1) return Model::CanSend{SendButtonCanSendReason::sendToNewChat};
    if (exceeded) return Model::CannotSend{Reason::Case::contextLimit};
    // The percentage tells how much of the files still fits. With a limit of 1000, 600 used and
    // 800 file tokens it is 400 / 800 * 100 = 50. The divisor cannot be zero: the limit exceeds
    // the usage, yet usage plus files went over the limit. When the limit equals the usage or lies
    // below it, no room is left and a file has to be removed.
    if (limit > used) {
        const double percent = static_cast<double>(limit - used) / static_cast<double>(fileTokens) * 100.0;
        return Model::CannotSend{Reason::fileTokenExceeds(percent)};
    }
    return Model::CannotSend{Reason::Case::needDeleteFile};
}

void InputViewModel::updateSendButtonState() {
    const auto state = computeSendButtonState();
    // Stop turned back while a frame is made (the stream's end, in the frame that shows the answer's last
    // words) waits for the next frame: that frame has less to do, and taps made on it still reach stop.
    const bool showsStop = std::holds_alternative<CanStop>(sendButtonState.wrappedValue());
    if (showsStop && !std::holds_alternative<CanStop>(state) && UIKit::CADisplayLink::isDelivering()) {
        // A link that is already waiting will recompute the state itself, so further changes in
        // the same frame need no second one.
        if (stopEnds_) return;
        // The callback computes the state afresh instead of applying the one from now, because the
        // session may change before the next frame. If an update applies a state before then,
        // applySendButtonState discards this link.
        stopEnds_ = UIKit::CADisplayLink::make([weak = weak_from_this()](UIKit::CADisplayLink&) {
            if (const auto self = weak.lock()) self->applySendButtonState(self->computeSendButtonState());
        });
        stopEnds_->addToMainRunLoop();
        return;
    }
    applySendButtonState(state);
}

void InputViewModel::applySendButtonState(const SendButtonState& state) {
    // The link can be the caller here, from its own callback. The member is cleared first, while
    // the temporary returned by exchange keeps the link alive through invalidate. Without this the
    // repeating link would fire on each frame, and later ends of a stream would find stopEnds_
    // set.
    if (stopEnds_) std::exchange(stopEnds_, nullptr)->invalidate();
    // Publishing only real changes also ends a loop: sendButtonState notifies
    // updatePrimaryButtonState, which calls updateSendButtonState again. An unconditional write
    // would go round without end.
    if (!(state == sendButtonState.wrappedValue())) sendButtonState = state;
}

void InputViewModel::bindSendButtonState() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updateSendButtonState();
    };
    auto& bindings = viewModel->sessionBinding;
    cancels_.push_back(viewModel->isShowingEmptyView.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.historyState.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.reachMaxMessages.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.exceededInputCharacters.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.chatState.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.hasStoppableStream.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.canSendNextMessage.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.tokenUsage.publisher().removeDuplicates().sink(update));
    cancels_.push_back(bindings.uploadingFile.sink(update));
    // The subscriptions above follow the list of files, while classifyFiles reads the status
    // inside each file. This notification triggers a fresh look at those statuses; ones that carry
    // an object are ignored.
    observations_.push_back(Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::pollFile, nullptr, [weak](const Foundation::Notification& note) {
            if (note.object) return;
            if (const auto self = weak.lock()) self->updateSendButtonState();
        }));
    cancels_.push_back(textInputView->canTextSend.publisher().removeDuplicates().sink(update));
    cancels_.push_back(AccountManager::shared().currentModelConfigPublisher().sink(update));
    // The selected toggles are an input too: reasoning has its own token limit, and without this the
    // state would stay stale until something else publishes.
    cancels_.push_back(operationViewModel->updatePublisher.sink(update));
}

// MARK: Primary buttons

InputViewModel::PrimaryButtonState InputViewModel::computePrimaryButtonState() const {
    // The flags are positional. The first is set only in text mode with nothing sendable in the
    // field, the second only in voice mode, and the third shows the send or stop button. With
    // voice disabled only the third remains, whatever the mode.
    if (!voiceEnable.wrappedValue()) return {false, false, true};
    const bool files = !viewModel->sessionBinding.uploadingFile.wrappedValue().empty();
    const auto state = sendButtonState.wrappedValue();
    const auto* refused = std::get_if<CannotSend>(&state);
    // The emptyInput value is a placeholder when nothing was refused. Each use of reason is
    // therefore guarded by refused or comes after the early return for the state that is not a
    // refusal.
    const auto reason = refused ? refused->reason.kind() : Reason::Case::emptyInput;
    const bool fileRefusal =
        refused && (reason == Reason::Case::fileTokenExceeds || reason == Reason::Case::needDeleteFile ||
                    reason == Reason::Case::fileNotValid || reason == Reason::Case::fileParsing ||
                    reason == Reason::Case::hasContentFilterFile);
    const bool quietRefusal =
        refused && (reason == Reason::Case::emptyInput || reason == Reason::Case::isStreaming);
    const bool loading = std::holds_alternative<Loading>(state);

    if (inputMode.wrappedValue() == AccountContext::InputMode::voice) {
        if (loading) return {false, true, false};
        if (std::holds_alternative<CanStop>(state)) return {false, true, true};
        if (quietRefusal) return {false, true, false};
        if (fileRefusal) return {false, true, true};
        // What remains is CanSend or a refusal such as fetching. In voice mode the send button
        // then appears only if files are attached, since they can go out without speech.
        return {false, true, files};
    }
    if (edittingMessage.wrappedValue()) return {false, false, true};
    // Here v means the field holds nothing sendable, so the voice button may take the place of
    // typing. During a stoppable stream with an empty field the result is {true, false, true}:
    // voice and stop side by side.
    const bool v = !textInputView->canTextSend.wrappedValue();
    const PrimaryButtonState voiceOrSend =
        v ? PrimaryButtonState{true, false, false} : PrimaryButtonState{false, false, true};
    if (loading) return voiceOrSend;
    if (!refused) return {v, false, true};
    if (reason == Reason::Case::emptyInput) return {v, false, false};
    if (reason == Reason::Case::isStreaming) return voiceOrSend;
    if (fileRefusal) return {v, false, true};
    // A refusal such as fetching, with no text and no files, leaves nothing to send, so only the
    // voice button shows.
    if (v && !files) return {true, false, false};
    return {v, false, true};
}

void InputViewModel::updatePrimaryButtonState() {
    // The send state is refreshed first because the buttons are derived from it, and the sinks of
    // this binding are attached before those of bindSendButtonState. A change in canTextSend could
    // otherwise be paired with the send state from before it.
    updateSendButtonState();
    primaryButtonState = computePrimaryButtonState();
}

void InputViewModel::bindPrimaryButtonState() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updatePrimaryButtonState();
    };
    cancels_.push_back(voiceEnable.sink(update));
    cancels_.push_back(sendButtonState.sink(update));
    cancels_.push_back(inputMode.sink(update));
    cancels_.push_back(textInputView->canTextSend.sink(update));
    cancels_.push_back(edittingMessage.sink(update));
    cancels_.push_back(viewModel->sessionBinding.uploadingFile.sink(update));
    // Separate from the update above: turning voice off must also leave voice mode, and that
    // change of inputMode then refreshes the buttons again.
    cancels_.push_back(voiceEnable.sink([weak](bool enabled) {
        if (const auto self = weak.lock()) self->handleVoiceEnableChange(enabled);
    }));
    cancels_.push_back(inputMode.sink([weak](AccountContext::InputMode) {
        if (const auto self = weak.lock()) self->syncInputModeToAccount();
    }));
}

// MARK: Input mode and voice

void InputViewModel::syncInputModeToAccount() {
    // Updates only the live account object. Persisting is left to storeInputMode, so a temporary
    // change of mode does not overwrite the stored preference.
    if (const auto account = AccountManager::shared().accountContext().wrappedValue())
        account->inputMode = inputMode.wrappedValue();
}

void InputViewModel::bindVoiceEnable() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    cancels_.push_back(AccountManager::shared().inputConfigPublisher().sink(
        [weak](const AccountContext::InputConfig& config) {
            if (const auto self = weak.lock()) self->voiceEnable = config.voiceEnable;
        }));
}

// Falls back to text when voice is turned off during voice mode. Neither storeInputMode nor the
// switch event is involved, so the user's stored choice is not replaced.
void InputViewModel::handleVoiceEnableChange(bool enabled) {
    if (!enabled && inputMode.wrappedValue() == AccountContext::InputMode::voice)
        inputMode = AccountContext::InputMode::text;
}

namespace {
void storeInputMode(AccountContext::InputMode mode) {
    if (const auto account = AccountManager::shared().accountContext().wrappedValue()) {
        AccountStoredValues stored(*account->kv);
        stored.setInputMode(mode);
    }
}
}  // namespace

// Does nothing if voice is disabled or already active. With silently set only the tracking event
// is left out; the mode is still stored as the user's preference.
void InputViewModel::switchToVoiceInput(bool silently) {
    if (!voiceEnable.wrappedValue() || inputMode.wrappedValue() == AccountContext::InputMode::voice) return;
    inputMode = AccountContext::InputMode::voice;
    storeInputMode(AccountContext::InputMode::voice);
    if (!silently)
        VTEvent::trackInputSwitchToVoice(VTEvent::currentChatSessionId(),
                                         VTEvent::Properties::VoiceSwitchReason::userTap);
}

// Leaves voice mode; the reason decides whether the choice is stored, the field focused and the
// switch tracked. In text mode it returns at once, so repeated calls neither steal the focus nor
// send events.
void InputViewModel::switchToTextInput(TextSwitchReason reason) {
    if (inputMode.wrappedValue() != AccountContext::InputMode::voice) return;
    inputMode = AccountContext::InputMode::text;
    using Reported = VTEvent::Properties::TextSwitchReason;
    Reported reported = Reported::unknown;
    const auto focusField = [this] { (void)textInputView->textView()->becomeFirstResponder(); };
    switch (reason) {
        case TextSwitchReason::userTap:
            storeInputMode(AccountContext::InputMode::text);
            focusField();
            reported = Reported::userTap;
            break;
        case TextSwitchReason::sendFailure:
            storeInputMode(AccountContext::InputMode::text);
            reported = Reported::sendFailure;
            break;
        // Editing a message needs the keyboard but is not a choice of mode, so it focuses the
        // field and returns before anything is stored or tracked.
        case TextSwitchReason::beginEdit:
            focusField();
            return;
        case TextSwitchReason::nonEmptyInput:
            storeInputMode(AccountContext::InputMode::text);
            focusField();
            reported = Reported::nonEmptyInput;
            break;
        case TextSwitchReason::voiceUnavailable:
            if (const auto account = AccountManager::shared().accountContext().wrappedValue()) {
                // The config is copied, changed and assigned back as a whole so that the account's
                // property publishes it. bindVoiceEnable then carries the false into voiceEnable.
                // The stored mode is left as it is, since the user did not ask for the switch.
                auto config = account->inputConfig.wrappedValue();
                config.voiceEnable = false;
                account->inputConfig = config;
                account->inputMode = AccountContext::InputMode::text;
            }
            reported = Reported::voiceUnavailable;
            break;
    }
    VTEvent::trackInputSwitchToText(VTEvent::currentChatSessionId(), reported);
}

// Draws one frame of a pulse around centre. Bars ahead of it fade faster than bars behind: the
// cut-off of 2.5 is reached about 1.9 bars ahead (2.5 / 1.3) and 3.1 bars behind (2.5 / 0.8). The
// sine terms depend only on the index, so each bar keeps its own irregularity from frame to frame.
// Heights stay at or below 0.7 / 1.4 * 0.8 = 0.4; bar 0 with centre 0 gets 0.3 / 1.4 * 0.8, about
// 0.17.
std::vector<UIKit::CGFloat> InputViewModel::loadingSpectrum(double centre) {
    std::vector<UIKit::CGFloat> bars(spectrumBarCount, 0);
    for (std::size_t i = 0; i < spectrumBarCount; ++i) {
        const double x = static_cast<double>(i);
        const double d = x - centre + 0.3 * std::sin(20 * x);
        const double s = d > 0 ? std::abs(d) * 1.3 : std::abs(d) * 0.8;
        if (s < 2.5)
            bars[i] = (0.4 * std::abs(std::sin(137.5 * x)) + 0.3) / 1.4 *
                      std::cos(s / 2.5 * std::numbers::pi / 2) * 0.8;
    }
    return bars;
}

// The pulse runs from -6 to 61 in steps of 0.55 and then starts over: 60.55 is the last position,
// as the next would be 61.1. At -6 even bar 0 lies beyond the cut-off, so the pulse enters from
// outside the row instead of popping up.
double InputViewModel::nextLoadingCentre(double centre) {
    centre += 0.55;
    return centre > 61.0 ? -6.0 : centre;
}

// A running task is cancelled before the new one starts, so that two pulses do not go on writing
// the same bars. The task holds the model weakly and ends through cancellation, either by
// stopVoiceLoadingAnimation or by the destructor.
void InputViewModel::startVoiceLoadingAnimation() {
    if (voiceLoadingContext->loadingTask) voiceLoadingContext->loadingTask->cancel();
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    // Frames are computed off the main actor; every write of the bars hops back to it.
    voiceLoadingContext->loadingTask = Concurrency::spawnDetached([weak]() -> Concurrency::Task<void> {
        double centre = -6.0;
        while (!Concurrency::isCancelled()) {
            centre = nextLoadingCentre(centre);
            auto bars = loadingSpectrum(centre);
            co_await Concurrency::resumeOnMainActor();
            if (const auto self = weak.lock()) self->voiceInputSpectrum = bars;
            // Leaves the main actor again, so that neither the pause nor the next frame's
            // computation runs on it.
            co_await Concurrency::resumeOn(Concurrency::globalExecutor());
            (void)co_await Concurrency::sleep(std::chrono::milliseconds(30));
        }
        // Cancellation is seen only at the top of the loop, so one more frame may be written after
        // stopVoiceLoadingAnimation has cleared the bars. Clearing them again here removes that
        // frame.
        co_await Concurrency::resumeOnMainActor();
        if (const auto self = weak.lock())
            self->voiceInputSpectrum = std::vector<UIKit::CGFloat>(spectrumBarCount, 0);
    });
}

void InputViewModel::stopVoiceLoadingAnimation() {
    if (voiceLoadingContext->loadingTask) voiceLoadingContext->loadingTask->cancel();
    voiceLoadingContext->loadingTask.reset();
    voiceInputSpectrum = std::vector<UIKit::CGFloat>(spectrumBarCount, 0);
}

// MARK: Toggles, edit state, field

void InputViewModel::bindOperationRefresh() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    using SessionRef = std::shared_ptr<AppModels::Session>;
    cancels_.push_back(
        AccountManager::shared()
            .accountContext()
            .publisher()
            .map([](const AccountManager::ContextRef& context) -> Combine::Publisher<SessionRef> {
                // Signing out still yields one value, an empty session, so the operations are
                // refreshed then too. switchToLatest drops the previous account's session
                // publisher, and its later changes no longer arrive.
                if (!context || !context->sessionManager) return Combine::Just(SessionRef());
                return context->sessionManager->sessionChanger().currentSession.publisher();
            })
            .switchToLatest()
            .sink([weak](const SessionRef&) {
                if (const auto self = weak.lock()) self->operationViewModel->refreshOperations();
            }));
}

void InputViewModel::bindEditingMessage() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    cancels_.push_back(viewModel->sessionBinding.editingInfo.sink(
        [weak](const std::optional<AppModels::Session::EditingInfo>& info) {
            // When editing ends the info is empty and the message becomes null, which brings back
            // the normal buttons and the upload button.
            if (const auto self = weak.lock()) self->edittingMessage = info ? info->editMessage : nullptr;
        }));
}

void InputViewModel::bindTextInputInteraction() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    cancels_.push_back(sendButtonState.sink([weak](const SendButtonState& state) {
        const auto self = weak.lock();
        if (!self) return;
        // While the chat is being created the field gives up the keyboard and takes no input. Each
        // other state enables it again, so a refused send leaves the user free to edit.
        if (std::holds_alternative<Loading>(state)) {
            self->textInputView->endEditing();
            self->textInputView->setUserInteractionEnabled(false);
        } else {
            self->textInputView->setUserInteractionEnabled(true);
        }
    }));
}

// MARK: Attachments, banner, upload button

void InputViewModel::updateInputFileState() {
    const auto files = viewModel->sessionBinding.uploadingFile.wrappedValue();
    if (!AccountManager::shared().accountContext().wrappedValue()) {
        inputFileState = InputFileState::normal(files);
        return;
    }
    const auto config = currentModelConfig();
    if (config && config->fileFeature) {
        inputFileState = InputFileState::normal(files);
    } else {
        // Attachments are hidden when the current model has no file feature. An empty list stays
        // normal, because the hidden state alone makes computeBannerState look for the conflict
        // banner, and with no files there is no conflict.
        inputFileState = files.empty() ? InputFileState::normal({}) : InputFileState::hide();
    }
}

void InputViewModel::bindInputFileState() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updateInputFileState();
    };
    cancels_.push_back(viewModel->sessionBinding.uploadingFile.sink(update));
    cancels_.push_back(AccountManager::shared().currentModelConfigPublisher().sink(update));
}

std::optional<InputViewModel::BannerState> InputViewModel::computeBannerState() const {
    // Hidden files take precedence over the send state. If the model config brings no text for
    // that banner, the checks below still apply.
    if (inputFileState.wrappedValue().isHidden() &&
        AccountManager::shared().accountContext().wrappedValue()) {
        const auto config = currentModelConfig();
        if (config && config->tips && config->tips->fileConflictBanner)
            return BannerState::hideFiles(*config->tips->fileConflictBanner);
    }
    const auto state = sendButtonState.wrappedValue();
    if (state == SendButtonState(CanSend{SendButtonCanSendReason::sendToNewChat}))
        return BannerState(BannerState::Case::sendToNewChat);
    if (const auto* refused = std::get_if<CannotSend>(&state)) {
        const auto& reason = refused->reason;
        if (reason.kind() == Reason::Case::fileTokenExceeds)
            return BannerState::fileTokenExceeds(reason.percent());
        if (reason.kind() == Reason::Case::contextLimit || reason.kind() == Reason::Case::needDeleteFile)
            return BannerState(BannerState::Case::fileOverSize);
    }
    return std::nullopt;
}

void InputViewModel::updateBannerState() {
    bannerState = computeBannerState();
}

void InputViewModel::bindBannerState() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updateBannerState();
    };
    cancels_.push_back(sendButtonState.publisher().removeDuplicates().sink(update));
    // Only the hidden flag matters to the banner, so changes within the list of files do not
    // recompute it through this subscription.
    cancels_.push_back(inputFileState.publisher()
                           .map([](const InputFileState& state) { return state.isHidden(); })
                           .removeDuplicates()
                           .sink(update));
    cancels_.push_back(AccountManager::shared().currentModelConfigPublisher().sink(update));
}

// The checks run from "not offered" to "offered but blocked": no account, no file feature or an
// edit in progress hides the button. The count limit and the search conflict keep it visible, with
// a text explaining the block, and loading merely disables it.
InputViewModel::UploadBtnState InputViewModel::computeUploadBtnState() const {
    if (!AccountManager::shared().accountContext().wrappedValue())
        return UploadBtnState(UploadBtnState::Case::hide);
    const auto config = currentModelConfig();
    if (!config || !config->fileFeature) return UploadBtnState(UploadBtnState::Case::hide);
    if (edittingMessage.wrappedValue()) return UploadBtnState(UploadBtnState::Case::hide);
    const auto count =
        static_cast<std::int64_t>(viewModel->sessionBinding.uploadingFile.wrappedValue().size());
    const auto limit = config->fileFeature->maxInputFileCount;
    // Reaching the limit already blocks, since one more file would pass it: with a limit of 3, two
    // files still allow an upload and three do not.
    if (count >= limit)
        return UploadBtnState::enableButCannotClick(LocalizedFormat::fileCountLimitExceededToast(limit));
    if (operationViewModel->selectedOperationTypes().contains(ChatOperationType::search) &&
        !AppSettings::allowFileWithSearch().value())
        return UploadBtnState::enableButCannotClick(Foundation::localizedString("fileCannotWithSearchToast"));
    if (!isNotLoading(sendButtonState.wrappedValue())) return UploadBtnState(UploadBtnState::Case::disable);
    return UploadBtnState(UploadBtnState::Case::enable);
}

void InputViewModel::updateUploadBtnState() {
    uploadBtnState = computeUploadBtnState();
}

void InputViewModel::bindUploadBtnState() {
    const std::weak_ptr<InputViewModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updateUploadBtnState();
    };
    auto& bindings = viewModel->sessionBinding;
    cancels_.push_back(AppSettings::allowFileWithSearch().publisher().sink(update));
    cancels_.push_back(bindings.uploadingFile.sink(update));
    cancels_.push_back(bindings.editingInfo.sink(update));
    cancels_.push_back(operationViewModel->updatePublisher.sink(update));
    // The send state is reduced to loading or not, the only part computeUploadBtnState reads, so
    // other changes of the send button cause no work here.
    cancels_.push_back(sendButtonState.publisher()
                           .map([](const SendButtonState& state) { return isNotLoading(state); })
                           .removeDuplicates()
                           .sink(update));
    cancels_.push_back(AccountManager::shared()
                           .currentModelConfigPublisher()
                           .map([](const std::shared_ptr<AppModels::ModelConfig>& config) {
                               return config ? config->fileFeature : std::nullopt;
                           })
                           .sink(update));
    // Needed besides editingInfo above: computeUploadBtnState reads edittingMessage, which
    // bindEditingMessage derives from that info. This subscription recomputes the button when the
    // derived value itself changes, whichever sink ran first.
    cancels_.push_back(edittingMessage.sink(update));
}
