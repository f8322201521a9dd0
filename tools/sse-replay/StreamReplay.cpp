/*
 * Builds a local prompt and answer pair, pushes a recorded body through the dispatcher and turns
 * the resulting state into JSON. Bytes go from feed() through SseMessage::parse into dispatch(),
 * which converts messages to chunks and hands them over as one batch. buffer_ links successive
 * calls, so pieces must arrive in body order and finish() comes last. Two callbacks registered in
 * the constructor collect rejections and count commits while batches run. summaryJson() then reads
 * the dispatcher's answer, the session and those collected values, using the small converters at
 * the top.
 */
#include "tools/sse-replay/StreamReplay.hpp"

#include "src/chat/MessagePOVRoot.hpp"

#include <boost/json.hpp>

namespace SseReplay {

namespace {

using namespace AppModels;
namespace P = AppModels::MessageParts;
using boost::json::array;
using boost::json::object;
using boost::json::value;

// An unset optional becomes JSON null instead of a missing key, so the output keeps the same keys
// whether or not a value arrived.
template <class T>
value optionalValue(const std::optional<T>& v) {
    if (!v) return nullptr;
    return value(*v);
}

std::string_view statusName(MessageStatus s) {
    switch (s) {
        case MessageStatus::wip: return "wip";
        case MessageStatus::finished: return "finished";
        case MessageStatus::incomplete: return "incomplete";
        case MessageStatus::contentFilter: return "contentFilter";
        case MessageStatus::contextLengthExceeded: return "contextLengthExceeded";
        case MessageStatus::interrupted: return "interrupted";
    }
    // Reached only by a value outside the enumerators above. With no default label, a compiler can
    // still warn when a new status lacks a case.
    return "unknown";
}

std::string_view searchStatusName(Message::SearchStatus s) {
    switch (s) {
        case Message::SearchStatus::wip: return "wip";
        case Message::SearchStatus::finished: return "finished";
        case Message::SearchStatus::failed: return "failed";
        case Message::SearchStatus::unknown: return "unknown";
    }
    return "unknown";
}

// One template serves the separate status enums of the tool fragments; each must have the four
// enumerators named here. Anything else lands in the default as "noResult", so a newly added
// enumerator would silently print that too.
template <class Status>
std::string_view toolStatusName(Status s) {
    switch (s) {
        case Status::wip: return "wip";
        case Status::finished: return "finished";
        case Status::failed: return "failed";
        case Status::unknown: return "unknown";
        default: return "noResult";
    }
}

std::string errorTypeName(VTEvent::Properties::ChunkProcessErrorType t) { return VTEvent::Properties::text(t); }

value referenceJson(const std::shared_ptr<P::FragmentReference>& r) {
    if (!r) return nullptr;
    return object{{"id", r->id}, {"type", r->type}};
}

value resultJson(const Message::SearchResult& r) {
    return object{{"url", r.url.absoluteString()},
                  {"title", r.title},
                  {"cite_index", optionalValue(r.citeIndex)},
                  {"snippet", optionalValue(r.snippet)},
                  {"published_at", optionalValue(r.publishedAt)},
                  {"site_name", optionalValue(r.siteName)},
                  {"site_icon", r.siteIcon ? value(r.siteIcon->absoluteString()) : value(nullptr)}};
}

// Each accessor tests true only for a fragment holding that kind, so the kind decides which keys
// follow id and type. A new kind without a branch here still prints those two.
value fragmentJson(const Message::Fragment& f) {
    object o{{"id", f.id()}, {"type", f.typeName()}};
    if (const auto p = f.request()) o["content"] = p->content;
    if (const auto p = f.response()) {
        o["content"] = p->content;
        array refs;
        for (const auto& r : p->references) refs.push_back(referenceJson(r));
        o["references"] = std::move(refs);
    }
    if (const auto p = f.think()) {
        o["content"] = p->content;
        o["elapsed_secs"] = optionalValue(p->elapsedSecs);
    }
    if (const auto p = f.search()) {
        o["status"] = searchStatusName(p->status);
        o["content"] = optionalValue(p->content);
        // Null means no result list was set, while an empty array means a list was set with
        // nothing in it. The queries below keep the same distinction.
        if (p->results) {
            array results;
            for (const auto& r : *p->results) results.push_back(resultJson(r));
            o["results"] = std::move(results);
        } else {
            o["results"] = nullptr;
        }
        if (p->queries) {
            array queries;
            for (const auto& q : *p->queries) queries.push_back(value(q->query));
            o["queries"] = std::move(queries);
        } else {
            o["queries"] = nullptr;
        }
    }
    if (const auto p = f.toolOpen()) {
        o["status"] = toolStatusName(p->status);
        o["content"] = optionalValue(p->content);
        o["result"] = p->result ? resultJson(*p->result) : value(nullptr);
        o["reference"] = referenceJson(p->reference);
    }
    if (const auto p = f.toolFind()) {
        o["status"] = toolStatusName(p->status);
        o["content"] = optionalValue(p->content);
        o["pattern"] = p->pattern;
        o["reference"] = referenceJson(p->reference);
    }
    if (const auto p = f.readLink()) {
        o["status"] = toolStatusName(p->status);
        o["content"] = optionalValue(p->content);
    }
    if (const auto p = f.tip()) {
        o["content"] = p->content;
        o["style"] = optionalValue(p->style);
        o["hideOnWip"] = optionalValue(p->hideOnWip);
    }
    return o;
}

// Text stays readable when the bytes decode as UTF-8; otherwise the prefix marks the encoded form.
// A single byte 0xFF is not valid UTF-8 and gives "base64:/w==".
value rawData(const std::optional<Foundation::Data>& data) {
    if (!data) return nullptr;
    if (auto text = data->utf8String()) return value(*text);
    return value("base64:" + data->base64EncodedString());
}

}  // namespace

// Links three messages by id: the virtual root, the prompt -2 whose parent is the root, and the
// answer -3 whose parent is -2. The prompt is already finished, while the answer starts as wip
// with no fragments.
LocalRound LocalRound::make(std::string prompt, std::string sessionId) {
    LocalRound round;
    round.session = std::make_shared<Session>(std::move(sessionId), "", SessionType::normal, std::nullopt,
                                              SessionTitleType::wip);
    round.session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
    std::vector<Message::Fragment> request;
    request.emplace_back(std::make_shared<P::RequestFragment>(1, std::move(prompt)));
    round.user = std::make_shared<Message>(-2, rootMessageId, "DEFAULT", MessageRole::user, std::nullopt, false,
                                           std::move(request), MessageStatus::finished,
                                           ServerModels::MessageStatus::FINISHED, MessageChild());
    round.agent = std::make_shared<Message>(-3, -2, "DEFAULT", MessageRole::assistant, std::nullopt, false,
                                            std::vector<Message::Fragment>{}, MessageStatus::wip,
                                            ServerModels::MessageStatus::WIP, MessageChild());
    round.agent->clientStatus.showLoading = true;
    // Parents go in before children, and the path is resolved only after both inserts so that it
    // can take in the new messages.
    round.session->insertMessage(round.user);
    round.session->insertMessage(round.agent);
    round.session->currentPath = round.session->resolveCurrentPath();
    return round;
}

// Both callbacks capture this, so the object must stay at one address for as long as they can run.
StreamReplay::StreamReplay(LocalRound r, Sse::StreamLinks links) : round(std::move(r)) {
    // Set before links is moved into the dispatcher. It replaces any chunkReportObserver the
    // caller had put there.
    links.chunkReportObserver = [this](const Sse::ChunkProcessErrorReport& report) { rejections.push_back(report); };
    dispatcher = std::make_unique<Sse::ChunkDispatcher>(
        round.session, round.user, round.agent, std::move(links), Combine::CurrentValueSubject<bool>(true));
    // Holding the subscription in a member keeps it active; dropping the returned handle would end
    // the counting.
    commitWatch_ = round.session->transactionCommitNotifier.sink(
        [this](const std::shared_ptr<SessionTransactionModifier>&) { ++commits; });
}

// A piece may stop in the middle of an event. The unfinished part waits in buffer_ for the next
// call, so cuts need not fall on event boundaries.
void StreamReplay::feed(std::string_view bytes) {
    dispatch(SseMessage::parse(Foundation::Data(bytes.data(), bytes.size()), false, buffer_));
}

void StreamReplay::finish() { dispatch(SseMessage::parse(std::nullopt, true, buffer_)); }

void StreamReplay::replay(std::string_view body, std::size_t pieceSize) {
    // A step of zero would never advance the loop. One more than the body size gives a single
    // pass: 10 bytes use a step of 11. With a step of 4 the pieces are 4, 4 and 2 bytes. An empty
    // body skips the loop and still reaches finish().
    if (pieceSize == 0) pieceSize = body.size() + 1;
    for (std::size_t at = 0; at < body.size(); at += pieceSize) feed(body.substr(at, pieceSize));
    finish();
}

void StreamReplay::dispatch(std::vector<SseMessage> messages) {
    // A piece that completes no event makes no batch, so batches can be lower than the number of
    // pieces fed.
    if (messages.empty()) return;
    std::vector<ServerModels::Completion::Chunk> batch;
    batch.reserve(messages.size());
    for (auto& message : messages) {
        auto chunk = ServerModels::Completion::Chunk::fromSseMessage(std::move(message));
        // The error chunk is copied before the move below empties chunk. It still goes to the
        // dispatcher in its place among the others.
        if (const auto* error = chunk.get<ServerModels::Completion::ErrorChunk>()) errorChunks.push_back(*error);
        batch.push_back(std::move(chunk));
    }
    ++batches;
    dispatcher->handleChunkBatch(batch);
}

std::string StreamReplay::summaryJson() const {
    // The answer is read from the dispatcher, not from round.agent, so the summary follows
    // whichever message the dispatcher currently holds.
    const auto& answer = *dispatcher->agent();
    array fragments;
    for (const auto& f : answer.fragments) fragments.push_back(fragmentJson(f));
    array rejected;
    for (const auto& r : rejections) {
        rejected.push_back(object{{"chunk_event_type", r.chunkEventType},
                                  {"chunk_process_error_type", errorTypeName(r.errorType)},
                                  {"chat_message_id", r.chatMessageId},
                                  {"extra_data", r.extraData}});
    }
    array errors;
    for (const auto& e : errorChunks) {
        errors.push_back(object{{"event", e.eventName}, {"error_type", errorTypeName(e.errorType)}, {"data", rawData(e.data)}});
    }
    const auto title = round.session->title.wrappedValue();
    // batches is counted here per dispatch and commits by the session's notifier, so comparing the
    // two shows whether each batch led to one commit.
    object summary{
        {"answer",
         object{{"id", answer.id},
                {"parent_id", answer.parentId},
                {"status", statusName(answer.status)},
                {"quasi_status", Foundation::toRaw(answer.quasiStatus)},
                {"accumulated_token_usage", answer.accumulatedTokenUsage},
                {"fragments", std::move(fragments)}}},
        {"prompt_id", round.user->id},
        {"session", object{{"title", title ? value(*title) : value(nullptr)},
                           {"updated_at", round.session->updatedAt.timeIntervalSince1970()}}},
        {"rejections", std::move(rejected)},
        {"error_chunks", std::move(errors)},
        {"batches", batches},
        {"commits", commits},
    };
    return boost::json::serialize(summary);
}

}  // namespace SseReplay
