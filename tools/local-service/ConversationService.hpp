#pragma once

#include "tools/local-service/CompletionService.hpp"

#include "tools/local-service/Server.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// The service's conversation side, with state that tests (and later the app on one machine) can seed
// and read: conversations and their messages, uploaded files, shared links, stop requests and
// client spans. It answers the conversation endpoints in their wire form: history, stop, feedback,
// upload and file states, create, page, delete, pin, retitle, shares and spans (the speech cache is
// AsrService's); and the page a shared link opens (GET /share/<id>: 404 for an unknown share, 410 for
// an expired one).
//
// Malformed requests (a body or query without its keys, a bad multipart body) are answered with
// HTTP 400. The business codes: a conversation that does not exist is 1 (for the history, stop,
// feedback, delete, pin, retitle and share creation); a feedback for a message that does not exist is 2; an
// empty title is 2; a share creation without messages is 2, past the share limit 7; a share that
// does not exist is 1 (content, fork, delete), an expired one 2. Uploads answer 1 to 4, 9, 14 and 15
// as the service does (empty name, empty content, too large, name too long, unsupported type, muted,
// busy). Time runs on a clock of its own: each change moves it one second on.
class ConversationService {
  public:
    struct Session {
        std::string id;
        std::optional<std::string> title;
        std::string titleType = "WIP";
        bool pinned = false;
        double insertedAt = 0;
        double updatedAt = 0;
        std::int64_t version = 1;
        std::optional<std::int64_t> currentMessageId;
        // The account that made it; empty for a seeded one.
        std::string owner;
    };
    struct Message {
        std::int64_t id = 0;
        std::optional<std::int64_t> parentId;
        std::string role;  // "USER" or "ASSISTANT"
        std::string text;
        std::optional<std::string> feedback;  // "GOOD", "BAD", or none
        std::optional<std::string> feedbackTag;
        std::optional<std::string> feedbackDescription;
        // A streamed answer as its stream built it (JSON of the whole message); empty for a message
        // of one text fragment.
        std::string answerJson;
    };
    struct File {
        std::string id;
        std::string fileName;
        std::string contentType;
        std::uint64_t size = 0;
        std::string status = "PENDING";  // moves to PARSING, then SUCCESS, with each state request
        double insertedAt = 0;
    };
    // One upload as it reached the service, with the code it got.
    struct Upload {
        std::string fileName;
        std::uint64_t bytes = 0;
        std::string fileSizeHeader;      // "x-file-size"
        std::string thinkingHeader;      // "x-thinking-enabled"
        std::optional<std::string> pow;  // "X-VT-PoW-Response"
        std::int64_t bizCode = 0;
        std::optional<std::string> fileId;
        // The form as it came: how many parts, and the file part's name and content type.
        std::size_t partCount = 0;
        std::string partName;
        std::optional<std::string> contentType;
    };
    struct Share {
        std::string id;
        std::string chatSessionId;
        std::vector<std::int64_t> messageIds;
        double createdAt = 0;
        bool expired = false;
    };
    struct StopRequest {
        std::string chatSessionId;
        std::optional<std::int64_t> messageId;
        std::string mode;
        bool carriedClientStreamId = false;
    };

    struct Options {
        double ttlSeconds = 600;
        // Answers a creation with a bare conversation, as the service once did.
        bool bareSessionOnCreate = false;
        std::uint64_t maxFileSize = 100ull * 1024 * 1024;
        std::size_t maxShares = 50;
        double clockStart = 1735689600;  // 2025-01-01
        // The account a bearer token stands for, none for a token the service did not issue. When
        // set, every conversation route asks it: a missing or unknown token is refused with the
        // global code 40003, and an account sees and changes only the conversations it made
        // (another's answers as one that does not exist).
        std::function<std::optional<std::string>(std::string_view token)> accountOfToken;
        // The account the seeded conversations (addSession) belong to.
        std::string seedOwner;
    };

    explicit ConversationService(Server& server, Options options);
    explicit ConversationService(Server& server) : ConversationService(server, Options()) {}
    ~ConversationService();
    ConversationService(const ConversationService&) = delete;
    ConversationService& operator=(const ConversationService&) = delete;

    // Seeding. A new conversation gets the clock's time unless one is given; a message is appended
    // to its conversation (the parent defaults to the conversation's current message) and becomes
    // its current one.
    std::string addSession(std::optional<std::string> title = std::nullopt, bool pinned = false,
                           std::optional<double> updatedAt = std::nullopt);
    std::int64_t addMessage(const std::string& sessionId, std::string role, std::string text);
    // Keeps a streamed answer and the prompt it answers in their conversation, which then points at
    // the answer; the first prompt titles a conversation without a title. Nothing for a conversation
    // it does not have, nor for another account's.
    void recordExchange(const CompletionService::Exchange& exchange);
    // From now on this service answers the stop path on `server` (over the completions' own route),
    // with its refusals, and a stop it takes for an answer also ends that answer through
    // `stopAnswer` (CompletionService::answerStopper).
    void serveStops(Server& server, std::function<void(std::int64_t answerId)> stopAnswer);
    void expireShare(const std::string& shareId);
    // Uploads answered with 15 (busy), or with 14 and the mute until the given time.
    void setUploadsBusy(bool busy);
    void setMutedUntil(std::optional<double> until);
    // From now on upload answers wait until released, one per call, in arrival order.
    void holdUploads();
    void releaseUpload();
    // Told of every upload as it is answered (on the server's thread, with the service locked).
    void setUploadObserver(std::function<void(const Upload&)> observer);

    // Reading.
    std::vector<Session> sessions() const;
    std::optional<Session> session(const std::string& id) const;
    std::vector<Message> messages(const std::string& sessionId) const;
    std::vector<File> files() const;
    std::vector<Upload> uploads() const;
    std::vector<Share> shares() const;
    std::vector<StopRequest> stopRequests() const;
    std::vector<std::string> spans() const;  // the bodies, as sent
    // "arrived <file name>" and "answered <file name>" for each upload, in order.
    std::vector<std::string> uploadEvents() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
