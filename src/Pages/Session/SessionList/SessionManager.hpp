#pragma once

#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/SourcedData.hpp"
#include "src/models/AppModels/Session.hpp"

#include <memory>
#include <string>
#include <variant>
#include <vector>

class Api;
class SingleUserDatabase;
class SingleUserKV;
class ModelConfigService;

// One account's list of conversations, the conversation shown on the chat page and the account's one
// empty new conversation. Every change of the list runs one pipeline, which keeps the shown
// conversation one that still exists. Main actor only.
//
// Here: the state, the current-session operations and the pipeline's current-session check. The
// paging, the sidebar grouping, the pinned section and the change operations come with the sidebar.
class SessionManager {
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

    struct ListInfo {
        enum class EmptyViewStatus { empty, fetching, error };
        CurrentValuePublished<EmptyViewStatus> emptyViewStatus{EmptyViewStatus::fetching};
    };

    SessionManager(std::shared_ptr<Api> api, std::shared_ptr<SingleUserDatabase> db,
                   std::shared_ptr<SingleUserKV> kv, std::shared_ptr<ModelConfigService> modelConfigService);
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    const SourcedData<SessionList, SessionListSource>& sourcedSessionList() const {
        return sourcedSessionList_;
    }
    // Runs the pipeline.
    void setSourcedSessionList(SourcedData<SessionList, SessionListSource> list);

    SessionChanger& sessionChanger() { return sessionChanger_; }
    ListInfo& listInfo() { return listInfo_; }

    void selectSession(const std::shared_ptr<AppModels::Session>& session);
    void switchToNewSession(bool toastIfAlreadyNew, NewSessionTrigger trigger);
    void insertSession(const std::shared_ptr<AppModels::Session>& session, bool makeCurrent);
    // Takes a conversation that is gone on the service out of the list: the chat page moves to the
    // new conversation first when it was the current one, its streams are cancelled and its rows
    // deleted in a task. An id that is not listed changes nothing.
    void removeSession(const std::string& id);
    // Later update first; equal times keep their order.
    static SessionList sortedByUpdate(SessionList sessions);

  private:
    void checkCurrentSessionListed();

    std::shared_ptr<Api> api_;
    std::shared_ptr<SingleUserDatabase> db_;
    std::shared_ptr<SingleUserKV> kv_;
    std::shared_ptr<ModelConfigService> modelConfigService_;
    ListInfo listInfo_;
    SourcedData<SessionList, SessionListSource> sourcedSessionList_;
    SessionChanger sessionChanger_;
};
