/*
 * Answers the conversation, file and share endpoints from memory and keeps what tests inspect
 * afterwards. The server hands each table route to a wrapper that finds the caller's account,
 * takes the state's lock, and runs one State member function. Those functions parse the request,
 * change the shared vectors and maps, and return an envelope with a business code. The public
 * methods work on the same state under the same lock, so a test can seed, steer and read it beside
 * the server's thread. Streamed answers enter through recordExchange, and accepted stops leave
 * through the stopAnswer callback.
 */
#include "tools/local-service/ConversationService.hpp"

#include "tools/local-service/AnswerRecord.hpp"

#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/WireForms.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <map>
#include <mutex>

namespace LocalService {

namespace {

namespace json = boost::json;

// Serves both as the route prefix and as the length cut from the path in sharePage, so the two
// stay in step.
constexpr std::string_view sharePagePrefix = "/share/";

// Text as HTML shows it, markup characters escaped.
std::string sharePageEscaped(std::string_view text) {
    // One pass over the input writes to a separate string, so the ampersands it adds are not
    // escaped again. Bytes of multi-byte UTF-8 characters take the default branch and pass
    // unchanged.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// "%XX" escapes decoded; nullopt for a malformed one.
std::optional<std::string> sharePagePercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: with "%4" at index 0, 0 + 2 reaches the size 2 and the text is
        // refused, while "%41" has size 3 and goes on.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto hex = [](char h) -> int {
            if (h >= '0' && h <= '9') return h - '0';
            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
            return -1;
        };
        const int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "%2F" high is 2 and low is 15, so 2 * 16 + 15 gives 47, the slash.
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the percent sign.
        i += 2;
    }
    return out;
}

// For requests whose form is wrong: HTTP status 400 and no business code. A well-formed request
// that can't be carried out gets a business code through answer() instead.
Response badRequest() {
    return envelopeResponse(R"({"error":"bad request"})", 400);
}

// The outer code is 0 here whatever happened; the outcome travels in the business code, with 0 for
// success and the data serialized beside it.
Response answer(std::int64_t bizCode, const json::value& bizData) {
    return envelopeResponse(envelope(0, bizCode, json::serialize(bizData)));
}

// The error_code overload makes malformed JSON a plain nullopt instead of an exception. Valid JSON
// that is not an object, such as an array or null, is refused the same way.
std::optional<json::object> objectBody(const Request& request) {
    boost::system::error_code ec;
    auto body = json::parse(request.body, ec);
    if (ec || !body.is_object()) return std::nullopt;
    return std::move(body.as_object());
}

// A missing key and a value of another type both give nullopt. Callers that must tell them apart
// also ask the object whether it contains the key.
std::optional<std::string> stringMember(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
}

// As with stringMember, a missing key and a wrong type look alike. A number written with a
// fraction or exponent is held as a double, so 5.0 is not accepted as 5.
std::optional<std::int64_t> intMember(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value) return std::nullopt;
    if (value->is_int64()) return value->get_int64();
    // Boost.JSON can hold an integer as signed or unsigned. An unsigned one is taken only up to
    // INT64_MAX, so the cast can't turn it negative.
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(value->get_uint64());
    return std::nullopt;
}

std::optional<double> numberText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "12.5" passes, while "12.5x" stops one character early and
    // is refused.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Base 10 only, with the same whole-text rule as numberText, so "20" gives 20 and "20.5" gives
// nullopt. Empty text is refused first; callers rely on that by passing "" for a missing query
// value.
std::optional<std::int64_t> integerText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Only the exact lowercase words count; "1" or "True" gives nullopt, which fetchPage turns into a
// bad request.
std::optional<bool> boolText(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

bool supportedFileName(const std::string& name) {
    static const char* extensions[] = {".txt",  ".md",  ".pdf", ".docx", ".csv",
                                       ".json", ".png", ".jpg", ".jpeg"};
    // Compares a lowercased copy, so "Notes.PDF" matches ".pdf" while the caller's name keeps its
    // case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* extension) {
        const std::string_view ext(extension);
        // The strict size test asks for at least one character before the extension: "a.md"
        // passes, a file named just ".md" does not. It also keeps the subtraction from wrapping
        // below zero.
        return lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
    });
}

}  // namespace

// Everything the routes and the public methods share. It must be owned by a shared_ptr, because
// upload() calls weak_from_this() for answers that outlast the request.
struct ConversationService::State : std::enable_shared_from_this<State> {
    Options options;
    // Guards every field below. It is not recursive, so State's member functions expect it to be
    // held already and don't take it themselves; the exception is the hold predicate made in
    // upload(), which runs later.
    mutable std::mutex mutex;
    // A counter in place of real time: tick() moves it by one, starting from options.clockStart.
    // Dates therefore order events and come out the same on each run.
    double clock = 0;
    // One sequence for all conversations, so ids given by appendMessage don't restart per
    // conversation. It starts at 1, which leaves 0 free for addMessage to report failure.
    std::int64_t nextMessageId = 1;
    int nextSession = 1;
    int nextFile = 1;
    int nextShare = 1;
    std::vector<Session> sessions;
    // Keyed by session id, each list in the order the messages were added. A conversation without
    // messages may have no entry, so deleting a session must erase here too.
    std::map<std::string, std::vector<Message>> messages;
    std::vector<File> files;
    std::vector<Upload> uploads;
    // A share with what it needs to live without its conversation: the title and messages are
    // copies taken at creation, so later edits or deletion of the conversation don't reach it.
    struct StoredShare {
        Share share;
        std::string title;
        std::vector<Message> snapshot;
        std::string owner;
    };
    std::vector<StoredShare> shares;
    // Holds each well-formed stop request, including those answered with code 1 for an unknown
    // conversation.
    std::vector<StopRequest> stops;
    std::vector<std::string> spans;
    // Ends a streaming answer that a stop was accepted for (the completions' side), when set.
    std::function<void(std::int64_t)> stopAnswer;
    // While true, uploadCode answers 15 to uploads that pass its earlier checks.
    bool uploadsBusy = false;
    std::function<void(const Upload&)> uploadObserver;
    // Its presence is what mutes uploads; the value is only reported as "mute_until" and is not
    // compared with the clock.
    std::optional<double> mutedUntil;
    bool holding = false;
    std::size_t heldCount = 0;      // upload answers that had to wait
    std::size_t releasedCount = 0;  // of those, released so far
    // The order of "arrived NAME" and "answered NAME" entries, which shows whether a held answer
    // waited for its release.
    std::vector<std::string> uploadEvents;

    // The account of the request being answered, when tokens are checked.
    std::optional<std::string> caller;

    // Returns the value after the step: with the clock at 100 the first call gives 101. Two events
    // therefore don't share a date unless addSession is given one.
    double tick() { return clock += 1; }

    // With no caller set, every conversation is visible. That is the state between requests, so
    // the public methods see all accounts, and also when tokens are not checked.
    bool visible(const Session& s) const { return !caller || s.owner == *caller; }

    // A conversation of another account is treated like an unknown id, so routes answer 1 for
    // both. The pointer goes into the vector and is invalid once a session is added or erased.
    Session* findSession(const std::string& id) {
        const auto it = std::find_if(sessions.begin(), sessions.end(),
                                     [&](const Session& s) { return s.id == id && visible(s); });
        return it == sessions.end() ? nullptr : &*it;
    }
    // Takes no account of the owner: whoever has the id can read or fork a share. shareDelete
    // compares the owner itself.
    StoredShare* findShare(const std::string& id) {
        const auto it = std::find_if(shares.begin(), shares.end(),
                                     [&](const StoredShare& s) { return s.share.id == id; });
        return it == shares.end() ? nullptr : &*it;
    }

    // Adds a message under the current one and makes it current. Two calls on an empty
    // conversation that yield ids 7 and 8 give 7 no parent and 8 the parent 7. The session must be
    // the stored element, since changes to a copy would be lost.
    std::int64_t appendMessage(Session& session, std::string role, std::string text) {
        Message message;
        message.id = nextMessageId++;
        message.parentId = session.currentMessageId;
        message.role = std::move(role);
        message.text = std::move(text);
        messages[session.id].push_back(message);
        session.currentMessageId = message.id;
        session.updatedAt = tick();
        // History compares this number with the client's cached one, so a change to the messages
        // must raise it or a client would keep its old list.
        ++session.version;
        return message.id;
    }

    // Unset title and current message are written as null, not left out, so the keys are present
    // in each reply.
    static json::object sessionJson(const Session& s) {
        json::object o;
        o["id"] = s.id;
        o["title"] = s.title ? json::value(*s.title) : json::value(nullptr);
        o["title_type"] = s.titleType;
        o["pinned"] = s.pinned;
        o["updated_at"] = s.updatedAt;
        o["version"] = s.version;
        o["current_message_id"] =
            s.currentMessageId ? json::value(*s.currentMessageId) : json::value(nullptr);
        o["inserted_at"] = s.insertedAt;
        return o;
    }

    // Two forms: a message recorded from a stream starts from its stored JSON, one added as text
    // gets a single fragment built here. Both end with the same keys for id, parent, role, status
    // and feedback.
    static json::object messageJson(const Message& m) {
        json::object o;
        if (!m.answerJson.empty()) {
            boost::system::error_code ec;
            auto stored = json::parse(m.answerJson, ec);
            // JSON that can't be parsed or is no object leaves an empty object, so the reply still
            // carries the fields set below.
            if (!ec && stored.is_object()) o = std::move(stored.as_object());
            // These fields overwrite the stored ones, because the message itself holds the current
            // parent and feedback, while the JSON is kept as it was recorded.
            o["message_id"] = m.id;
            o["parent_id"] = m.parentId ? json::value(*m.parentId) : json::value(nullptr);
            o["role"] = m.role;
            o["status"] = "FINISHED";
            o["feedback"] =
                m.feedback ? json::value(json::object{{"feedback_type", *m.feedback}}) : json::value(nullptr);
            return o;
        }
        o["message_id"] = m.id;
        o["parent_id"] = m.parentId ? json::value(*m.parentId) : json::value(nullptr);
        o["role"] = m.role;
        // The whole text becomes one fragment with id 1; its type depends on the role, REQUEST for
        // USER and RESPONSE for any other.
        o["fragments"] = json::array{json::object{
            {"id", 1}, {"type", m.role == "USER" ? "REQUEST" : "RESPONSE"}, {"content", m.text}}};
        o["status"] = "FINISHED";
        o["feedback"] =
            m.feedback ? json::value(json::object{{"feedback_type", *m.feedback}}) : json::value(nullptr);
        return o;
    }

    static json::object fileJson(const File& f) {
        json::object o;
        o["id"] = f.id;
        o["file_name"] = f.fileName;
        o["file_size"] = f.size;
        o["inserted_at"] = f.insertedAt;
        o["updated_at"] = f.insertedAt;
        o["previewable"] = false;
        o["status"] = f.status;
        // Token usage is known only once parsing has succeeded, as a quarter of the size: 4000
        // bytes give 1000. Before that it is null.
        o["token_usage"] = f.status == "SUCCESS" ? json::value(f.size / 4) : json::value(nullptr);
        o["error_code"] = nullptr;
        return o;
    }

    // ---- routes (server thread, under the lock) ----

    Response create(const Request& request) {
        // No field is read, but the body must still be a JSON object; an empty one will do.
        if (!objectBody(request)) return badRequest();
        Session session;
        session.id = "sess-" + std::to_string(nextSession++);
        session.insertedAt = session.updatedAt = tick();
        session.version = 0;
        // Without token checks the owner is the empty string, which does no harm as visible() then
        // skips the comparison.
        session.owner = caller.value_or("");
        sessions.push_back(session);
        // The option picks the reply's shape: the session object itself, or the same object under
        // "chat_session" next to its lifetime.
        if (options.bareSessionOnCreate) return answer(0, sessionJson(session));
        return answer(
            0, json::object{{"chat_session", sessionJson(session)}, {"ttl_seconds", options.ttlSeconds}});
    }

    // Lists the caller's conversations, pinned first and then newest first, cut by two optional
    // cursors and a count. A missing count becomes the empty text, which integerText refuses, so
    // count is required.
    Response fetchPage(const Request& request) {
        const auto count = integerText(queryValue(request.query, "count").value_or(""));
        if (!count || *count < 0) return badRequest();
        struct Bound {
            bool pinned;
            double updatedAt;
        };
        // Reads one cursor from its two query values. Returns false only for a bad request: one
        // half without the other, or a half that can't be read. When both are absent it returns
        // true and leaves the bound unset.
        const auto bound = [&](const std::string& prefix, std::optional<Bound>& out) {
            const auto pinned = queryValue(request.query, prefix + ".pinned");
            const auto updatedAt = queryValue(request.query, prefix + ".updated_at");
            if (!pinned && !updatedAt) return true;
            if (!pinned || !updatedAt) return false;
            const auto p = boolText(*pinned);
            const auto u = numberText(*updatedAt);
            if (!p || !u) return false;
            out = Bound{*p, *u};
            return true;
        };
        std::optional<Bound> lte;
        std::optional<Bound> gte;
        if (!bound("lte_cursor", lte) || !bound("gte_cursor", gte)) return badRequest();
        std::vector<Session> ordered;
        // Sorting works on copies, so the stored vector keeps its creation order.
        std::copy_if(sessions.begin(), sessions.end(), std::back_inserter(ordered),
                     [&](const Session& s) { return visible(s); });
        // Equal dates are possible through addSession's own date; the stable sort then keeps them
        // in creation order.
        std::stable_sort(ordered.begin(), ordered.end(), [](const Session& a, const Session& b) {
            if (a.pinned != b.pinned) return a.pinned;
            return a.updatedAt > b.updatedAt;
        });
        json::array page;
        bool hasMore = false;
        for (const auto& s : ordered) {
            // At or below the lower bound, at or above the upper one, in list order.
            if (lte &&
                !((lte->pinned && !s.pinned) || (s.pinned == lte->pinned && s.updatedAt <= lte->updatedAt)))
                continue;
            if (gte &&
                !((!gte->pinned && s.pinned) || (s.pinned == gte->pinned && s.updatedAt >= gte->updatedAt)))
                continue;
            // Tested after the cursors and before adding, so has_more means that a further
            // matching conversation exists. With count 2 and three matches the third sets it; with
            // two matches the loop ends first. A count of 0 gives an empty page that still reports
            // more.
            if (static_cast<std::int64_t>(page.size()) == *count) {
                hasMore = true;
                break;
            }
            page.push_back(sessionJson(s));
        }
        return answer(0, json::object{{"chat_sessions", std::move(page)}, {"has_more", hasMore}});
    }

    Response remove(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        if (!id) return badRequest();
        // This lookup is also the ownership check; the erase below goes by id alone and relies on
        // it.
        if (!findSession(*id)) return answer(1, nullptr);
        std::erase_if(sessions, [&](const Session& s) { return s.id == *id; });
        // Shares made from the conversation stay usable, since they hold their own messages.
        messages.erase(*id);
        return answer(0, nullptr);
    }

    Response removeAll(const Request& request) {
        if (!objectBody(request)) return badRequest();
        // Messages go first: their keys are the ids of the sessions, which are gone after the
        // erase below.
        for (const auto& s : sessions) {
            if (visible(s)) messages.erase(s.id);
        }
        std::erase_if(sessions, [&](const Session& s) { return visible(s); });
        return answer(0, nullptr);
    }

    // Pinning or unpinning also renews the date, so the conversation moves to the top of its
    // group. The version stays, as the messages and their cached list are unaffected.
    Response pin(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        const auto* pinned = body ? body->if_contains("pinned") : nullptr;
        // A missing body leaves id empty and pinned null, so this one test covers the malformed
        // body as well as each missing or mistyped field.
        if (!id || !pinned || !pinned->is_bool()) return badRequest();
        auto* session = findSession(*id);
        if (!session) return answer(1, nullptr);
        session->pinned = pinned->get_bool();
        session->updatedAt = tick();
        return answer(0, json::object{{"chat_session_updated_at", session->updatedAt}});
    }

    Response retitle(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        const auto title = body ? stringMember(*body, "title") : std::nullopt;
        if (!id || !title) return badRequest();
        auto* session = findSession(*id);
        if (!session) return answer(1, nullptr);
        // Checked after the lookup, so an unknown conversation gives 1 even when the title is
        // empty; 2 means the conversation exists but the title is refused.
        if (title->empty()) return answer(2, nullptr);
        session->title = *title;
        // Marks the title as chosen by the user, where recordExchange writes SYSTEM for one it
        // sets.
        session->titleType = "USER";
        session->updatedAt = tick();
        ++session->version;
        return answer(0, json::object{{"chat_session_updated_at", session->updatedAt}, {"title", *title}});
    }

    // Returns the conversation with its messages, or without them when the client's cached version
    // is still the current one.
    Response history(const Request& request) {
        const auto id = queryValue(request.query, "chat_session_id");
        if (!id) return badRequest();
        const auto versionText = queryValue(request.query, "cache_version");
        const auto version = versionText ? integerText(*versionText) : std::nullopt;
        // A missing version is allowed and means no cache; a version that is present but no
        // integer is a bad request.
        if (versionText && !version) return badRequest();
        const auto* session = findSession(*id);
        if (!session) return answer(1, nullptr);
        json::array list;
        // If the session is at version 3, cache_version=3 gives "MERGE" with an empty list, while
        // 2 or no version gives "REPLACE" with the full list.
        const bool current = version && *version == session->version;
        if (!current) {
            for (const auto& m : messages[*id]) list.push_back(messageJson(m));
        }
        return answer(0, json::object{{"cache_control", current ? "MERGE" : "REPLACE"},
                                      {"chat_messages", std::move(list)},
                                      {"chat_session", sessionJson(*session)}});
    }

    // Checks and records a stop request, then passes the message id on to the completions' side if
    // serveStops has set a callback.
    Response stop(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        const auto mode = body ? stringMember(*body, "mode") : std::nullopt;
        if (!id || !mode || (*mode != "soft" && *mode != "hard")) return badRequest();
        const auto messageId = intMember(*body, "message_id");
        // intMember gives nullopt for both missing and mistyped, so this separates them: the id
        // may be left out, but not be of the wrong type.
        if (body->contains("message_id") && !messageId) return badRequest();
        // Recorded before the lookup, so stopRequests() also shows requests for unknown
        // conversations.
        stops.push_back({*id, messageId, *mode, body->contains("client_stream_id")});
        if (!findSession(*id)) return answer(1, nullptr);
        // Runs with the state's lock held, so the callback must not call a public method of this
        // service on the same thread; the mutex would block it.
        if (messageId && stopAnswer) stopAnswer(*messageId);
        return answer(0, json::object{});
    }

    // Sets, changes or clears the rating of one message. Code 1 means the conversation is unknown,
    // code 2 that it has no message with that id.
    Response feedback(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        const auto messageId = body ? intMember(*body, "message_id") : std::nullopt;
        const auto* type = body ? body->if_contains("feedback_type") : nullptr;
        if (!id || !messageId || !type) return badRequest();
        // Stays empty when feedback_type is null, which is how a client takes a rating back. Any
        // other non-string type, or a string besides GOOD and BAD, is a bad request.
        std::optional<std::string> rating;
        if (type->is_string()) {
            rating = std::string(type->get_string());
            if (*rating != "GOOD" && *rating != "BAD") return badRequest();
        } else if (!type->is_null()) {
            return badRequest();
        }
        const auto tag = stringMember(*body, "feedback_tag");
        // The tag may be absent, but if the key is there it must be one of the four words.
        if (body->contains("feedback_tag") &&
            (!tag || (*tag != "nonsense" && *tag != "fake" && *tag != "harmful" && *tag != "other")))
            return badRequest();
        auto* session = findSession(*id);
        if (!session) return answer(1, nullptr);
        auto& list = messages[*id];
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const Message& m) { return m.id == *messageId; });
        if (it == list.end()) return answer(2, nullptr);
        it->feedback = rating;
        // Tag and description are replaced along with the rating, so leaving them out of a later
        // request clears the earlier ones.
        it->feedbackTag = tag;
        it->feedbackDescription = stringMember(*body, "description");
        // Messages carry their feedback in the history, so the version rises to make a cached list
        // outdated.
        ++session->version;
        return answer(0, json::object{});
    }

    // Returns the business code of the first check that fails, or 0. The order decides when
    // several apply: an empty file with an unsupported name gives 2, not 9, and a bad file gets
    // its own code even while uploads are muted or busy.
    std::int64_t uploadCode(const MultipartPart& file) const {
        if (!file.fileName || file.fileName->empty()) return 1;
        if (file.data.empty()) return 2;
        if (file.data.size() > options.maxFileSize) return 3;
        // Counts bytes, not characters: 255 pass and 256 give 4, so a name in a multi-byte script
        // reaches the limit with fewer letters.
        if (file.fileName->size() > 255) return 4;
        if (!supportedFileName(*file.fileName)) return 9;
        if (mutedUntil) return 14;
        if (uploadsBusy) return 15;
        return 0;
    }

    // Takes one file, records the attempt whether accepted or refused, and may hold back the
    // answer. Only a body that can't be split into parts is a bad request and leaves no record.
    Response upload(const Request& request) {
        const auto parts = parseMultipart(request.body, request.header("Content-Type"));
        if (!parts) return badRequest();
        // The first part that has a file name counts as the file; other parts matter only for
        // partCount.
        const auto file =
            std::find_if(parts->begin(), parts->end(), [](const MultipartPart& p) { return p.fileName; });
        // If no part has a file name, this empty part takes its place, so uploadCode yields 1 and
        // the attempt is recorded through the same path. It is declared here because the reference
        // below must outlive the choice.
        MultipartPart empty;
        const MultipartPart& part = file == parts->end() ? empty : *file;
        Upload upload;
        upload.fileName = part.fileName.value_or("");
        upload.bytes = part.data.size();
        upload.fileSizeHeader = request.header("x-file-size");
        upload.thinkingHeader = request.header("x-thinking-enabled");
        if (request.hasHeader("X-VT-PoW-Response")) upload.pow = request.header("X-VT-PoW-Response");
        upload.bizCode = uploadCode(part);
        upload.partCount = parts->size();
        upload.partName = part.name;
        upload.contentType = part.contentType;
        // Logged before any hold is set up, so a name's "arrived" entry precedes its "answered"
        // one.
        uploadEvents.push_back("arrived " + upload.fileName);
        Response response;
        if (upload.bizCode == 0) {
            File stored;
            stored.id = "file-" + std::to_string(nextFile++);
            stored.fileName = upload.fileName;
            stored.contentType = part.contentType.value_or("application/octet-stream");
            stored.size = part.data.size();
            stored.insertedAt = tick();
            // The file is stored now even if its answer is held back, so fetchFiles can already
            // find it by id.
            files.push_back(stored);
            upload.fileId = stored.id;
            response = answer(0, fileJson(stored));
        } else if (upload.bizCode == 14) {
            // Code 14 is the one refusal with data. mutedUntil has a value here, because
            // uploadCode returns 14 only when it does.
            response = answer(14, json::object{{"is_muted", 1}, {"mute_until", *mutedUntil}});
        } else {
            response = answer(upload.bizCode, nullptr);
        }
        uploads.push_back(upload);
        // Called with the lock held and before the answer is returned, so the observer must not
        // call back into this service from the same thread.
        if (uploadObserver) uploadObserver(upload);
        if (holding) {
            // The n-th held answer goes out once n answers have been released.
            const std::size_t ticket = heldCount++;
            // The answer may leave once this returns true. It holds the state weakly, so an answer
            // still waiting when the service is gone is let go instead of waiting forever. It
            // takes the lock itself and therefore must run after the route has returned.
            response.holdUntil = [weak = weak_from_this(), ticket, name = upload.fileName,
                                  told = false]() mutable {
                const auto state = weak.lock();
                if (!state) return true;
                std::lock_guard lock(state->mutex);
                // Tickets count from 0: the first held answer has ticket 0 and waits while
                // releasedCount is 0, then one release lets it pass while ticket 1 still waits.
                if (ticket >= state->releasedCount) return false;
                // The predicate can be asked again after it has returned true; the flag keeps the
                // log at one "answered" entry per upload.
                if (!told) state->uploadEvents.push_back("answered " + name);
                told = true;
                return true;
            };
        } else {
            uploadEvents.push_back("answered " + upload.fileName);
        }
        return response;
    }

    // Reports the files in the order asked and leaves unknown ids out without an error.
    Response fetchFiles(const Request& request) {
        json::array list;
        for (const auto& id : queryValues(request.query, "file_ids")) {
            const auto it =
                std::find_if(files.begin(), files.end(), [&](const File& f) { return f.id == id; });
            if (it == files.end()) continue;
            // Written to the list before the status moves on, so each fetch shows the state it
            // found. A PENDING file reads PENDING, then PARSING, then SUCCESS over three fetches,
            // which lets a polling client see each step.
            list.push_back(fileJson(*it));
            if (it->status == "PENDING") {
                it->status = "PARSING";
            } else if (it->status == "PARSING") {
                it->status = "SUCCESS";
            }
        }
        return answer(0, json::object{{"files", std::move(list)}});
    }

    // Copies the chosen messages into a new share. Code 1 is an unknown conversation, 2 a choice
    // of messages that doesn't fit, 7 a full store of shares.
    Response shareCreate(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "chat_session_id") : std::nullopt;
        const auto* ids = body ? body->if_contains("message_ids") : nullptr;
        if (!id || !ids || !ids->is_array()) return badRequest();
        std::vector<std::int64_t> messageIds;
        for (const auto& value : ids->get_array()) {
            if (!value.is_int64()) return badRequest();
            messageIds.push_back(value.get_int64());
        }
        const auto* session = findSession(*id);
        if (!session) return answer(1, nullptr);
        std::vector<Message> snapshot;
        // Walks the conversation rather than the requested ids, so the snapshot has the
        // conversation's order even if the ids came in another.
        for (const auto& m : messages[*id]) {
            if (std::find(messageIds.begin(), messageIds.end(), m.id) != messageIds.end())
                snapshot.push_back(m);
        }
        // The sizes differ when an id is unknown or repeated: asking for 3 and 3 finds one message
        // for two ids and gives 2. An empty choice is refused here too.
        if (messageIds.empty() || snapshot.size() != messageIds.size()) return answer(2, nullptr);
        if (shares.size() >= options.maxShares) return answer(7, nullptr);
        StoredShare stored;
        stored.owner = caller.value_or("");
        stored.share = Share{"share-" + std::to_string(nextShare++), *id, messageIds, tick(), false};
        stored.title = session->title.value_or("");
        stored.snapshot = std::move(snapshot);
        shares.push_back(stored);
        return answer(0, json::object{{"share_id", stored.share.id}});
    }

    // Lists the caller's shares, newest first, with the same count rule as fetchPage. Expired
    // shares are listed as well.
    Response shareList(const Request& request) {
        const auto count = integerText(queryValue(request.query, "count").value_or(""));
        const auto lteText = queryValue(request.query, "lte_date");
        const auto lte = lteText ? numberText(*lteText) : std::nullopt;
        if (!count || *count < 0 || (lteText && !lte)) return badRequest();
        // Pointers into the shares vector; they hold because the lock is kept and nothing here
        // adds or erases a share.
        std::vector<const StoredShare*> ordered;
        for (const auto& s : shares) {
            if (!caller || s.owner == *caller) ordered.push_back(&s);
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const StoredShare* a, const StoredShare* b) {
            return a->share.createdAt > b->share.createdAt;
        });
        json::array items;
        bool hasMore = false;
        for (const auto* s : ordered) {
            // The bound is inclusive: with lte_date 7 a share created at 7 is listed and one
            // created at 8 is skipped.
            if (lte && s->share.createdAt > *lte) continue;
            if (static_cast<std::int64_t>(items.size()) == *count) {
                hasMore = true;
                break;
            }
            json::object item{{"share_id", s->share.id},
                              {"created_at", s->share.createdAt},
                              {"chat_session_id", s->share.chatSessionId}};
            // A share of an untitled conversation has no "hint" key at all, instead of an empty
            // one.
            if (!s->title.empty()) item["hint"] = s->title;
            items.push_back(std::move(item));
        }
        return answer(0, json::object{{"shares", std::move(items)}, {"has_more", hasMore}});
    }

    Response shareDelete(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "share_id") : std::nullopt;
        if (!id) return badRequest();
        const auto* share = findShare(*id);
        // Another account's share gets the same answer as an unknown id. Without token checks
        // there is no caller and any share can be deleted.
        if (!share || (caller && share->owner != *caller)) return answer(1, nullptr);
        std::erase_if(shares, [&](const StoredShare& s) { return s.share.id == *id; });
        return answer(0, nullptr);
    }

    // Reads a share by id for any caller. An expired share stays stored, so it can be told from an
    // unknown one: 2 against 1.
    Response shareContent(const Request& request) {
        const auto id = queryValue(request.query, "share_id");
        if (!id) return badRequest();
        const auto* share = findShare(*id);
        if (!share) return answer(1, nullptr);
        if (share->share.expired) return answer(2, nullptr);
        json::array list;
        for (const auto& m : share->snapshot) list.push_back(messageJson(m));
        return answer(0, json::object{{"title", share->title}, {"messages", std::move(list)}});
    }

    // The page a shared link opens: the conversation's title and the shared messages.
    Response sharePage(const Request& request) {
        // The path must begin with the prefix, which its prefix route provides. The rest is the
        // share id, decoded before the lookup; a malformed escape gives 400.
        const auto id = sharePagePercentDecoded(std::string_view(request.path).substr(sharePagePrefix.size()));
        if (!id) return Response::text("", 400);
        const auto* share = findShare(*id);
        if (!share) return Response::text("<!doctype html><title>Not found</title><p>No such shared chat.</p>", 404,
                                          "text/html; charset=utf-8");
        if (share->share.expired)
            return Response::text("<!doctype html><title>Expired</title><p>This shared chat has expired.</p>", 410,
                                  "text/html; charset=utf-8");
        // Title and message text come from users, so both pass through sharePageEscaped; put in
        // raw, a title with markup would change the page.
        std::string page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + sharePageEscaped(share->title) +
                           "</title></head><body><h1>" + sharePageEscaped(share->title) + "</h1>";
        for (const auto& m : share->snapshot)
            page += "<div class=\"" + std::string(m.role == "USER" ? "user" : "assistant") + "\">" +
                    sharePageEscaped(m.text) + "</div>";
        page += "</body></html>";
        return Response::text(std::move(page), 200, "text/html; charset=utf-8");
    }

    // Starts a new conversation for the caller from a share's snapshot. The messages get new ids
    // and form one chain through appendMessage, so the original and the fork don't share ids.
    Response shareFork(const Request& request) {
        const auto body = objectBody(request);
        const auto id = body ? stringMember(*body, "share_id") : std::nullopt;
        if (!id) return badRequest();
        const auto* share = findShare(*id);
        if (!share) return answer(1, nullptr);
        if (share->share.expired) return answer(2, nullptr);
        const auto snapshot = share->snapshot;
        Session session;
        session.id = "sess-" + std::to_string(nextSession++);
        // A share stores a missing title as empty text; this turns it back into no title.
        session.title = share->title.empty() ? std::nullopt : std::optional(share->title);
        session.insertedAt = session.updatedAt = tick();
        session.owner = caller.value_or("");
        sessions.push_back(session);
        // Refers to the stored session, not the local copy, so appendMessage updates the right
        // current message and version. It stays valid because appendMessage doesn't add to the
        // sessions vector.
        auto& forked = sessions.back();
        for (const auto& m : snapshot) appendMessage(forked, m.role, m.text);
        return answer(0, json::object{{"chat_session_id", forked.id}});
    }

    Response span(const Request& request) {
        if (!objectBody(request)) return badRequest();
        // Keeps the body as it came; parsing above only checks that it is a JSON object.
        spans.push_back(request.body);
        return answer(0, json::object{});
    }
};

namespace {

// The routes hold the state weakly: a route left on the server after the service is gone answers 404.
void installRoute(Server& server, const std::shared_ptr<ConversationService::State>& state,
                  const char* method, const char* path,
                  Response (ConversationService::State::*route)(const Request&), bool signedIn) {
    server.route(
        method, path,
        [weak = std::weak_ptr<ConversationService::State>(state), route, signedIn](const Request& request) {
            // The strong reference keeps the state alive until this request is done, even if the
            // service is destroyed meanwhile.
            const auto state = weak.lock();
            if (!state) return Response::text("", 404);
            std::optional<std::string> caller;
            // Without an accountOfToken function tokens are not checked, the caller stays unset
            // and visible() lets everything through.
            if (signedIn && state->options.accountOfToken) {
                caller = callerOf(request, state->options.accountOfToken);
                // Refused before the lock is taken or a route runs, so such a request changes
                // nothing and leaves no record.
                if (!caller) return refusedToken();
            }
            std::lock_guard lock(state->mutex);
            // The routes take only the request, so the account reaches them through this field.
            // Setting it under the lock keeps one request's account from another's.
            state->caller = std::move(caller);
            auto response = ((*state).*route)(request);
            // Cleared before the lock is released; left set, it would limit the public methods and
            // the share page to the last caller's conversations.
            state->caller.reset();
            return response;
        });
}

}  // namespace

// Sets up the state first, then registers the routes, so a request can't find the options or the
// clock unset.
ConversationService::ConversationService(Server& server, Options options)
    : state_(std::make_shared<State>()) {
    state_->options = options;
    state_->clock = options.clockStart;
    using Route = Response (State::*)(const Request&);
    const struct {
        const char* method;
        const char* path;
        Route route;
    } routes[] = {
        {"POST", "/api/v0/chat_session/create", &State::create},
        {"GET", "/api/v0/chat_session/fetch_page", &State::fetchPage},
        {"POST", "/api/v0/chat_session/delete", &State::remove},
        {"POST", "/api/v0/chat_session/delete_all", &State::removeAll},
        {"POST", "/api/v0/chat_session/update_pinned", &State::pin},
        {"POST", "/api/v0/chat_session/update_title", &State::retitle},
        {"GET", "/api/v0/chat/history_messages", &State::history},
        {"POST", "/api/v0/chat/stop_stream", &State::stop},
        {"POST", "/api/v0/chat/message_feedback", &State::feedback},
        {"POST", "/api/v0/file/upload_file", &State::upload},
        {"GET", "/api/v0/file/fetch_files", &State::fetchFiles},
        {"POST", "/api/v0/share/create", &State::shareCreate},
        {"GET", "/api/v0/share/list", &State::shareList},
        {"POST", "/api/v0/share/delete", &State::shareDelete},
        {"GET", "/api/v0/share/content", &State::shareContent},
        {"POST", "/api/v0/share/fork", &State::shareFork},
        {"POST", "/api/v0/client/span", &State::span},
    };
    // Registered apart from the table: it matches by prefix, and it skips the token check so that
    // a shared link opens without signing in.
    server.routePrefix("GET", std::string(sharePagePrefix),
                       [weak = std::weak_ptr<State>(state_)](const Request& request) {
                           const auto state = weak.lock();
                           if (!state) return Response::text("", 404);
                           std::lock_guard lock(state->mutex);
                           return state->sharePage(request);
                       });
    for (const auto& r : routes) {
        // Spans may come before any sign-in.
        const bool signedIn = std::string_view(r.path) != "/api/v0/client/span";
        installRoute(server, state_, r.method, r.path, r.route, signedIn);
    }
}

// Connects stop requests to the streams being answered and puts the stop route on the given
// server. The callback is set before the route is installed, so a stop arriving through that route
// finds it.
void ConversationService::serveStops(Server& server, std::function<void(std::int64_t)> stopAnswer) {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopAnswer = std::move(stopAnswer);
    }
    installRoute(server, state_, "POST", "/api/v0/chat/stop_stream", &State::stop, true);
}

// Drops the service's reference to the state. The routes hold only weak ones, so they answer 404
// from then on.
ConversationService::~ConversationService() = default;

// Seeds a conversation owned by options.seedOwner and returns its id, from the same sequence that
// create uses.
std::string ConversationService::addSession(std::optional<std::string> title, bool pinned,
                                            std::optional<double> updatedAt) {
    std::lock_guard lock(state_->mutex);
    Session session;
    session.id = "sess-" + std::to_string(state_->nextSession++);
    session.title = std::move(title);
    // Only a given title counts as the user's; otherwise the title type keeps its default.
    if (session.title) session.titleType = "USER";
    session.pinned = pinned;
    session.insertedAt = state_->tick();
    // A given date replaces only updatedAt, which decides the place in the list; insertedAt still
    // comes from the clock.
    session.updatedAt = updatedAt.value_or(session.insertedAt);
    session.owner = state_->options.seedOwner;
    state_->sessions.push_back(session);
    return session.id;
}

// Appends under the current message, as in a plain chat. Returns the new id, or 0 if the
// conversation is unknown.
std::int64_t ConversationService::addMessage(const std::string& sessionId, std::string role,
                                             std::string text) {
    std::lock_guard lock(state_->mutex);
    auto* session = state_->findSession(sessionId);
    if (!session) return 0;
    return state_->appendMessage(*session, std::move(role), std::move(text));
}

// Files one streamed answer in its conversation, for any kind of request. A new prompt or an edit
// adds prompt and answer, a regeneration adds only an answer, and an answer whose id is already
// held is replaced in place. If the conversation is unknown to that account, nothing is kept.
void ConversationService::recordExchange(const CompletionService::Exchange& exchange) {
    std::lock_guard lock(state_->mutex);
    // An answer asked with one account's token is kept only in that account's conversation.
    state_->caller = exchange.account;
    auto* session = state_->findSession(exchange.sessionId);
    state_->caller.reset();
    if (!session) return;
    auto& list = state_->messages[session->id];
    // Searches anew on each call: adding the prompt can move the list's storage, so an iterator
    // found earlier must not be used after that.
    const auto find = [&list](std::int64_t id) {
        return std::find_if(list.begin(), list.end(), [id](const Message& m) { return m.id == id; });
    };
    // By default the answer hangs under its prompt; the regeneration branch below picks another
    // parent.
    std::optional<std::int64_t> answerParent = exchange.promptId;
    if (exchange.promptId) {
        Message prompt;
        prompt.id = *exchange.promptId;
        prompt.parentId = exchange.parentId;
        if (exchange.editedMessageId) {
            const auto edited = find(*exchange.editedMessageId);
            // An edit becomes a sibling of the message it edits: if message 5 has parent 4, the
            // new prompt gets parent 4 too, and both branches remain in the list. An unknown
            // edited id leaves the prompt without a parent.
            prompt.parentId = edited != list.end() ? edited->parentId : std::nullopt;
        }
        prompt.role = "USER";
        prompt.text = exchange.prompt.value_or("");
        list.push_back(std::move(prompt));
    } else if (exchange.regeneratedMessageId) {
        const auto regenerated = find(*exchange.regeneratedMessageId);
        // The new answer shares the old one's parent: regenerating answer 6 under prompt 5 puts
        // the new answer under 5 as well.
        answerParent = regenerated != list.end() ? regenerated->parentId : std::nullopt;
    }
    Message answer;
    answer.id = exchange.answerId;
    answer.role = "ASSISTANT";
    answer.answerJson = exchange.answerJson;
    // Looked up after the prompt was added, so the iterator is valid for the list as it now
    // stands.
    if (const auto held = find(exchange.answerId); held != list.end()) {
        // A continued or resumed answer: the stream's whole message replaces the held one.
        answer.parentId = held->parentId;
        answer.feedback = held->feedback;
        *held = std::move(answer);
    } else {
        answer.parentId = answerParent;
        list.push_back(std::move(answer));
    }
    // The newest answer becomes the current message, so the conversation continues on its branch
    // after an edit or regeneration.
    session->currentMessageId = exchange.answerId;
    if (exchange.title) {
        // The stream named the conversation: the list shows what the app was told.
        session->title = *exchange.title;
        session->titleType = "SYSTEM";
    } else if (!session->title && exchange.prompt && !exchange.prompt->empty()) {
        // The fallback when the stream gave no title: it applies only to an untitled conversation
        // with a non-empty prompt, so a title set by the user is kept.
        session->title = conversationTitle(*exchange.prompt);
        session->titleType = "SYSTEM";
    }
    session->updatedAt = state_->tick();
    ++session->version;
}

// Marks the share and keeps it stored: its content, page and fork are then refused as expired, not
// as unknown. An unknown id is ignored.
void ConversationService::expireShare(const std::string& shareId) {
    std::lock_guard lock(state_->mutex);
    if (auto* share = state_->findShare(shareId)) share->share.expired = true;
}

void ConversationService::setUploadsBusy(bool busy) {
    std::lock_guard lock(state_->mutex);
    state_->uploadsBusy = busy;
}

// Passing nullopt lifts the mute; any value starts it, whatever the clock says.
void ConversationService::setMutedUntil(std::optional<double> until) {
    std::lock_guard lock(state_->mutex);
    state_->mutedUntil = until;
}

void ConversationService::setUploadObserver(std::function<void(const Upload&)> observer) {
    std::lock_guard lock(state_->mutex);
    state_->uploadObserver = std::move(observer);
}

// Affects uploads that arrive from now on, refused ones included. An upload already handled has
// its answer and no ticket.
void ConversationService::holdUploads() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

// Lets one more held answer go, in order of arrival. Releases are counted, not tied to an upload:
// two calls free tickets 0 and 1, even if those uploads arrive only later, and ticket 2 still
// waits.
void ConversationService::releaseUpload() {
    std::lock_guard lock(state_->mutex);
    ++state_->releasedCount;
}

// Returns a copy covering all accounts, in creation order, which the caller can read without the
// lock while requests go on.
std::vector<ConversationService::Session> ConversationService::sessions() const {
    std::lock_guard lock(state_->mutex);
    return state_->sessions;
}

// Copies the session before the lock is released; the pointer from findSession would not be good
// afterwards.
std::optional<ConversationService::Session> ConversationService::session(const std::string& id) const {
    std::lock_guard lock(state_->mutex);
    if (const auto* s = state_->findSession(id)) return *s;
    return std::nullopt;
}

std::vector<ConversationService::Message> ConversationService::messages(const std::string& sessionId) const {
    std::lock_guard lock(state_->mutex);
    // Uses find instead of the index operator, so asking for an unknown conversation gives an
    // empty list and adds no entry to the map.
    const auto it = state_->messages.find(sessionId);
    return it == state_->messages.end() ? std::vector<Message>{} : it->second;
}

std::vector<ConversationService::File> ConversationService::files() const {
    std::lock_guard lock(state_->mutex);
    return state_->files;
}

std::vector<ConversationService::Upload> ConversationService::uploads() const {
    std::lock_guard lock(state_->mutex);
    return state_->uploads;
}

// Hands out only the public part of each share; the title, snapshot and owner stay inside the
// state.
std::vector<ConversationService::Share> ConversationService::shares() const {
    std::lock_guard lock(state_->mutex);
    std::vector<Share> out;
    for (const auto& s : state_->shares) out.push_back(s.share);
    return out;
}

std::vector<ConversationService::StopRequest> ConversationService::stopRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->stops;
}

std::vector<std::string> ConversationService::spans() const {
    std::lock_guard lock(state_->mutex);
    return state_->spans;
}

std::vector<std::string> ConversationService::uploadEvents() const {
    std::lock_guard lock(state_->mutex);
    return state_->uploadEvents;
}

}  // namespace LocalService
