#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/events/VTEvent.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"

// The analytics events of the message list's actions. Each is sent whole through VTEvent::send.
namespace MessageListEvents {

// "user" or "agent".
std::string roleName(AppModels::MessageRole role);
// The message's fragment type names, in fragment order.
std::vector<std::string> fragmentTypes(const AppModels::Message& message);

// The properties most message events share: the current conversation (VTEvent's), the message's
// id and role, whether it is in the latest round, and its fragments.
VTEvent::PropertyMap messageProperties(const AppModels::Session* session, const AppModels::Message& message);
void addPosition(VTEvent::PropertyMap& properties, VTEvent::Properties::MessageActionButtonPosition position);

void copyMessageClick(const AppModels::Session* session, const AppModels::Message& message,
                      VTEvent::Properties::MessageActionButtonPosition position);
// "good" or "bad".
void messageFeedbackClick(const AppModels::Session* session, const AppModels::Message& message, bool good,
                          VTEvent::Properties::MessageActionButtonPosition position);
// "regenerate_click" and "chat_continue_click": the conversation's own id and token usage, and the
// transaction of the stream they start.
void regenerateClick(const AppModels::Session& session, const AppModels::Message& message, bool thinking,
                     bool search, VTEvent::Properties::MessageActionButtonPosition position,
                     const std::string& transactionUuid);
void chatContinueClick(const AppModels::Session& session, const AppModels::Message& message,
                       const std::string& transactionUuid);
void messageBadFeedbackSubmit(const std::string& sessionId, AppModels::MessageId messageId);
void shareButtonTap(const AppModels::Session* session, const AppModels::Message& message,
                    VTEvent::Properties::MessageActionButtonPosition position);
void messageMenuShow(const AppModels::Session* session, const AppModels::Message& message);
void textSelectionClick(const AppModels::Session* session, const AppModels::Message& message);
void groupExpandCollapse(const AppModels::Session* session, const AppModels::Message& message, bool expanded);
// Branch indexes from 0 among `totalCount` branches.
void switchMessageBranch(const AppModels::Session* session, const AppModels::Message& message,
                         int currentIndex, int targetIndex, int totalCount);
void searchListExpand(const std::string& sessionId, AppModels::MessageId messageId, std::size_t resultCount,
                      const std::string& resultType);
void inlineReferenceClick(const std::string& sessionId, AppModels::MessageId messageId,
                          const AppModels::Message::ReferenceTarget& target);
void searchCitationClick(std::int64_t index, const std::string& url);
void toolOpenClick(const std::string& sessionId, AppModels::MessageId messageId, std::int64_t fragmentId);

}  // namespace MessageListEvents
