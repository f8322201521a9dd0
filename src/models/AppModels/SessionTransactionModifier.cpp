/*
 * Collects changes for one session and hands them over in a single commit. The update, reload and
 * path calls fill separate records and set hasModified; commit then passes the transaction itself
 * to the session. Follow-ups hang off async as a linked chain, which the destructor takes apart
 * and the log text follows.
 */
#include "src/models/AppModels/SessionTransactionModifier.hpp"

#include "src/models/AppModels/Session.hpp"

namespace AppModels {

std::string toString(const MessageUpdateType& type) {
    return "MessageUpdateType(rawValue: " + std::to_string(type.rawValue) + ")";
}

std::string toString(const SessionPathRefreshType& type) {
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    if (const auto* n = std::get_if<SessionPathRefreshType::Normal>(&type.value)) {
        return std::string("normal(animate: ") + flag(n->animate) + ", animateBackToBottomButton: " +
               flag(n->animateBackToBottomButton) + ", scrollToBottom: " + flag(n->scrollToBottom) + ")";
    }
    // Reached only when Normal is not held; with a third alternative in the variant, this std::get
    // could throw.
    const auto& r = std::get<SessionPathRefreshType::Reload>(type.value);
    return std::string("reload(animateBackToBottomButton: ") + flag(r.animateBackToBottomButton) +
           ", scrollToBottom: " + flag(r.scrollToBottom) + ")";
}

SessionTransactionModifier::SessionTransactionModifier(Token, std::shared_ptr<Session> session)
    : session(std::move(session)) {}

// A long chain of follow-ups is released link by link, not by recursion.
SessionTransactionModifier::~SessionTransactionModifier() {
    // Each pass moves the next link out before its owner dies, so no destructor finds a successor
    // to recurse into. A link held elsewhere ends the loop, because its other owner still needs
    // the rest of the chain.
    auto next = std::move(async);
    while (next && next.use_count() == 1) next = std::move(next->async);
}

void SessionTransactionModifier::updateMessage(const std::shared_ptr<Message>& message, MessageUpdateType type) {
    const auto it = session->messageStore.find(message->id);
    if (it == session->messageStore.end() || it->second != message) return;
    // Flags accumulate by OR: a call with bit 1 and then one with bit 4 leaves both set, and no
    // later call clears them.
    messageUpdate[message->id].rawValue |= type.rawValue;
    hasModified = true;
}

void SessionTransactionModifier::reloadMessage(MessageId id, MessageUpdateType type) {
    messageReload[id].rawValue |= type.rawValue;
    hasModified = true;
}

void SessionTransactionModifier::reloadPath(std::vector<MessageId> path, SessionPathRefreshType type) {
    // The last path given wins, and even an empty one counts as a change.
    pathReload = std::pair{std::move(path), type};
    hasModified = true;
}

void SessionTransactionModifier::commit() {
    if (commited) return;
    // Set before the call, so a second commit made while the session handles this one returns at
    // once.
    commited = true;
    session->commit(shared_from_this());
}

std::string SessionTransactionModifier::description() const {
    if (!hasModified) return "nothing change";
    std::string text;
    const auto section = [&text](const char* header, const std::map<MessageId, MessageUpdateType>& entries) {
        if (entries.empty()) return;
        text += header;
        for (const auto& [id, type] : entries) {
            text += "    id: " + std::to_string(id) + ", type: " + toString(type) + "\n";
        }
    };
    section("message updates:\n", messageUpdate);
    section("message reloads:\n", messageReload);
    if (pathReload) {
        text += "path reload:\n    ids: [";
        for (std::size_t i = 0; i < pathReload->first.size(); ++i) {
            if (i) text += ", ";
            text += std::to_string(pathReload->first[i]);
        }
        text += "], type: " + toString(pathReload->second) + "\n";
    }
    if (async) text += "async:\n    " + async->description();
    return text;
}

}  // namespace AppModels
