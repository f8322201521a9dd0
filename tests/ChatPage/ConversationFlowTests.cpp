// The page's requests to the service's conversation side, over loopback: history loading (and when
// it does not load), a conversation the service reports gone, feedback on answers, and attachments
// from the pick through the upload to the end of their parsing.
#include "tests/ChatPage/ViewModelFixture.hpp"

#include <atomic>
#include <fstream>

#include <boost/json.hpp>

#include "platform/foundation/Bundle.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/WireForms.hpp"

namespace ConversationFlowTests {

using AppModels::Session;
using FileStatus = AppModels::Message::File::Status::Case;

constexpr const char* historyPath = "/api/v0/chat/history_messages";
constexpr const char* feedbackPath = "/api/v0/chat/message_feedback";
constexpr const char* uploadPath = "/api/v0/file/upload_file";
constexpr const char* filesPath = "/api/v0/file/fetch_files";

class ConversationFlowTests : public ViewModelFixture {
  protected:
    void SetUp() override {
        ViewModelFixture::SetUp();
        useConversationService();
        signIn();
        // Poll as fast as the loop turns (after the sign-in's own fetch of the settings).
        applySettings(R"({"query_files_time_interval":{"id":1,"value":0}})");
        openPage();
        char pattern[] = "/tmp/vt-chat-vm-XXXXXX";
        folder_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        ViewModelFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A conversation on the service with `rounds` prompts and answers, opened on the page and loaded.
    std::shared_ptr<Session> openSeeded(int rounds, const std::string& title = "Seeded") {
        const auto id = service->addSession(title);
        for (int i = 1; i <= rounds; ++i) {
            service->addMessage(id, "USER", "question " + std::to_string(i));
            service->addMessage(id, "ASSISTANT", "answer " + std::to_string(i));
        }
        ServerModels::Session listed;
        listed.id = id;
        show(Session::fromServer(listed));
        const auto session = current();
        EXPECT_TRUE(runUntil([&] {
            return session->historyState.wrappedValue() == Session::HistoryState::idle &&
                   session->messageStore.size() == static_cast<std::size_t>(2 * rounds + 1);
        }));
        return session;
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    void upload(const std::filesystem::path& path) {
        awaitVoid(model->upload(UploadType::file(Foundation::URL::fileURLWithPath(path)), {}));
    }

    std::vector<std::string> fileRequestTokens() {
        std::vector<std::string> tokens;
        for (const auto& request : server.requestsTo(filesPath))
            tokens.push_back(request.header("Authorization"));
        return tokens;
    }

    std::filesystem::path folder_;
};

// A conversation opened on the page loads its history once: messages, title, the displayed path and
// the report; the update time only moves forward.
TEST_F(ConversationFlowTests, AConversationsHistoryLoadsWhenItOpens) {
    const auto session = openSeeded(2, "Two rounds");
    EXPECT_EQ(model->sessionBinding.sessionTitle.wrappedValue(), "Two rounds");
    ASSERT_EQ(session->currentPathMessages().size(), 4u);
    EXPECT_EQ(session->currentPathMessages().back()->role, AppModels::MessageRole::assistant);
    EXPECT_TRUE(session->clientStatus.didLoadedFromDB);
    const auto reports = eventsNamed("fetch_history_messages");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(textOf(reports[0], "history_result_type"), "replace");
    EXPECT_EQ(integerOf(reports[0], "message_count"), 4);
    EXPECT_EQ(integerOf(reports[0], "session_message_count"), 0);
    EXPECT_EQ(textOf(reports[0], "chat_session_id"), session->id);
}

// What is not loaded: the new conversation, a shared preview, one whose history is barred and one
// already loading only get their path recommitted.
TEST_F(ConversationFlowTests, OnlyAnIdleNormalConversationIsFetched) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<Session>()> make;
    };
    const Row rows[] = {
        {"new", [] { return Session::makeNewSession(); }},
        {"share preview", [] { return Session::makeSharePreview("share-1", {}); }},
        {"barred", [] { return localSession("barred"); }},
        {"fetching",
         [] {
             auto s = std::make_shared<Session>("fetching", "", AppModels::SessionType::normal, std::nullopt,
                                                AppModels::SessionTitleType::user);
             s->historyState = Session::HistoryState::fetching;
             return s;
         }},
        {"creating",
         [] {
             auto s = std::make_shared<Session>("creating", "", AppModels::SessionType::normal, std::nullopt,
                                                AppModels::SessionTitleType::user);
             s->chatState = Session::ChatState::creating;
             return s;
         }},
    };
    for (const auto& row : rows) {
        const auto session = row.make();
        int commits = 0;
        const auto sink = session->transactionCommitNotifier.sink([&](const auto&) { ++commits; });
        model->loadHistoryIfNeeded(session);
        EXPECT_TRUE(runUntil([&] { return commits > 0; })) << row.name;
        Concurrency::MainActor::drain();
        EXPECT_EQ(commits, 1) << row.name;
    }
    EXPECT_EQ(requestsTo(historyPath), 0u);
}

// A conversation the service no longer has is taken out of the list with a toast, and the page
// moves to the new conversation.
TEST_F(ConversationFlowTests, AConversationTheServiceReportsGoneIsRemoved) {
    ServerModels::Session listed;
    listed.id = "gone-on-the-service";
    const auto gone = Session::fromServer(listed);
    show(gone);
    ASSERT_TRUE(runUntil([&] { return current() != gone; }));
    EXPECT_EQ(current(), account->sessionManager->sessionChanger().newSession);
    const auto& list = account->sessionManager->sourcedSessionList().data;
    EXPECT_EQ(std::find(list.begin(), list.end(), gone), list.end());
    EXPECT_EQ(shownToast(), Foundation::localizedString("sessionIsDeletedToast"));
    EXPECT_EQ(gone->historyState.wrappedValue(), Session::HistoryState::idle);
    EXPECT_TRUE(eventsNamed("fetch_history_messages").empty());
}

// A failed fetch is reported and shows its error state, never before the delay; no toast.
TEST_F(ConversationFlowTests, AFailedFetchShowsItsErrorAfterTheDelay) {
    // Slower than the delay: the error still waits for the delay's own timer, not for the clock.
    server.route("GET", historyPath, [](const LocalService::Request&) {
        auto response = LocalService::Response::json("{}", 500);
        response.delay = std::chrono::milliseconds(900);
        return response;
    });
    std::vector<Session::HistoryState> states;
    const auto sink =
        model->sessionBinding.historyState.sink([&](Session::HistoryState s) { states.push_back(s); });
    clearToast();
    ServerModels::Session listed;
    listed.id = "flaky";
    // The delay runs on manual time, so however long the failure takes to arrive, it comes first.
    Concurrency::MainActor::setManualTime(true);
    show(Session::fromServer(listed));
    const auto session = current();
    const bool failed = runUntil([&] { return !eventsNamed("fetch_history_messages").empty(); });
    const auto stateAtFailure = session->historyState.wrappedValue();
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(799));
    const auto stateBeforeDelay = session->historyState.wrappedValue();
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(1));
    const auto stateAfterDelay = session->historyState.wrappedValue();
    Concurrency::MainActor::setManualTime(false);
    ASSERT_TRUE(failed);
    EXPECT_EQ(textOf(eventsNamed("fetch_history_messages")[0], "history_result_type"), "failure");
    EXPECT_EQ(stateAtFailure, Session::HistoryState::fetching) << "the error waits its delay";
    EXPECT_EQ(stateBeforeDelay, Session::HistoryState::fetching);
    EXPECT_EQ(stateAfterDelay, Session::HistoryState::fetchError);
    EXPECT_EQ(states.back(), Session::HistoryState::fetchError);
    EXPECT_FALSE(shownToast());
    EXPECT_EQ(current(), session);
}

// Feedback goes out with the conversation of the rated message, also when the page moved on before
// the request left; like and dislike say so, taking a rating back is silent.
TEST_F(ConversationFlowTests, FeedbackCarriesTheRatedMessagesConversation) {
    const auto rated = openSeeded(1, "Rated");
    const auto answer = rated->currentPathMessages().back();
    struct Row {
        const char* name;
        std::function<void()> send;
        std::optional<std::string> stored;
        std::optional<AppModels::Message::Feedback> feedback;
        bool toast;
    };
    const Row rows[] = {
        {"like", [&] { model->sendPositiveFeedback(answer); }, "GOOD", AppModels::Message::Feedback::good,
         true},
        {"dislike",
         [&] { model->sendNegativeFeedback(answer, AppModels::Request::Feedback::Tag::fake, "Wrong year."); },
         "BAD", AppModels::Message::Feedback::bad, true},
        {"take back", [&] { model->clearFeedback(answer); }, std::nullopt, std::nullopt, false},
    };
    for (const auto& row : rows) {
        show(rated);
        clearToast();
        const auto before = requestsTo(feedbackPath);
        row.send();
        // The page switches before the request goes out.
        show(localSession("elsewhere-" + std::string(row.name)));
        // The service has kept the rating, and the page has had the answer (its toast when it has one).
        ASSERT_TRUE(runUntil([&] {
            return answer->feedback == row.feedback && requestsTo(feedbackPath) == before + 1 &&
                   service->messages(rated->id).back().feedback == row.stored &&
                   (!row.toast || shownToast().has_value());
        })) << row.name;
        Concurrency::MainActor::drain();
        EXPECT_EQ(shownToast().has_value(), row.toast) << row.name;
    }
    EXPECT_EQ(service->messages(rated->id).back().feedbackTag, std::nullopt);
    // The dislike's tag and comment reached the service.
    const auto dislike = server.requestsTo(feedbackPath)[1];
    EXPECT_NE(dislike.body.find(R"("feedback_tag":"fake")"), std::string::npos);
    EXPECT_NE(dislike.body.find("Wrong year."), std::string::npos);

    // Signed out nothing is sent.
    AccountManager::shared().logout(account.get());
    account.reset();
    Concurrency::MainActor::drain();
    const auto before = requestsTo(feedbackPath);
    model->sendPositiveFeedback(answer);
    runUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(requestsTo(feedbackPath), before);
}

// A document goes from the pick to a parsed file: shown at once, uploaded, polled until the service
// reports it parsed, and reported once each for the upload and the parse.
TEST_F(ConversationFlowTests, ADocumentIsUploadedAndPolledUntilParsed) {
    const auto session = current();
    upload(writeFile("notes.txt", std::string(3000, 'n')));
    ASSERT_EQ(session->uploading.wrappedValue().size(), 1u);
    const auto file = session->uploading.wrappedValue().front();
    ASSERT_TRUE(runUntil([&] { return file->status.wrappedValue().kind() == FileStatus::success; }));
    runUntil([&] { return !session->isPolling; });
    EXPECT_EQ(requestsTo(filesPath), 3u) << "pending, parsing, success";
    EXPECT_EQ(file->uploadSource, AppModels::Message::File::UploadSource::filePicker);
    EXPECT_TRUE(file->uploadSuccessAt);
    const auto uploads = eventsNamed("file_upload_result");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(integerOf(uploads[0], "is_success"), 1);
    EXPECT_EQ(textOf(uploads[0], "error_reason"), "");
    EXPECT_EQ(textOf(uploads[0], "file_id"), file->id);
    EXPECT_EQ(textOf(uploads[0], "file_extension"), "txt");
    EXPECT_EQ(textOf(uploads[0], "file_source"), "file_picker");
    EXPECT_EQ(integerOf(uploads[0], "file_size"), 3000);
    const auto parses = eventsNamed("file_parse_result");
    ASSERT_EQ(parses.size(), 1u);
    EXPECT_EQ(textOf(parses[0], "error_reason"), "<absent>");
    EXPECT_EQ(model->sessionBinding.uploadingFile.wrappedValue().size(), 1u);
}

// A failed poll ends the parse of every file of the cycle without a toast, and polling stops; the
// upload's refusals and a mute set the file's error code.
TEST_F(ConversationFlowTests, UploadAndPollFailuresEndTheFile) {
    const auto session = current();
    server.route("GET", filesPath,
                 [](const LocalService::Request&) { return LocalService::Response::json("{}", 500); });
    clearToast();
    upload(writeFile("doomed.txt", "content"));
    const auto doomed = session->uploading.wrappedValue().front();
    ASSERT_TRUE(runUntil([&] { return doomed->status.wrappedValue().kind() == FileStatus::_systemError; }));
    runUntil([&] { return !session->isPolling; });
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(requestsTo(filesPath), 1u) << "a failed cycle is the last";
    const auto failed = eventsNamed("file_upload_result").back();
    EXPECT_EQ(textOf(failed, "error_reason").rfind("[server:poll_error:", 0), 0u)
        << textOf(failed, "error_reason");
    EXPECT_EQ(integerOf(failed, "token_usage"), -1);
    EXPECT_FALSE(shownToast());

    service->setMutedUntil(1900000000);
    upload(writeFile("muted.txt", "content"));
    const auto muted = session->uploading.wrappedValue().back();
    EXPECT_EQ(muted->status.wrappedValue(), AppModels::Message::File::Status::uploadError(14));
    ASSERT_TRUE(account->muteInfo.wrappedValue());
    EXPECT_EQ(account->muteInfo.wrappedValue()->until, Foundation::Date(1900000000));
    EXPECT_EQ(textOf(eventsNamed("file_upload_result").back(), "error_reason"), "[server:mute]");
    service->setMutedUntil(std::nullopt);

    upload(writeFile("script.exe", "content"));
    EXPECT_EQ(session->uploading.wrappedValue().back()->status.wrappedValue(),
              AppModels::Message::File::Status::uploadError(9));
    EXPECT_EQ(textOf(eventsNamed("file_upload_result").back(), "error_reason"),
              "[server:unexpected_error_code(9)]");
}

// A code outside the endpoint's known set is a failure of the upload, not an error code of the file.
TEST_F(ConversationFlowTests, AnUnknownUploadCodeIsASystemError) {
    server.route("POST", uploadPath, [](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(0, 6, "null"));
    });
    upload(writeFile("odd.txt", "content"));
    const auto file = current()->uploading.wrappedValue().front();
    EXPECT_EQ(file->status.wrappedValue().kind(), FileStatus::_systemError);
    const auto reason = textOf(eventsNamed("file_upload_result").back(), "error_reason");
    EXPECT_EQ(reason.rfind("[unknown:upload:", 0), 0u) << reason;
    EXPECT_EQ(requestsTo(filesPath), 0u);
}

// The pick of a signed-out page does nothing; a document over the limit is refused before any
// request with the limit's toast and its real size reported.
TEST_F(ConversationFlowTests, RefusedPicksSendNothing) {
    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->fileFeature->maxUploadFileSize = 2 * 1048576;
    account->modelConfigService->current = config;
    clearToast();
    upload(writeFile("big.txt", std::string(2 * 1048576 + 10, 'b')));
    EXPECT_EQ(shownToast(), LocalizedFormat::fileOverSizeToast("2Mb"));
    const auto refused = eventsNamed("file_upload_result").back();
    EXPECT_EQ(integerOf(refused, "file_size"), 2 * 1048576 + 10);
    EXPECT_EQ(textOf(refused, "error_reason"), "[local:oversize]");
    EXPECT_EQ(textOf(refused, "file_id"), "<absent>");
    EXPECT_TRUE(current()->uploading.wrappedValue().empty());

    AccountManager::shared().logout(account.get());
    account.reset();
    Concurrency::MainActor::drain();
    const auto reports = eventsNamed("file_upload_result").size();
    upload(writeFile("small.txt", "content"));
    EXPECT_EQ(requestsTo(uploadPath), 0u);
    EXPECT_EQ(eventsNamed("file_upload_result").size(), reports);
    EXPECT_TRUE(current()->uploading.wrappedValue().empty());
}

// Polling belongs to the account that uploaded: once another account signs in, its client never
// asks for the previous account's files, which the service still reports pending.
TEST_F(ConversationFlowTests, PollingStopsWhenTheAccountChanges) {
    const auto session = current();
    auto released = std::make_shared<std::atomic<bool>>(false);
    server.route("GET", filesPath, [released](const LocalService::Request& request) {
        boost::json::array files;
        for (const auto& value : LocalService::queryValues(request.query, "file_ids")) {
            files.push_back(boost::json::object{{"id", value},
                                                {"file_name", "mine.txt"},
                                                {"file_size", 7},
                                                {"inserted_at", 1.0},
                                                {"updated_at", 1.0},
                                                {"previewable", false},
                                                {"status", "PENDING"},
                                                {"token_usage", nullptr},
                                                {"error_code", nullptr}});
        }
        auto response = LocalService::envelopeResponse(
            LocalService::envelope(0, 0, boost::json::serialize(boost::json::object{{"files", files}})));
        response.holdUntil = [released] { return released->load(); };
        return response;
    });
    upload(writeFile("mine.txt", "content"));
    const auto file = session->uploading.wrappedValue().front();
    ASSERT_TRUE(runUntil([&] { return requestsTo(filesPath) == 1; }));
    AccountManager::shared().logout(account.get());
    signIn("someone-else");
    released->store(true);
    ASSERT_TRUE(runUntil([&] { return !session->isPolling; }));
    runUntil([] { return false; }, std::chrono::milliseconds(100));
    const auto tokens = fileRequestTokens();
    ASSERT_EQ(tokens.size(), 1u) << "the cycle under way ends; no other starts";
    EXPECT_EQ(tokens[0], "Bearer " + tokenOf("vm-user"));
    EXPECT_EQ(file->status.wrappedValue().kind(), FileStatus::pending);
}

}  // namespace ConversationFlowTests
