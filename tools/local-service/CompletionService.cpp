#include "tools/local-service/CompletionService.hpp"

#include "tools/local-service/AnswerRecord.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>

#include <map>
#include <mutex>
#include <vector>

namespace LocalService {

namespace {

namespace json = boost::json;

// The keys each kind's body must carry (null counts as present), by path.
const std::map<std::string_view, std::vector<std::string_view>>& requiredKeys() {
    static const std::map<std::string_view, std::vector<std::string_view>> keys{
        {"/api/v0/chat/completion",
         {"chat_session_id", "audio_id", "parent_message_id", "prompt", "ref_file_ids", "thinking_enabled",
          "search_enabled", "preempt"}},
        {"/api/v0/chat/regenerate",
         {"chat_session_id", "child_message_id", "search_enabled", "thinking_enabled"}},
        {"/api/v0/chat/edit_message",
         {"chat_session_id", "message_id", "prompt", "search_enabled", "thinking_enabled"}},
        {"/api/v0/chat/continue", {"chat_session_id", "message_id", "fallback_to_resume"}},
        {"/api/v0/chat/resume_stream", {"chat_session_id", "message_id"}},
    };
    return keys;
}

std::optional<json::object> bodyOf(const Request& request) {
    boost::system::error_code ec;
    auto body = json::parse(request.body, ec);
    if (ec || !body.is_object()) return std::nullopt;
    auto& object = body.as_object();
    for (const auto key : requiredKeys().at(request.path)) {
        if (!object.contains(key)) return std::nullopt;
    }
    return std::move(object);
}

std::optional<std::int64_t> intOf(const json::object& body, std::string_view key) {
    const auto* value = body.if_contains(key);
    return value && value->is_int64() ? std::optional(value->as_int64()) : std::nullopt;
}

std::string event(std::string_view name, const json::value& data) {
    std::string text;
    if (!name.empty()) text += "event: " + std::string(name) + "\n";
    return text + "data: " + json::serialize(data) + "\n\n";
}

}  // namespace

struct CompletionService::State {
    std::mutex mutex;
    std::int64_t nextId = 100;
    std::map<std::string, std::pair<std::int64_t, std::string>, std::less<>> refusals;
    int streams = 0;
    std::shared_ptr<const AnswerScripts> scripts;
    std::function<void(const Exchange&)> recorder;
    std::function<void(std::string_view)> sent;
    std::function<bool(std::string_view)> hold;
    // The answers still streaming, each with whether a stop was asked for it.
    std::map<std::int64_t, bool> live;

    // Every chunk after "ready" checks for a stop as it goes out: the first one after a stop ends the
    // answer as incomplete and closes the stream, the rest send nothing. A conversation's title that
    // has not gone out yet goes before the close: a stopped first answer still names it.
    static void makeStoppable(std::vector<Chunk>& chunks, const std::weak_ptr<State>& weak,
                              std::int64_t answerId, std::optional<std::size_t> titleAt) {
        const std::string title = titleAt ? chunks[*titleAt].bytes : std::string();
        for (std::size_t i = 1; i < chunks.size(); ++i) {
            const bool last = i + 1 == chunks.size();
            const std::string unsentTitle = titleAt && i <= *titleAt ? title : std::string();
            chunks[i].produce = [weak, answerId, bytes = chunks[i].bytes, last,
                                 unsentTitle]() -> std::string {
                const auto self = weak.lock();
                if (!self) return bytes;
                std::string out;
                std::function<void(std::string_view)> sent;
                {
                    std::lock_guard lock(self->mutex);
                    const auto it = self->live.find(answerId);
                    if (it == self->live.end()) return "";
                    if (it->second) {
                        self->live.erase(it);
                        out =
                            event("",
                                  json::object{{"p", "response/status"}, {"o", "SET"}, {"v", "INCOMPLETE"}}) +
                            unsentTitle + event("close", json::object{{"click_behavior", "none"}});
                    } else {
                        if (last) self->live.erase(it);
                        out = bytes;
                    }
                    sent = self->sent;
                }
                if (sent) sent(out);
                return out;
            };
            chunks[i].holdUntil = [weak, bytes = chunks[i].bytes] {
                const auto self = weak.lock();
                if (!self) return true;
                std::function<bool(std::string_view)> hold;
                {
                    std::lock_guard lock(self->mutex);
                    hold = self->hold;
                }
                return !hold || !hold(bytes);
            };
            // Once the close has gone out (or the answer ended), nothing is left to wait for.
            chunks[i].endsBody = [weak, answerId] {
                const auto self = weak.lock();
                if (!self) return false;
                std::lock_guard lock(self->mutex);
                return !self->live.contains(answerId);
            };
        }
    }

    void stopAnswer(std::int64_t answerId) {
        std::lock_guard lock(mutex);
        if (const auto it = live.find(answerId); it != live.end()) it->second = true;
    }

    Response stop(const Request& request) {
        boost::system::error_code ec;
        const auto body = json::parse(request.body, ec);
        if (!ec && body.is_object()) {
            if (const auto id = intOf(body.as_object(), "message_id")) stopAnswer(*id);
        }
        return envelopeResponse(envelope(0, 0, "{}"));
    }

    Response streamed(const std::weak_ptr<State>& self, std::vector<Chunk> chunks, int number,
                      const json::object& body, std::string_view path, std::optional<std::int64_t> promptId,
                      std::int64_t answerId, const std::function<void(const Exchange&)>& record,
                      const std::optional<std::string>& account) {
        // A recorded answer's own title goes out as recorded; otherwise the first prompt of a
        // conversation names it, before the stream ends.
        const auto* prompt = body.if_contains("prompt");
        const auto* parent = body.if_contains("parent_message_id");
        std::optional<std::size_t> titleAt;
        std::optional<std::string> title;
        if (auto own = streamTitle(chunks)) {
            titleAt = own->at;
            title = std::move(own->title);
        } else if (path == "/api/v0/chat/completion" && prompt && prompt->is_string() &&
                   (!parent || parent->is_null()) && !chunks.empty()) {
            titleAt = chunks.size() - 1;
            title = conversationTitle(std::string(prompt->as_string()));
            chunks.insert(chunks.end() - 1, Chunk{event("title", json::object{{"content", *title}}),
                                                  std::chrono::milliseconds(0)});
        }
        if (record) {
            if (auto folded = foldAnswerMessage(chunks)) {
                Exchange exchange;
                if (const auto* id = body.if_contains("chat_session_id"); id && id->is_string())
                    exchange.sessionId = std::string(id->as_string());
                exchange.parentId = intOf(body, "parent_message_id");
                exchange.promptId = promptId;
                if (const auto* prompt = body.if_contains("prompt"); prompt && prompt->is_string())
                    exchange.prompt = std::string(prompt->as_string());
                if (path == "/api/v0/chat/edit_message") exchange.editedMessageId = intOf(body, "message_id");
                if (path == "/api/v0/chat/regenerate")
                    exchange.regeneratedMessageId = intOf(body, "child_message_id");
                exchange.answerId = answerId;
                exchange.answerJson = std::move(*folded);
                exchange.title = title;
                exchange.account = account;
                exchange.path = std::string(path);
                exchange.requestJson = json::serialize(body);
                record(exchange);
            }
        }
        {
            std::lock_guard lock(mutex);
            live[answerId] = false;
        }
        makeStoppable(chunks, self, answerId, titleAt);
        auto response = Response::eventStream(std::move(chunks));
        response.headers.emplace_back("x-vt-trace-id", "local-stream-" + std::to_string(number));
        return response;
    }

    Response answer(const std::shared_ptr<State>& self, const Request& request,
                    const std::optional<std::string>& account) {
        std::unique_lock lock(mutex);
        if (const auto refusal = refusals.find(request.path); refusal != refusals.end()) {
            return envelopeResponse(envelope(0, refusal->second.first, refusal->second.second));
        }
        const auto body = bodyOf(request);
        if (!body) return envelopeResponse(envelope(0, 2, "null"));
        const int number = ++streams;
        const bool newPrompt =
            request.path == "/api/v0/chat/completion" || request.path == "/api/v0/chat/edit_message";
        const bool sameAnswer =
            request.path == "/api/v0/chat/continue" || request.path == "/api/v0/chat/resume_stream";
        std::optional<std::int64_t> promptId;
        std::int64_t answerId = 0;
        if (sameAnswer) {
            answerId = intOf(*body, "message_id").value_or(0);
        } else {
            if (newPrompt) promptId = nextId++;
            answerId = nextId++;
        }
        const auto scriptsNow = scripts;
        const auto record = recorder;
        lock.unlock();

        const auto* prompt = body->if_contains("prompt");
        if (scriptsNow && newPrompt && promptId && prompt && prompt->is_string()) {
            return streamed(self,
                            scriptsNow->answer(std::string_view(prompt->as_string()), {*promptId, answerId}),
                            number, *body, request.path, promptId, answerId, record, account);
        }
        const std::string text = newPrompt && prompt && prompt->is_string()
                                     ? "You said: " + std::string(prompt->as_string())
                                     : "Answer " + std::to_string(answerId);
        const auto half = text.size() / 2;
        json::object ready{{"response_message_id", answerId}};
        if (promptId) ready["request_message_id"] = *promptId;
        json::object message{
            {"message_id", answerId},
            {"role", "ASSISTANT"},
            {"status", "WIP"},
            {"fragments", json::array{json::object{{"id", 1}, {"type", "RESPONSE"}, {"content", ""}}}}};
        if (promptId) message["parent_id"] = *promptId;
        std::vector<Chunk> chunks{
            {event("ready", ready), std::chrono::milliseconds(0)},
            {event("", json::object{{"v", json::object{{"response", message}}}}),
             std::chrono::milliseconds(0)},
            {event("",
                   json::object{
                       {"p", "response/fragments/-1/content"}, {"o", "APPEND"}, {"v", text.substr(0, half)}}),
             std::chrono::milliseconds(5)},
            {event("", json::object{{"v", text.substr(half)}}), std::chrono::milliseconds(5)},
            {event("", json::object{{"p", "response/status"}, {"o", "SET"}, {"v", "FINISHED"}}),
             std::chrono::milliseconds(0)},
            {event("finish", json::object{}), std::chrono::milliseconds(0)},
        };
        return streamed(self, std::move(chunks), number, *body, request.path, promptId, answerId, record,
                        account);
    }
};

CompletionService::CompletionService(Server& server, Options options) : state_(std::make_shared<State>()) {
    state_->nextId = options.firstMessageId;
    std::weak_ptr<State> weak = state_;
    const auto accountOfToken = std::move(options.accountOfToken);
    for (const auto path : paths) {
        server.route("POST", std::string(path), [weak, accountOfToken](const Request& request) {
            const auto state = weak.lock();
            if (!state) return Response::json("{}", 503);
            const auto account = callerOf(request, accountOfToken);
            if (accountOfToken && !account) return refusedToken();
            return state->answer(state, request, account);
        });
    }
    server.route("POST", std::string(stopPath), [weak, accountOfToken](const Request& request) {
        const auto state = weak.lock();
        if (!state) return Response::json("{}", 503);
        if (accountOfToken && !callerOf(request, accountOfToken)) return refusedToken();
        return state->stop(request);
    });
}

CompletionService::~CompletionService() = default;

std::function<void(std::int64_t)> CompletionService::answerStopper() const {
    return [weak = std::weak_ptr<State>(state_)](std::int64_t answerId) {
        if (const auto state = weak.lock()) state->stopAnswer(answerId);
    };
}

void CompletionService::setAnswerScripts(std::shared_ptr<const AnswerScripts> scripts) {
    std::lock_guard lock(state_->mutex);
    state_->scripts = std::move(scripts);
}

void CompletionService::setSentObserver(std::function<void(std::string_view bytes)> observer) {
    std::lock_guard lock(state_->mutex);
    state_->sent = std::move(observer);
}

void CompletionService::setHold(std::function<bool(std::string_view bytes)> hold) {
    std::lock_guard lock(state_->mutex);
    state_->hold = std::move(hold);
}

void CompletionService::setRecorder(std::function<void(const Exchange&)> recorder) {
    std::lock_guard lock(state_->mutex);
    state_->recorder = std::move(recorder);
}

void CompletionService::refuse(std::string_view path, std::optional<std::int64_t> bizCode,
                               std::string bizDataJson) {
    std::lock_guard lock(state_->mutex);
    if (bizCode) {
        state_->refusals.insert_or_assign(std::string(path), std::pair(*bizCode, std::move(bizDataJson)));
    } else if (const auto it = state_->refusals.find(path); it != state_->refusals.end()) {
        state_->refusals.erase(it);
    }
}

}  // namespace LocalService
