#pragma once

#include "tools/local-service/Server.hpp"

#include <optional>
#include <string>
#include <vector>

namespace LocalService {

// The answer message an event stream builds, folded from its events (the whole message, appends
// and sets on the last fragment, new fragments, the status), as JSON text; none when the stream
// never sets a message.
std::optional<std::string> foldAnswerMessage(const std::vector<Chunk>& chunks);

// The "title" event of a stream: its index among the chunks and the title it gives; none when no
// chunk holds one.
struct StreamTitle {
    std::size_t at = 0;
    std::string title;
};
std::optional<StreamTitle> streamTitle(const std::vector<Chunk>& chunks);

// The title the service gives a conversation from its first prompt: at most 40 bytes, cut between
// characters.
std::string conversationTitle(const std::string& prompt);

}  // namespace LocalService
