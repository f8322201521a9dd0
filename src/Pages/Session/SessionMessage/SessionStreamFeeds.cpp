/*
 * Forwards stream questions and stop requests to optional hooks on one process-wide object, with a
 * fixed answer while a hook is unset.
 */
#include "src/Pages/Session/SessionMessage/SessionStreamFeeds.hpp"

SessionStreamFeeds& SessionStreamFeeds::shared() {
    static SessionStreamFeeds feeds;
    return feeds;
}

Combine::Publisher<bool> SessionStreamFeeds::canStopPublisher(AppModels::Session& session) const {
    // No hook means nothing can be stopped.
    return canStop ? canStop(session) : Combine::Just(false);
}

Combine::Publisher<bool> SessionStreamFeeds::canSendNextMessagePublisher(AppModels::Session& session) const {
    // Here the default is true, so an unset hook does not block sending.
    return canSendNextMessage ? canSendNextMessage(session) : Combine::Just(true);
}

void SessionStreamFeeds::stopAll(AppModels::Session& session,
                                 VTEvent::Properties::StopStreamReason reason) const {
    // Without a hook the request is dropped.
    if (stopAllStreams) stopAllStreams(session, reason);
}
