/*
 * Decodes JSON text into the message or patch a stream test starts from; bad JSON fails the
 * running test and prints the text, but doesn't stop it.
 */
#pragma once

#include "platform/json/JSONDecoding.hpp"
#include "src/chat/MessagePOVRoot.hpp"
#include "src/models/AppModels/Message.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace StreamFixtures {

// Returns null after a failed decode, so check the result before using it.
inline std::shared_ptr<AppModels::Message> messageFromJson(std::string_view json) {
    auto server = Foundation::decodeJSON<ServerModels::Message>(json, &ServerModels::Message::decode);
    EXPECT_TRUE(server.has_value()) << json;
    if (!server) return nullptr;
    return AppModels::Message::fromServer(*server, AppModels::MessageChild());
}

// Falls back to an empty POV after a failed decode.
inline ServerModels::POV patch(std::string_view json) {
    auto decoded = Foundation::decodeJSON<ServerModels::POV>(json, &ServerModels::POV::decode);
    EXPECT_TRUE(decoded.has_value()) << json;
    return decoded ? *decoded : ServerModels::POV{};
}

}  // namespace StreamFixtures
