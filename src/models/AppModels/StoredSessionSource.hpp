#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/concurrency/Task.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/DBModel/Session.hpp"

namespace AppModels {

// What loading a conversation from the local store needs of the per-user database: the session's row
// (when it is stored with messages of the current format) and its message rows. A failure reads as
// nothing stored; it is never passed on.
class StoredSessionSource {
public:
    using LoadedSession = std::pair<std::optional<DBModel::Session>, std::optional<std::vector<DBModel::Message>>>;

    virtual ~StoredSessionSource() = default;
    // Runs on the database's own executor and comes back to the caller's.
    virtual Concurrency::Task<LoadedSession> loadSession(std::string id) = 0;
};

}  // namespace AppModels
