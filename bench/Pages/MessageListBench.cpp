// One streamed frame's transaction (a content update of the last answer) applied to a conversation
// of 10 and of 200 messages: the list reconfigures the one row in place, so the cost must not grow
// with the conversation.
#include <benchmark/benchmark.h>

#include "bench/support/BestTimeReporter.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/uikit/UIAnimationClock.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"

namespace {

using namespace AppModels;

// The message gets one fragment, whose id is ten times the message id, so message 7 holds fragment
// 70. The role picks its type, and frame() relies on an assistant message having a response there.
std::shared_ptr<Message> benchMessage(MessageId id, MessageId parent, MessageRole role, std::string text,
                                      std::vector<MessageId> children) {
    std::vector<Message::Fragment> fragments;
    if (role == MessageRole::user)
        fragments.emplace_back(std::make_shared<Message::RequestFragment>(id * 10, text));
    else
        fragments.emplace_back(std::make_shared<Message::ResponseFragment>(id * 10, text));
    return std::make_shared<Message>(id, parent, "DEFAULT", role, std::nullopt, false, fragments,
                                     MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
                                     MessageChild(children));
}

struct Conversation {
    std::shared_ptr<Session> session;
    std::shared_ptr<MessageListViewModel> model;
    std::shared_ptr<MessageListView> list;
    MessageId last = 0;

    // The message count must be even. Odd ids are questions and even ids answers, so with 10
    // messages the last is answer 10, whose response fragment frame() edits.
    explicit Conversation(int messages) {
        // This is a static setting made before the list exists, so it outlives this object and
        // holds for both conversation sizes.
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        session =
            std::make_shared<Session>("s1", "", SessionType::normal, std::nullopt, SessionTitleType::system);
        // The tree is linked both ways: the virtual root names message 1 as its child, and message
        // 1 names the root as its parent.
        session->messageStore[rootMessageId] =
            Message::makeVirtualRoot(MessageChild(std::vector<MessageId>{1}));
        const std::string answer =
            "An answer of a few sentences, with **bold** text and a list:\n\n- one point\n- another point\n";
        for (MessageId id = 1; id <= messages; ++id) {
            const bool user = id % 2 == 1;
            std::vector<MessageId> next;
            // The last message gets no child, which ends the chain there.
            if (id < messages) next.push_back(id + 1);
            session->messageStore[id] = benchMessage(id, id == 1 ? rootMessageId : id - 1,
                                                     user ? MessageRole::user : MessageRole::assistant,
                                                     user ? "A question" : answer, next);
        }
        last = messages;
        model = std::make_shared<MessageListViewModel>();
        model->setCurrentSession(session);
        list = MessageListView::make(model);
        list->setFrame({0, 0, 393, 760});
        list->layoutIfNeeded();
        // The passes belong to the setup, so their layout work stays out of the timed loop.
        for (int i = 0; i < 6; ++i) {
            list->scrollToBottom(false, MessageListView::ScrollToBottomReason::transaction);
            list->layoutIfNeeded();
        }
    }

    // One frame of chunks: the last answer grows by a few words.
    void frame(int n) {
        auto message = session->messageStore.at(last);
        // The digit keeps every append at six bytes: frame 12 adds " word2". Nothing is taken
        // back, so after 1,000 frames the last answer is 6,000 bytes longer.
        message->fragments[0].response()->content += " word" + std::to_string(n % 10);
        auto t = SessionTransactionModifier::make(session);
        t->updateMessage(message, {MessageUpdateType::content});
        t->hasModified = true;
        session->commit(t);
    }
};

void Transaction(benchmark::State& state) {
    // Built before the loop, so creating messages and the first layouts are not timed.
    Conversation conversation(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) conversation.frame(n++);
}

// The function name and argument form the names "Transaction/10" and "Transaction/200", which
// RatioReporter looks up as strings. Renaming the function or changing a size means changing them
// there too.
BENCHMARK(Transaction)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Prints the console table, then the ratio.
class RatioReporter : public VtBench::BestTimeReporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("transaction 200/10", "Transaction/200", "Transaction/10");
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter has to be passed in here, which is why this program has its own main.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
