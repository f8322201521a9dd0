#pragma once

#include <functional>

#include "platform/combine/Publisher.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/models/AppModels/Session.hpp"

// How the chat page reads and stops the streams of a conversation: whether any of its streams can be
// stopped, whether the next prompt may be sent, and the user's stop of them all. The conversation's
// stream registry provides them unless a function is set (the composer's tests script them). Main
// actor.
struct SessionStreamFeeds {
    std::function<Combine::Publisher<bool>(AppModels::Session&)> canStop;
    std::function<Combine::Publisher<bool>(AppModels::Session&)> canSendNextMessage;
    std::function<void(AppModels::Session&, VTEvent::Properties::StopStreamReason)> stopAllStreams;

    // The feeds in use (never empty: a cleared one reads as its default).
    static SessionStreamFeeds& shared();
    Combine::Publisher<bool> canStopPublisher(AppModels::Session& session) const;
    Combine::Publisher<bool> canSendNextMessagePublisher(AppModels::Session& session) const;
    void stopAll(AppModels::Session& session, VTEvent::Properties::StopStreamReason reason) const;
};
