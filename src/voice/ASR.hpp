#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/net/WebSocketEvent.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "src/voice/BufferBeforeConnect.hpp"
#include "src/voice/RawWebSocket.hpp"

#include <memory>
#include <optional>
#include <string>

// One recognition session: the speech websocket, the stream of results, the finish message and
// the cached-result fallback.
class ASR : public std::enable_shared_from_this<ASR> {
  public:
    using Socket = BufferBeforeConnect<RawWebSocket>;

    // Builds the session, subscribes to the audio and connects. Fails with requireLogin without an
    // account and urlError when the websocket URL cannot be built.
    static std::expected<std::shared_ptr<ASR>, VTVoiceInputService::Fault> make(
        AudioStream audio, VTVoiceInputService::FetchStarted fetchStarted,
        VTVoiceInputService::FetchFinished fetchFinished, ASRWrapper::Environment environment);

    // The query of the speech websocket: "preferred_language=<id>" (percent-encoded) when the user
    // chose a language, else empty.
    static std::string query(const std::optional<std::string>& preferredLanguageId);

    const Foundation::UUID id;
    std::shared_ptr<Socket> socket;
    ASRWrapper::Publisher publisher;
    CurrentValuePublished<bool> finished{false};

    // Sends the finish message at most once.
    void sendFinishToServer(VoiceRecordFinishType type);
    // Ends the session once: the subject's completion, then the socket's disconnect.
    void complete(std::optional<VTVoiceInputService::Fault> fault);
    // One event of the connection, on its queue.
    void handle(const Net::WebSocketEvent& event);
    // Runs the fallback until the session has finished, then cancels it.
    Concurrency::Task<void> waitUntilFinished();
    // The cached-result fallback for the audio id the session has (absent before "start").
    Concurrency::Task<void> timeout(std::optional<std::string> audioId);

    std::optional<std::string> audioID() const { return audioID_.value(); }
    bool finishSent() const { return finishSent_.value(); }
    std::int64_t thresholdMs() const { return thresholdMs_; }

    struct Token {};
    ASR(Token, std::shared_ptr<Socket> socket, ASRWrapper::Environment environment,
        VTVoiceInputService::FetchStarted fetchStarted, VTVoiceInputService::FetchFinished fetchFinished,
        std::int64_t thresholdMs);

  private:
    void emit(VTSpeechRecognizerResult result);

    ASRWrapper::Environment environment_;
    VTVoiceInputService::FetchStarted fetchStarted_;
    VTVoiceInputService::FetchFinished fetchFinished_;
    std::int64_t thresholdMs_;
    LockedVariable<bool> finishSent_{false};
    LockedVariable<std::optional<std::string>> audioID_{std::nullopt};
    Combine::AnyCancellable bufferListener_;
};
