/*
 * Plays the chat endpoints from memory: it starts, edits, regenerates, continues, resumes and
 * stops answers, and gives the history of a conversation. A request takes the next plan queued for
 * its path, then either refuses or lays the whole stream out as chunks. The text of a chunk is
 * settled only when the server asks for it, and that is also when the answer advances, so a stop
 * or a newer stream takes effect between two chunks. One mutex guards all the state that the
 * routes, the chunks and the public methods share.
 */
#include "tools/local-service/AnswerService.hpp"

#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace LocalService {

namespace {

namespace json = boost::json;

// A first or regenerated answer has nine pieces, its opening sentence and these eight; a
// continuation adds three more.
constexpr std::size_t partCount = 8;
constexpr std::size_t continuationCount = 3;

// Every later piece brings its own leading space, so plain joining gives readable text: "You said:
// hi. Part 1. Part 2." and so on.
std::vector<std::string> piecesStartingWith(std::string first) {
    std::vector<std::string> pieces{std::move(first)};
    for (std::size_t k = 1; k <= partCount; ++k) pieces.push_back(" Part " + std::to_string(k) + ".");
    return pieces;
}

std::vector<std::string> answerPieces(std::string_view prompt) {
    return piecesStartingWith("You said: " + std::string(prompt) + ".");
}

std::vector<std::string> regeneratedPieces(std::string_view prompt) {
    return piecesStartingWith("Another answer to: " + std::string(prompt) + ".");
}

std::vector<std::string> continuationPieces() {
    std::vector<std::string> pieces;
    for (std::size_t k = 1; k <= continuationCount; ++k)
        pieces.push_back(" And more " + std::to_string(k) + ".");
    return pieces;
}

// A count beyond the end gives the whole text.
std::string joined(const std::vector<std::string>& pieces, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < pieces.size(); ++i) text += pieces[i];
    return text;
}

std::string event(std::string_view name, const json::value& data) {
    std::string text;
    if (!name.empty()) text += "event: " + std::string(name) + "\n";
    return text + "data: " + json::serialize(data) + "\n\n";
}

// Gives nothing for a body that is not valid JSON or not an object, so callers need a single
// check.
std::optional<json::object> objectBody(const Request& request) {
    boost::system::error_code ec;
    auto body = json::parse(request.body, ec);
    if (ec || !body.is_object()) return std::nullopt;
    return std::move(body.as_object());
}

// A missing key, a null, a string and a fraction all count as no value.
std::optional<std::int64_t> intOf(const json::object& body, std::string_view key) {
    const auto* value = body.if_contains(key);
    return value && value->is_int64() ? std::optional(value->as_int64()) : std::nullopt;
}

std::optional<std::string> stringOf(const json::object& body, std::string_view key) {
    const auto* value = body.if_contains(key);
    return value && value->is_string() ? std::optional(std::string(value->as_string())) : std::nullopt;
}

// Returns the first match as it stands in the query, without percent-decoding, and passes over
// pairs that have no "=". For "a=1&b=2" and key "b", the first pair ends at 3, the search goes on
// at 4 and gives "2". After the last pair `start` is past the size, which ends the loop.
std::optional<std::string> queryValue(const std::string& query, std::string_view key) {
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto end = std::min(query.find('&', start), query.size());
        const auto pair = std::string_view(query).substr(start, end - start);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == key) {
            return std::string(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Only what has gone out so far, whereas `fullText` also counts the pieces still to come.
std::string AnswerService::Answer::text() const {
    return joined(pieces, written);
}
std::string AnswerService::Answer::fullText() const {
    return joined(pieces, pieces.size());
}

// Kept through a shared pointer because the chunks of a running stream hold it too, and may be
// asked for after the service object is gone. Methods that the server calls lock the mutex
// themselves; the helpers they use expect it to be held, and locking it again there would
// deadlock.
struct AnswerService::State : std::enable_shared_from_this<AnswerService::State> {
    struct Prompt {
        std::int64_t id = 0;
        std::optional<std::int64_t> parentId;
        std::string text;
    };
    struct Conversation {
        std::vector<std::int64_t> order;  // prompts and answers, as they came
        std::optional<std::string> title;
        double insertedAt = 0;
        double updatedAt = 0;
        std::int64_t version = 1;
    };
    // Ties an answer to the one stream allowed to write it. A newer stream puts its own serial
    // here, and the older one then finds that it no longer matches.
    struct Live {
        int serial = 0;  // the stream that writes the answer now; 0 for none
        bool stopRequested = false;
    };

    mutable std::mutex mutex;
    // Prompts and answers draw from the same counter, so an id belongs to one kind only. The
    // history relies on this when it looks an id up in both maps.
    std::int64_t nextId = 100;
    int nextSerial = 1;
    int nextSeeded = 1;
    std::map<std::string, std::deque<Plan>, std::less<>> plans;
    std::map<std::int64_t, Answer> answers;
    std::map<std::int64_t, Prompt> prompts;
    std::map<std::int64_t, Live> live;
    std::map<std::string, Conversation, std::less<>> conversations;
    // Counts the releases. A held chunk remembers the value it found and goes on once the count is
    // higher.
    int releaseEpoch = 0;
    int stalled = 0;

    // Each plan serves one request, in the order queued. With none waiting the request gets a
    // default plan.
    Plan takePlan(std::string_view path) {
        const auto found = plans.find(path);
        if (found == plans.end() || found->second.empty()) return Plan{};
        Plan plan = std::move(found->second.front());
        found->second.pop_front();
        return plan;
    }

    // The content is the text written so far, so a history fetched in mid-stream shows a partial
    // answer.
    json::object messageJson(const Answer& answer) const {
        json::object message{
            {"message_id", answer.id},
            {"role", "ASSISTANT"},
            {"status", answer.status},
            {"fragments",
             json::array{json::object{{"id", 1}, {"type", "RESPONSE"}, {"content", answer.text()}}}}};
        if (answer.promptId) message["parent_id"] = *answer.promptId;
        return message;
    }

    json::object promptJson(const Prompt& prompt) const {
        json::object message{{"message_id", prompt.id},
                             {"role", "USER"},
                             {"status", "FINISHED"},
                             {"fragments", json::array{json::object{
                                               {"id", 1}, {"type", "REQUEST"}, {"content", prompt.text}}}}};
        // A prompt without a parent says so with an explicit null.
        message["parent_id"] = prompt.parentId ? json::value(*prompt.parentId) : json::value(nullptr);
        return message;
    }

    // Creates the conversation on first use, with both times set to now. References into the map
    // stay valid when others are added, so callers may hold on to the result.
    Conversation& conversation(const std::string& id) {
        auto [it, inserted] = conversations.try_emplace(id);
        if (inserted) it->second.insertedAt = it->second.updatedAt = wallSeconds();
        return it->second;
    }

    // One event of a stream with what writing it does to the answer.
    struct Part {
        // `text` is what goes out if the stream still owns the answer at that moment, and `effect`
        // runs in the same step; it is empty for events that leave the answer as it is.
        std::string text;
        std::function<void(Answer&)> effect;
        bool stall = false;
    };

    // The stream that writes `answerId` from its piece `from` on.
    Response stream(std::int64_t answerId, std::size_t from, const Plan& plan, json::object ready,
                    std::optional<std::string> title) {
        // Taking a new serial displaces any stream still writing this answer, whose remaining
        // chunks then come out empty. `from` must equal the answer's `written`: the message sent
        // first holds the text up to there and the pieces go on from it, so a gap would lose text
        // and an overlap would repeat it.
        const int serial = nextSerial++;
        auto& answer = answers.at(answerId);
        answer.status = "WIP";
        answer.streams += 1;
        live[answerId] = Live{serial, false};

        std::vector<Part> parts;
        parts.push_back({event("ready", ready), {}});
        if (title) parts.push_back({event("title", json::object{{"content", *title}}), {}});
        for (const auto& block : plan.eventsAfterReady) parts.push_back({block, {}});
        // A plan that ends after its events leaves out the message, the pieces and the final
        // status, so the answer stays "WIP".
        if (!plan.endAfterEvents) {
            parts.push_back(
                {event("", json::object{{"v", json::object{{"response", messageJson(answer)}}}}), {}});
            for (std::size_t i = from; i < answer.pieces.size(); ++i) {
                json::object delta{{"v", answer.pieces[i]}};
                if (i == from) {
                    delta["p"] = "response/fragments/-1/content";
                    delta["o"] = "APPEND";
                }
                // `written` counts pieces, so after piece 0 it is 1. The maximum keeps it from
                // ever going back.
                Part part{event("", delta), [i](Answer& a) { a.written = std::max(a.written, i + 1); }};
                // The index counts from the start of the answer, not of this stream. A stream
                // resumed at piece 4 does not stall for a plan that names piece 2.
                part.stall = plan.stallBeforePiece && *plan.stallBeforePiece == i;
                parts.push_back(std::move(part));
            }
            // A plan whose final status is "WIP" sends no status event. The stream still finishes,
            // but the answer counts as unfinished and can be resumed.
            if (plan.finalStatus != "WIP") {
                const auto status = plan.finalStatus;
                parts.push_back(
                    {event("", json::object{{"p", "response/status"}, {"o", "SET"}, {"v", status}}),
                     [status](Answer& a) { a.status = status; }});
            }
            auto& held = conversation(answer.sessionId);
            // Makes the time rise by at least one second per stream, even when they follow
            // quickly: from 1000.0 with the clock at 1000.4 it becomes 1001.0. It is set when the
            // request is handled, not when the event goes out.
            held.updatedAt = std::max(held.updatedAt + 1, wallSeconds());
            parts.push_back({event("update_session", json::object{{"updated_at", held.updatedAt}}), {}});
        }
        parts.push_back({event("finish", json::object{}), {}});

        std::vector<Chunk> chunks;
        // The budget is in bytes over the whole stream. With 50, a first part of 30 leaves 20, and
        // a second of 40 is cut to 20 and becomes the last. A part that fits exactly is also the
        // last, and a stream shorter than the budget is not cut.
        std::size_t budget = plan.dropAfterBytes.value_or(std::string::npos);
        bool dropped = false;
        const auto self = shared_from_this();
        for (auto& part : parts) {
            if (dropped) break;
            if (plan.dropAfterBytes && part.text.size() >= budget) {
                part.text.resize(budget);
                dropped = true;
            } else if (plan.dropAfterBytes) {
                budget -= part.text.size();
            }
            Chunk chunk;
            chunk.delayBefore = std::chrono::milliseconds(1);
            // The last chunk gives up the hold on the answer. A cut stream does so as well, which
            // leaves its answer "WIP" with no writer, ready to be resumed.
            const bool last = dropped || &part == &parts.back();
            // Text and effect are copied into the callable because `parts` is gone by the time the
            // server asks for the chunk.
            chunk.produce = [self, answerId, serial, text = part.text, effect = part.effect, last] {
                return self->produce(answerId, serial, text, effect, last);
            };
            if (part.stall) {
                // Shared, so that copies of the callable use one record and the stall is counted
                // once.
                auto heldAt = std::make_shared<std::optional<int>>();
                chunk.holdUntil = [self, answerId, serial, heldAt] {
                    return self->mayGoOn(answerId, serial, *heldAt);
                };
            }
            chunks.push_back(std::move(chunk));
        }
        auto response = Response::eventStream(std::move(chunks));
        response.abortAfterChunks = dropped;
        response.headers.emplace_back("x-vt-trace-id", "answer-stream-" + std::to_string(serial));
        if (plan.heartbeatSeconds) {
            response.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs",
                                          std::to_string(*plan.heartbeatSeconds));
        }
        return response;
    }

    // On the server's thread, as each chunk goes out.
    std::string produce(std::int64_t answerId, int serial, const std::string& text,
                        const std::function<void(Answer&)>& effect, bool last) {
        std::lock_guard lock(mutex);
        auto& state = live[answerId];
        // A newer stream has taken the answer over, or this one was stopped; it adds nothing more
        // and leaves the answer untouched.
        if (state.serial != serial) return "";
        auto& answer = answers.at(answerId);
        // The stop takes the place of this chunk: its piece is not counted as written, and the
        // status and close events go out instead. Clearing the entry sets the serial to 0, which
        // no stream has, so the chunks after this one come out empty.
        if (state.stopRequested) {
            answer.status = "INCOMPLETE";
            state = Live{};
            return event("", json::object{{"p", "response/status"}, {"o", "SET"}, {"v", "INCOMPLETE"}}) +
                   event("close", json::object{{"click_behavior", "none"}});
        }
        if (effect) effect(answer);
        if (last) state = Live{};
        return text;
    }

    bool mayGoOn(std::int64_t answerId, int serial, std::optional<int>& heldAt) {
        std::lock_guard lock(mutex);
        // The first call notes the current epoch and counts the stream as stalled; later calls
        // only compare. A release made before the stream got here does not free it: if the epoch
        // is 2 now, it waits for 3. A stop or a newer stream also ends the wait.
        if (!heldAt) {
            heldAt = releaseEpoch;
            ++stalled;
        }
        const auto& state = live[answerId];
        const bool go = releaseEpoch > *heldAt || state.serial != serial || state.stopRequested;
        if (go) --stalled;
        return go;
    }

    // Needs at least one of the three codes to be set, as the last line reads `bizCode` unchecked.
    // An HTTP status wins over a global code, and that over a business code.
    Response refusal(const Plan& plan) {
        if (plan.httpStatus) return Response::json("{}", *plan.httpStatus);
        if (plan.globalCode)
            return envelopeResponse(envelope(*plan.globalCode, std::nullopt, "{}", "refused"));
        return envelopeResponse(envelope(0, *plan.bizCode, plan.bizDataJson));
    }

    Response answerRequest(const Request& request) {
        std::lock_guard lock(mutex);
        // Taken before the body is read, so a malformed request uses up its plan too.
        const Plan plan = takePlan(request.path);
        if (plan.httpStatus || plan.globalCode || plan.bizCode) return refusal(plan);
        const auto body = objectBody(request);
        const auto sessionId = body ? stringOf(*body, "chat_session_id") : std::nullopt;
        if (!sessionId) return envelopeResponse(envelope(0, 2, "null"));

        if (request.path == "/api/v0/chat/completion" || request.path == "/api/v0/chat/edit_message") {
            const auto promptText = stringOf(*body, "prompt").value_or("");
            std::optional<std::int64_t> parentId;
            if (request.path == "/api/v0/chat/completion") {
                parentId = intOf(*body, "parent_message_id");
            } else {
                const auto target = intOf(*body, "message_id");
                const auto found = target ? prompts.find(*target) : prompts.end();
                if (found == prompts.end()) return envelopeResponse(envelope(0, 2, "null"));
                // An edited prompt becomes a new prompt beside the old one, under the same parent.
                // The old prompt and its answer stay in the conversation.
                parentId = found->second.parentId;
            }
            auto& held = conversation(*sessionId);
            // Has to be read before the two ids are added, since only the first exchange names the
            // conversation and sends a title event.
            const bool first = held.order.empty();
            const auto promptId = nextId++;
            const auto answerId = nextId++;
            prompts[promptId] = Prompt{promptId, parentId, promptText};
            answers[answerId] = Answer{*sessionId, answerId, promptId, promptText, answerPieces(promptText)};
            held.order.push_back(promptId);
            held.order.push_back(answerId);
            std::optional<std::string> title;
            if (first) {
                title = "About: " + promptText;
                held.title = title;
            }
            return stream(answerId, 0, plan,
                          json::object{{"request_message_id", promptId}, {"response_message_id", answerId}},
                          title);
        }
        if (request.path == "/api/v0/chat/regenerate") {
            const auto child = intOf(*body, "child_message_id");
            const auto found = child ? answers.find(*child) : answers.end();
            if (found == answers.end()) return envelopeResponse(envelope(0, 2, "null"));
            // The new answer gets its own id but keeps the earlier one's prompt, so both share a
            // parent; the earlier answer is left as it was.
            const Answer earlier = found->second;
            const auto answerId = nextId++;
            answers[answerId] = Answer{*sessionId, answerId, earlier.promptId, earlier.prompt,
                                       regeneratedPieces(earlier.prompt)};
            conversation(*sessionId).order.push_back(answerId);
            return stream(answerId, 0, plan, json::object{{"response_message_id", answerId}}, std::nullopt);
        }

        const auto messageId = intOf(*body, "message_id");
        const auto found = messageId ? answers.find(*messageId) : answers.end();
        if (found == answers.end()) return envelopeResponse(envelope(0, 2, "null"));
        auto& answer = found->second;
        const bool beingWritten = answer.status == "WIP";
        // Continuing an answer that is still being written falls through to the end, where the
        // request takes the stream over at the current piece.
        if (request.path == "/api/v0/chat/continue" && !beingWritten) {
            const auto from = answer.pieces.size();
            for (auto& piece : continuationPieces()) answer.pieces.push_back(std::move(piece));
            // Counts all earlier pieces as written, even when the answer was stopped early.
            // Stopped after 4 of 9 pieces, it goes on with `from` = 9 and 12 pieces, and the
            // message sent first holds all nine.
            answer.written = from;
            return stream(answer.id, from, plan, json::object{{"response_message_id", answer.id}},
                          std::nullopt);
        }
        // There is nothing left to stream, so the reply carries the message as it stands.
        if (!beingWritten) return envelopeResponse(envelope(0, 22, json::serialize(messageJson(answer))));
        return stream(answer.id, answer.written, plan, json::object{{"response_message_id", answer.id}},
                      std::nullopt);
    }

    Response stop(const Request& request) {
        std::lock_guard lock(mutex);
        const auto body = objectBody(request);
        const auto messageId = body ? intOf(*body, "message_id") : std::nullopt;
        if (messageId) {
            if (const auto found = answers.find(*messageId);
                found != answers.end() && found->second.status == "WIP") {
                auto& state = live[*messageId];
                // A running stream is only flagged and ends itself at its next chunk, so the
                // client sees the closing events. Without one nobody would act on the flag, and
                // the status is set here.
                if (state.serial != 0) {
                    state.stopRequested = true;
                } else {
                    found->second.status = "INCOMPLETE";
                }
            }
        }
        // The reply is the same whether or not there was anything to stop.
        return envelopeResponse(envelope(0, 0, "{}"));
    }

    Response history(const Request& request) {
        std::lock_guard lock(mutex);
        const auto id = queryValue(request.query, "chat_session_id");
        const auto found = id ? conversations.find(*id) : conversations.end();
        if (found == conversations.end()) return envelopeResponse(envelope(0, 1, "null"));
        const auto& held = found->second;
        json::array list;
        std::optional<std::int64_t> current;
        for (const auto messageId : held.order) {
            if (const auto prompt = prompts.find(messageId); prompt != prompts.end()) {
                list.push_back(promptJson(prompt->second));
            } else if (const auto answer = answers.find(messageId); answer != answers.end()) {
                list.push_back(messageJson(answer->second));
            }
            // Ends up as the last id in order, or stays empty for a conversation without messages.
            current = messageId;
        }
        json::object session{{"id", *id},
                             {"title", held.title ? json::value(*held.title) : json::value(nullptr)},
                             {"title_type", held.title ? "SYSTEM" : "WIP"},
                             {"pinned", false},
                             {"updated_at", held.updatedAt},
                             {"version", held.version},
                             {"current_message_id", current ? json::value(*current) : json::value(nullptr)},
                             {"inserted_at", held.insertedAt}};
        const auto data = json::object{{"cache_control", "REPLACE"},
                                       {"chat_messages", std::move(list)},
                                       {"chat_session", std::move(session)}};
        return envelopeResponse(envelope(0, 0, json::serialize(data)));
    }
};

AnswerService::AnswerService(Server& server, Options options) : state_(std::make_shared<State>()) {
    state_->nextId = options.firstMessageId;
    // The routes hold the state weakly, so they do not keep it alive after the service is gone.
    // Once the last stream has let go of it as well, they answer 503.
    const std::weak_ptr<State> weak = state_;
    using Route = Response (State::*)(const Request&);
    const auto add = [&server, weak, accountOfToken = std::move(options.accountOfToken)](
                         const char* method, std::string_view path, Route route) {
        server.route(method, std::string(path), [weak, accountOfToken, route](const Request& request) {
            const auto state = weak.lock();
            if (!state) return Response::json("{}", 503);
            // The token is checked only when the options supply a way to look it up.
            if (accountOfToken && !callerOf(request, accountOfToken)) return refusedToken();
            return ((*state).*route)(request);
        });
    };
    for (const auto path : paths) add("POST", path, &State::answerRequest);
    add("POST", stopPath, &State::stop);
    add("GET", historyPath, &State::history);
}

AnswerService::~AnswerService() {
    // Stalled streams go on (and end) rather than hold the server's thread.
    release();
}

void AnswerService::plan(std::string_view path, Plan plan) {
    std::lock_guard lock(state_->mutex);
    // Queued behind the plans already waiting for the path, so several calls script several
    // requests in turn.
    state_->plans[std::string(path)].push_back(std::move(plan));
}

void AnswerService::release() {
    std::lock_guard lock(state_->mutex);
    // Frees the streams that are held now; one that reaches its stall later waits for the next
    // release.
    ++state_->releaseEpoch;
}

bool AnswerService::hasStalledStream() const {
    std::lock_guard lock(state_->mutex);
    // Stays true for a moment after a release, until the server asks the held chunk again. It
    // turns true only once a stream has reached its stall, so a caller can wait for that before
    // acting.
    return state_->stalled > 0;
}

std::string AnswerService::seedConversationWithUnfinishedAnswer(const std::string& prompt,
                                                                std::size_t written) {
    std::lock_guard lock(state_->mutex);
    const auto id = "seeded-" + std::to_string(state_->nextSeeded++);
    auto& held = state_->conversation(id);
    const auto promptId = state_->nextId++;
    const auto answerId = state_->nextId++;
    state_->prompts[promptId] = State::Prompt{promptId, std::nullopt, prompt};
    Answer answer{id, answerId, promptId, prompt, answerPieces(prompt)};
    // Limited to the number of pieces, so the count never points past the answer. No stream is
    // registered, and a request to resume starts from this piece.
    answer.written = std::min(written, answer.pieces.size());
    state_->answers[answerId] = std::move(answer);
    held.order = {promptId, answerId};
    held.title = "About: " + prompt;
    return id;
}

std::optional<AnswerService::Answer> AnswerService::answer(std::int64_t id) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->answers.find(id);
    if (found == state_->answers.end()) return std::nullopt;
    // A copy taken under the lock, which does not follow the answer as it goes on.
    return found->second;
}

std::vector<AnswerService::Answer> AnswerService::answers() const {
    std::lock_guard lock(state_->mutex);
    std::vector<Answer> all;
    // In ascending id order, which is the order the answers were made in.
    for (const auto& [id, answer] : state_->answers) all.push_back(answer);
    return all;
}

// Built from the same pieces as the streamed answer, so the two agree when the wording or the
// number of parts changes.
std::string AnswerService::expectedAnswer(std::string_view prompt) {
    const auto pieces = answerPieces(prompt);
    return joined(pieces, pieces.size());
}

std::string AnswerService::expectedRegeneratedAnswer(std::string_view prompt) {
    const auto pieces = regeneratedPieces(prompt);
    return joined(pieces, pieces.size());
}

// Only the added text, with its leading space; the full answer is the earlier text followed by
// this.
std::string AnswerService::expectedContinuation() {
    const auto pieces = continuationPieces();
    return joined(pieces, pieces.size());
}

}  // namespace LocalService
