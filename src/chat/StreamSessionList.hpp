#pragma once

#include <memory>
#include <string>

namespace AppModels {
class Session;
}

// What the stream engine changes in the user's conversation list: a conversation a stream created, one
// a stream updated, one the service removed. The conversation list implements it.
class StreamSessionList {
  public:
    virtual ~StreamSessionList() = default;

    // The conversation the first message created, in the list; current when the draft it came from
    // (`local`) was the current conversation.
    virtual void insertCreatedSession(const std::shared_ptr<AppModels::Session>& created,
                                      const std::shared_ptr<AppModels::Session>& local) = 0;
    // A stream moved the conversation's update time: the list is re-read, with the stream as its source.
    virtual void streamDidUpdateSession(const std::string& sessionId) = 0;
    virtual void removeSession(const std::string& id) = 0;
};
