#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/StreamedAnswerOptions.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

class AnswerScripts;

// The service's five streamed-completion endpoints. A request whose body lacks one of its kind's
// keys is refused with business code 2. Otherwise each answers an event stream that builds one
// answer: "ready" with the ids, the whole answer, its text in two pieces, "FINISHED", the title (for
// the first prompt of a conversation), "finish".
// A new prompt or an edit is answered with "You said: " and the prompt; the others with "Answer "
// and the answer's id. A stop request for an answer still streaming ends it as incomplete with a
// "close" event. Alone it answers the stop path itself; beside the conversations, they do.
class CompletionService {
  public:
    static constexpr std::string_view stopPath = "/api/v0/chat/stop_stream";
    static constexpr std::array<std::string_view, 5> paths{
        "/api/v0/chat/completion", "/api/v0/chat/regenerate", "/api/v0/chat/edit_message",
        "/api/v0/chat/continue", "/api/v0/chat/resume_stream"};

    using Options = StreamedAnswerOptions;

    explicit CompletionService(Server& server, Options options = {});
    ~CompletionService();
    CompletionService(const CompletionService&) = delete;
    CompletionService& operator=(const CompletionService&) = delete;

    // From now on the endpoint answers {"code": 0, "data": {"biz_code": code, "biz_data": bizData}}
    // as JSON instead of streaming; none streams again.
    void refuse(std::string_view path, std::optional<std::int64_t> bizCode, std::string bizDataJson = "null");

    // One streamed answer as the conversation side keeps it: the prompt it answers (a new one, an
    // edit of `editedMessageId`, or the prompt of the regenerated `regeneratedMessageId`) and the
    // answer message the stream builds, as JSON.
    struct Exchange {
        std::string sessionId;
        std::optional<std::int64_t> parentId;
        std::optional<std::int64_t> promptId;
        std::optional<std::string> prompt;
        std::optional<std::int64_t> editedMessageId;
        std::optional<std::int64_t> regeneratedMessageId;
        std::int64_t answerId = 0;
        std::string answerJson;
        // The title the stream gives the conversation, if it gives one.
        std::optional<std::string> title;
        // The account whose token asked, when tokens are checked.
        std::optional<std::string> account;
        // The request as it came: its path and its JSON body.
        std::string path;
        std::string requestJson;
    };
    // Ends the answer with that id as a stop request for it would, while it still streams. It
    // outlives the service harmlessly: the conversations' stop route keeps it
    // (ConversationService::serveStops).
    std::function<void(std::int64_t answerId)> answerStopper() const;

    // Told of every answer as its stream begins (on the server's thread).
    void setRecorder(std::function<void(const Exchange&)> recorder);

    // From now on a new prompt or an edit is answered by the scripts (a recording, else the
    // generated answer) instead of "You said: ".
    void setAnswerScripts(std::shared_ptr<const AnswerScripts> scripts);

    // Told of every event of a stream after "ready" as it is handed to the connection, with its
    // bytes (on the server's thread): benchmarks time what the app does from there.
    void setSentObserver(std::function<void(std::string_view bytes)> observer);

    // From now on an event of a stream after "ready" waits while the predicate holds for its bytes
    // (asked every few milliseconds, on the server's thread), and the events after it wait with it:
    // a test decides when the rest of an answer comes.
    void setHold(std::function<bool(std::string_view bytes)> hold);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
