#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/models/AppModels/MessageId.hpp"
#include "src/models/AppModels/MessageUpdateType.hpp"
#include "src/models/AppModels/SessionPathRefreshType.hpp"

namespace AppModels {

class Message;
class Session;

// One batch of changes to a session: which messages changed and how, which rows are rebuilt, and the
// new displayed path. Committing assigns the path and publishes the batch. Main actor only.
class SessionTransactionModifier : public std::enable_shared_from_this<SessionTransactionModifier> {
    // Only make() can name it: committing hands the transaction on as a shared pointer, so one that
    // is not owned by one cannot exist.
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<SessionTransactionModifier> make(std::shared_ptr<Session> session) {
        return std::make_shared<SessionTransactionModifier>(Token{}, std::move(session));
    }

    SessionTransactionModifier(Token, std::shared_ptr<Session> session);
    virtual ~SessionTransactionModifier();
    SessionTransactionModifier(const SessionTransactionModifier&) = delete;
    SessionTransactionModifier& operator=(const SessionTransactionModifier&) = delete;

    // Recorded only for the very object the session stores under that id.
    virtual void updateMessage(const std::shared_ptr<Message>& message, MessageUpdateType type);
    virtual void reloadMessage(MessageId id, MessageUpdateType type);
    void reloadPath(std::vector<MessageId> path, SessionPathRefreshType type);
    // Once only; a second call does nothing.
    void commit();
    virtual std::string description() const;

    const std::shared_ptr<Session> session;
    std::map<MessageId, MessageUpdateType> messageUpdate;
    std::map<MessageId, MessageUpdateType> messageReload;
    std::optional<std::pair<std::vector<MessageId>, SessionPathRefreshType>> pathReload;
    bool hasModified = false;
    // Committed in a later turn of the main queue, after this one.
    std::shared_ptr<SessionTransactionModifier> async;
    std::optional<double> targetOffset;
    bool commited = false;
    std::function<void()> _onCompletion;
};

}  // namespace AppModels
