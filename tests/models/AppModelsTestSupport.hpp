/*
 * Gives the model tests their starting objects: server messages decoded from JSON text, and app
 * messages and sessions made in place with plain defaults. Tests change the fields they care about
 * on the returned object.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JSONDecoding.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Message.hpp"

namespace ModelsTest {

// JSON that does not decode throws with the decoder's description, so a typing slip in a test
// shows up as that text.
inline ServerModels::Message wireMessage(const std::string& json) {
    auto decoded = Foundation::decodeJSON(json, &ServerModels::Message::decode);
    if (!decoded) throw std::runtime_error(decoded.error().description());
    return std::move(*decoded);
}

// Ids in children may be negative: MessageChild files -3 under pileUpIds, not branchIds. The
// status is finished on both scales.
inline std::shared_ptr<AppModels::Message> message(AppModels::MessageId id, AppModels::MessageId parentId,
                                                   AppModels::MessageRole role,
                                                   std::vector<AppModels::MessageId> children = {}) {
    return std::make_shared<AppModels::Message>(id, parentId, "DEFAULT", role, std::nullopt, false,
                                                std::vector<AppModels::Message::Fragment>{},
                                                AppModels::MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
                                                AppModels::MessageChild(children));
}

inline std::shared_ptr<AppModels::Session> emptySession() {
    return std::make_shared<AppModels::Session>("s1", "", AppModels::SessionType::normal, std::nullopt,
                                                AppModels::SessionTitleType::system);
}

}  // namespace ModelsTest
