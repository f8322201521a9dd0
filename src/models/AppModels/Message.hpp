#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/models/AppModels/File.hpp"
#include "src/models/AppModels/Feedback.hpp"
#include "src/models/AppModels/Fragment.hpp"
#include "src/models/AppModels/Hint.hpp"
#include "src/models/AppModels/MergedFragments.hpp"
#include "src/models/AppModels/MessageChild.hpp"
#include "src/models/AppModels/MessageStatus.hpp"
#include "src/models/AppModels/PromptEditable.hpp"
#include "src/models/AppModels/ReferenceTarget.hpp"
#include "src/models/AppModels/SearchSummary.hpp"
#include "src/models/AppModels/Tip.hpp"
#include "src/models/AppModels/UserReloadScope.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/ServerModels/Message.hpp"

namespace AppModels {

enum class MessageRole { assistant, user };

// What the interrupted bar under an answer offers: resume the stream the service still runs, or ask
// the service to continue an answer it stopped. The bar's own name for it is
// AgentMessageInterruptedView::Action.
enum class InterruptedBarAction { resume, continue_ };

// One node of a conversation. Messages are shared objects with identity: the stream engine patches
// the very object the session stores. Main actor only.
class Message : public PromptEditable {
public:
    using Fragment = MessageParts::Fragment;
    using File = MessageParts::File;
    using SearchResult = MessageParts::SearchResult;
    using SearchStatus = MessageParts::SearchStatus;
    using Tip = MessageParts::Tip;
    using Hint = MessageParts::Hint;
    using HintType = MessageParts::HintType;
    using Feedback = MessageParts::Feedback;
    using UserReloadScope = MessageParts::UserReloadScope;
    using RequestFragment = MessageParts::RequestFragment;
    using ResponseFragment = MessageParts::ResponseFragment;
    using ThinkFragment = MessageParts::ThinkFragment;
    using SearchFragment = MessageParts::SearchFragment;
    using ToolOpenFragment = MessageParts::ToolOpenFragment;
    using ToolFindFragment = MessageParts::ToolFindFragment;
    using ReadLinkFragment = MessageParts::ReadLinkFragment;
    using TipFragment = MessageParts::TipFragment;
    using FragmentReference = MessageParts::FragmentReference;
    using SearchSummary = MessageParts::SearchSummary;
    using ReferenceTarget = MessageParts::ReferenceTarget;
    using ReferenceType = MessageParts::ReferenceType;
    using MergedSearchFragment = MessageParts::MergedSearchFragment;
    using MergedOpenFragment = MessageParts::MergedOpenFragment;
    using MergedFindFragment = MessageParts::MergedFindFragment;

    struct ClientStatus {
        std::optional<std::string> clientStreamId;
        std::optional<std::string> audioId;
        bool showLoading = false;
        bool hasPendingFragment = false;
        bool isShareSelected = false;
        std::optional<std::string> editingPrompt;
        std::optional<MessageId> editTargetId;
        std::optional<Hint> hint;
        bool canRetry = false;
        std::optional<UserReloadScope> userReconfigScope;
        bool hasReportedReferenceError = false;
        std::set<std::int64_t> codeMermaidIds;
        std::set<std::int64_t> foldGroups;
        std::map<std::int64_t, std::int64_t> displaySearchQueryIndexMap;
        std::map<std::int64_t, std::int64_t> displayOpenResultIndexMap;

        // 0 is stored the first time an id is asked for.
        std::int64_t displaySearchQueryIndex(std::int64_t fragmentId);
        std::int64_t displayOpenResultIndex(std::int64_t fragmentId);
    };

    Message(MessageId id, MessageId parentId, std::string conversationMode, MessageRole role,
            std::optional<std::vector<std::shared_ptr<File>>> files, bool thinkEnable, std::vector<Fragment> fragments,
            MessageStatus status, ServerModels::MessageStatus quasiStatus, MessageChild child,
            std::optional<Feedback> feedback = std::nullopt, std::int64_t accumulatedTokenUsage = 0,
            bool banEdit = false, bool banRegenerate = false, std::vector<Tip> tips = {}, bool searchEnable = false);

    static std::shared_ptr<Message> fromServer(ServerModels::Message&& server, MessageChild child);
    static std::shared_ptr<Message> fromServer(const ServerModels::Message& server, MessageChild child);
    static std::shared_ptr<Message> fromDB(const DBModel::Message& row);
    // Rows by id; a later row with the same id replaces an earlier one.
    static std::unordered_map<MessageId, std::shared_ptr<Message>> loadedMessages(const std::vector<DBModel::Message>& rows);
    static std::shared_ptr<Message> makeVirtualRoot(MessageChild child);

    // Mode "DEFAULT"; with the flag each fragment gets a payload copy, else the payloads are shared.
    std::shared_ptr<Message> copy(bool deepCopyFragments) const;
    // Takes what the service controls from a message with the same id; nothing when the ids differ.
    void update(const Message& other);
    void copyServerFields(const Message& other) { update(other); }

    void setPromptText(std::string text) override;
    std::string promptText() const override;

    // Tree links, the receiver being the parent.
    void addBranch(MessageId childId);
    // True when the child counts as linked.
    bool linkChild(const Message& child, bool keepCurrent);
    void removeChild(const Message& child);
    void replaceChildId(Message& child, MessageId newId);

    std::optional<MessageStatus> displayStatus() const;
    std::string_view reportedStatus() const;
    bool canRegenerate() const;
    bool isShareable() const;
    bool canOfferShare() const;
    // The action the interrupted bar offers; none hides the bar.
    std::optional<InterruptedBarAction> continuationState() const;
    std::vector<std::string_view> fragmentTypeNames() const;

    MessageId id;
    MessageId parentId;
    std::string conversationMode;
    const MessageRole role;
    const std::optional<std::vector<std::shared_ptr<File>>> files;
    bool thinkEnable;
    std::vector<Fragment> fragments;
    MessageStatus status;
    ServerModels::MessageStatus quasiStatus;
    MessageChild child;
    std::optional<Feedback> feedback;
    std::int64_t accumulatedTokenUsage;
    bool banEdit;
    bool banRegenerate;
    std::vector<Tip> tips;
    bool searchEnable;
    ClientStatus clientStatus;
};

}  // namespace AppModels

template <>
struct Foundation::RawEnum<AppModels::MessageRole> {
    static constexpr std::string_view name = "MessageRole";
    static constexpr std::array<std::string_view, 2> values{"assistant", "user"};
};
