#pragma once

#include "src/models/DBModel/Message.hpp"
#include "src/models/DBModel/Session.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/models/ServerModels/Session.hpp"

// The rows a fetched history is saved as: the session with the message format of this build, and
// each message field by field.
namespace StoredRows {

inline constexpr std::int64_t messageSchemaVersion = 2;

DBModel::Session sessionRow(const ServerModels::Session& session);
DBModel::Message messageRow(const ServerModels::Message& message);
DBModel::Message::Fragment fragmentRow(const ServerModels::Message::Fragment& fragment);

}  // namespace StoredRows
