/*
 * Keeps a conversation as a tree of messages and resolves the one path through it that is shown.
 * The factories fill a session from server, stored or shared data, and messageStore maps ids to
 * messages whose parentId and child links form the tree. chooseBranchesUpFrom writes the choices
 * into the parents, and resolveCurrentPath reads them downwards from the virtual root, so choosing
 * has to come first. A resolved path becomes currentPath when a transaction carrying it is
 * committed, which also refreshes the token usage and notifies listeners.
 */
#include "src/models/AppModels/Session.hpp"

#include <algorithm>
#include <unordered_set>

#include <boost/unordered/unordered_flat_set.hpp>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/UUID.hpp"

namespace AppModels {

namespace {

// A missing type and a value that matches no enumerator both read as wip.
SessionTitleType titleTypeFromServer(const std::optional<ServerModels::SessionTitleType>& type) {
    if (!type) return SessionTitleType::wip;
    switch (*type) {
        case ServerModels::SessionTitleType::WIP: return SessionTitleType::wip;
        case ServerModels::SessionTitleType::USER: return SessionTitleType::user;
        case ServerModels::SessionTitleType::SYSTEM: return SessionTitleType::system;
    }
    return SessionTitleType::wip;
}

void logCycle(std::string_view walk, MessageId id) {
    Foundation::log(Foundation::LogLevel::error,
                    std::string("message tree: cycle in the links at ") + std::to_string(id) + ", " +
                        std::string(walk) + " stopped");
}

}  // namespace

// Keeps the first occurrence of each id and the order of the rest: {1, -3, 1, 4} becomes {1, -3,
// 4}.
std::vector<MessageId> uniqued(const std::vector<MessageId>& ids) {
    std::vector<MessageId> result;
    result.reserve(ids.size());
    boost::unordered_flat_set<MessageId> seen;
    seen.reserve(ids.size());
    for (const MessageId id : ids) {
        if (seen.insert(id).second) result.push_back(id);
    }
    return result;
}

Session::Session(std::string id, std::string shareId, SessionType type, std::optional<std::string> title,
                 SessionTitleType titleType)
    : id(std::move(id)), shareId(std::move(shareId)), type(type), title(std::move(title)), titleType(titleType) {}

// A new session gets a fresh UUID as its id and has neither a title nor messages yet.
std::shared_ptr<Session> Session::makeNewSession() {
    auto session = std::make_shared<Session>(Foundation::UUID().uuidString(), "", SessionType::new_, std::nullopt,
                                             SessionTitleType::system);
    session->version = 0;
    return session;
}

std::shared_ptr<Session> Session::fromServer(const ServerModels::Session& s) {
    auto session = std::make_shared<Session>(s.id, "", SessionType::normal, s.title, titleTypeFromServer(s.title_type));
    session->pinned = s.pinned;
    session->currentMessageId = s.current_message_id;
    // A missing time becomes 0, the start of the Date's scale, so the field always holds a date.
    session->createdAt = Foundation::Date(s.inserted_at.value_or(0));
    session->updatedAt = Foundation::Date(s.updated_at.value_or(0));
    return session;
}

std::shared_ptr<Session> Session::fromDB(const DBModel::Session& row) {
    // The title type is not taken from the row: a stored session starts as system whoever named
    // it.
    auto session = std::make_shared<Session>(row.id, "", SessionType::normal, row.title, SessionTitleType::system);
    session->currentMessageId = row.currentMessageId;
    session->version = row.cacheVersion;
    session->pinned = row.pinned;
    session->createdAt = Foundation::Date(row.createdAt);
    session->updatedAt = Foundation::Date(row.updatedAt);
    return session;
}

// Adds the messages to the store, replacing entries with the same id, and gives each its children
// as found in this list. A virtual root already in the store is kept with the children it has.
void Session::buildTree(std::vector<ServerModels::Message> messages) {
    // The children of each parent, as childIdsByParent(messages, true) gives them, from one sorted
    // list of (parent, child) pairs instead of a map of vectors.
    std::vector<std::pair<MessageId, MessageId>> links;
    links.reserve(messages.size());
    // The links have to be gathered before the loop below moves the messages away. A message
    // without a parent goes under the virtual root.
    for (const auto& m : messages) links.emplace_back(m.parent_id.value_or(rootMessageId), m.message_id);
    std::sort(links.begin(), links.end());
    std::vector<MessageId> childIds;
    childIds.reserve(links.size());
    // Mirrors the child half of the sorted links, so one parent's children lie side by side and
    // can be passed as a span. Links (1,2), (1,5), (2,3) give {2, 5, 3}, and parent 1 gets the
    // first two.
    for (const auto& link : links) childIds.push_back(link.second);
    const auto childrenOf = [&](MessageId parent) {
        // rootMessageId serves here as the lowest possible id: no pair of this parent sorts before
        // it, so the search lands on the parent's first child, or on an empty range when it has
        // none.
        const auto first = std::lower_bound(links.begin(), links.end(), std::pair{parent, rootMessageId});
        auto end = first;
        while (end != links.end() && end->first == parent) ++end;
        return MessageChild(std::span<const MessageId>(childIds.data() + (first - links.begin()),
                                                       static_cast<std::size_t>(end - first)));
    };
    messageStore.reserve(messageStore.size() + messages.size() + 1);
    for (auto& m : messages) {
        // Read before the move, since the id is needed both as the key and for the child lookup.
        const MessageId id = m.message_id;
        messageStore[id] = Message::fromServer(std::move(m), childrenOf(id));
    }
    if (!messageStore.contains(rootMessageId)) messageStore[rootMessageId] = Message::makeVirtualRoot(childrenOf(rootMessageId));
}

std::shared_ptr<Session> Session::makeSharePreview(const std::string& shareId,
                                                   const std::vector<ServerModels::Message>& content) {
    auto session = std::make_shared<Session>("share-" + shareId, shareId, SessionType::sharePreview, " ",
                                             SessionTitleType::system);
    session->buildTree(content);
    std::optional<MessageId> leaf;
    // The highest id counts as the leaf; with no content there is none, and no branch is chosen.
    for (const auto& m : content) leaf = std::max(leaf.value_or(m.message_id), m.message_id);
    if (leaf) {
        session->chooseBranchesUpFrom(*leaf);
        // The topmost message the walk reached hangs under the root when its own parent is not shared.
        auto& root = *session->messageStore.at(rootMessageId);
        // With 5 (parent 4, not shared) and 6 (parent 5), the walk goes from 6 to 5 and stops at
        // the absent 4. The root then gets 5 as its branch, and the path can run through 5 and 6.
        if (root.child.branchIds.empty()) {
            std::optional<MessageId> topmost;
            std::unordered_set<MessageId> visited;
            // The visited set ends the walk if the parent links form a cycle.
            for (auto it = session->messageStore.find(*leaf);
                 it != session->messageStore.end() && it->first != rootMessageId && visited.insert(it->first).second;
                 it = session->messageStore.find(it->second->parentId)) {
                topmost = it->first;
            }
            if (topmost) root.child.branchIds.push_back(*topmost);
        }
    }
    session->currentMessageId = leaf;
    session->createdAt = Foundation::Date::now();
    session->updatedAt = session->createdAt;
    return session;
}

std::shared_ptr<Session> Session::fromServerHistory(ServerModels::Response::ChatHistoryMessages history) {
    const auto& s = history.chat_session;
    auto session =
        std::make_shared<Session>(s.id, "", SessionType::normal, s.title, titleTypeFromServer(s.title_type));
    std::optional<MessageId> leaf = s.current_message_id;
    // Without a current message from the server, the highest id is the leaf. It must be found
    // before buildTree takes the messages.
    if (!leaf) {
        for (const auto& m : history.chat_messages) leaf = std::max(leaf.value_or(m.message_id), m.message_id);
    }
    session->buildTree(std::move(history.chat_messages));
    if (leaf) session->chooseBranchesUpFrom(*leaf);
    session->currentMessageId = leaf;
    session->version = s.version.value_or(0);
    session->pinned = s.pinned;
    session->createdAt = Foundation::Date(s.inserted_at.value_or(0));
    session->updatedAt = Foundation::Date(s.updated_at.value_or(0));
    auto transaction = SessionTransactionModifier::make(session);
    // The path is resolved after the branches are chosen, because it follows each message's
    // current child.
    transaction->reloadPath(session->resolveCurrentPath(), SessionPathRefreshType::normal(false, false, false));
    transaction->commit();
    return session;
}

// Merges stored messages into those already held and rebuilds the links between them. Without a
// session row the message rows are ignored and the version is left empty, but the root and the
// links are still brought up to date.
void Session::mergeLoadedMessages(const std::optional<DBModel::Session>& row, const std::vector<DBModel::Message>& rows) {
    MessageId leaf = rootMessageId;
    version.reset();
    if (row) {
        version = row->cacheVersion;
        leaf = row->currentMessageId.value_or(rootMessageId);
        for (auto& [loadedId, loaded] : Message::loadedMessages(rows)) {
            const auto held = messageStore.find(loadedId);
            if (held != messageStore.end()) {
                // A held message is updated in place, so whoever shares its pointer sees the
                // change and its entry stays the same object.
                held->second->update(*loaded);
            } else {
                messageStore.emplace(loadedId, std::move(loaded));
            }
        }
    }
    // Taken after the merge, so that children just loaded are linked too.
    const auto children = childIdsByParent(messageStore, true);
    if (!messageStore.contains(rootMessageId)) {
        const auto it = children.find(rootMessageId);
        messageStore[rootMessageId] =
            Message::makeVirtualRoot(MessageChild(it == children.end() ? std::vector<MessageId>{} : it->second));
    }
    for (const auto& [parentId, childIds] : children) {
        const auto parent = messageStore.find(parentId);
        // A parent id can be absent from the store; its children then stay stored without a link
        // from above.
        if (parent == messageStore.end()) continue;
        std::vector<MessageId> serviceIds;
        for (const MessageId childId : childIds) {
            // Local ids are left out here, so those a parent already lists stay where they are.
            // Merging only adds: a branch listed before is not dropped.
            if (childId > 0) serviceIds.push_back(childId);
        }
        parent->second->child.mergeBranchIds(MessageChild(serviceIds).branchIds);
    }
    chooseBranchesUpFrom(leaf);
}

Concurrency::Task<void> Session::loadMessagesFromDatabase(std::shared_ptr<StoredSessionSource> database) {
    // Holds the session until the coroutine ends, even if other owners let go during the wait. The
    // session must already be owned by a shared_ptr.
    const auto self = shared_from_this();
    auto loaded = co_await database->loadSession(id);
    const std::vector<DBModel::Message> none;
    mergeLoadedMessages(loaded.first, loaded.second ? *loaded.second : none);
}

void Session::merge(const Session& other) {
    pinned = other.pinned;
    title = other.title.wrappedValue();
    version = other.version;
    createdAt = other.createdAt;
    // updatedAt only moves forward, while the fields above are taken over even from an older
    // session. Messages and path are not touched.
    if (other.updatedAt > updatedAt) updatedAt = other.updatedAt;
}

std::vector<std::shared_ptr<Message>> Session::currentPathMessages() const {
    std::vector<std::shared_ptr<Message>> messages;
    messages.reserve(currentPath.size());
    for (const MessageId id : currentPath) {
        // Ids without a stored message are skipped, so the result can be shorter than currentPath.
        if (const auto it = messageStore.find(id); it != messageStore.end()) messages.push_back(it->second);
    }
    return messages;
}

void Session::updateCurrentTokenUsage() {
    std::optional<std::int64_t> usage;
    for (const auto& m : currentPathMessages()) {
        if (m->role == MessageRole::assistant && m->status != MessageStatus::contentFilter) {
            // Later answers overwrite earlier ones, so the last one that counts decides: with
            // usages 100, 250 and a content-filtered 300, the result is 250. A path without such
            // an answer clears the usage.
            usage = m->accumulatedTokenUsage;
        }
    }
    currentTokenUsage = usage;
}

void Session::clearUploading() { uploading = std::vector<std::shared_ptr<Message::File>>(); }

// An answer is in the latest round while it has no branches; pile-ups below it do not count. Other
// messages are judged by their current child, and one that has no child, or whose child is not
// stored, counts as latest.
bool Session::isLatestRound(const Message& message) const {
    if (message.role == MessageRole::assistant) return message.child.branchIds.empty();
    const auto current = message.child.current();
    if (!current) return true;
    const auto it = messageStore.find(*current);
    if (it == messageStore.end()) return true;
    return it->second->child.branchIds.empty();
}

void Session::insertMessage(const std::shared_ptr<Message>& message) {
    // The parent is told to keep its current choice only during editing or sharing, and then only
    // if it lies on the shown path.
    const bool editingOrSharing = editingInfo.wrappedValue().has_value() || clientStatus.isInShareMode.wrappedValue();
    const bool keepCurrent = editingOrSharing && std::find(currentPath.begin(), currentPath.end(), message->parentId) !=
                                                     currentPath.end();
    messageStore[message->id] = message;
    // A message whose parent is not stored is kept without a link.
    if (const auto parent = messageStore.find(message->parentId); parent != messageStore.end()) {
        parent->second->linkChild(*message, keepCurrent);
    }
}

void Session::removeMessage(const std::shared_ptr<Message>& stored) {
    const auto message = stored;  // the caller's reference may be the store's own entry
    // Only this entry is erased; the message's own children remain in the store.
    messageStore.erase(message->id);
    if (const auto parent = messageStore.find(message->parentId); parent != messageStore.end()) {
        parent->second->removeChild(*message);
    }
}

void Session::reassignMessageId(const std::shared_ptr<Message>& stored, MessageId newId) {
    const auto message = stored;  // the caller's reference may be the store's own entry
    messageStore.erase(message->id);
    if (const auto parent = messageStore.find(message->parentId); parent != messageStore.end()) {
        // Must run before the id changes below, since the parent is handed the message with its
        // old id to find the entry to replace.
        parent->second->replaceChildId(*message, newId);
    }
    message->id = newId;
    messageStore[newId] = message;
}

// The path leaves out the virtual root itself. At each message it takes the pile-ups first and
// then the current child, and it ends where there is no child or the child is not stored; an empty
// store gives an empty path.
std::vector<MessageId> Session::resolveCurrentPath() const {
    std::vector<MessageId> path;
    // A walk without a cycle meets each stored message once at most: a longer one went round a cycle,
    // and what it added on the way round is in the path already.
    MessageId id = rootMessageId;
    for (std::size_t steps = 0;; ++steps) {
        const auto it = messageStore.find(id);
        if (it == messageStore.end()) break;
        // With three stored messages, steps 0 to 2 can visit each once, so finding a fourth at
        // step 3 means a repeat.
        if (steps == messageStore.size()) {
            logCycle("path resolution", id);
            break;
        }
        const Message& message = *it->second;
        path.insert(path.end(), message.child.pileUpIds.begin(), message.child.pileUpIds.end());
        const auto next = message.child.current();
        if (!next) break;
        path.push_back(*next);
        id = *next;
    }
    // Without branches or an explicit choice, the current child is the last pile-up and was added
    // twice: pile-ups {-3, -2} give -3, -2, -2, and the second -2 is dropped here.
    return uniqued(path);
}

// Makes each ancestor of the leaf point at the child that leads to it. Choices below the leaf stay
// as they are, and an id that is not stored changes nothing.
void Session::chooseBranchesUpFrom(MessageId leafId) {
    auto node = messageStore.find(leafId);
    if (node == messageStore.end()) return;
    // Bounded as the path's walk: once round a cycle, each parent on it has chosen the child it leads
    // to, and going round again chooses the same.
    for (std::size_t steps = 1;; ++steps) {
        const auto parent = messageStore.find(node->second->parentId);
        if (parent == messageStore.end()) return;
        auto& child = parent->second->child;
        const MessageId nodeId = node->second->id;
        const bool held = std::find(child.branchIds.begin(), child.branchIds.end(), nodeId) != child.branchIds.end();
        // Only a listed branch can be chosen. For a pile-up the choice is cleared, and current()
        // falls back to the last branch or, without branches, the last pile-up.
        child._current = held ? std::optional(nodeId) : std::nullopt;
        // Checked after the choice is written, so the link that closes a cycle is set as well.
        // Without a cycle, n messages have at most n - 1 links between them, and step n is not
        // reached.
        if (steps == messageStore.size()) {
            logCycle("branch selection", parent->first);
            return;
        }
        node = parent;
    }
}

// With onlyResolve the leaf is ignored and the path follows the choices already made.
std::vector<MessageId> Session::selectBranch(MessageId leafId, bool onlyResolve) {
    if (!onlyResolve) chooseBranchesUpFrom(leafId);
    return resolveCurrentPath();
}

// Gives the 1-based place among the parent's branches and their number: 7 in {4, 7, 9} gives {2,
// 3}. A pile-up has no place.
std::optional<std::pair<std::size_t, std::size_t>> Session::branchIndex(const Message& message) const {
    const auto parent = messageStore.find(message.parentId);
    if (parent == messageStore.end()) return std::nullopt;
    const auto& branches = parent->second->child.branchIds;
    const auto it = std::find(branches.begin(), branches.end(), message.id);
    if (it == branches.end()) return std::nullopt;
    return std::pair{static_cast<std::size_t>(it - branches.begin()) + 1, branches.size()};
}

std::map<MessageId, std::vector<MessageId>> Session::childIdsByParent(const MessageStore& store, bool sorted) {
    std::map<MessageId, std::vector<MessageId>> children;
    // The keys may include parents that are not in the store. Unsorted lists follow the store's
    // iteration order.
    for (const auto& [id, message] : store) children[message->parentId].push_back(id);
    if (sorted) {
        for (auto& [parent, ids] : children) std::sort(ids.begin(), ids.end());
    }
    return children;
}

std::map<MessageId, std::vector<MessageId>> Session::childIdsByParent(const std::vector<ServerModels::Message>& messages,
                                                                      bool sorted) {
    std::map<MessageId, std::vector<MessageId>> children;
    // Messages without a parent are grouped under the virtual root, as in buildTree.
    for (const auto& m : messages) children[m.parent_id.value_or(rootMessageId)].push_back(m.message_id);
    if (sorted) {
        for (auto& [parent, ids] : children) std::sort(ids.begin(), ids.end());
    }
    return children;
}

// Path and token usage are set before the notifier runs, so listeners already see the new state. A
// transaction without changes sends nothing.
void Session::commit(const std::shared_ptr<SessionTransactionModifier>& transaction) {
    if (transaction->hasModified) {
        if (transaction->pathReload) {
            currentPath = transaction->pathReload->first;
            updateCurrentTokenUsage();
        }
        transactionCommitNotifier.send(transaction);
    }
    // The follow-up is posted even when this transaction changed nothing. It goes through commit
    // again, so its own follow-up is posted in turn, and the captured pointer keeps the session
    // alive until then.
    if (transaction->async) {
        Concurrency::MainActor::post([self = shared_from_this(), next = transaction->async] { self->commit(next); });
    }
}

}  // namespace AppModels
