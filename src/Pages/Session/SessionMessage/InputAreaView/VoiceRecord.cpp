/*
 * Assembles the voice input service from the signed-in account, the app settings and the
 * hold-to-talk clock, and winds a recording down. The recogniser and engine receive functions
 * rather than values, so account and settings are read when asked for. stop() first finishes the
 * recogniser's session, then halts the capture in a separate task and cancels what remains of the
 * start.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceRecord.hpp"

#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/network/Api.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VTWebsocketSpeechRecognizer.hpp"

namespace {

// Takes the client and id by value, so the coroutine owns both across its suspension.
Concurrency::Task<std::optional<ASRCachedResult>> voiceFetchCached(std::shared_ptr<Api> api,
                                                                   std::string audioId, double timeout) {
    auto fetching = api->asrFetchCached(std::move(audioId), timeout);
    const auto response = co_await std::move(fetching);
    // A failed request and a body that can't be decoded both come back as no result, so the caller
    // can't tell them apart.
    if (!response) co_return std::nullopt;
    const auto content = response->decodeBizData();
    if (!content) co_return std::nullopt;
    co_return ASRCachedResult{content->text, content->code, content->toast};
}

// Gives no account when nobody is signed in or the context has no http client. A missing kv is
// tolerated: the language preference then keeps its default.
std::optional<SpeechAccount> currentSpeechAccount() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !context->http) return std::nullopt;
    SpeechAccount account;
    account.http = context->http;
    if (context->kv) account.preferredLanguageId = context->kv->audioInputPreferredLanguageId.wrappedValue();
    // A weak reference, so a SpeechAccount that is held on to does not keep the Api alive. Once
    // the Api is gone, fetchCached yields no result.
    const std::weak_ptr<Api> api = context->api;
    account.fetchCached = [api](std::string audioId,
                                double timeout) -> Concurrency::Task<std::optional<ASRCachedResult>> {
        const auto client = api.lock();
        if (!client) co_return std::nullopt;
        co_return co_await voiceFetchCached(client, std::move(audioId), timeout);
    };
    return account;
}

// On the main actor, where the hold-to-talk clock lives.
Concurrency::Task<bool> sleepOnVoiceClock(std::chrono::nanoseconds duration) {
    co_return co_await VoiceClock::shared().sleep(duration);
}

}  // namespace

std::shared_ptr<VTVoiceInputService> InputAreaView::VoiceRecord::makeService() {
    ASRWrapper::Environment recognizer;
    recognizer.currentAccount = currentSpeechAccount;
    recognizer.fetchCacheThresholdMs = [] { return AppSettings::asrTimeoutMsBeforeFetchCache().value(); };
    // The wait for the result runs on the same clock as the rest of the hold.
    recognizer.sleep = [](std::chrono::nanoseconds duration) -> Concurrency::Task<bool> {
        // The recogniser may await this from another executor, so the sleep is run on the main
        // actor's, where the shared clock is used.
        co_return co_await Concurrency::runOn(Concurrency::MainActor::executor(),
                                              sleepOnVoiceClock(duration));
    };
    auto handler = std::make_shared<ASRWrapper>(std::move(recognizer));
    handler->asr = nullptr;
    handler->waitResultTimeoutSecond = 5;
    VTVoiceInputService::VTAudioEngine::Environment engine;
    engine.ignoreBluetoothInput = [] { return AppSettings::ignoreBluetoothInput().value(); };
    engine.preConfigureAudioSession = [] { return AppSettings::preConfigureAudioSession().value(); };
    // The recogniser takes over the handler here; stop() reaches it again through
    // service->recognizer()->handler.
    return std::make_shared<VTVoiceInputService>(
        std::make_shared<VTWebsocketSpeechRecognizer>(std::move(handler)),
        VTVoiceInputService::VTAudioEngine::make(std::move(engine)));
}

InputAreaView::VoiceRecord::VoiceRecord() : VoiceRecord(makeService()) {}

InputAreaView::VoiceRecord::VoiceRecord(std::shared_ptr<VTVoiceInputService> service_)
    : service(std::move(service_)) {}

// Cancels only the tasks of a start still under way; ending the session and the capture is the
// work of stop().
InputAreaView::VoiceRecord::~VoiceRecord() {
    if (startTask) startTask->cancel();
    if (stopSessionTask) stopSessionTask->cancel();
}

void InputAreaView::VoiceRecord::stop(VoiceEndReason reason) {
    // Depends on the order of VoiceEndReason: the values 0 and 1 commit, and 2 and above cancel.
    // An enumerator added or moved near the front changes which reasons send the text.
    const bool commits = static_cast<std::uint8_t>(reason) < 2;
    spectrumTask.reset();
    if (stopSessionTask) stopSessionTask->cancel();
    service->recognizer()->handler->finish(commits ? VoiceRecordFinishType::done
                                                   : VoiceRecordFinishType::cancel);
    if (!commits) service->cancel();
    // stop() does not wait for the engine. The task holds its own reference to the service, so the
    // service lasts until the engine has stopped even if this recorder is destroyed first.
    Concurrency::spawnOnMainActor(
        [service = service]() -> Concurrency::Task<void> { co_await service->stopEngine(); });
    if (startTask) startTask->cancel();
    // Emptying the handles means a later stop() or the destructor has no finished start to cancel.
    startTask.reset();
    spectrumTask.reset();
    stopSessionTask.reset();
}
