// libFuzzer target: every line is one delta of a stream; the patches run against an answer that
// holds every fragment kind, inside a session whose local ids the first whole-message SET replaces.
#include "src/chat/ChunkDispatcher.hpp"

#include "platform/json/JSONDecoding.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Fragments 1 and 4 refer to other fragments by id, and "ODD" stands for a type the model doesn't
// know, so patches can also hit references and unknown kinds.
constexpr std::string_view answerJson = R"({"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",
"fragments":[{"id":1,"type":"RESPONSE","content":"x","references":[{"id":3,"type":"SEARCH"}]},
{"id":2,"type":"THINK","content":"t","elapsed_secs":1},
{"id":3,"type":"SEARCH","status":"WIP","results":[{"url":"https://a.example","title":"A"}],"queries":[{"query":"q"}],"content":"c"},
{"id":4,"type":"TOOL_OPEN","status":"WIP","content":"o","result":{"url":"https://b.example","title":"B"},"reference":{"id":1,"type":"RESPONSE"}},
{"id":5,"type":"TOOL_FIND","status":"WIP","pattern":"p"},{"id":6,"type":"READ_LINK","status":"WIP"},
{"id":7,"type":"TIP","content":"tip","style":"s"},{"id":8,"type":"REQUEST","content":"r"},{"id":9,"type":"ODD"},
{"id":10,"type":"TOOL_SEARCH","status":"FINISHED"}],"tips":[{"type":"error","content":"e"}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace AppModels;
    auto session = std::make_shared<Session>("s", "", SessionType::normal, std::nullopt, SessionTitleType::wip);
    session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
    auto user = std::make_shared<Message>(-2, rootMessageId, "DEFAULT", MessageRole::user, std::nullopt, false,
                                          std::vector<Message::Fragment>{}, MessageStatus::finished,
                                          ServerModels::MessageStatus::FINISHED, MessageChild());
    // Decoded once and then only read; each run builds its own message from it, so patches of one
    // input can't reach the next. If the text didn't decode, every run would be pointless, hence
    // the abort.
    static const auto server = Foundation::decodeJSON<ServerModels::Message>(answerJson, &ServerModels::Message::decode);
    if (!server) std::abort();
    auto agent = Message::fromServer(*server, MessageChild());
    // The ids must change before insertMessage, because the session stores messages by id. With -3
    // under -2 the round looks like one the service hasn't named yet.
    agent->id = -3;
    agent->parentId = -2;
    // The prompt goes in first, so the answer finds its parent in the session.
    session->insertMessage(user);
    session->insertMessage(agent);

    Sse::StreamLinks links;
    // A fixed draw keeps a run repeatable: the same input takes the same path.
    links.drawPercent = [] { return 0; };
    Sse::ChunkDispatcher dispatcher(session, user, agent, std::move(links),
                                    Combine::CurrentValueSubject<bool>(true));

    std::vector<ServerModels::Completion::Chunk> batch;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The <= lets the end of the text count as a line of its own: empty input still makes one
    // empty delta, and "a\n" makes two, "a" and an empty one.
    while (start <= text.size()) {
        // Without a further newline find returns npos, which min cuts down to the end of the text.
        const auto end = std::min(text.find('\n', start), text.size());
        SseMessage message;
        message.data = Foundation::Data(text.data() + start, end - start);
        batch.push_back(ServerModels::Completion::Chunk::fromSseMessage(std::move(message)));
        start = end + 1;
    }
    // All lines go in as one batch, so later patches meet whatever state the earlier ones left.
    dispatcher.handleChunkBatch(batch);
    // The answer is still the one the session stores under its id, wherever the patches went.
    const auto stored = session->messageStore.find(agent->id);
    // Looked up by the id the answer has now, since a patch may have replaced -3. An id missing
    // from the store is accepted; another message stored under it is not.
    if (stored != session->messageStore.end() && stored->second != agent) std::abort();
    return 0;
}
