#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/concurrency/Task.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/combine/Publisher.hpp"
#include "platform/foundation/Date.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/PromptEditable.hpp"
#include "src/models/AppModels/SessionTransactionModifier.hpp"
#include "src/models/AppModels/StoredSessionSource.hpp"
#include "src/models/DBModel/Session.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/models/ServerModels/Session.hpp"

namespace Sse {
class PreSendStream;
class SessionStream;
}  // namespace Sse
namespace VTEvent::Properties {
enum class StopStreamReason;
}  // namespace VTEvent::Properties

namespace AppModels {

enum class SessionType { normal, new_, sharePreview };
enum class SessionTitleType { wip, user, system };

// One conversation as the client holds it: its message tree, the displayed path, and the published
// state the screens observe. Sessions are shared objects compared by identity. Main actor only.
class Session : public PromptEditable, public std::enable_shared_from_this<Session> {
public:
    enum class HistoryState { idle, fetching, fetchError };
    enum class ChatState { idle, creating };

    struct ClientStatus {
        bool createFromCurrentClient = false;
        bool didLoadedFromDB = false;
        std::string draftPrompt;
        CurrentValuePublished<bool> isInShareMode{false};
        bool banHistory = false;
    };

    struct EditingInfo {
        std::shared_ptr<Message> editMessage;
        VTEvent::Properties::MessageActionButtonPosition editSource = VTEvent::Properties::MessageActionButtonPosition::menu;
        std::optional<MessageId> preferParentId;
    };

    // The streams of the conversation, owned by the stream engine; empty tables at first. Its
    // operations, and the session's below, are defined with the stream registry (src/chat).
    class Streams {
    public:
        using PreSendTable = std::map<std::string, std::shared_ptr<Sse::PreSendStream>>;
        using RunningTable = std::map<std::string, std::shared_ptr<Sse::SessionStream>>;

        CurrentValuePublished<PreSendTable> _preSending{PreSendTable()};
        CurrentValuePublished<RunningTable> _stream{RunningTable()};

        // True while any attempt holds a stop action; follows only the latest tables.
        Combine::Publisher<bool> canStopPublisher() const;
        // True while no attempt is being prepared and no running stream blocks the next prompt.
        Combine::Publisher<bool> canSendNextMessagePublisher() const;
        // "preSend: [keys]\nstreaming: [keys]", for logs.
        std::string description() const;

        // The pending time-out that resumes paused output (Sse::pauseStreamOutput).
        Concurrency::TaskHandle<void> _pauseTimeout;
    };

    using MessageStore = std::unordered_map<MessageId, std::shared_ptr<Message>>;

    Session(std::string id, std::string shareId, SessionType type, std::optional<std::string> title,
            SessionTitleType titleType);

    static std::shared_ptr<Session> makeNewSession();
    static std::shared_ptr<Session> fromServer(const ServerModels::Session& server);
    static std::shared_ptr<Session> fromDB(const DBModel::Session& row);
    static std::shared_ptr<Session> makeSharePreview(const std::string& shareId,
                                                     const std::vector<ServerModels::Message>& content);
    // The whole tree; the resolved path is committed before the session is returned.
    static std::shared_ptr<Session> fromServerHistory(ServerModels::Response::ChatHistoryMessages history);

    // Rows read from the local database: merged into the store (a held message keeps its identity and
    // takes the loaded fields), branches merged, and the branches to the stored current message chosen.
    void mergeLoadedMessages(const std::optional<DBModel::Session>& row, const std::vector<DBModel::Message>& rows);
    // Reads this session's row and messages from the user's database (on its executor) and merges them
    // as above, back on the caller's. Never fails: a database error reads as nothing stored. Neither
    // resolves nor assigns the path.
    Concurrency::Task<void> loadMessagesFromDatabase(std::shared_ptr<StoredSessionSource> database);

    void merge(const Session& other);
    std::vector<std::shared_ptr<Message>> currentPathMessages() const;
    void updateCurrentTokenUsage();
    void clearUploading();
    bool isLatestRound(const Message& message) const;

    // Tree operations over the store; none assigns `currentPath`.
    void insertMessage(const std::shared_ptr<Message>& message);
    void removeMessage(const std::shared_ptr<Message>& message);
    void reassignMessageId(const std::shared_ptr<Message>& message, MessageId newId);
    std::vector<MessageId> resolveCurrentPath() const;
    std::vector<MessageId> selectBranch(MessageId leafId, bool onlyResolve = false);
    // 1-based position among the parent's branches, and their count.
    std::optional<std::pair<std::size_t, std::size_t>> branchIndex(const Message& message) const;
    static std::map<MessageId, std::vector<MessageId>> childIdsByParent(const MessageStore& store, bool sorted);
    static std::map<MessageId, std::vector<MessageId>> childIdsByParent(const std::vector<ServerModels::Message>& messages,
                                                                        bool sorted);

    // Assigns the path and publishes a modified transaction; queues its follow-up.
    void commit(const std::shared_ptr<SessionTransactionModifier>& transaction);

    // The stream registry: attempts being prepared and running streams, by client stream id.
    void registerPreSendStream(const std::shared_ptr<Sse::PreSendStream>& stream);
    void registerRunningStream(const std::shared_ptr<Sse::SessionStream>& stream);
    void removePreSendStream(const std::string& clientStreamId);
    void detachPreSendStream(const std::string& clientStreamId);
    std::shared_ptr<Sse::PreSendStream> preSendStream(const std::shared_ptr<Message>& agent) const;
    std::shared_ptr<Sse::SessionStream> runningStream(const Message& message) const;
    std::vector<std::shared_ptr<Message>> unattachedWipAnswers() const;
    void stopAllStreams(VTEvent::Properties::StopStreamReason reason);
    void cancelStream(const std::string& clientStreamId);
    void cancelAllStreams();

    void setPromptText(std::string text) override { clientStatus.draftPrompt = std::move(text); }
    std::string promptText() const override { return clientStatus.draftPrompt; }

    std::string id;
    const std::string shareId;
    const SessionType type;
    MessageStore messageStore;
    CurrentValuePublished<std::optional<std::string>> title;
    CurrentValuePublished<SessionTitleType> titleType;
    std::optional<MessageId> currentMessageId;
    std::optional<std::int64_t> version;
    bool pinned = false;
    std::vector<MessageId> currentPath;
    Foundation::Date createdAt;
    Foundation::Date updatedAt;
    CurrentValuePublished<std::optional<std::int64_t>> currentTokenUsage{std::nullopt};
    CurrentValuePublished<HistoryState> historyState{HistoryState::idle};
    CurrentValuePublished<ChatState> chatState{ChatState::idle};
    CurrentValuePublished<bool> reachMaxMessages{false};
    CurrentValuePublished<std::optional<std::int64_t>> exceededInputCharacters{std::nullopt};
    const Combine::PassthroughSubject<std::shared_ptr<SessionTransactionModifier>> transactionCommitNotifier;
    CurrentValuePublished<std::vector<std::shared_ptr<Message::File>>> uploading{
        std::vector<std::shared_ptr<Message::File>>()};
    bool isPolling = false;
    CurrentValuePublished<std::optional<EditingInfo>> editingInfo{std::nullopt};
    ClientStatus clientStatus;
    const std::shared_ptr<Streams> streams = std::make_shared<Streams>();

private:
    // Parents choose the child on the way up from the leaf; stops at the first missing parent or at a
    // cycle in the parent links.
    void chooseBranchesUpFrom(MessageId leafId);
    void buildTree(std::vector<ServerModels::Message> messages);
};

// Keeps the first occurrence of each id, in order.
std::vector<MessageId> uniqued(const std::vector<MessageId>& ids);

}  // namespace AppModels
