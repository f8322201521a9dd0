/*
 * Runs one speech recognition session over a websocket. make() wires audio buffers to binary
 * frames and socket events to handle(), which turns server messages into results on the publisher
 * or into the end of the session. Whichever path ends it, complete() does so and sets finished,
 * the flag the other paths check before acting. After the finish message, waitUntilFinished() runs
 * timeout() beside the socket, so that a cached result or a timeout fault ends a session the
 * server leaves open.
 */
#include "src/voice/ASR.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/PercentEncoding.hpp"
#include "src/foundation/WaitFor.hpp"
#include "src/voice/SpeechWireMessage.hpp"

#include <algorithm>
#include <cmath>

namespace {

using Fault = VTVoiceInputService::Fault;
using RecognizerFault = VTWebsocketSpeechRecognizer::Fault;

// The whole wait for a result, counted from the start of timeout(). The threshold is taken out of
// it and the rest is the budget: a threshold of 3000 leaves 5000.
constexpr std::int64_t asrResultLimitMs = 8000;
constexpr double asrConnectTimeoutSeconds = 3;

// A negative duration becomes zero.
std::chrono::nanoseconds asrMilliseconds(std::int64_t ms) {
    return std::chrono::milliseconds(std::max<std::int64_t>(ms, 0));
}

// The bytes of one audio buffer as they go into a binary frame; nullopt when it has none.
std::optional<std::string> asrFrameBytes(const AudioBufferContent& content) {
    if (const auto* opus = std::get_if<AudioBufferContent::Opus>(&content.value)) {
        if (!opus->buffer || opus->buffer->byteLength() == 0) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(opus->buffer->data()), opus->buffer->byteLength());
    }
    const auto& pcm = std::get<AudioBufferContent::Pcm>(content.value).buffer;
    if (!pcm) return std::nullopt;
    const auto buffers = pcm->audioBufferList();
    if (buffers.empty() || !buffers[0].data) return std::nullopt;
    // Only the first buffer of the list is sent, with its size worked out from the frames actually
    // filled: 1600 frames of 2 bytes give 3200 bytes.
    const std::size_t bytes =
        std::size_t{pcm->frameLength()} * pcm->format().streamDescription().bytesPerFrame;
    return std::string(static_cast<const char*>(buffers[0].data), bytes);
}

}  // namespace

std::string ASR::query(const std::optional<std::string>& preferredLanguageId) {
    if (!preferredLanguageId) return {};
    const auto encode = [](std::string_view text) {
        return Foundation::addingPercentEncoding(text, Foundation::URLCharacterSet::queryItemAllowed);
    };
    return encode("preferred_language") + "=" + encode(*preferredLanguageId);
}

ASR::ASR(Token, std::shared_ptr<Socket> s, ASRWrapper::Environment environment,
         VTVoiceInputService::FetchStarted fetchStarted, VTVoiceInputService::FetchFinished fetchFinished,
         std::int64_t thresholdMs)
    : socket(std::move(s)),
      environment_(std::move(environment)),
      fetchStarted_(std::move(fetchStarted)),
      fetchFinished_(std::move(fetchFinished)),
      thresholdMs_(thresholdMs) {
    // The hook captures the socket and not this, so it does not keep the session alive and stays
    // valid after the session is gone.
    const auto hooked = socket;
    publisher.hookFinish = [hooked] { hooked->disconnect(); };
}

std::expected<std::shared_ptr<ASR>, Fault> ASR::make(AudioStream audio,
                                                     VTVoiceInputService::FetchStarted fetchStarted,
                                                     VTVoiceInputService::FetchFinished fetchFinished,
                                                     ASRWrapper::Environment environment) {
    // The clamp keeps the later budget from going negative: a setting of 9000 becomes 8000 and
    // leaves a budget of 0. It is read here, before the environment is moved into the session.
    const std::int64_t threshold = std::clamp<std::int64_t>(
        environment.fetchCacheThresholdMs ? environment.fetchCacheThresholdMs() : 3000, 0, asrResultLimitMs);
    const auto account = environment.currentAccount ? environment.currentAccount() : std::nullopt;
    // An account without an HTTP client counts as not signed in.
    if (!account || !account->http)
        return std::unexpected(Fault::recognizerError({RecognizerFault::RequireLogin{}}));
    auto connection = account->http->webSocket(ApiEndpoint::asr, query(account->preferredLanguageId), {},
                                               asrConnectTimeoutSeconds);
    if (!connection) return std::unexpected(Fault::recognizerError({RecognizerFault::UrlError{}}));
    auto raw = std::make_shared<RawWebSocket>(*connection);
    auto socket = std::make_shared<Socket>(raw);
    auto session = std::make_shared<ASR>(Token{}, socket, std::move(environment), std::move(fetchStarted),
                                         std::move(fetchFinished), threshold);

    // The session owns the audio subscription, so a strong pointer in its callbacks would form a
    // cycle and the session would never be freed.
    const std::weak_ptr<ASR> weak = session;
    session->bufferListener_ = audio.sink(
        [weak](const Combine::Completion<Fault>& completion) {
            if (completion.isFinished()) return;  // the user's finish ends the session
            // Only a failing audio stream ends the session here, passing its fault on to the
            // publisher.
            if (auto s = weak.lock()) s->complete(*completion.error);
        },
        [socket](const AudioBufferContent& content) {
            if (auto bytes = asrFrameBytes(content)) socket->sendBinary(std::move(*bytes));
        });

    // The handler is set before connect(), so that no early event of the connection is missed.
    raw->setOnEvent(Socket::intercept(socket, [weak](const Net::WebSocketEvent& event) {
        if (auto s = weak.lock()) s->handle(event);
    }));
    raw->connect();
    return session;
}

void ASR::emit(VTSpeechRecognizerResult result) {
    publisher.inner.send(result);
}

// The first call wins and later ones return at once. finished is set last, so whoever waits on it
// resumes after the subscriber has its completion and the socket was told to disconnect.
void ASR::complete(std::optional<Fault> fault) {
    if (finished.wrappedValue()) return;
    if (fault) {
        publisher.inner.sendFailure(std::move(*fault));
    } else {
        publisher.inner.sendFinished();
    }
    socket->disconnect();
    finished.setWrappedValue(true);
}

void ASR::sendFinishToServer(VoiceRecordFinishType type) {
    bool alreadySent = false;
    // The flag is read and set under one lock, so of several concurrent callers just one goes on
    // to send; the sending itself happens outside the lock.
    finishSent_.withLock([&](bool& sent) {
        alreadySent = sent;
        sent = true;
    });
    if (alreadySent) return;
    // A recording that ran into its time limit still wants its text, so timeout is sent as "done";
    // other types go out as "cancel".
    const bool done = type == VoiceRecordFinishType::done || type == VoiceRecordFinishType::timeout;
    (void)socket->sendJSON(SpeechWireMessage::Finish{"finish", done ? "done" : "cancel"});
}

void ASR::handle(const Net::WebSocketEvent& event) {
    namespace E = Net::WebSocketEvents;
    if (const auto* text = std::get_if<E::Text>(&event)) {
        auto response = SpeechWireMessage::decodeResponse(text->text);
        // Text that does not decode is ignored and the session goes on.
        if (!response) return;
        if (const auto* start = std::get_if<SpeechWireMessage::Start>(&*response)) {
            // The id is kept because timeout() can ask for a cached result only by it.
            audioID_.setValue(start->id);
            emit({start->id, std::nullopt, true});
        } else if (const auto* result = std::get_if<SpeechWireMessage::Result>(&*response)) {
            if (!finished.wrappedValue()) emit({std::nullopt, result->result, true});
        } else {
            const auto& end = std::get<SpeechWireMessage::End>(*response);
            if (finished.wrappedValue()) return;
            auto toast = end.toast;
            // An empty toast is treated as none, so the fault carries either a text to show or
            // nothing.
            if (toast && toast->empty()) toast.reset();
            if (end.code == 0) {
                complete(std::nullopt);
            } else if (end.code == 1) {
                complete(Fault::recognizerError({RecognizerFault::VoiceDisabled{}}));
            } else {
                complete(Fault::recognizerError(
                    {RecognizerFault::BizError{end.code, end.msg.value_or(""), toast}}));
            }
        }
        return;
    }
    if (std::holds_alternative<E::Disconnected>(event) || std::holds_alternative<E::Cancelled>(event) ||
        std::holds_alternative<E::PeerClosed>(event)) {
        // complete() disconnects the socket itself, so a close after the end is expected; before
        // the end it means the server never sent its End message.
        if (!finished.wrappedValue())
            complete(Fault::recognizerError({RecognizerFault::DisconnectedWithoutEnd{}}));
        return;
    }
    if (const auto* error = std::get_if<E::Error>(&event)) {
        // Once the finish message is out, an error no longer ends the session: the cached result
        // may still bring the text, and timeout() sets the limit.
        if (finished.wrappedValue() || !error->error || finishSent()) return;
        if (error->error->domain == "NSURLErrorDomain" && error->error->code == Net::URLError::timedOut) {
            complete(Fault::recognizerError({RecognizerFault::ConnectTimeout{}}));
        } else {
            complete(Fault::recognizerError({RecognizerFault::WebsocketError{*error->error}}));
        }
    }
}

// The audio id is read once, here; a start message that arrives later does not reach the running
// fallback. The detached task holds the session through shared_from_this, so the session lives at
// least as long as the task.
Concurrency::Task<void> ASR::waitUntilFinished() {
    const auto audioId = audioID();
    auto fallback =
        Concurrency::spawnDetached([self = shared_from_this(), audioId]() -> Concurrency::Task<void> {
            co_await self->timeout(audioId);
        });
    co_await waitFor(finished, true);
    fallback.cancel();
}

// Waits out the threshold, then asks for the cached result within the budget. With a threshold of
// 3000 the request starts at 3 s and may take 5 s; if it comes back empty after 1200 ms, the
// remaining 3800 ms are slept, so that the timeout fault still comes at about 8 s and leaves the
// socket its full time to answer.
Concurrency::Task<void> ASR::timeout(std::optional<std::string> audioId) {
    // Gives false when the sleep was cancelled. The callers then return without completing, since
    // waitUntilFinished() cancels this task once the session has ended.
    const auto sleepFor = [this](std::int64_t ms) -> Concurrency::Task<bool> {
        if (environment_.sleep) co_return co_await environment_.sleep(asrMilliseconds(ms));
        co_return (co_await Concurrency::sleep(asrMilliseconds(ms))).has_value();
    };
    const auto now = [this] {
        return environment_.mediaTime ? environment_.mediaTime() : Concurrency::currentMediaTime();
    };
    const std::int64_t budget = asrResultLimitMs - thresholdMs_;

    if (!co_await sleepFor(thresholdMs_)) co_return;
    if (finished.wrappedValue()) co_return;
    auto readAccount = [this]() -> Concurrency::Task<std::optional<SpeechAccount>> {
        co_return environment_.currentAccount ? environment_.currentAccount() : std::nullopt;
    };
    const auto account = co_await Concurrency::runOn(Concurrency::MainActor::executor(), readAccount());
    // Without an id, an account or a fetch function there is nothing to ask, so the rest of the
    // limit is left to the socket.
    if (!audioId || !account || !account->fetchCached) {
        if (!co_await sleepFor(budget)) co_return;
        complete(Fault::waitResultTimeout());
        co_return;
    }
    const std::string id = *audioId;
    // Taken before fetchStarted_ runs, so the time spent in that callback counts against the
    // budget too.
    const double t0 = now();
    if (fetchStarted_) co_await Concurrency::runOn(Concurrency::MainActor::executor(), fetchStarted_(id));
    // The request takes its limit in seconds: a budget of 5000 is passed as 5.0.
    auto fetching = account->fetchCached(id, static_cast<double>(budget) / 1000.0);
    const auto result = co_await Concurrency::runOn(Concurrency::MainActor::executor(), std::move(fetching));
    // The session ended while the request ran: whatever came back is not used.
    if (Concurrency::isCancelled()) co_return;
    const auto elapsed = static_cast<std::int64_t>((now() - t0) * 1000.0);
    // Zero when the request took longer than the budget, so the fault follows without a further
    // wait.
    const std::int64_t pause = std::max<std::int64_t>(0, budget - elapsed);
    const auto tellFinished = [this, &id, elapsed](bool gotText) -> Concurrency::Task<void> {
        if (fetchFinished_)
            co_await Concurrency::runOn(Concurrency::MainActor::executor(),
                                        fetchFinished_(id, elapsed, gotText));
    };
    // No answer at all: the socket may still deliver until the limit, and fetchFinished_ is not
    // called.
    if (!result) {
        if (!co_await sleepFor(pause)) co_return;
        complete(Fault::waitResultTimeout());
    } else if (result->text) {
        // The text has to go out before complete(), because a subject delivers nothing after its
        // completion. A present but empty text also counts as a result.
        emit({id, *result->text, true});
        complete(std::nullopt);
        co_await tellFinished(true);
    } else if (result->code) {
        // A failure code is a definite answer, so the session ends at once instead of waiting out
        // the pause.
        complete(Fault::recognizerError({RecognizerFault::BizError{*result->code, "", result->toast}}));
        co_await tellFinished(false);
    } else {
        // Neither text nor code: the fetch is reported right away, while the session still waits
        // for the socket.
        co_await tellFinished(false);
        if (!co_await sleepFor(pause)) co_return;
        complete(Fault::waitResultTimeout());
    }
}
