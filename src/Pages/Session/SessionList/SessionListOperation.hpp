#pragma once

#include "platform/concurrency/Task.hpp"

#include <memory>

namespace AppModels {
class Session;
}

// What the sidebar's list and its rows ask of the list screen: the row operations, which return at
// once, and the list's paging, which end when the session manager's call ends. Loading more tells
// whether it went without a failure, so that the list stops asking after one.
class SessionListOperation {
  public:
    virtual ~SessionListOperation() = default;
    virtual void renameSession(const std::shared_ptr<AppModels::Session>& session) = 0;
    virtual void deleteSession(const std::shared_ptr<AppModels::Session>& session) = 0;
    virtual void setSessionPinned(const std::shared_ptr<AppModels::Session>& session, bool pinned) = 0;
    virtual Concurrency::Task<bool> loadMoreSessions() = 0;
    virtual Concurrency::Task<void> refreshSessions() = 0;
};
