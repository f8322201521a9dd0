/*
 * Builds conversation nodes from service records or database rows, maintains a parent's links to
 * its children, and answers which actions and status a node can show. Both sources end in the same
 * constructor. Two statuses drive the answers: while status is wip or interrupted, several queries
 * consult quasiStatus to tell an answer the service still runs from one it has ended. Link changes
 * touch child.branchIds, child.pileUpIds and child._current, and code that adds another link
 * operation has to keep the three consistent.
 */
#include "src/models/AppModels/Message.hpp"

#include <algorithm>

namespace AppModels {

namespace {

using MessageParts::Tip;

// try_emplace leaves an existing entry alone, so a stored index survives repeated reads: the first
// call for id 7 gives 0, and once 3 is stored under 7 the next gives 3. The result is a copy;
// moving the index means writing to the map.
template <class Map>
std::int64_t rememberedIndex(Map& map, std::int64_t id) {
    return map.try_emplace(id, 0).first->second;
}

// Removes at most one occurrence and keeps the order of the rest. A missing id is not an error, so
// callers can try a list without checking it first.
void eraseFirst(std::vector<MessageId>& ids, MessageId id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

// Types other than error and warning become unknown, and any position but bottom becomes top, so
// an unfamiliar value still yields a tip.
Tip tipFromServer(ServerModels::Message::Tip t) {
    using S = ServerModels::Message::Tip;
    Tip tip;
    tip.type = t.type == S::TipType::error     ? Tip::TipType::error
               : t.type == S::TipType::warning ? Tip::TipType::warning
                                               : Tip::TipType::unknown;
    tip.content = std::move(t.content);
    tip.position = t.position == S::TipPosition::bottom ? Tip::TipPosition::bottom : Tip::TipPosition::top;
    return tip;
}

// Uses the same fallbacks as tipFromServer, but copies the text because the row is const.
Tip tipFromDB(const DBModel::Message::Tip& t) {
    using D = DBModel::Message::Tip;
    Tip tip;
    tip.type = t.type == D::TipType::error     ? Tip::TipType::error
               : t.type == D::TipType::warning ? Tip::TipType::warning
                                               : Tip::TipType::unknown;
    tip.content = t.content;
    tip.position = t.position == D::TipPosition::bottom ? Tip::TipPosition::bottom : Tip::TipPosition::top;
    return tip;
}

}  // namespace

std::int64_t Message::ClientStatus::displaySearchQueryIndex(std::int64_t fragmentId) {
    return rememberedIndex(displaySearchQueryIndexMap, fragmentId);
}
std::int64_t Message::ClientStatus::displayOpenResultIndex(std::int64_t fragmentId) {
    return rememberedIndex(displayOpenResultIndexMap, fragmentId);
}

Message::Message(MessageId id, MessageId parentId, std::string conversationMode, MessageRole role,
                 std::optional<std::vector<std::shared_ptr<File>>> files, bool thinkEnable,
                 std::vector<Fragment> fragments, MessageStatus status, ServerModels::MessageStatus quasiStatus,
                 MessageChild child, std::optional<Feedback> feedback, std::int64_t accumulatedTokenUsage,
                 bool banEdit, bool banRegenerate, std::vector<Tip> tips, bool searchEnable)
    : id(id),
      parentId(parentId),
      conversationMode(std::move(conversationMode)),
      role(role),
      files(std::move(files)),
      thinkEnable(thinkEnable),
      fragments(std::move(fragments)),
      status(status),
      quasiStatus(quasiStatus),
      child(std::move(child)),
      feedback(feedback),
      accumulatedTokenUsage(accumulatedTokenUsage),
      banEdit(banEdit),
      banRegenerate(banRegenerate),
      tips(std::move(tips)),
      searchEnable(searchEnable) {}

std::shared_ptr<Message> Message::fromServer(const ServerModels::Message& server, MessageChild child) {
    // The copy lets the other overload empty the record while the caller's stays intact. std::move
    // selects that overload; without it this function would call itself endlessly.
    auto copy = server;
    return fromServer(std::move(copy), std::move(child));
}

std::shared_ptr<Message> Message::fromServer(ServerModels::Message&& s, MessageChild child) {
    std::optional<std::vector<std::shared_ptr<File>>> files;
    if (s.files) {
        // An absent list stays nullopt, while a present but empty one becomes an engaged empty
        // vector, so the two remain distinguishable.
        files.emplace();
        files->reserve(s.files->size());
        for (const auto& f : *s.files) files->push_back(std::make_shared<File>(f));
    }
    std::vector<Fragment> fragments;
    if (s.fragments) {
        fragments.reserve(s.fragments->size());
        for (auto& f : *s.fragments) fragments.push_back(Fragment::fromServer(std::move(f)));
        s.fragments.reset();  // the emptied records go while they are still in the cache
    }
    // Stays unset for a missing record and for a type that is neither GOOD nor BAD.
    std::optional<Feedback> feedback;
    if (s.feedback) {
        using T = ServerModels::Message::Feedback::Type;
        if (s.feedback->feedback_type == T::GOOD) feedback = Feedback::good;
        if (s.feedback->feedback_type == T::BAD) feedback = Feedback::bad;
    }
    std::vector<Tip> tips;
    if (s.tips) {
        tips.reserve(s.tips->size());
        for (auto& t : *s.tips) tips.push_back(tipFromServer(std::move(t)));
    }
    // Any role but ASSISTANT is treated as user.
    const MessageRole role =
        s.role == ServerModels::MessageRole::ASSISTANT ? MessageRole::assistant : MessageRole::user;
    // A message without a parent hangs under the virtual root, and absent flags count as false.
    // Members of the record are moved out here, so it must not be read afterwards.
    return std::make_shared<Message>(
        s.message_id, s.parent_id.value_or(rootMessageId), std::move(s.conversation_mode).value_or("DEFAULT"),
        role, std::move(files), s.thinking_enabled.value_or(false), std::move(fragments),
        messageStatus(s.status), s.quasi_status, std::move(child), feedback,
        s.accumulated_token_usage.value_or(0), s.ban_edit.value_or(false), s.ban_regenerate.value_or(false),
        std::move(tips), s.search_enabled.value_or(false));
}

std::shared_ptr<Message> Message::fromDB(const DBModel::Message& row) {
    std::optional<std::vector<std::shared_ptr<File>>> files;
    if (row.files) {
        files.emplace();
        files->reserve(row.files->size());
        for (const auto& f : *row.files) files->push_back(std::make_shared<File>(f));
    }
    std::vector<Fragment> fragments;
    if (row.fragments) {
        fragments.reserve(row.fragments->size());
        for (const auto& f : *row.fragments) fragments.push_back(Fragment::fromDB(f));
    }
    std::vector<Tip> tips;
    if (row.tips) {
        for (const auto& t : *row.tips) tips.push_back(tipFromDB(t));
    }
    const MessageRole role = row.role == DBModel::Message::MessageRole::assistant ? MessageRole::assistant : MessageRole::user;
    // The row supplies neither links nor feedback: the node starts without branches and has to be
    // linked afterwards. Both statuses are derived from the single stored one.
    return std::make_shared<Message>(row.id, row.parentId, row.conversationMode, role, std::move(files),
                                     row.thinkEnable, std::move(fragments), messageStatus(row.status),
                                     serverMessageStatus(row.status), MessageChild(std::vector<MessageId>{}),
                                     std::nullopt, row.accumulatedTokenUsage, row.banEdit, row.banRegenerate,
                                     std::move(tips), row.searchEnable);
}

std::unordered_map<MessageId, std::shared_ptr<Message>> Message::loadedMessages(const std::vector<DBModel::Message>& rows) {
    std::unordered_map<MessageId, std::shared_ptr<Message>> messages;
    messages.reserve(rows.size());
    // The nodes come back unlinked, since fromDB gives each an empty child list.
    for (const auto& row : rows) messages[row.id] = fromDB(row);
    return messages;
}

std::shared_ptr<Message> Message::makeVirtualRoot(MessageChild child) {
    // Both bans are set, so canRegenerate is false for the root although its status is finished.
    return std::make_shared<Message>(rootMessageId, rootParentMessageId, "DEFAULT", MessageRole::assistant, std::nullopt,
                                     false, std::vector<Fragment>{}, MessageStatus::finished,
                                     ServerModels::MessageStatus::FINISHED, std::move(child), std::nullopt, 0, true,
                                     true, std::vector<Tip>{}, false);
}

std::shared_ptr<Message> Message::copy(bool deepCopyFragments) const {
    std::vector<Fragment> copiedFragments;
    if (deepCopyFragments) {
        copiedFragments.reserve(fragments.size());
        for (const auto& f : fragments) copiedFragments.push_back(f.copy());
    } else {
        // Copying a Fragment copies only its pointer: a stream patch made through either message
        // then shows in both. A copy that must stay unchanged needs the deep branch.
        copiedFragments = fragments;
    }
    auto copied = std::make_shared<Message>(id, parentId, "DEFAULT", role, files, thinkEnable, std::move(copiedFragments),
                                            status, quasiStatus, child, feedback, accumulatedTokenUsage, banEdit,
                                            banRegenerate, tips, searchEnable);
    // The constructor takes no client status, so it is carried over here; otherwise the copy would
    // lose its draft prompt, hint and display indexes.
    copied->clientStatus = clientStatus;
    return copied;
}

void Message::update(const Message& other) {
    if (other.id != id) return;
    // Only the branch ids of the other message are handed over, not its piled-up ids or its
    // current choice. Parent id, conversation mode and client status also stay as they are.
    child.mergeBranchIds(other.child.branchIds);
    // Both messages share payloads from here on. A pointer taken earlier from the old fragments
    // may no longer belong to this message, so patching through it can go unseen.
    fragments = other.fragments;
    status = other.status;
    quasiStatus = other.quasiStatus;
    feedback = other.feedback;
    accumulatedTokenUsage = other.accumulatedTokenUsage;
    banEdit = other.banEdit;
    banRegenerate = other.banRegenerate;
    tips = other.tips;
    thinkEnable = other.thinkEnable;
    searchEnable = other.searchEnable;
}

void Message::setPromptText(std::string text) { clientStatus.editingPrompt = std::move(text); }

std::string Message::promptText() const {
    // A draft wins even when it is empty: a prompt cleared to "" returns "", not the original
    // request text.
    if (clientStatus.editingPrompt) return *clientStatus.editingPrompt;
    if (auto request = Fragment::firstRequest(fragments)) return request->content;
    return "";
}

void Message::addBranch(MessageId childId) {
    if (std::find(child.branchIds.begin(), child.branchIds.end(), childId) == child.branchIds.end()) {
        child.branchIds.push_back(childId);
    }
}

// A child with a service id links under either role. A local child links under a user message only
// if it is an assistant message, and under an assistant message only if it is a user message and
// branches already exist. A local child with the parent's own role is not recorded at all.
bool Message::linkChild(const Message& newChild, bool keepCurrent) {
    bool linked = false;
    if (!isLocalMessageId(newChild.id)) {
        addBranch(newChild.id);
        linked = true;
    } else if (role == MessageRole::user) {
        if (newChild.role == MessageRole::assistant) {
            addBranch(newChild.id);
            linked = true;
        }
    } else if (newChild.role == MessageRole::user) {
        if (!child.branchIds.empty()) {
            addBranch(newChild.id);
            linked = true;
        } else {
            // The first local user message under an answer without branches waits here. It is not
            // linked, so the function returns false and the current choice stays.
            child.pileUpIds.push_back(newChild.id);
        }
    }
    // With keepCurrent the child joins the branches without becoming the selected one.
    if (linked && !keepCurrent) child._current = newChild.id;
    return linked;
}

void Message::removeChild(const Message& oldChild) {
    if (isLocalMessageId(oldChild.id)) eraseFirst(child.pileUpIds, oldChild.id);
    eraseFirst(child.branchIds, oldChild.id);
    // Without this the explicit choice would name a child that is gone; after the reset, current()
    // falls back to what the lists hold.
    if (child._current == oldChild.id) child._current.reset();
}

void Message::replaceChildId(Message& target, MessageId newId) {
    // Saved by value because the lookups and the choice below compare against the old id. Only
    // this parent's links and the target's own id change; the target's children keep their
    // parentId.
    const MessageId oldId = target.id;
    if (isLocalMessageId(oldId)) eraseFirst(child.pileUpIds, oldId);
    const auto it = std::find(child.branchIds.begin(), child.branchIds.end(), oldId);
    // Writing in place keeps the child's position among its siblings: {4, 5, 9} with 5 becoming 7
    // gives {4, 7, 9}. An id found only in the pile, or nowhere, goes through insertBranchId
    // instead.
    if (it != child.branchIds.end()) {
        *it = newId;
    } else {
        child.insertBranchId(newId);
    }
    // The choice is read after the lists changed: a fallback choice follows the lists by itself, so
    // only an explicit choice of the old id moves to the new one.
    if (child.current() == oldId) {
        // The new id becomes the explicit choice only if the branches really hold it; otherwise
        // the choice is cleared.
        const bool held = std::find(child.branchIds.begin(), child.branchIds.end(), newId) != child.branchIds.end();
        child._current = held ? std::optional(newId) : std::nullopt;
    }
    target.id = newId;
}

// Reconciles the two statuses: a local wip whose service side has ended shows as interrupted,
// while a local interruption of an answer the service still runs gives no status at all.
std::optional<MessageStatus> Message::displayStatus() const {
    const bool serviceWip = quasiStatus == ServerModels::MessageStatus::WIP;
    switch (status) {
        case MessageStatus::wip: return serviceWip ? MessageStatus::wip : MessageStatus::interrupted;
        case MessageStatus::interrupted:
            if (serviceWip) return std::nullopt;
            return MessageStatus::interrupted;
        default: return status;
    }
}

std::string_view Message::reportedStatus() const {
    using Q = ServerModels::MessageStatus;
    // An unsettled local status is reported under its own name only while the service still runs.
    // After that the pending_ prefix marks that the client has not caught up: interrupted with
    // INCOMPLETE gives "pending_incomplete", and any other ended state gives "pending_finished".
    switch (status) {
        case MessageStatus::wip:
        case MessageStatus::interrupted:
            if (quasiStatus == Q::WIP) return status == MessageStatus::wip ? "wip" : "interrupted";
            if (quasiStatus == Q::INCOMPLETE) return "pending_incomplete";
            return "pending_finished";
        case MessageStatus::finished: return "finished";
        case MessageStatus::incomplete: return "incomplete";
        case MessageStatus::contentFilter: return "content_filter";
        case MessageStatus::contextLengthExceeded: return "context_length_exceeded";
    }
    // Reached only if status holds a value outside the enum, since every case above returns.
    return "finished";
}

bool Message::canRegenerate() const {
    if (banRegenerate) return false;
    switch (status) {
        case MessageStatus::finished:
        case MessageStatus::incomplete:
        case MessageStatus::interrupted: return true;
        case MessageStatus::contentFilter:
        case MessageStatus::contextLengthExceeded: return false;
        // A local wip blocks regeneration only while the service also runs; an interrupted answer,
        // by contrast, is allowed whatever the service reports.
        case MessageStatus::wip: return quasiStatus != ServerModels::MessageStatus::WIP;
    }
    return false;
}

// Looks at the settled status alone, so wip and interrupted answers are refused even if the
// service has finished them.
bool Message::isShareable() const {
    if (isLocalMessageId(id)) return false;
    return status == MessageStatus::finished || status == MessageStatus::incomplete ||
           status == MessageStatus::contextLengthExceeded;
}

bool Message::canOfferShare() const {
    if (isLocalMessageId(id)) return false;
    switch (status) {
        case MessageStatus::finished:
        case MessageStatus::incomplete:
        case MessageStatus::contextLengthExceeded: return true;
        case MessageStatus::contentFilter: return false;
        case MessageStatus::wip:
        // Wider than isShareable: an answer left interrupted here but FINISHED on the service can
        // be offered, though isShareable still returns false until status itself is updated.
        case MessageStatus::interrupted: return quasiStatus != ServerModels::MessageStatus::WIP;
    }
    return false;
}

std::optional<InterruptedBarAction> Message::continuationState() const {
    using Q = ServerModels::MessageStatus;
    // Resume needs a stream the service still runs, continue an answer it left INCOMPLETE. A local
    // wip with a service WIP is simply in progress and offers nothing.
    switch (status) {
        case MessageStatus::interrupted:
            if (quasiStatus == Q::WIP) return InterruptedBarAction::resume;
            if (quasiStatus == Q::INCOMPLETE) return InterruptedBarAction::continue_;
            return std::nullopt;
        case MessageStatus::wip:
            if (quasiStatus == Q::INCOMPLETE) return InterruptedBarAction::continue_;
            return std::nullopt;
        case MessageStatus::incomplete: return InterruptedBarAction::continue_;
        default: return std::nullopt;
    }
}

// Gives one name per fragment in message order, repeats included, so the result is as long as
// fragments.
std::vector<std::string_view> Message::fragmentTypeNames() const {
    std::vector<std::string_view> names;
    names.reserve(fragments.size());
    for (const auto& f : fragments) names.push_back(f.typeName());
    return names;
}

}  // namespace AppModels
