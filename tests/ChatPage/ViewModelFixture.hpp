#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/NWPathListener.hpp"
#include "tests/chat/StreamEngineFixture.hpp"
#include "tools/local-service/ConversationService.hpp"

// The page controller as the view model reaches it: a plain view, no composer, and the sheets it
// was asked to present.
class RecordingPageController final : public ChatPageController {
  public:
    UIKit::UIView* pageView() override { return view().get(); }
    InputAreaView* composer() override { return nullptr; }
    void presentUploadPicker(FileInputType) override {}
    void presentTextSelection(const std::shared_ptr<AppModels::Message>& message) override {
        selections.push_back(message);
    }
    std::vector<std::shared_ptr<AppModels::Message>> selections;
};

// The chat page's view model, signed in through the account manager, against the local service's
// streamed answers (and, when a test asks for it, its conversation side: history, feedback, uploads),
// with the stream engine's stepped clock and the toast window.
class ViewModelFixture : public StreamEngineTest {
  protected:
    void SetUp() override {
        StreamEngineTest::SetUp();
        VTEvent::setCurrentChatSessionIdSource([] {
            const auto context = AccountManager::shared().accountContext().wrappedValue();
            if (!context) return std::string();
            const auto current = context->sessionManager->sessionChanger().currentSession.wrappedValue();
            return current && current->type != AppModels::SessionType::new_ ? current->id : std::string();
        });
    }
    void TearDown() override {
        controller.reset();
        model.reset();
        settle();
        // The signed-in user is stored: a later test of the program must start signed out.
        if (const auto signedIn = AccountManager::shared().accountContext().wrappedValue())
            AccountManager::shared().logout(signedIn.get());
        settle();
        service.reset();
        VTEvent::setCurrentChatSessionIdSource(nullptr);
        StreamEngineTest::TearDown();
    }

    // The conversation side of the service, whose conversations are the fixture's account's; its
    // routes replace the answer service's history.
    void useConversationService() {
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        service = std::make_unique<LocalService::ConversationService>(server, options);
    }

    // Signs in as the page's account (the fixture's `account` becomes it), its own requests settled.
    std::shared_ptr<AccountContext> signIn(const std::string& id = "vm-user") {
        AppModels::User user;
        user.id = id;
        user.token = tokenOf(id);
        account = AccountManager::shared().login(user);
        EXPECT_TRUE(runUntil([] { return !RemoteSettingsManager::shared().isFetching(); }));
        Concurrency::MainActor::drain();
        return account;
    }

    // The page: the view model with its controller.
    void openPage() {
        model = MessageViewModel::make();
        controller = std::make_shared<RecordingPageController>();
        model->vc = controller;
        // The path monitor's first report (a usable network resumes answers) comes before the test.
        runUntil([] { return NWPathListener::shared().isSatisfyPublisher().wrappedValue(); },
                 std::chrono::seconds(2));
        Concurrency::MainActor::drain();
    }

    // Lists the session and makes it the account's current one, as the sidebar's selection does.
    void show(const std::shared_ptr<AppModels::Session>& session) {
        account->sessionManager->insertSession(session, false);
        account->sessionManager->sessionChanger().currentSession = session;
        Concurrency::MainActor::drain();
    }
    // A conversation held only here: its history is never fetched.
    static std::shared_ptr<AppModels::Session> localSession(const std::string& id,
                                                            std::string title = "A title") {
        auto session = std::make_shared<AppModels::Session>(
            id, "", AppModels::SessionType::normal, std::move(title), AppModels::SessionTitleType::user);
        session->clientStatus.banHistory = true;
        return session;
    }

    std::shared_ptr<AppModels::Session> current() const { return model->currentSession(); }

    std::unique_ptr<LocalService::ConversationService> service;
    std::shared_ptr<MessageViewModel> model;
    std::shared_ptr<RecordingPageController> controller;
};
