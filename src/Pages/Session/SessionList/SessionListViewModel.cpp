/*
 * Keeps the shared current session in step with whichever account is signed in, and forwards
 * selection and deletion to that account's session manager. Two subscriptions are chained: an
 * account change replaces the one that follows the current session.
 */
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"

#include "src/app/Account/SessionManager.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEventSessions.hpp"

// Binding cannot happen in the constructor, where weak_from_this() is still empty.
std::shared_ptr<SessionListViewModel> SessionListViewModel::make() {
    auto model = std::make_shared<SessionListViewModel>();
    model->bindAccount();
    return model;
}

void SessionListViewModel::bindAccount() {
    std::weak_ptr<SessionListViewModel> weak = weak_from_this();
    accountListener_ =
        AccountManager::shared().accountContext().sink([weak](const AccountManager::ContextRef&) {
            if (const auto model = weak.lock()) model->bindCurrentSession();
        });
}

void SessionListViewModel::bindCurrentSession() {
    // Cancelled before the account is read, so a former account's session changes no longer reach
    // currentSession, even when nobody is signed in now.
    if (sessionListener_) sessionListener_->cancel();
    sessionListener_.reset();
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !context->sessionManager) return;
    std::weak_ptr<SessionListViewModel> weak = weak_from_this();
    sessionListener_ = context->sessionManager->sessionChanger().currentSession.sink(
        [weak](const std::shared_ptr<AppModels::Session>& session) {
            if (const auto model = weak.lock()) model->currentSession = session;
        });
}

void SessionListViewModel::selectSession(const std::shared_ptr<AppModels::Session>& session) {
    if (const auto context = AccountManager::shared().accountContext().wrappedValue(); context && session) {
        context->sessionManager->selectSession(session);
    }
    // Runs even without an account or session, so a tap still closes the sidebar.
    if (slideToMain) slideToMain();
}

void SessionListViewModel::deleteSession(const std::string& id) {
    VTEvent::trackSessionDeleteClick(id);
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return;
    Concurrency::spawnOnMainActor([manager = context->sessionManager, id]() -> Concurrency::Task<void> {
        co_await manager->deleteSession(id);
    });
}
