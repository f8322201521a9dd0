// The first whole-message patch of a new answer gives the local prompt and answer the service's ids.
#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/LocalMessages.hpp"
#include "src/models/AppModels/Session.hpp"

#include <gtest/gtest.h>

namespace FirstMergeTests {

namespace {

// The three messages form one chain, earlier to user to agent. The session's store holds these
// same pointers, so the checks can tell a message that was rekeyed from one that was replaced.
struct Round {
    std::shared_ptr<AppModels::Session> session;
    std::shared_ptr<AppModels::Message> earlier;  // a confirmed answer, id 5
    std::shared_ptr<AppModels::Message> user;     // local prompt under it
    std::shared_ptr<AppModels::Message> agent;    // local placeholder answer
};

Round makeRound() {
    Round round;
    round.session = std::make_shared<AppModels::Session>("s-merge", "", AppModels::SessionType::normal,
                                                         std::nullopt, AppModels::SessionTitleType::user);
    const auto root =
        AppModels::Message::makeVirtualRoot(AppModels::MessageChild(std::vector<AppModels::MessageId>{}));
    round.session->messageStore[AppModels::rootMessageId] = root;
    round.earlier = Sse::makeAgentMessage(*root, 5);
    round.earlier->status = AppModels::MessageStatus::finished;
    round.session->insertMessage(round.earlier);
    round.user = Sse::makeUserMessage(*round.session, UserPrompt{"p", std::nullopt, {}}, 5, std::nullopt);
    round.session->insertMessage(round.user);
    // The placeholder takes the id just below the prompt's, so the two local messages hold
    // different store keys before the merge.
    round.agent = Sse::makeAgentMessage(*round.user, round.user->id - 1);
    round.session->insertMessage(round.agent);
    return round;
}

TEST(FirstMerge, TheLocalMessagesTakeTheServicesIdsUnlessAnotherMessageHoldsThem) {
    struct Row {
        const char* name;
        AppModels::MessageId answerId;
        AppModels::MessageId promptId;
        bool promptRekeyed;
        bool answerRekeyed;
    };
    // In the second row only the prompt keeps its local id, because 5 belongs to the earlier
    // answer while 8 is free. In the third row the answer id is the taken one, and then neither
    // message is rekeyed, although 7 is free for the prompt.
    const Row rows[] = {
        {"fresh ids", 8, 7, true, true},
        {"prompt id held by the earlier answer", 8, 5, false, true},
        {"answer id held by the earlier answer", 5, 7, false, false},
    };
    for (const auto& row : rows) {
        auto round = makeRound();
        // The merge changes ids on these same objects, so the local ids have to be read before it
        // runs.
        const auto localUser = round.user->id;
        const auto localAgent = round.agent->id;
        const auto server = Sse::makeAgentMessage(*round.user, row.answerId);
        // The service's prompt id reaches the merge only as the answer's parentId.
        server->parentId = row.promptId;
        const auto merge = Sse::mergeServerAnswer(round.session, round.agent, round.user);
        merge(round.agent, server);

        EXPECT_EQ(round.session->messageStore.at(5), round.earlier) << row.name;
        EXPECT_EQ(round.user->id, row.promptRekeyed ? row.promptId : localUser) << row.name;
        EXPECT_EQ(round.agent->id, row.answerRekeyed ? row.answerId : localAgent) << row.name;
        // A rekey has to move the store entry along with the id, and the answer's parentId must
        // follow the prompt: 7 in the first row, the local id rather than 5 in the second.
        EXPECT_EQ(round.session->messageStore.at(round.user->id), round.user) << row.name;
        EXPECT_EQ(round.session->messageStore.at(round.agent->id), round.agent) << row.name;
        EXPECT_EQ(round.agent->parentId, round.user->id) << row.name;
    }
}

}  // namespace

}  // namespace FirstMergeTests
