#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Date.hpp"
#include "src/chat/StreamSessionList.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/SourcedData.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/network/AppModels/Request/ChatSessionFetchPage.hpp"
#include "src/network/BizResponseError.hpp"
#include "src/network/ServerModels/Response/ChatSessionFetchPage.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class Api;
class SingleUserDatabase;
class SingleUserKV;
class ModelConfigService;

// One account's list of conversations, the conversation shown on the chat page and the account's one
// empty new conversation. It pages the list in from the service, merges it with the local copy,
// groups it into the sidebar's sections and publishes them, and retitles, forks and deletes
// conversations. Every change of the list runs one pipeline, which keeps the shown conversation one
// that still exists. Main actor only.
class SessionManager : public StreamSessionList, public std::enable_shared_from_this<SessionManager> {
  public:
    // Why the list changed.
    struct SessionListSource {
        struct Rename {
            std::string sessionId;
        };
        struct SetPinned {
            std::string sessionId;
            bool pinned = false;
        };
        struct Stream {
            std::string sessionId;
        };
        struct SetCollapsed {
            bool collapsed = false;
        };
        struct Delete {};
        struct NewList {};
        std::variant<Rename, SetPinned, Stream, SetCollapsed, Delete, NewList> value = NewList{};

        static SessionListSource newList() { return {}; }
        static SessionListSource rename(std::string id) { return {Rename{std::move(id)}}; }
        static SessionListSource setPinned(std::string id, bool pinned) {
            return {SetPinned{std::move(id), pinned}};
        }
        static SessionListSource stream(std::string id) { return {Stream{std::move(id)}}; }
        static SessionListSource setCollapsed(bool collapsed) { return {SetCollapsed{collapsed}}; }
    };
    using SessionList = std::vector<std::shared_ptr<AppModels::Session>>;

    // Why a new chat is started.
    enum class NewSessionTrigger {
        userClick,
        currentSessionMissing,
        forkFailed,
        openShareLink,
        newChatLink,
        idleReset,
        sessionDeleted,
    };

    struct SessionChanger {
        std::shared_ptr<AppModels::Session> newSession;
        CurrentValuePublished<std::shared_ptr<AppModels::Session>> currentSession;
    };

    // Paging and load state of the list.
    struct ListInfo {
        enum class EmptyViewStatus { empty, fetching, error };
        struct NoMore {};
        using HasMoreType = std::variant<AppModels::Request::ChatSessionFetchPage::Cursor, NoMore>;

        int pageSize = 100;
        CurrentValuePublished<EmptyViewStatus> emptyViewStatus{EmptyViewStatus::fetching};
        HasMoreType hasMoreType = NoMore{};
    };

    // The kinds of sidebar sections. Equality and hashing look at the case and, for a month, at its
    // year and month only: every pinned section is the same key whatever its state.
    struct SectionType {
        struct Pinned {
            bool collapsed = false;
            int count = 0;
        };
        struct AbsoluteMonth {
            int year = 0;
            int month = 0;
        };
        struct Today {};
        struct Yesterday {};
        struct CurrentMonth {};
        std::variant<Pinned, AbsoluteMonth, Today, Yesterday, CurrentMonth> value = Today{};

        bool isPinned() const { return std::holds_alternative<Pinned>(value); }
        const Pinned* pinned() const { return std::get_if<Pinned>(&value); }
        friend bool operator==(const SectionType& a, const SectionType& b);
    };

    // One sidebar section; one object per kind for the manager's lifetime, compared by identity.
    class Section {
      public:
        explicit Section(SectionType type) : type(type) {}
        CurrentValuePublished<SectionType> type;
    };
    using SectionRef = std::shared_ptr<Section>;

    struct SessionGroup {
        SectionRef section;
        SessionList sessions;
    };
    using GroupList = std::vector<SessionGroup>;

    // The collapsed state of the pinned section, kept under "pinnedSessionsCollapsed".
    struct PinInfo {
        std::shared_ptr<SingleUserKV> kv;
        bool pinnedCollapsed = false;
    };

    // The first page (and, while every session of a page is pinned, the pages after it).
    struct MergedFetchSessionResult {
        std::vector<ServerModels::Session> serverSessions;
        SessionList appSessions;
        ListInfo::HasMoreType hasMoreType = ListInfo::NoMore{};
    };
    struct MergedFetchSessionError {
        using ErrorCode = ServerModels::Response::ChatSessionFetchPage::ErrorCode;
        struct BizError {
            ErrorCode code;
        };
        struct UnknownCodeError {
            Http::UnknownBizCodeError<ErrorCode> error;
        };
        struct HttpBizResponseError {
            Http::BizResponseError error;
        };
        std::variant<BizError, UnknownCodeError, HttpBizResponseError> value;
    };

    // What the manager reads from outside besides its stores: the wall clock of the grouping, the
    // media clock of the refresh delay and the main-queue timer that ends it (tests replace them).
    struct Clocks {
        std::function<Foundation::Date()> now;
        std::function<double()> mediaTime;
        std::function<void(double seconds, std::function<void()> job)> after;
    };

    // Creates the manager and starts the start-up load on the main actor.
    SessionManager(std::shared_ptr<Api> api, std::shared_ptr<SingleUserDatabase> db,
                   std::shared_ptr<SingleUserKV> kv, std::shared_ptr<ModelConfigService> modelConfigService);
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    const SourcedData<SessionList, SessionListSource>& sourcedSessionList() const {
        return sourcedSessionList_;
    }
    // Runs the pipeline: checks the current session, clears the pinned collapse with ten pinned or
    // fewer, groups and publishes.
    void setSourcedSessionList(SourcedData<SessionList, SessionListSource> list);
    // The current list again, with a source (the in-place changes of the sidebar and the stream).
    void republish(SessionListSource source) {
        setSourcedSessionList({sourcedSessionList_.data, std::move(source)});
    }

    const CurrentValuePublished<SourcedData<GroupList, SessionListSource>>& sourcedSessionGroupList() const {
        return sourcedSessionGroupList_;
    }
    SessionChanger& sessionChanger() { return sessionChanger_; }
    ListInfo& listInfo() { return listInfo_; }
    const PinInfo& pinInfo() const { return pinInfo_; }
    Clocks& clocks() { return clocks_; }

    void selectSession(const std::shared_ptr<AppModels::Session>& session);
    void switchToNewSession(bool toastIfAlreadyNew, NewSessionTrigger trigger);
    void insertSession(const std::shared_ptr<AppModels::Session>& session, bool makeCurrent);
    // Takes a conversation that is gone on the service out of the list: the chat page moves to the
    // new conversation first when it was the current one, its streams are cancelled and its rows
    // deleted in a task. An id that is not listed changes nothing.
    void removeSession(const std::string& id) override;

    // What the stream engine changes in the list.
    void insertCreatedSession(const std::shared_ptr<AppModels::Session>& created,
                              const std::shared_ptr<AppModels::Session>& local) override;
    void streamDidUpdateSession(const std::string& sessionId) override;
    // Later update first; equal times keep their order.
    static SessionList sortedByUpdate(SessionList sessions);

    // Paging.
    Concurrency::Task<void> loadInitialSessions();
    Concurrency::Task<std::expected<MergedFetchSessionResult, MergedFetchSessionError>> fetchFirstPage();
    Concurrency::Task<void> refreshSessions(bool delayError);
    Concurrency::Task<void> loadMoreSessions();
    static SessionList mergeSessions(const SessionList& local, const SessionList& fetched);
    void syncDatabase(std::vector<ServerModels::Session> sessions);
    void saveFetchedPage(std::vector<ServerModels::Session> sessions);
    // Whether the start-up load has begun (it runs once, from the task creation queues).
    bool initialLoadStarted() const { return initialLoadStarted_; }

    // Grouping.
    GroupList groupSessions(const SessionList& sessions);
    SectionRef section(const SectionType& type);
    static bool sectionPrecedes(const SessionGroup& a, const SessionGroup& b);
    void setPinnedCollapsed(bool collapsed);

    // Changes.
    Concurrency::Task<void> deleteLocalSession(std::string id);
    Concurrency::Task<bool> requestDeleteSession(std::string id);
    Concurrency::Task<void> deleteSession(std::string id);
    Concurrency::Task<void> deleteAllSessions();
    // The service's update time (seconds since 1970) and the title it stored.
    Concurrency::Task<std::optional<std::pair<double, std::string>>> renameSession(std::string id,
                                                                                   std::string title);
    // The user's own copy of a shared conversation, inserted and made current. Null for a session that
    // is no share preview, for a link the service refuses (its toast shown here), and, without a
    // toast, for a failed request or a fork or history that does not decode.
    Concurrency::Task<std::shared_ptr<AppModels::Session>> forkSharedSession(
        std::shared_ptr<AppModels::Session> session);

    // The longest title sent, in user-perceived characters.
    static constexpr std::size_t maxTitleLength = 1024;
    // How long an empty-view retry shows its spinner at least before showing the failure.
    static constexpr double refreshErrorDelay = 0.8;
    // The most pinned sessions that never collapse.
    static constexpr int pinnedCollapseThreshold = 10;
    // The most pages the first load follows while they hold only pinned sessions.
    static constexpr int maxPinnedPages = 50;

  private:
    void checkCurrentSessionListed();
    void finishRefreshWithError(bool listWasNonEmpty);
    static void stopStreams(AppModels::Session& session);

    std::shared_ptr<Api> api_;
    std::shared_ptr<SingleUserDatabase> db_;
    std::shared_ptr<SingleUserKV> kv_;
    std::shared_ptr<ModelConfigService> modelConfigService_;
    PinInfo pinInfo_;
    ListInfo listInfo_;
    SourcedData<SessionList, SessionListSource> sourcedSessionList_;
    SessionChanger sessionChanger_;
    CurrentValuePublished<SourcedData<GroupList, SessionListSource>> sourcedSessionGroupList_;
    std::vector<SectionRef> sectionPool_;
    Clocks clocks_;
    bool initialLoadStarted_ = false;
    // Lets the start-up task that creation queues see whether the manager still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
