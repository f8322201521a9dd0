#include "src/app/Account/AccountContext.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/app/Account/ComposerTextInput.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/models/AppModels/SessionTransactionModifier.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizCodes.hpp"

namespace {

bool applicationIsActive() {
    return UIKit::UIApplication::shared().applicationState() == UIKit::UIApplicationState::active;
}

}  // namespace

bool AccountContext::tryRun(const LaunchTask& task) {
    run(task);
    return true;
}

void AccountContext::run(const LaunchTask& task) {
    using Info = LaunchTaskInfo;
    if (const auto* share = std::get_if<LaunchTask::OpenShare>(&task.value())) {
        openSharedConversation(share->shareId);
        return;
    }
    sessionManager->switchToNewSession(false, SessionManager::NewSessionTrigger::newChatLink);
    const bool active = applicationIsActive();
    launchTaskInfo->hideSideBarPublisher.send(active);
    launchTaskInfo->dismissPresentPagesPublisher.send(active);
    sendLaunchTaskFocus(Info::FocusInputScene::launchTaskNewChat, Info::UnfocusInputScene::launchTaskNewChat);
}

void AccountContext::sendLaunchTaskFocus(LaunchTaskInfo::FocusInputScene focus,
                                         LaunchTaskInfo::UnfocusInputScene unfocus) {
    // With voice input the keyboard stays down: the composer starts on its voice button.
    const auto action = inputConfig.wrappedValue().voiceEnable
                            ? LaunchTaskInfo::FocusAction::makeUnfocus(unfocus)
                            : LaunchTaskInfo::FocusAction::makeFocus(focus);
    launchTaskInfo->focusInputPublisher.send(action);
}

void AccountContext::openSharedConversation(const std::string& shareId) {
    launchTaskInfo->waitingShareId = shareId;
    sessionManager->switchToNewSession(false, SessionManager::NewSessionTrigger::openShareLink);
    ComposerTextInput::endEditingFromFirstResponder();
    Loading::shared().show();
    Concurrency::spawnOnMainActor([context = shared_from_this(), shareId]() -> Concurrency::Task<void> {
        auto requesting = context->api->shareContent(shareId);
        auto result = co_await std::move(requesting);
        const auto finish = [] { Loading::shared().hide(); };
        if (!result) {
            result.error().showDefaultToast(false);
            finish();
            co_return;
        }
        if (result->bizCode != 0) {
            BizCodes::ShareContent(result->bizCode).showToast();
            finish();
            co_return;
        }
        auto content = result->decodeBizData();
        if (!content) {
            content.error().showDefaultToast(false);
            finish();
            co_return;
        }
        auto& info = *context->launchTaskInfo;
        if (info.waitingShareId != shareId) {
            finish();
            co_return;
        }
        info.waitingShareId.reset();
        const auto session = AppModels::Session::makeSharePreview(shareId, content->messages);
        context->sessionManager->sessionChanger().currentSession = session;
        const bool active = applicationIsActive();
        info.hideSideBarPublisher.send(active);
        info.dismissPresentPagesPublisher.send(active);
        context->sendLaunchTaskFocus(LaunchTaskInfo::FocusInputScene::launchTaskOpenShare,
                                     LaunchTaskInfo::UnfocusInputScene::launchTaskOpenShare);
        Concurrency::MainActor::post([session] {
            const auto transaction = AppModels::SessionTransactionModifier::make(session);
            transaction->reloadPath(session->resolveCurrentPath(),
                                    AppModels::SessionPathRefreshType::reload(false, true));
            transaction->hasModified = true;
            transaction->commit();
        });
        finish();
    });
}
