/*
 * Checks over real HTTP that the local service answers only tokens it issued and keeps one
 * account's conversations out of another's reach. The fixture opens an account store with two
 * signed-in accounts and gives the services one shared function that turns a token into an account
 * id. Finished exchanges pass from the completion service to the conversation service through a
 * recorder, so the tests can send a prompt as one account and then look at what was kept. A last
 * test puts the separately installed account routes to the same token checks.
 */
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/AccountStore.hpp"
#include "tools/local-service/AsrService.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/Server.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace ConversationOwnershipTests {

namespace {

// libcurl takes any return value other than the full byte count as a failed write and ends the
// transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The body of one request's answer, sent with the token as its bearer (none when empty).
std::string fetch(const std::string& url, const std::string& token, const std::string& postBody = "") {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
    if (!token.empty()) headers = curl_slist_append(headers, ("authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // The body also picks the method: with one the request is a POST, without one a GET. A POST
    // that has nothing to say must therefore pass "{}".
    if (!postBody.empty()) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
    const auto code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Fails only when the transfer itself does. An HTTP error status still counts as CURLE_OK, so
    // callers judge refusals by the envelope.
    EXPECT_EQ(code, CURLE_OK) << url;
    return body;
}

// The envelope of one request, sent with the token as its bearer (none when empty).
boost::json::object ask(const std::string& url, const std::string& token, const std::string& postBody = "") {
    const auto body = fetch(url, token, postBody);
    boost::system::error_code error;
    auto value = boost::json::parse(body, error);
    if (error || !value.is_object()) {
        // Shows the raw answer in the failure. The empty object returned next makes a caller's
        // at() throw, so the test does not go on with made-up values.
        ADD_FAILURE() << url << ": " << body;
        return {};
    }
    return value.as_object();
}

std::int64_t globalCode(const boost::json::object& envelope) {
    return envelope.at("code").as_int64();
}
// Needs an envelope with "data". A refusal by global code has none, and this would throw on it, so
// such answers are checked with globalCode.
std::int64_t bizCode(const boost::json::object& envelope) {
    return envelope.at("data").as_object().at("biz_code").as_int64();
}

// Two accounts with sessions the service's own store opened, and the conversations tied to them;
// the answers, the speech cache and the proof of work beside them, in the program's order.
class ConversationOwnership : public ::testing::Test {
  protected:
    void SetUp() override {
        // Accounts left in the database by an earlier run would get in the way of creating the
        // same addresses again.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto opened = LocalService::AccountStore::open(folder / "accounts.sqlite", {.n = 16, .r = 1, .p = 1});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // store and the tokens unchecked.
        ASSERT_TRUE(opened) << opened.error();
        accounts = std::move(*opened);
        const auto a = accounts->create("a@example.com", "", "password-a");
        const auto b = accounts->create("b@example.com", "", "password-b");
        ASSERT_TRUE(a && b);
        // A session that could not be opened becomes an empty token, which the assertion below
        // turns into a failure.
        tokenA = accounts->openSession(a->id).value_or("");
        tokenB = accounts->openSession(b->id).value_or("");
        ASSERT_FALSE(tokenA.empty() || tokenB.empty());
        // Asks the store on each call and remembers nothing, so a session closed during a test
        // stops counting at once. It captures the fixture, whose store is declared before the
        // services and so outlives them.
        const LocalService::AccountOfToken accountOfToken =
            [this](std::string_view token) -> std::optional<std::string> {
            const auto account = accounts->accountForToken(token);
            return account ? std::optional(account->id) : std::nullopt;
        };
        // The services are optionals because they can be built only now, when the accounts exist.
        pow.emplace(server, LocalService::PowService::Options{.accountOfToken = accountOfToken});
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken;
        conversations.emplace(server, options);
        completions.emplace(server,
                            LocalService::CompletionService::Options{.accountOfToken = accountOfToken});
        // Links the two services: without this the answers would stream but the conversations
        // would stay empty. The conversation service is declared first, so it is still there while
        // the completion service exists.
        completions->setRecorder([this](const LocalService::CompletionService::Exchange& exchange) {
            conversations->recordExchange(exchange);
        });
        LocalService::AsrService::Options speechOptions;
        speechOptions.accountOfToken = accountOfToken;
        speech.emplace(server, speechOptions);
    }
    // A new prompt in the conversation, as the app sends it; the answer's stream as it came.
    std::string prompt(const std::string& token, const std::string& id, const std::string& text) {
        // The id and text go into the JSON unescaped, so they must be free of quotes and
        // backslashes.
        return fetch(
            url("/api/v0/chat/completion"), token,
            R"({"chat_session_id":")" + id + R"(","audio_id":null,"parent_message_id":null,"prompt":")" +
                text +
                R"(","ref_file_ids":[],"thinking_enabled":false,"search_enabled":false,"preempt":false})");
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    std::string create(const std::string& token) {
        const auto made = ask(url("/api/v0/chat_session/create"), token, "{}");
        return std::string(made.at("data").at("biz_data").at("chat_session").at("id").as_string());
    }
    // Reads a single page of up to 50, far more than a test here creates, so the list is complete.
    std::vector<std::string> listed(const std::string& token) {
        const auto page = ask(url("/api/v0/chat_session/fetch_page?count=50"), token);
        std::vector<std::string> ids;
        for (const auto& s : page.at("data").at("biz_data").at("chat_sessions").as_array())
            ids.emplace_back(s.at("id").as_string());
        return ids;
    }

    // One folder per test, so tests running at the same time in separate processes do not share a
    // database.
    std::filesystem::path folder = VtTest::binaryDir() / "conversation-ownership" /
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Declared before the services built on it, so it is destroyed after them.
    LocalService::Server server;
    std::unique_ptr<LocalService::AccountStore> accounts;
    std::optional<LocalService::PowService> pow;
    std::optional<LocalService::ConversationService> conversations;
    std::optional<LocalService::CompletionService> completions;
    std::optional<LocalService::AsrService> speech;
    std::string tokenA;
    std::string tokenB;
};

TEST_F(ConversationOwnership, ARouteWithoutATokenTheServiceIssuedIsRefusedWithTheInvalidTokenCode) {
    // A real conversation of a real account, so that a refusal below cannot come from an unknown
    // id.
    const auto id = create(tokenA);
    struct Case {
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {"/api/v0/chat/history_messages?chat_session_id=" + id, ""},
        {"/api/v0/chat_session/fetch_page?count=10", ""},
        {"/api/v0/chat_session/create", "{}"},
        {"/api/v0/chat_session/delete", R"({"chat_session_id":")" + id + R"("})"},
        // Bodies each route would take: only the token is wrong.
        {"/api/v0/chat/completion",
         R"({"chat_session_id":")" + id +
             R"(","audio_id":null,"parent_message_id":null,"prompt":"hi","ref_file_ids":[],)"
             R"("thinking_enabled":false,"search_enabled":false,"preempt":false})"},
        {"/api/v0/chat/regenerate",
         R"({"chat_session_id":")" + id +
             R"(","child_message_id":2,"search_enabled":false,"thinking_enabled":false})"},
        {"/api/v0/chat/edit_message",
         R"({"chat_session_id":")" + id +
             R"(","message_id":1,"prompt":"hi","search_enabled":false,"thinking_enabled":false})"},
        {"/api/v0/chat/continue",
         R"({"chat_session_id":")" + id + R"(","message_id":2,"fallback_to_resume":true})"},
        {"/api/v0/chat/resume_stream", R"({"chat_session_id":")" + id + R"(","message_id":2})"},
        {"/api/v0/chat/stop_stream", R"({"chat_session_id":")" + id + R"(","message_id":2})"},
        {"/api/v0/file/upload_file", "{}"},
        {"/api/v0/file/fetch_files?file_ids=file-1", ""},
        {"/api/v0/asr/fetch_cached", R"({"audio_id":"audio-1"})"},
        {"/api/v0/chat/create_pow_challenge", R"({"target_path":"/api/v0/chat/completion"})"},
    };
    for (const auto& c : cases) {
        // No token, an invented one, and an issued one with a character added, which would pass if
        // the service compared only the beginning.
        for (const auto& token : std::vector<std::string>{"", "tok-made-up", tokenA + "x"}) {
            const auto refused = ask(url(c.path), token, c.body);
            EXPECT_EQ(globalCode(refused), 40003) << c.path << " with \"" << token << "\"";
            // The refusal must carry the code alone, with nothing about the conversation.
            EXPECT_FALSE(refused.contains("data")) << c.path;
        }
    }
    // The cases included creating and deleting a conversation, sending a prompt and asking for a
    // challenge. One unchanged conversation, no messages and no challenge issued show that the
    // token was checked before any of these took effect.
    EXPECT_EQ(listed(tokenA), std::vector{id}) << "nothing refused changed anything";
    EXPECT_TRUE(conversations->messages(id).empty());
    EXPECT_TRUE(pow->issued().empty());
    // Comes last because the listing above still needs this session. The token was good until now,
    // so the refusal comes from closing it.
    accounts->closeSession(tokenA);
    EXPECT_EQ(globalCode(ask(url("/api/v0/chat_session/fetch_page?count=10"), tokenA)), 40003)
        << "a signed-out token is refused";
}

TEST_F(ConversationOwnership, AnAccountSeesAndChangesOnlyItsOwnConversations) {
    const auto ofA = create(tokenA);
    const auto ofB = create(tokenB);
    EXPECT_EQ(listed(tokenA), std::vector{ofA});
    EXPECT_EQ(listed(tokenB), std::vector{ofB});

    // Another account's conversation answers as one that does not exist, whatever is asked of it.
    const auto history = ask(url("/api/v0/chat/history_messages?chat_session_id=" + ofA), tokenB);
    // The token itself is valid, so the global code is 0 and the refusal appears as a business
    // code, unlike the 40003 a wrong token gets.
    EXPECT_EQ(globalCode(history), 0);
    EXPECT_EQ(bizCode(history), 1);
    EXPECT_EQ(bizCode(ask(url("/api/v0/chat_session/update_title"), tokenB,
                          R"({"chat_session_id":")" + ofA + R"(","title":"mine now"})")),
              1);
    EXPECT_EQ(
        bizCode(ask(url("/api/v0/chat_session/delete"), tokenB, R"({"chat_session_id":")" + ofA + R"("})")),
        1);
    // Deleting everything succeeds for B, but "everything" covers B's conversations alone, as the
    // two lists below show.
    EXPECT_EQ(bizCode(ask(url("/api/v0/chat_session/delete_all"), tokenB, "{}")), 0);
    EXPECT_EQ(listed(tokenB), std::vector<std::string>{});
    EXPECT_EQ(listed(tokenA), std::vector{ofA}) << "B's deletions left A's conversation";
    EXPECT_EQ(bizCode(ask(url("/api/v0/chat/history_messages?chat_session_id=" + ofA), tokenA)), 0);
    // Asks the service directly whether B's rename took hold. No prompt was sent in this
    // conversation, so it should have no title at all.
    const auto session = conversations->session(ofA);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->title);
}

// An answer is kept in the conversation of the account that asked for it, and in no other's.
TEST_F(ConversationOwnership, AnAnswerIsKeptOnlyInTheAskingAccountsConversation) {
    const auto ofA = create(tokenA);
    EXPECT_NE(prompt(tokenA, ofA, "mine").find("event: ready"), std::string::npos);
    // The prompt and its answer. This is the baseline for the count after B's attempt.
    ASSERT_EQ(conversations->messages(ofA).size(), 2u);
    // The reply to B is not looked at; what matters is that A's conversation stays as it was.
    prompt(tokenB, ofA, "not yours");
    const auto kept = conversations->messages(ofA);
    ASSERT_EQ(kept.size(), 2u) << "B's prompt is not A's";
    // The count alone would miss a replaced message, so the text is checked too.
    EXPECT_EQ(kept[0].text, "mine");
}

// The account routes that tests of the app stand up take only the tokens the service issued, as the
// service's own do.
TEST(AccountRoutesTokens, TheCurrentUserANewConversationAndASharedOneTakeOnlyAnIssuedToken) {
    const auto folder = VtTest::binaryDir() / "account-routes-tokens";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto opened = LocalService::AccountStore::open(folder / "accounts.sqlite", {.n = 16, .r = 1, .p = 1});
    ASSERT_TRUE(opened) << opened.error();
    // Declared before the server, so it is destroyed after it; the function below holds a
    // reference to it for as long as the routes may ask.
    const auto accounts = std::move(*opened);
    const auto account = accounts->create("a@example.com", "", "");
    ASSERT_TRUE(account);
    // The session is opened straight from the store, without signing in, so the empty password
    // plays no part.
    const auto token = accounts->openSession(account->id).value_or("");
    ASSERT_FALSE(token.empty());
    LocalService::Server server;
    LocalService::AccountRoutesOptions options;
    options.accountOfToken = [&accounts](std::string_view asked) -> std::optional<std::string> {
        const auto owner = accounts->accountForToken(asked);
        return owner ? std::optional(owner->id) : std::nullopt;
    };
    LocalService::installAccountRoutes(server, options);
    struct Case {
        std::string path;
        std::string body;  // a POST's; none for a GET
    };
    const Case cases[] = {
        {"/api/v0/users/current", ""},
        {"/api/v0/chat_session/create", "{}"},
        {"/api/v0/share/content?share_id=share-1", ""},
    };
    for (const auto& c : cases) {
        for (const auto& wrong : std::vector<std::string>{"", "tok-made-up", token + "x"}) {
            const auto refused = ask(server.baseUrl() + c.path, wrong, c.body);
            EXPECT_EQ(globalCode(refused), 40003) << c.path << " with \"" << wrong << "\"";
            EXPECT_FALSE(refused.contains("data")) << c.path;
        }
        // The same request with the issued token must succeed, which proves that the refusals
        // above were due to the token and not to the path or body.
        const auto given = ask(server.baseUrl() + c.path, token, c.body);
        EXPECT_EQ(globalCode(given), 0) << c.path;
        EXPECT_EQ(bizCode(given), 0) << c.path;
    }
}

}  // namespace

}  // namespace ConversationOwnershipTests
