/*
 * Checks that a session saved in a user's database is loaded back into its in-memory message tree.
 * Messages are built in the server's form, saved with their session, and loaded into a session
 * object with the same id "s1". The tests then look at the version, the message store and the path
 * to the current message.
 */
#include <gtest/gtest.h>

#include "platform/json/JSONDecoding.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "tests/storage/StorageTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace LoadMessagesFromDatabaseTests {

namespace {

using AppModels::MessageId;
using AppModels::rootMessageId;

// Runs real JSON through the decoder instead of filling the fields by hand. Without a parent the
// parent_id member is left out, which makes a top-level message; wire(2, 1) gives content "m2" and
// parent_id 1.
ServerModels::Message wire(MessageId id, std::optional<MessageId> parent, const char* role = "USER") {
    std::string json = R"({"message_id":)" + std::to_string(id) + R"(,"role":")" + role +
                       R"(","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"m)" +
                       std::to_string(id) + R"("}])";
    if (parent) json += R"(,"parent_id":)" + std::to_string(*parent);
    json += "}";
    return *Foundation::decodeJSON(json, &ServerModels::Message::decode);
}

ServerModels::Session wireSession(std::optional<MessageId> current) {
    ServerModels::Session s;
    s.id = "s1";
    s.title = "T";
    s.version = 5;
    s.current_message_id = current;
    return s;
}

// Carries no version and no messages of its own, so what a test finds after loading came from the
// database or from the test itself.
std::shared_ptr<AppModels::Session> emptySession() {
    return std::make_shared<AppModels::Session>("s1", "", AppModels::SessionType::normal, std::string("T"),
                                                AppModels::SessionTitleType::system);
}

TEST(LoadMessagesFromDatabase, RebuildsTheTreeAndChoosesTheBranchesToTheStoredCurrentMessage) {
    TemporaryFolder folder;
    auto db = SingleUserDatabase::make("u", folder.path());
    // 1 has two answers, 2 and 3; 3 was the current one.
    runTask(db->saveSession(wireSession(3), {wire(1, std::nullopt), wire(2, 1, "ASSISTANT"), wire(3, 1, "ASSISTANT")},
                            true));
    auto session = emptySession();
    runTask(session->loadMessagesFromDatabase(db));
    EXPECT_EQ(session->version, 5);
    ASSERT_EQ(session->messageStore.size(), 4u);  // with the virtual root
    // The path follows the parents of the stored current message 3, so it is 1 then 3, without the
    // virtual root. Answer 2 is not on it but stays among the branches of 1.
    EXPECT_EQ(session->resolveCurrentPath(), (std::vector<MessageId>{1, 3}));
    EXPECT_EQ(session->messageStore.at(1)->child.branchIds, (std::vector<MessageId>{2, 3}));
}

TEST(LoadMessagesFromDatabase, AHeldMessageKeepsItsIdentityAndTakesTheStoredFields) {
    TemporaryFolder folder;
    auto db = SingleUserDatabase::make("u", folder.path());
    runTask(db->saveSession(wireSession(2), {wire(1, std::nullopt), wire(2, 1, "ASSISTANT")}, true));
    auto session = emptySession();
    auto held = AppModels::Message::fromServer(wire(2, 1, "ASSISTANT"), AppModels::MessageChild());
    // A value the stored message does not have. It turning to 0 shows that the fields were
    // overwritten, while the equal pointers show that the object was updated in place, so others
    // holding it see the new fields.
    held->accumulatedTokenUsage = 77;
    session->messageStore.emplace(2, held);
    runTask(session->loadMessagesFromDatabase(db));
    EXPECT_EQ(session->messageStore.at(2).get(), held.get());
    EXPECT_EQ(held->accumulatedTokenUsage, 0);
}

TEST(LoadMessagesFromDatabase, WithoutAStoredRowNothingIsLoadedAndTheVersionIsCleared) {
    TemporaryFolder folder;
    auto db = SingleUserDatabase::make("u", folder.path());
    auto session = emptySession();
    // A left-over version that must not survive a load which finds no row.
    session->version = 9;
    runTask(session->loadMessagesFromDatabase(db));
    EXPECT_EQ(session->version, std::nullopt);
    // Even then the store is not empty: the virtual root is there.
    ASSERT_EQ(session->messageStore.size(), 1u);
    EXPECT_TRUE(session->messageStore.contains(rootMessageId));
}

}  // namespace

}  // namespace LoadMessagesFromDatabaseTests
