#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/StreamedAnswerOptions.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// The service's streamed answers with their state, for end-to-end tests of the stream engine: the
// five streamed-completion endpoints, the stop request and the history of the conversations it
// answered in. Each answer is written in pieces, one event each; the service keeps what it has
// written so far, so that a resume sends the whole answer so far and then the rest, and a
// continuation adds to a finished or stopped answer. What a stream does can be planned per endpoint,
// one plan per request in order: drop the connection after some bytes, stall after some pieces
// until released, send extra events after "ready", refuse with a business code or an HTTP status,
// end with another status.
//
// The answers: a new prompt P gets "You said: P." and eight more pieces " Part k."; a regenerated
// answer "Another answer to: P." and the same parts; an edit as a new prompt; a continuation adds
// " And more k." three times. A new conversation's first answer also sends its title ("About: P")
// and the conversation's new update time. A resume of an answer that is no longer being written is
// refused with business code 22 and the answer as it stands; one the service does not know, with 2.
// A stop request ends the answer's running stream with INCOMPLETE and a "close" event.
class AnswerService {
  public:
    static constexpr std::array<std::string_view, 5> paths{
        "/api/v0/chat/completion", "/api/v0/chat/regenerate", "/api/v0/chat/edit_message",
        "/api/v0/chat/continue", "/api/v0/chat/resume_stream"};
    static constexpr std::string_view stopPath = "/api/v0/chat/stop_stream";
    static constexpr std::string_view historyPath = "/api/v0/chat/history_messages";

    struct Plan {
        // Ends the connection after this many bytes of the body, without the final chunk (a partial
        // event may be the last thing sent).
        std::optional<std::size_t> dropAfterBytes;
        // Holds the stream back before this piece (0 is the first) until release(), a stop, or a
        // later stream of the same answer.
        std::optional<std::size_t> stallBeforePiece;
        // The "x-vt-sse-heartbeat-timeout-secs" header.
        std::optional<int> heartbeatSeconds;
        // Raw event blocks ("event: hint\ndata: {...}\n\n") sent right after "ready".
        std::vector<std::string> eventsAfterReady;
        // Ends the stream after those events: no answer is written.
        bool endAfterEvents = false;
        // A JSON answer {"code": 0, "data": {"biz_code", "biz_data"}} instead of the stream.
        std::optional<std::int64_t> bizCode;
        std::string bizDataJson = "null";
        // A global code: {"code": globalCode, "msg": "..."} instead of the stream.
        std::optional<std::int64_t> globalCode;
        // An answer with this HTTP status and an empty JSON body.
        std::optional<int> httpStatus;
        // The status the answer ends with; "WIP" leaves it unfinished (the stream ends all the same).
        std::string finalStatus = "FINISHED";
    };

    struct Answer {
        std::string sessionId;
        std::int64_t id = 0;
        std::optional<std::int64_t> promptId;
        std::string prompt;
        std::vector<std::string> pieces;
        std::size_t written = 0;  // pieces the service has written
        std::string status = "WIP";
        int streams = 0;           // streams that wrote it
        std::string text() const;  // the pieces written
        std::string fullText() const;
    };

    using Options = StreamedAnswerOptions;

    explicit AnswerService(Server& server, Options options = {});
    ~AnswerService();
    AnswerService(const AnswerService&) = delete;
    AnswerService& operator=(const AnswerService&) = delete;

    // Plans the next request to the endpoint (requests take the plans in order; an endpoint without
    // one streams normally).
    void plan(std::string_view path, Plan plan);
    // Lets every stalled stream go on.
    void release();
    bool hasStalledStream() const;

    // A conversation with one prompt and its answer, `written` of whose pieces are written and which
    // is still being written (status WIP, no stream): what a history load finds after the app went
    // away mid-answer.
    std::string seedConversationWithUnfinishedAnswer(const std::string& prompt, std::size_t written);

    std::optional<Answer> answer(std::int64_t id) const;
    std::vector<Answer> answers() const;
    // The texts an answer to a new prompt, or to a regenerated one, ends with.
    static std::string expectedAnswer(std::string_view prompt);
    static std::string expectedRegeneratedAnswer(std::string_view prompt);
    static std::string expectedContinuation();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
