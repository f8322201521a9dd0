/*
 * Sends each request to the function set for it, or to the session itself when none is set.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SessionStreamFeeds.hpp"

SessionStreamFeeds& SessionStreamFeeds::shared() {
    static SessionStreamFeeds feeds;
    return feeds;
}

// The choice is made at the call, so setting a function later does not change a publisher already
// handed out.
Combine::Publisher<bool> SessionStreamFeeds::canStopPublisher(AppModels::Session& session) const {
    return canStop ? canStop(session) : session.streams->canStopPublisher();
}

Combine::Publisher<bool> SessionStreamFeeds::canSendNextMessagePublisher(AppModels::Session& session) const {
    return canSendNextMessage ? canSendNextMessage(session) : session.streams->canSendNextMessagePublisher();
}

void SessionStreamFeeds::stopAll(AppModels::Session& session,
                                 VTEvent::Properties::StopStreamReason reason) const {
    if (stopAllStreams) {
        stopAllStreams(session, reason);
    } else {
        session.stopAllStreams(reason);
    }
}
