/*
 * Translates the stored and the server's message status into the client's, the stored one by way
 * of the server's, so that a single table decides the client value.
 */
#include "src/models/AppModels/MessageStatus.hpp"

namespace AppModels {

MessageStatus messageStatus(ServerModels::MessageStatus server) {
    using S = ServerModels::MessageStatus;
    switch (server) {
        case S::FINISHED: return MessageStatus::finished;
        case S::WIP: return MessageStatus::wip;
        case S::CONTENT_FILTER: return MessageStatus::contentFilter;
        case S::INCOMPLETE: return MessageStatus::incomplete;
        case S::CONTEXT_LENGTH_EXCEEDED: return MessageStatus::contextLengthExceeded;
    }
    // Reached by a value that matches no enumerator, which an enum class can still hold after a
    // cast.
    return MessageStatus::finished;
}

// A stored timeout becomes FINISHED first and finished after that.
MessageStatus messageStatus(DBModel::Message::Status stored) { return messageStatus(serverMessageStatus(stored)); }

ServerModels::MessageStatus serverMessageStatus(DBModel::Message::Status stored) {
    using D = DBModel::Message::Status;
    using S = ServerModels::MessageStatus;
    switch (stored) {
        case D::ok: return S::FINISHED;
        case D::wip: return S::WIP;
        case D::incomplete: return S::INCOMPLETE;
        case D::contentFilter: return S::CONTENT_FILTER;
        case D::contextLengthExceeded: return S::CONTEXT_LENGTH_EXCEEDED;
        case D::timeout: return S::FINISHED;
    }
    return S::FINISHED;
}

}  // namespace AppModels
