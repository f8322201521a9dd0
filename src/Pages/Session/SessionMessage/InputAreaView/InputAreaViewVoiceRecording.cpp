// The composer's side of one hold-to-talk recording: start, results, end and fault toasts.
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"

#include <boost/json/object.hpp>

#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NSRegularExpression.hpp"
#include "platform/media/AudioSession.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGestureContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceRecognitionContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceRecord.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceReportContext.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SessionStreamFeeds.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/network/ClientMonitorEvent.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VTWebsocketSpeechRecognizer.hpp"
#include "src/app/Account/VoiceInputConfigReaders.hpp"
#include "src/voice/VoiceInputFault.hpp"

namespace {

using RecordedVoiceState = InputViewModel::VoiceInputState;
using RecordedVoiceFault = VTVoiceInputService::Fault;

std::string voiceTrimmed(const std::string& text) {
    return Foundation::trimmingWhitespaceAndNewlines(text);
}

std::vector<UIKit::CGFloat> zeroVoiceBars() {
    return std::vector<UIKit::CGFloat>(InputViewModel::spectrumBarCount, 0);
}

// Returns nullopt when nobody is signed in, so callers need their own fallback; endVoiceRecording
// uses a stop delay of 0 then.
std::optional<AccountContext::InputConfig> currentVoiceInputConfig() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return std::nullopt;
    return context->inputConfig.wrappedValue();
}

// The record may be null, because result and failure callbacks reach it through a weak pointer
// that can have expired. An empty list then goes into the report instead of a dereference of null.
std::vector<float> rmsValuesOf(const std::shared_ptr<InputAreaView::VoiceRecord>& record) {
    return record ? record->service->engine()->rmsValues() : std::vector<float>{};
}

// Counts characters, not bytes, for the monitor's text length.
std::int64_t voiceCharacterCount(const std::string& text) {
    std::int64_t count = 0;
    // In UTF-8 every byte after the first of a character has the top bits 10, so skipping those
    // counts characters. For "é", bytes 0xC3 0xA9, the first gives 0xC0 and counts, the second
    // gives 0x80 and is skipped: one character.
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Reads the live models at the moment of the call. finishVoiceRecognition calls it after
// submitInput has returned, so the report carries the toggles, files and token usage as they stand
// at that point.
VoiceReportContext::SendState voiceSendState(InputAreaView& composer) {
    VoiceReportContext::SendState state;
    state.tokenUsage = composer.viewModel->sessionBinding.tokenUsage.wrappedValue();
    const auto send = composer.inputViewModel()->sendButtonState.wrappedValue();
    state.isSendButtonNewChat = send == InputViewModel::SendButtonState(InputViewModel::CanSend{
                                            InputViewModel::SendButtonCanSendReason::sendToNewChat});
    const auto operations = composer.inputViewModel()->operationViewModel->selectedOperationTypes();
    state.isThinkEnable = operations.contains(ChatOperationType::reasoning);
    state.isSearchEnable = operations.contains(ChatOperationType::search);
    state.uploadingFiles = composer.viewModel->sessionBinding.uploadingFile.wrappedValue();
    return state;
}

// Settles a recording that has delivered its results: recognized text is submitted and reported,
// and empty text gives a toast and a failure report. Each path returns idle, which the completion
// handler in runRecognitionStart writes to the model. Call it on the main actor, as it touches the
// composer and shows UI.
RecordedVoiceState finishVoiceRecognition(const std::weak_ptr<InputAreaView>& weak,
                                          const std::shared_ptr<InputAreaView::VoiceRecord>& record,
                                          const std::shared_ptr<VoiceRecognitionContext>& context,
                                          bool timedOut) {
    const auto composer = weak.lock();
    if (!context->text.empty()) {
        // With the composer gone there is nothing to submit through, so the text is dropped
        // without a toast or a report.
        if (!composer) return RecordedVoiceState::idle();
        // The failure callback may run long after this function has returned, so it holds the
        // report context and the record weakly. If the report context is gone the failure goes
        // unreported; if only the record is gone the report goes out with an empty volume list.
        const std::weak_ptr<VoiceReportContext> report = composer->voiceReportContext();
        const std::weak_ptr<InputAreaView::VoiceRecord> weakRecord = record;
        const auto text = context->text;
        const auto audioId = context->audioId;
        composer->submitInput(text, InputAreaView::VoiceOrigin{context->session, audioId},
                              context->transaction,
                              [report, weakRecord, text, audioId](const std::string& reason) {
                                  if (const auto r = report.lock())
                                      r->reportSendFailure(text, std::nullopt, std::nullopt, reason, audioId,
                                                           rmsValuesOf(weakRecord.lock()));
                              });
        composer->voiceReportContext()->reportSend(text, context->transaction, audioId,
                                                   voiceSendState(*composer), rmsValuesOf(record));
        return RecordedVoiceState::idle();
    }
    showInfoToast(Foundation::localizedString("asrNoSpeechDetectedToast"));
    if (composer) {
        // The two digits tell apart kinds of silence: the first is 1 when a result with a string
        // arrived, even if trimming left nothing of it, and the second is 1 after a timeout.
        // Whitespace-only results without a timeout give "client_no_result10", and no results at
        // all give "client_no_result00".
        const std::string reason =
            std::string("client_no_result") + (context->gotResult ? "1" : "0") + (timedOut ? "1" : "0");
        composer->voiceReportContext()->reportSendFailure("", std::nullopt, std::nullopt, reason,
                                                          context->audioId, rmsValuesOf(record));
    }
    return RecordedVoiceState::idle();
}

// Turns a fault that ended the recognition into toasts, a possible switch to text input and one
// report at most. It too returns idle on each path, so a fault cannot leave the composer showing a
// recording.
RecordedVoiceState handleVoiceRecognitionFault(const std::weak_ptr<InputAreaView>& weak,
                                               const std::shared_ptr<InputAreaView::VoiceRecord>& record,
                                               const std::shared_ptr<VoiceRecognitionContext>& context,
                                               const RecordedVoiceFault& fault) {
    // A timeout while waiting for the last result is no failure if earlier results already gave
    // text: that text is sent as if the recognition had finished. Without text the timeout goes on
    // to the toast and the report below.
    if (fault.is<RecordedVoiceFault::WaitResultTimeout>() && !context->text.empty()) {
        boost::json::object extra;
        extra["r_l"] = voiceCharacterCount(context->text);
        sendClientMonitorEvent("asr_timeout_with_result", extra);
        return finishVoiceRecognition(weak, record, context, true);
    }
    const auto composer = weak.lock();
    // This may run ahead of the cancel check below because showVoiceFaultToast has no message for
    // UserCancel or TaskCancelled and returns without showing one.
    if (composer) composer->showVoiceFaultToast(fault);
    const auto* recognizer = fault.recognizer();
    if (recognizer &&
        std::holds_alternative<VTWebsocketSpeechRecognizer::Fault::VoiceDisabled>(recognizer->value) &&
        composer)
        composer->inputViewModel()->switchToTextInput(InputViewModel::TextSwitchReason::voiceUnavailable);
    // Cancellations end here without a failure report; endVoiceRecording makes the cancel report
    // itself when it ends a recording that way.
    if (fault.is<RecordedVoiceFault::UserCancel>() || fault.is<RecordedVoiceFault::TaskCancelled>())
        return RecordedVoiceState::idle();
    if (!composer) return RecordedVoiceState::idle();
    auto& report = *composer->voiceReportContext();
    // The flag is set when spectrumTask is cancelled. A fault after that point counts as a failed
    // send, with the text so far and the volume values; a fault before it counts as an
    // interruption of the recording. Only a BizError supplies a message and a code, and other
    // faults leave both empty.
    if (context->spectrumFinished) {
        std::optional<std::string> message;
        std::optional<std::int64_t> code;
        if (recognizer)
            if (const auto* biz =
                    std::get_if<VTWebsocketSpeechRecognizer::Fault::BizError>(&recognizer->value)) {
                message = biz->msg;
                code = biz->code;
            }
        report.reportSendFailure(context->text, message, code, fault.reportReason(), context->audioId,
                                 rmsValuesOf(record));
    } else {
        report.reportInterrupt(context->audioId, fault);
    }
    return RecordedVoiceState::idle();
}

}  // namespace

// The environment holds closures instead of values, so the clock, the account's config and the
// pending flag of the mask are read whenever a report needs them, not frozen when the context is
// made.
std::shared_ptr<VoiceReportContext> InputAreaView::makeVoiceReportContext() {
    VoiceReportContext::Environment environment;
    environment.mediaTime = [] { return VoiceClock::shared().now(); };
    environment.voiceMaskAppearDelayMs = [](AccountContext::InputMode mode) {
        return VoiceInputConfigReaders::voiceMaskAppearDelayMs(mode, currentVoiceInputConfig);
    };
    environment.isMaskAppearPending = [] { return VoiceInputMaskView::isAppearPending; };
    return std::make_shared<VoiceReportContext>(std::move(environment));
}

// Begins a recording. The state becomes starting before any task is spawned, so that a drag or
// release arriving while the engine is still opening finds a state it can update or end. The
// second argument, the isSlow flag that updateVoiceInputState preserves, is true when other audio
// is playing.
void InputAreaView::startVoiceRecording(VTEvent::Properties::GestureArea area) {
    inputViewModel_->voiceInputState =
        RecordedVoiceState::starting(false, Media::AudioSession::sharedInstance().isOtherAudioPlaying());
    const auto session = viewModel->currentSession();
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    const auto record = voiceRecord_;
    record->startTask = Concurrency::spawnOnMainActor([weak, record, session]() -> Concurrency::Task<void> {
        co_await runRecognitionStart(weak, record, session);
    });
    const std::weak_ptr<AppModels::Session> weakSession = session;
    // Streams in the session are stopped 400 ms into the hold and not at once. If the sleep yields
    // false the task ends and the streams go on. The session is held weakly, so waiting here does
    // not keep it alive.
    record->stopSessionTask = Concurrency::spawnOnMainActor([weakSession]() -> Concurrency::Task<void> {
        auto sleeping = VoiceClock::shared().sleep(std::chrono::nanoseconds(400'000'000));
        if (!co_await std::move(sleeping)) co_return;
        if (!AccountManager::shared().accountContext().wrappedValue()) co_return;
        if (const auto s = weakSession.lock())
            SessionStreamFeeds::shared().stopAll(*s, VTEvent::Properties::StopStreamReason::voiceInput);
    });
    voiceReportContext_->reportActivate(inputViewModel_->inputMode.wrappedValue(), area);
}

// Opens the capture and wires its results to the composer. The parameters are taken by value
// because the coroutine must own them across its suspensions. The composer is only held weakly
// during the wait for the service and is locked again afterwards, since the view may go away in
// between.
Concurrency::Task<void> InputAreaView::runRecognitionStart(std::weak_ptr<InputAreaView> weak,
                                                           std::shared_ptr<VoiceRecord> record,
                                                           std::shared_ptr<AppModels::Session> session) {
    std::weak_ptr<VoiceReportContext> report;
    if (const auto composer = weak.lock()) report = composer->voiceReportContext_;
    VTVoiceInputService::FetchStarted fetchStarted =
        [report](std::string audioId) -> Concurrency::Task<void> {
        // The hop comes before the lock, so the report context is touched on the main actor
        // whichever executor runs the callback.
        co_await Concurrency::resumeOnMainActor();
        if (const auto r = report.lock()) r->reportFetchCache(audioId);
    };
    VTVoiceInputService::FetchFinished fetchFinished = [report](std::string audioId, std::int64_t elapsed,
                                                                bool hasResult) -> Concurrency::Task<void> {
        co_await Concurrency::resumeOnMainActor();
        if (const auto r = report.lock()) r->reportFetchCacheResult(audioId, elapsed, hasResult);
    };
    auto starting = record->service->start(std::move(fetchStarted), std::move(fetchFinished));
    auto started = co_await std::move(starting);
    if (!started) {
        // A start that lost the race with the release may have opened the capture after the
        // release's stop: the microphone is closed here as well.
        Concurrency::spawnOnMainActor(
            [service = record->service]() -> Concurrency::Task<void> { co_await service->stopEngine(); });
        const auto composer = weak.lock();
        if (!composer) co_return;
        composer->showVoiceFaultToast(started.error());
        composer->voiceGestureContext_->cancelVoiceGesture();
        co_return;
    }
    const auto composer = weak.lock();
    if (!composer) co_return;
    // One context is shared by the result handler, the completion handler and the closure of
    // spectrumTask. It gathers the text and flags that the completion handler reads at the end.
    // Results are received on the main actor, so the two handlers do not run at the same time.
    auto context = std::make_shared<VoiceRecognitionContext>();
    context->session = session;
    const std::weak_ptr<VoiceRecord> weakRecord = record;
    record->recordListener =
        started->results.receiveOn(Concurrency::MainActor::executor())
            .sink(
                [weak, weakRecord, context](const Combine::Completion<RecordedVoiceFault>& completion) {
                    // The record owns this listener, so a strong capture would form a cycle and
                    // neither would be freed. The handlers accept the null that an expired record
                    // gives here.
                    const auto held = weakRecord.lock();
                    const RecordedVoiceState next =
                        completion.error ? handleVoiceRecognitionFault(weak, held, context, *completion.error)
                                         : finishVoiceRecognition(weak, held, context, false);
                    const auto self = weak.lock();
                    if (!self) return;
                    // The gesture is cancelled before the state is written, so whatever that call
                    // leaves in voiceInputState, the state from the handler stands. The loading
                    // animation begun by endVoiceRecording stops only after that.
                    self->voiceGestureContext_->cancelVoiceGesture();
                    self->inputViewModel_->voiceInputState = next;
                    if (next.kind() == RecordedVoiceState::Case::idle)
                        self->inputViewModel_->stopVoiceLoadingAnimation();
                },
                [context](const VTSpeechRecognizerResult& result) {
                    // A result can carry an id without a string, so the id is taken before the
                    // early return; later reports use the latest one seen.
                    if (result.id) context->audioId = result.id;
                    if (!result.string) return;
                    context->gotResult = true;
                    const auto trimmed = voiceTrimmed(*result.string);
                    // A partial result extends the text and a final one replaces all of it. The
                    // partials "good" and "bye" build "goodbye"; a final "Goodbye now" then
                    // becomes the whole text.
                    if (result.isFinal)
                        context->text = trimmed;
                    else
                        context->text += trimmed;
                });
    const auto model = composer->inputViewModel_;
    auto feed =
        record->service->engine()->eqBars().publisher().sink([model](const std::vector<double>& bars) {
            model->voiceInputSpectrum = std::vector<UIKit::CGFloat>(bars.begin(), bars.end());
        });
    auto finished = std::make_shared<Combine::AnyCancellable>(std::move(feed));
    // After this function returns the closure holds the only pointer to the bar feed, so the feed
    // lives exactly as long as spectrumTask. Cancelling stops the bars first and then sets the
    // flag that handleVoiceRecognitionFault reads to classify a fault.
    record->spectrumTask = Combine::AnyCancellable([finished, context] {
        finished->cancel();
        context->spectrumFinished = true;
    });
    composer->voiceReportContext_->reportRecordStart(model->inputMode.wrappedValue(), started->audioContext);
    // A drag into the cancel zone while the engine was still starting must survive the change of
    // state: starting with willCancel true becomes recording with willCancel true. From other
    // states the flag begins as false.
    const auto state = model->voiceInputState.wrappedValue();
    model->voiceInputState = RecordedVoiceState::recording(
        state.kind() == RecordedVoiceState::Case::starting && state.willCancel(), std::nullopt);
}

// Ends the hold. Reasons with the underlying values 0 and 1 commit the recording after a
// configured delay, and the others cancel it at once. The test relies on the order of the enum, so
// a new enumerator placed among the first two would change which endings commit.
void InputAreaView::endVoiceRecording(VoiceEndReason reason) {
    const auto record = voiceRecord_;
    const auto model = inputViewModel_;
    const auto report = voiceReportContext_;
    if (static_cast<std::uint8_t>(reason) < 2) {
        const auto config = currentVoiceInputConfig();
        // Out-of-range delays count as none: a negative one, or one whose nanoseconds overflow.
        std::int64_t delayMs = config ? config->recordStopDelayMs : 0;
        // At the upper bound, 2^40 ms times 1,000,000 is about 1.1e18 ns, still below the signed
        // 64-bit limit of about 9.2e18.
        if (delayMs < 0 || delayMs > std::int64_t{1} << 40) delayMs = 0;
        // The task owns the record, model and report strongly, so the recording is stopped and
        // reported even if the composer disappears during the delay.
        Concurrency::spawnOnMainActor([record, model, report, reason, delayMs]() -> Concurrency::Task<void> {
            auto sleeping = VoiceClock::shared().sleep(std::chrono::milliseconds(delayMs));
            (void)co_await std::move(sleeping);
            bool reported = false;
            // The state is read after the sleep because it can change meanwhile. Still starting
            // means the capture never got going, so it goes straight to idle. A running recording
            // goes to stopping and shows the loading bars until the completion handler settles it.
            // If it is already idle, the record is still stopped but no commit is reported.
            const auto state = model->voiceInputState.wrappedValue();
            if (state.kind() == RecordedVoiceState::Case::starting) {
                model->voiceInputState = RecordedVoiceState::idle();
                reported = true;
            } else if (state.kind() == RecordedVoiceState::Case::recording ||
                       state.kind() == RecordedVoiceState::Case::stopping) {
                model->voiceInputState = RecordedVoiceState::stopping();
                model->startVoiceLoadingAnimation();
                reported = true;
            }
            record->stop(reason);
            model->voiceInputSpectrum = zeroVoiceBars();
            if (reported) report->reportCommit(reason == VoiceEndReason::timeout);
        });
        return;
    }
    bool reported = false;
    if (model->voiceInputState.wrappedValue().kind() != RecordedVoiceState::Case::idle) {
        model->voiceInputState = RecordedVoiceState::idle();
        reported = true;
    }
    record->stop(reason);
    model->voiceInputSpectrum = zeroVoiceBars();
    if (reported) report->reportCancel();
}

// Idle and stopping are left alone, so a late drag or countdown tick cannot bring back a recording
// that has ended. While starting, the countdown is dropped and the isSlow flag is carried over.
void InputAreaView::updateVoiceInputState(bool willCancel, std::optional<int> countDown) {
    const auto state = inputViewModel_->voiceInputState.wrappedValue();
    if (state.kind() == RecordedVoiceState::Case::recording)
        inputViewModel_->voiceInputState = RecordedVoiceState::recording(willCancel, countDown);
    else if (state.kind() == RecordedVoiceState::Case::starting)
        inputViewModel_->voiceInputState = RecordedVoiceState::starting(willCancel, state.isSlow());
}

// Picks one toast for a fault, asking in turn for an engine error, a recognizer error, a timeout
// and an interruption. Faults outside these groups, cancellations among them, show nothing.
void InputAreaView::showVoiceFaultToast(const VTVoiceInputService::Fault& fault) {
    using Recognizer = VTWebsocketSpeechRecognizer::Fault;
    using Engine = VTVoiceInputService::VTAudioEngine::EngineError;
    std::string key;
    if (const auto* engine = fault.engine()) {
        key = "asrFailedToast";
        if (const auto* configure = std::get_if<Engine::AudioSessionFailedToConfigure>(&engine->value)) {
            const auto* platform = std::get_if<Media::AudioError>(&configure->error);
            // The domain is checked along with the code, because the same number in another error
            // domain would mean something else. Configuration errors that do not match keep the
            // general failure message.
            if (platform && platform->domain == Media::AudioError::osStatusDomain &&
                platform->code == 561017449)
                key = "asrInsufficientPriority";
        }
    } else if (const auto* recognizer = fault.recognizer()) {
        // A message supplied with the business error is shown as it is and wins over the localized
        // texts; a BizError without one falls through to the general failure message.
        if (const auto* biz = std::get_if<Recognizer::BizError>(&recognizer->value); biz && biz->toast) {
            showInfoToast(*biz->toast);
            return;
        }
        if (std::holds_alternative<Recognizer::WebsocketError>(recognizer->value) ||
            std::holds_alternative<Recognizer::ConnectTimeout>(recognizer->value))
            key = "asrConnectionFailedToast";
        else if (std::holds_alternative<Recognizer::VoiceDisabled>(recognizer->value))
            key = "asrUnavilableToast";
        else
            key = "asrFailedToast";
    } else if (fault.is<VTVoiceInputService::Fault::WaitResultTimeout>()) {
        key = "asrFailedToast";
    } else if (fault.is<VTVoiceInputService::Fault::Interrupted>()) {
        key = "asrInterruptedToast";
    } else {
        return;
    }
    showInfoToast(Foundation::localizedString(key));
}
