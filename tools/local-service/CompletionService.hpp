#pragma once

#include "tools/local-service/Server.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

class AnswerScripts;

// The service's five streamed-completion endpoints. A request whose body lacks one of its kind's
// keys is refused with business code 2. Otherwise each answers an event stream that builds one
// answer: "ready" with the ids, the whole answer, its text in two pieces, "FINISHED", "finish".
// A new prompt or an edit is answered with "You said: " and the prompt; the others with "Answer "
// and the answer's id.
class CompletionService {
  public:
    static constexpr std::array<std::string_view, 5> paths{
        "/api/v0/chat/completion", "/api/v0/chat/regenerate", "/api/v0/chat/edit_message",
        "/api/v0/chat/continue", "/api/v0/chat/resume_stream"};

    // New message ids count up from `firstMessageId`.
    explicit CompletionService(Server& server, std::int64_t firstMessageId = 100);
    ~CompletionService();
    CompletionService(const CompletionService&) = delete;
    CompletionService& operator=(const CompletionService&) = delete;

    // From now on the endpoint answers {"code": 0, "data": {"biz_code": code, "biz_data": bizData}}
    // as JSON instead of streaming; none streams again.
    void refuse(std::string_view path, std::optional<std::int64_t> bizCode, std::string bizDataJson = "null");

    // From now on a new prompt or an edit is answered by the scripts (a recording, else the
    // generated answer) instead of "You said: ".
    void setAnswerScripts(std::shared_ptr<const AnswerScripts> scripts);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
