// libFuzzer target: any event becomes one chunk, and a delta chunk's patch applies to an answer
// without breaking it.
#include "src/chat/CompletionChunk.hpp"
#include "src/chat/MessagePOVRoot.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The first byte steers the run and the rest is the event's data. Its value modulo 11 picks the
// event name and its top bit says whether there is data: 0x85 is 133, which gives index 1,
// "finish", with data. Index 9 leaves the event unset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"ready", "finish", "title", "close", "toast", "hint",
                                        "update_parent_message", "update_session", "delta", nullptr, "other"};
    if (size < 1) return 0;
    SseMessage message;
    if (const char* name = names[data[0] % 11]) message.event = name;
    // An input of one byte with the top bit set gives data that is present but empty, which is not
    // the same as none.
    if (data[0] & 0x80) message.data = Foundation::Data(data + 1, size - 1);
    const auto chunk = ServerModels::Completion::Chunk::fromSseMessage(message);
    if (const auto* delta = chunk.get<ServerModels::Completion::DeltaChunk>()) {
        // A delta chunk must carry the exact bytes it was decoded from.
        if (!delta->raw || !message.data || !(*delta->raw == *message.data)) std::abort();
        auto answer = std::make_shared<AppModels::Message>(
            5, 4, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
            std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::wip,
            ServerModels::MessageStatus::WIP, AppModels::MessageChild());
        MessagePOVRoot root(answer, MessagePOVRoot::copyServerFields());
        std::vector<AppModels::POVPathType> lastPath;
        POVOperation lastOperation = POVOperation::set;
        POVApplyResult result;
        root.apply(AppModels::POV(delta->pov, lastPath, lastOperation), result);
        // An error kind and a nonzero site come together or not at all.
        if (result.errorKind.has_value() != (result.errorSite != 0)) std::abort();
    } else if (const auto* error = chunk.get<ServerModels::Completion::ErrorChunk>()) {
        if (error->data.has_value() != message.data.has_value()) std::abort();
    }
    return 0;
}
