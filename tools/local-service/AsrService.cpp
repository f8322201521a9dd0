/*
 * Serves a speech websocket and a lookup of transcripts, with recognition done on a single worker
 * thread. The upgrade handler appends a recording to the shared state and creates a connection
 * that refers to it by index. The connection's callbacks update the recording at once and queue
 * the recognition work as jobs, which run in the order they were posted. A finish message leads to
 * a transcript in the recording, which the lookup then finds by audio id. One mutex guards the
 * shared state, while a connection's recogniser is touched by worker jobs alone.
 */
#include "tools/local-service/AsrService.hpp"

#include "tools/local-service/WireForms.hpp"

#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/SpeechRecognizer.hpp"

#include <boost/json.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace LocalService {

namespace {

// Gives the text as a JSON string literal with its quotes and escapes, ready to be joined into a
// message: say "hi" becomes "say \"hi\"".
std::string asrQuoted(const std::string& text) {
    return boost::json::serialize(boost::json::value(text));
}

// Runs jobs one after another on its own thread; the recognisers live there.
class AsrWorker {
  public:
    AsrWorker() : thread_([this] { run(); }) {}
    ~AsrWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void post(std::function<void(AsrWorker&)> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Worker thread only.
    std::unique_ptr<SpeechRecognizer> takeRecognizer() {
        // Reuses a recogniser an earlier connection gave back before making a new one, so the pool
        // grows only to the number in use at once.
        if (!idle_.empty()) {
            auto r = std::move(idle_.back());
            idle_.pop_back();
            return r;
        }
        return SpeechRecognizer::make();
    }
    // A null pointer is not kept, so whatever the pool hands out is a real recogniser.
    void giveBack(std::unique_ptr<SpeechRecognizer> recognizer) {
        if (recognizer) idle_.push_back(std::move(recognizer));
    }

  private:
    void run() {
        for (;;) {
            std::function<void(AsrWorker&)> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping alone does not end the loop: with two jobs queued when stopping_ is
                // set, both still run, and the thread leaves once the queue is empty.
                if (jobs_.empty()) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs without the lock, so other threads can post while a long recognition is under
            // way.
            job(*this);
        }
        // The recognisers are destroyed here, on the thread that used them, rather than by the
        // destructor's thread.
        idle_.clear();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(AsrWorker&)>> jobs_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<SpeechRecognizer>> idle_;
    // Declared last because the thread starts in the constructor and uses the members above at
    // once.
    std::thread thread_;
};

}  // namespace

// Route handlers hold this weakly and connections strongly, so a connection that outlives the
// service can still record what it receives.
struct AsrService::State : std::enable_shared_from_this<AsrService::State> {
    mutable std::mutex mutex;
    Options options;
    std::vector<Recording> recordings;
    std::map<std::string, std::string> cachedAnswers;
    std::size_t nextId = 1;
    // Null once the service is being destroyed; post() checks for that.
    std::unique_ptr<AsrWorker> worker = std::make_unique<AsrWorker>();

    AccountOfToken accountOfToken() const {
        std::lock_guard lock(mutex);
        return options.accountOfToken;
    }

    // Jobs given after the service has gone are dropped.
    void post(std::function<void(AsrWorker&)> job) {
        std::lock_guard lock(mutex);
        if (worker) worker->post(std::move(job));
    }

    // Runs fn under the mutex, so fn must not call anything that locks the state again. An index
    // out of range is ignored.
    template <class Fn>
    void withRecording(std::size_t index, Fn&& fn) {
        std::lock_guard lock(mutex);
        if (index < recordings.size()) fn(recordings[index]);
    }
};

namespace {

// One connection of the speech websocket.
class AsrConnection final : public WebSocketHandler, public std::enable_shared_from_this<AsrConnection> {
  public:
    AsrConnection(std::shared_ptr<AsrService::State> state, std::size_t index, std::string audioId,
                  AsrService::Options options)
        : state_(std::move(state)),
          index_(index),
          audioId_(std::move(audioId)),
          options_(std::move(options)) {}

    void onOpen(const std::shared_ptr<WebSocketPeer>& peer) override {
        peer_ = peer;
        const auto self = shared_from_this();
        // Queued before any audio job, so the recogniser is in place when the first packet is
        // handled. The captured self keeps the connection alive until the job has run.
        state_->post([self](AsrWorker& worker) { self->recognizer_ = worker.takeRecognizer(); });
        if (options_.sendStart) {
            peer->sendText(R"({"type":"start","audio_id":)" + asrQuoted(audioId_) + "}");
        }
    }

    void onBinary(const std::string& bytes) override {
        state_->withRecording(index_, [&](AsrService::Recording& r) { r.packets.push_back(bytes); });
        ++frames_;
        // The frame that reaches the limit is recorded but not recognised: with a limit of 3, the
        // recording holds three packets and the recogniser is given two.
        if (options_.dropAfterFrames && frames_ >= *options_.dropAfterFrames) {
            peer_->drop();
            return;
        }
        const auto self = shared_from_this();
        state_->post([self, bytes](AsrWorker&) {
            // Packets are skipped when there is no recogniser, or when a finish or close job has
            // already ended the utterance.
            if (!self->recognizer_ || self->ended_) return;
            self->recognizer_->addOpusPacket(bytes);
            // With the default of 10, partials are considered at packets 10, 20, 30 and so on. The
            // max turns a setting of 0 into 1, which avoids a division by zero.
            if (++self->packets_ % std::max<std::size_t>(1, self->options_.resultEveryPackets) != 0) return;
            const std::string partial = self->recognizer_->partial();
            if (partial.empty() || partial == self->lastResult_) return;
            self->lastResult_ = partial;
            self->peer_->sendText(R"({"type":"result","result":)" + asrQuoted(partial) + "}");
        });
    }

    void onText(const std::string& text) override {
        boost::system::error_code ec;
        const auto value = boost::json::parse(text, ec);
        // Malformed JSON, other message types and a finish without a string type are ignored, and
        // the connection stays open.
        if (ec || !value.is_object()) return;
        const auto* type = value.as_object().if_contains("type");
        const auto* reason = value.as_object().if_contains("finish_reason");
        if (!type || !type->is_string() || type->as_string() != "finish") return;
        const std::string why =
            reason && reason->is_string() ? std::string(reason->as_string()) : std::string();
        // The reason is visible at once, while the transcript appears only after the worker has
        // gone through the audio queued before it.
        state_->withRecording(index_, [&](AsrService::Recording& r) { r.finishReason = why; });
        const auto self = shared_from_this();
        state_->post([self, why](AsrWorker&) { self->finishRecognition(why); });
    }

    void onClosed() override {
        state_->withRecording(index_, [](AsrService::Recording& r) { r.closed = true; });
        const auto self = shared_from_this();
        state_->post([self](AsrWorker& worker) {
            // A connection closed without a finish message still ends its utterance, so the
            // recogniser goes back to the pool without one in progress. The text is discarded and
            // the recording gets no transcript.
            if (!self->ended_ && self->recognizer_) self->recognizer_->endUtterance();
            self->ended_ = true;
            worker.giveBack(std::move(self->recognizer_));
        });
    }

  private:
    // Worker thread.
    void finishRecognition(const std::string& reason) {
        // A second finish message neither replaces the transcript nor sends another "end".
        if (ended_) return;
        ended_ = true;
        const std::string transcript = recognizer_ ? recognizer_->endUtterance() : std::string();
        // Only the reason "done" gets the final text sent; for other reasons it is still stored
        // below.
        if (reason == "done" && !transcript.empty()) {
            peer_->sendText(R"({"type":"result","result":)" + asrQuoted(transcript) + "}");
        }
        // Stored before "end" goes out, so a client that asks for the transcript on receiving
        // "end" finds it.
        state_->withRecording(index_, [&](AsrService::Recording& r) { r.transcript = transcript; });
        switch (options_.end) {
            case AsrService::Options::End::normal: {
                // Builds the message piece by piece: code 0 with the toast "Hi" gives
                // {"type":"end","code":0,"toast":"Hi"}.
                std::string end = R"({"type":"end","code":)" + std::to_string(options_.endCode);
                if (options_.endMsg) end += R"(,"msg":)" + asrQuoted(*options_.endMsg);
                if (options_.endToast) end += R"(,"toast":)" + asrQuoted(*options_.endToast);
                peer_->sendText(end + "}");
                break;
            }
            case AsrService::Options::End::withhold:
                break;
            case AsrService::Options::End::dropConnection:
                peer_->drop();
                break;
        }
    }

    std::shared_ptr<AsrService::State> state_;
    std::size_t index_;
    std::string audioId_;
    AsrService::Options options_;
    std::shared_ptr<WebSocketPeer> peer_;
    std::size_t frames_ = 0;
    // Worker thread only.
    std::unique_ptr<SpeechRecognizer> recognizer_;
    std::size_t packets_ = 0;
    std::string lastResult_;
    bool ended_ = false;
};

}  // namespace

AsrService::AsrService(Server& server) : AsrService(server, Options{}) {}

AsrService::AsrService(Server& server, Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    // The routes hold a weak pointer, so they do not keep the state alive after the service has
    // gone.
    const std::weak_ptr<State> weak = state_;
    server.routeWebSocket(
        "/api/v0/asr/ws",
        [weak](const Request& request) -> std::variant<std::shared_ptr<WebSocketHandler>, Response> {
            auto state = weak.lock();
            if (!state) return Response::text("", 503);
            // The token travels in the headers only.
            const auto accountOfToken = state->accountOfToken();
            // Without an account lookup, a non-empty bearer token is enough.
            const bool known = accountOfToken ? callerOf(request, accountOfToken).has_value()
                                              : !bearerToken(request).empty();
            if (!known) {
                return envelopeResponse(envelope(40003, std::nullopt, "{}", std::string("unauthorized")),
                                        401);
            }
            // Taken only now, because accountOfToken() above locks the same mutex, which is not
            // recursive.
            std::lock_guard lock(state->mutex);
            const std::string audioId = "audio-" + std::to_string(state->nextId++);
            state->recordings.push_back(Recording{audioId,
                                                  {},
                                                  std::nullopt,
                                                  std::nullopt,
                                                  false,
                                                  queryValue(request.query, "preferred_language")});
            // Recordings are only ever appended, so the index stays valid as the vector grows. The
            // connection gets its own copy of the options, and a later setOptions() affects only
            // new connections.
            return std::make_shared<AsrConnection>(state, state->recordings.size() - 1, audioId,
                                                   state->options);
        });
    server.route("POST", "/api/v0/asr/fetch_cached", [weak](const Request& request) {
        auto state = weak.lock();
        // When the state has gone, the lookup is empty and the token check is skipped; the null
        // state is then answered as a bad request below.
        if (const auto accountOfToken = state ? state->accountOfToken() : AccountOfToken();
            accountOfToken && !callerOf(request, accountOfToken))
            return refusedToken();
        boost::system::error_code ec;
        const auto body = boost::json::parse(request.body, ec);
        const auto* id = !ec && body.is_object() ? body.as_object().if_contains("audio_id") : nullptr;
        if (!state || !id || !id->is_string())
            return envelopeResponse(envelope(0, 1, "{}", std::nullopt, std::string("bad request")));
        const std::string audioId(id->as_string());
        std::lock_guard lock(state->mutex);
        // An answer set by hand wins over a recorded transcript and is sent as the raw JSON it was
        // given as.
        if (const auto it = state->cachedAnswers.find(audioId); it != state->cachedAnswers.end()) {
            return envelopeResponse(envelope(0, 0, it->second));
        }
        for (const auto& r : state->recordings) {
            if (r.audioId == audioId && r.transcript) {
                return envelopeResponse(envelope(0, 0, R"({"text":)" + asrQuoted(*r.transcript) + "}"));
            }
        }
        // An unknown id and a recording still without a transcript get the same empty object.
        return envelopeResponse(envelope(0, 0, "{}"));
    });
}

AsrService::~AsrService() {
    // Jobs still queued finish before the worker goes.
    std::unique_ptr<AsrWorker> worker;
    {
        std::lock_guard lock(state_->mutex);
        // Moved out under the lock but joined after it is released: queued jobs lock this mutex to
        // write their results, so joining while holding it would deadlock.
        worker = std::move(state_->worker);
    }
}

void AsrService::setOptions(Options options) {
    std::lock_guard lock(state_->mutex);
    state_->options = std::move(options);
}

void AsrService::setCachedAnswer(const std::string& audioId, std::string bizDataJson) {
    std::lock_guard lock(state_->mutex);
    state_->cachedAnswers[audioId] = std::move(bizDataJson);
}

std::vector<AsrService::Recording> AsrService::recordings() const {
    std::lock_guard lock(state_->mutex);
    return state_->recordings;
}

std::size_t AsrService::finishedCount() const {
    std::lock_guard lock(state_->mutex);
    std::size_t count = 0;
    // An empty transcript counts as finished too; only an unset one does not.
    for (const auto& r : state_->recordings) count += r.transcript ? 1 : 0;
    return count;
}

}  // namespace LocalService
