/*
 * Builds the manager and holds the one route by which a changed list takes effect. A new list is
 * stored first, then the shown conversation is checked against it, the pinned collapse is settled,
 * and the grouped sections are published last. Inserted conversations and stream updates go
 * through that route too. Selecting a conversation or switching to the new chat changes only the
 * published current session, and whether the new chat is showing is decided by comparing pointers
 * with the one new session object.
 */
#include "src/app/Account/SessionManager.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/app/Account/ApplySearchState.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/network/ToastSink.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <algorithm>
#include <chrono>

// Only months are compared by content: Pinned{true, 3} equals Pinned{false, 12}, while May 2024
// differs from June 2024. Section pooling relies on this to find the pinned section again after
// its state has changed.
bool operator==(const SessionManager::SectionType& a, const SessionManager::SectionType& b) {
    if (a.value.index() != b.value.index()) return false;
    const auto* monthA = std::get_if<SessionManager::SectionType::AbsoluteMonth>(&a.value);
    if (!monthA) return true;
    // The index test above means b holds a month as well, so this get cannot throw.
    const auto& monthB = std::get<SessionManager::SectionType::AbsoluteMonth>(b.value);
    return monthA->year == monthB.year && monthA->month == monthB.month;
}

// Members are initialised in declaration order, so pinInfo_ reads the kv_ member after it has been
// filled. Without a key-value store the pinned section starts expanded.
SessionManager::SessionManager(std::shared_ptr<Api> api, std::shared_ptr<SingleUserDatabase> db,
                               std::shared_ptr<SingleUserKV> kv,
                               std::shared_ptr<ModelConfigService> modelConfigService)
    : api_(std::move(api)),
      db_(std::move(db)),
      kv_(std::move(kv)),
      modelConfigService_(std::move(modelConfigService)),
      pinInfo_{kv_, kv_ ? kv_->pinnedSessionsCollapsed.wrappedValue() : false},
      sourcedSessionList_{SessionList{}, SessionListSource::newList()},
      sessionChanger_{AppModels::Session::makeNewSession(),
                      CurrentValuePublished<std::shared_ptr<AppModels::Session>>(nullptr)},
      sourcedSessionGroupList_(
          SourcedData<GroupList, SessionListSource>{GroupList{}, SessionListSource::newList()}) {
    // Both fields must hold the same object, because pointer equality is how the other methods
    // recognise the new chat.
    sessionChanger_.currentSession = sessionChanger_.newSession;
    clocks_.now = [] { return Foundation::Date::now(); };
    clocks_.mediaTime = [] { return Concurrency::currentMediaTime(); };
    clocks_.after = [](double seconds, std::function<void()> job) {
        // Fractions of a second survive the conversion: 0.5 becomes 500,000,000 nanoseconds.
        const auto delay =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
        Concurrency::MainActor::postAfter(delay, std::move(job));
    };
    // The start-up load runs once the creator holds the manager; a manager gone by then loads nothing.
    Concurrency::spawnOnMainActor([this, alive = std::weak_ptr<bool>(alive_)]() -> Concurrency::Task<void> {
        // This test has to come first: the captured this may dangle by now, and weak_from_this
        // below would already touch it. The locked self then keeps the manager alive while the
        // load is suspended.
        if (alive.expired()) co_return;
        const auto self = weak_from_this().lock();
        if (!self || self->initialLoadStarted_) co_return;
        co_await self->loadInitialSessions();
    });
}

void SessionManager::setSourcedSessionList(SourcedData<SessionList, SessionListSource> list) {
    // Stored before the check below, which reads the member and not the argument.
    sourcedSessionList_ = std::move(list);
    checkCurrentSessionListed();
    const auto pinnedCount = std::count_if(sourcedSessionList_.data.begin(), sourcedSessionList_.data.end(),
                                           [](const auto& session) { return session->pinned; });
    // Has to run before the grouping, which copies the collapsed flag into the pinned section.
    // With 10 pinned sessions the section is expanded; with 11 the flag keeps its value.
    if (pinnedCount <= pinnedCollapseThreshold) setPinnedCollapsed(false);
    auto groups = groupSessions(sourcedSessionList_.data);
    sourcedSessionGroupList_ =
        SourcedData<GroupList, SessionListSource>{std::move(groups), sourcedSessionList_.source};
}

void SessionManager::checkCurrentSessionListed() {
    const auto current = sessionChanger_.currentSession.wrappedValue();
    if (!current || current->type == AppModels::SessionType::sharePreview) return;
    // A conversation made on this device or the empty new one may be shown without being in the
    // list, so neither counts as missing.
    if (current->clientStatus.createFromCurrentClient || current == sessionChanger_.newSession) return;
    const auto& list = sourcedSessionList_.data;
    // Matched by id, so a list that carries another object for the same conversation still keeps
    // it open.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const auto& session) { return session->id == current->id; });
    if (!listed) switchToNewSession(false, NewSessionTrigger::currentSessionMissing);
}

void SessionManager::selectSession(const std::shared_ptr<AppModels::Session>& session) {
    // Skips the assignment for the same object, so subscribers get no repeat. Another object with
    // the same id does count as a change.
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
            // These triggers touch the search toggle only when another conversation is being left.
            // An idle reset applies its setting even if the new chat is already showing, and a
            // deletion leaves the toggle alone.
            if (!isNew && kv_) {
                applySearchState(kv_->searchSelected, AppSettings::searchStateOnManuallyCreatedChat().value(),
                                 Reason::createSession);
            }
            break;
        case NewSessionTrigger::idleReset:
            if (kv_) {
                applySearchState(kv_->searchSelected,
                                 AppSettings::searchStateOnAutomaticallyCreatedChat().value(),
                                 Reason::resetSession);
            }
            break;
        case NewSessionTrigger::sessionDeleted:
            break;
    }
    if (!isNew) {
        sessionChanger_.currentSession = sessionChanger_.newSession;
    } else if (toastIfAlreadyNew) {
        ToastSink::showText(Foundation::localizedString("sessionAlreadyInNewToast"), std::nullopt);
    }
}

void SessionManager::insertSession(const std::shared_ptr<AppModels::Session>& session, bool makeCurrent) {
    auto list = sourcedSessionList_.data;
    list.push_back(session);
    // The session is listed before it becomes current, so a later list check finds it. Being
    // appended ahead of a stable sort, it lands behind sessions with the same update time.
    setSourcedSessionList({sortedByUpdate(std::move(list)), SessionListSource::newList()});
    if (!makeCurrent) return;
    // The flag is up only while the assignment runs: code called from within it sees true, later
    // readers see false.
    session->clientStatus.banHistory = true;
    sessionChanger_.currentSession = session;
    session->clientStatus.banHistory = false;
}

void SessionManager::insertCreatedSession(const std::shared_ptr<AppModels::Session>& created,
                                          const std::shared_ptr<AppModels::Session>& local) {
    // Read before the insertion, whose list check may itself change the current session. If the
    // user has moved on from the local conversation, the created one is listed without being
    // opened.
    const bool makeCurrent = sessionChanger_.currentSession.wrappedValue() == local;
    insertSession(created, makeCurrent);
}

void SessionManager::streamDidUpdateSession(const std::string& sessionId) {
    const SessionListSource source{SessionListSource::Stream{sessionId}};
    // The flat list keeps its order, but regrouping reads every update time again, so an unpinned
    // session just updated can move to another section.
    setSourcedSessionList({sourcedSessionList_.data, source});
}

SessionManager::SessionList SessionManager::sortedByUpdate(SessionList sessions) {
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto& lhs, const auto& rhs) {
        // The comparison must stay strict; with >= equal times would each precede the other, which
        // the sort does not allow.
        return lhs->updatedAt.timeIntervalSince1970() > rhs->updatedAt.timeIntervalSince1970();
    });
    return sessions;
}

void SessionManager::stopStreams(AppModels::Session& session) { session.cancelAllStreams(); }
