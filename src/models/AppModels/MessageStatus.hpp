#pragma once

#include "src/models/DBModel/Message.hpp"
#include "src/models/ServerModels/MessageStatus.hpp"

namespace AppModels {

// The client's own status of a message.
enum class MessageStatus { wip, finished, incomplete, contentFilter, contextLengthExceeded, interrupted };

// The answer has ended and will not go on by itself (working and interrupted answers may).
inline bool isFinal(MessageStatus status) {
    return status == MessageStatus::finished || status == MessageStatus::incomplete ||
           status == MessageStatus::contentFilter || status == MessageStatus::contextLengthExceeded;
}

MessageStatus messageStatus(ServerModels::MessageStatus server);
MessageStatus messageStatus(DBModel::Message::Status stored);
// `timeout` reads as finished.
ServerModels::MessageStatus serverMessageStatus(DBModel::Message::Status stored);

}  // namespace AppModels
