#pragma once

#include "tools/local-service/Server.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// What the service streams as the answer to a new prompt when the app runs against it. A prompt
// that a recorded stream answers gets that stream; any other gets a generated answer that streams
// at a reading pace and shows every kind of step and Markdown the app renders: reasoning, a web
// search with its results, opening a page, then an answer with headings, a table, code, math,
// citations and a diagram.
//
// A recording is a file of server-sent events ending in ".sse" whose first line is the comment
// ": prompt: <the prompt>". Its message ids are replaced by the ones the service gives out.
class AnswerScripts {
  public:
    struct Ids {
        std::int64_t requestMessageId = 0;
        std::int64_t responseMessageId = 0;
    };

    AnswerScripts() = default;
    // Every recording of the folder; a file without the prompt line is an error naming it.
    static std::expected<AnswerScripts, std::string> load(const std::string& folder);

    std::vector<Chunk> answer(std::string_view prompt, Ids ids) const;
    static std::vector<Chunk> generated(std::string_view prompt, Ids ids);
    // A recording with its ids put in; each event is one chunk, after the pause the file asks for
    // (": pause <ms>" lines) or none.
    static std::vector<Chunk> replay(std::string_view recording, Ids ids);

    std::size_t recordingCount() const { return recordings_.size(); }

  private:
    std::map<std::string, std::string, std::less<>> recordings_;
};

}  // namespace LocalService
