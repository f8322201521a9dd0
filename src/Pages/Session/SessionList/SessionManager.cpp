/*
 * Holds one account's session list and current session, and falls back to the empty new session
 * when the current one is no longer listed. Each list change goes through setSourcedSessionList(),
 * which stores the list and then checks the current session against it. Whether the new session is
 * showing is decided by comparing pointers, not ids.
 */
#include "src/Pages/Session/SessionList/SessionManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/app/Account/ApplySearchState.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <algorithm>

SessionManager::SessionManager(std::shared_ptr<Api> api, std::shared_ptr<SingleUserDatabase> db,
                               std::shared_ptr<SingleUserKV> kv,
                               std::shared_ptr<ModelConfigService> modelConfigService)
    : api_(std::move(api)),
      db_(std::move(db)),
      kv_(std::move(kv)),
      modelConfigService_(std::move(modelConfigService)),
      sourcedSessionList_{SessionList{}, SessionListSource::newList()},
      sessionChanger_{AppModels::Session::makeNewSession(),
                      CurrentValuePublished<std::shared_ptr<AppModels::Session>>(nullptr)} {
    // Both members must point to the same object, or the pointer comparisons below would not
    // recognise the new session at the start.
    sessionChanger_.currentSession = sessionChanger_.newSession;
}

void SessionManager::setSourcedSessionList(SourcedData<SessionList, SessionListSource> list) {
    // Stored first, because the check reads the member.
    sourcedSessionList_ = std::move(list);
    checkCurrentSessionListed();
}

void SessionManager::checkCurrentSessionListed() {
    const auto current = sessionChanger_.currentSession.wrappedValue();
    if (!current || current->type == AppModels::SessionType::sharePreview) return;
    // These sessions can be current without being in the list, so their absence does not mean they
    // were removed.
    if (current->clientStatus.createFromCurrentClient || current == sessionChanger_.newSession) return;
    const auto& list = sourcedSessionList_.data;
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const auto& session) { return session->id == current->id; });
    // With a and b listed and c current, the page moves to the new session, without a toast.
    if (!listed) switchToNewSession(false, NewSessionTrigger::currentSessionMissing);
}

void SessionManager::selectSession(const std::shared_ptr<AppModels::Session>& session) {
    if (session != sessionChanger_.currentSession.wrappedValue()) sessionChanger_.currentSession = session;
}

void SessionManager::switchToNewSession(bool toastIfAlreadyNew, NewSessionTrigger trigger) {
    using Reason = VTEvent::Properties::SearchToggleReason;
    const bool isNew = sessionChanger_.currentSession.wrappedValue() == sessionChanger_.newSession;
    switch (trigger) {
        case NewSessionTrigger::userClick:
        case NewSessionTrigger::currentSessionMissing:
        case NewSessionTrigger::forkFailed:
        case NewSessionTrigger::openShareLink:
        case NewSessionTrigger::newChatLink:
            // An already open new chat keeps its search choice; idleReset below applies its
            // setting even then, and sessionDeleted leaves the choice alone.
            if (!isNew) {
                applySearchState(kv_->searchSelected, AppSettings::searchStateOnManuallyCreatedChat().value(),
                                 Reason::createSession);
            }
            break;
        case NewSessionTrigger::idleReset:
            applySearchState(kv_->searchSelected,
                             AppSettings::searchStateOnAutomaticallyCreatedChat().value(),
                             Reason::resetSession);
            break;
        case NewSessionTrigger::sessionDeleted:
            break;
    }
    if (!isNew) {
        sessionChanger_.currentSession = sessionChanger_.newSession;
    } else if (toastIfAlreadyNew) {
        Toast::shared().show(Foundation::localizedString("sessionAlreadyInNewToast"));
    }
}

// The list is updated before the session becomes current, so a later check finds it listed.
void SessionManager::insertSession(const std::shared_ptr<AppModels::Session>& session, bool makeCurrent) {
    auto list = sourcedSessionList_.data;
    list.push_back(session);
    setSourcedSessionList({sortedByUpdate(std::move(list)), SessionListSource::newList()});
    if (!makeCurrent) return;
    // Set only around the assignment, so that listeners called during it see the flag and later
    // ones do not.
    session->clientStatus.banHistory = true;
    sessionChanger_.currentSession = session;
    session->clientStatus.banHistory = false;
}

SessionManager::SessionList SessionManager::sortedByUpdate(SessionList sessions) {
    // Times 5, 9, 5 for a, b, c give b, a, c. The comparison must stay strict: with >= equal times
    // would break the ordering std::stable_sort requires.
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto& lhs, const auto& rhs) {
        return lhs->updatedAt.timeIntervalSince1970() > rhs->updatedAt.timeIntervalSince1970();
    });
    return sessions;
}
