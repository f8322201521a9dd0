// The stream registry of a conversation: AppModels::Session's stream operations and the publishers
// of AppModels::Session::Streams. Compiled with the account's library, whose session list cancels
// the streams of a conversation it removes.
#include "src/chat/PreSendStream.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/events/VTEventStream.hpp"
#include "src/models/AppModels/Session.hpp"

#include "platform/concurrency/MainActor.hpp"

#include <algorithm>
#include <sstream>

namespace AppModels {

namespace {

using Sse::PreSendStream;
using Sse::SessionStream;
using PreSendTable = Session::Streams::PreSendTable;
using RunningTable = Session::Streams::RunningTable;

bool hasAction(const std::shared_ptr<Sse::StopHolder>& holder) { return holder->value().has_value(); }

// Starts the action without waiting for it and drops its result, so synchronous callers can finish
// their table changes at once.
void runDetached(Sse::StopAction action) {
    Concurrency::spawnOnMainActor([action = std::move(action)]() -> Concurrency::Task<void> {
        (void)co_await action();
    });
}

// The OR of the entries' flags, folded with combine-latest onto a constant false.
template <class Table, class Flag>
Combine::Publisher<bool> anyOf(const Table& table, Flag flag) {
    // The constant gives an empty table a value, false. With entries flagged false and true the
    // fold runs (false or false) or true, giving true.
    Combine::Publisher<bool> folded = Combine::Just(false);
    for (const auto& [id, entry] : table) {
        folded = folded.combineLatest(flag(*entry)).map([](const std::pair<bool, bool>& p) {
            return p.first || p.second;
        });
    }
    return folded;
}

Combine::Publisher<bool> stopOffered(const Sse::StopHolder& holder) {
    return holder.projectedValue().map([](const std::optional<Sse::StopAction>& action) { return action.has_value(); });
}

Combine::Publisher<bool> either(const Combine::Publisher<bool>& a, const Combine::Publisher<bool>& b) {
    return a.combineLatest(b).map([](const std::pair<bool, bool>& p) { return p.first || p.second; });
}

// Keys a and b give ["a", "b"]; an empty table gives [].
std::string keysText(const auto& table) {
    std::string text = "[";
    bool first = true;
    for (const auto& entry : table) {
        if (!first) text += ", ";
        first = false;
        text += "\"" + entry.first + "\"";
    }
    return text + "]";
}

}  // namespace

// True while at least one entry of either table holds a stop action. Each table change builds a
// new fold, and switchToLatest drops the previous one, so flags of removed entries stop counting.
Combine::Publisher<bool> Session::Streams::canStopPublisher() const {
    const auto preSending = _preSending.publisher()
                                .map([](const PreSendTable& table) {
                                    return anyOf(table, [](const PreSendStream& s) { return stopOffered(*s.stopBlock); });
                                })
                                .switchToLatest();
    const auto running = _stream.publisher()
                             .map([](const RunningTable& table) {
                                 return anyOf(table, [](const SessionStream& s) { return stopOffered(*s.stopBlock); });
                             })
                             .switchToLatest();
    return either(preSending, running);
}

Combine::Publisher<bool> Session::Streams::canSendNextMessagePublisher() const {
    // Being listed here is enough to block, whatever the entry's own state; a running stream
    // blocks through its own flag instead.
    const auto preparing = _preSending.publisher().map([](const PreSendTable& table) { return !table.empty(); });
    const auto blocking = _stream.publisher()
                              .map([](const RunningTable& table) {
                                  return anyOf(table, [](const SessionStream& s) {
                                      return Combine::Publisher<bool>(s.blockNextMessagePublisher);
                                  });
                              })
                              .switchToLatest();
    // Inverts the combined flag: with both tables empty nothing blocks and the result is true,
    // while one preparing stream makes it false.
    return either(preparing, blocking).map([](bool blocked) { return !blocked; });
}

std::string Session::Streams::description() const {
    return "preSend: " + keysText(_preSending.wrappedValue()) + "\nstreaming: " + keysText(_stream.wrappedValue());
}

// Moves an id into the preparing table and cancels a running stream under the same id. Tables are
// edited as copies and assigned back whole, so observers receive finished tables.
void Session::registerPreSendStream(const std::shared_ptr<PreSendStream>& stream) {
    Concurrency::MainActor::assertIsolated();
    auto preSending = streams->_preSending.wrappedValue();
    preSending[stream->clientStreamId] = stream;
    streams->_preSending = preSending;

    auto running = streams->_stream.wrappedValue();
    const auto found = running.find(stream->clientStreamId);
    if (found == running.end()) return;
    // Holds the stream after its entry is erased, so it can be cancelled once the table no longer
    // lists it.
    const auto replaced = found->second;
    running.erase(found);
    streams->_stream = running;
    replaced->cancel();
}

// The running entry is added before the preparing one is erased. In between the id is in both
// tables, so a reader does not find a moment when the stream is in neither.
void Session::registerRunningStream(const std::shared_ptr<SessionStream>& stream) {
    Concurrency::MainActor::assertIsolated();
    auto running = streams->_stream.wrappedValue();
    running[stream->clientStreamId] = stream;
    streams->_stream = running;

    auto preSending = streams->_preSending.wrappedValue();
    // Assigned back only if something was erased, which spares observers an unchanged table.
    if (preSending.erase(stream->clientStreamId) > 0) streams->_preSending = preSending;
}

void Session::removePreSendStream(const std::string& clientStreamId) {
    auto preSending = streams->_preSending.wrappedValue();
    const auto found = preSending.find(clientStreamId);
    if (found == preSending.end()) return;
    // Keeps the entry alive past the erase; its stop then runs with the table already updated. An
    // unknown id has returned before this.
    const auto removed = found->second;
    preSending.erase(found);
    streams->_preSending = preSending;
    removed->stop();
}

void Session::detachPreSendStream(const std::string& clientStreamId) {
    const auto preSending = streams->_preSending.wrappedValue();
    const auto found = preSending.find(clientStreamId);
    if (found == preSending.end()) return;
    // The removal below drops the table's reference, so this one is needed to mark the entry
    // afterwards. The mark is set after the entry's stop has been called.
    const auto entry = found->second;
    removePreSendStream(clientStreamId);
    entry->detached = true;
}

std::shared_ptr<PreSendStream> Session::preSendStream(const std::shared_ptr<Message>& agent) const {
    for (const auto& [id, entry] : streams->_preSending.wrappedValue()) {
        // Compares the objects, not their ids, so a different message object with an equal id does
        // not match.
        if (entry->agent == agent) return entry;
    }
    return nullptr;
}

std::shared_ptr<SessionStream> Session::runningStream(const Message& message) const {
    for (const auto& [id, entry] : streams->_stream.wrappedValue()) {
        const auto compared = entry->baseInfo->comparableId();
        // A stream that has no comparable id yet is passed over.
        if (compared && *compared == message.id) return entry;
    }
    return nullptr;
}

// Finds answers that are unfinished but that no stream here is writing. If 4 is wip, 6 is
// interrupted and a running stream holds 4, the result is 6 alone.
std::vector<std::shared_ptr<Message>> Session::unattachedWipAnswers() const {
    std::vector<std::shared_ptr<Message>> answers;
    for (const auto& [id, message] : messageStore) {
        // Local ids and the root are left out, as are prompts.
        if (isLocalMessageId(id) || id == rootMessageId || message->role != MessageRole::assistant) continue;
        if (message->status != MessageStatus::wip && message->status != MessageStatus::interrupted) continue;
        answers.push_back(message);
    }
    const auto held = [&](const std::shared_ptr<Message>& message) {
        for (const auto& [key, entry] : streams->_preSending.wrappedValue()) {
            if (entry->agent == message) return true;
        }
        for (const auto& [key, entry] : streams->_stream.wrappedValue()) {
            // The stream holds its answer weakly; if that answer is gone the lock gives null,
            // which equals no stored message.
            if (entry->baseInfo->agent.lock() == message) return true;
        }
        return false;
    };
    std::erase_if(answers, held);
    // Gives callers the answers in ascending id order, whatever order the store iterates in.
    std::sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return answers;
}

// Asks streams to stop through their stop actions and leaves those without one running. Running
// entries stay in the table here, unlike in the cancelling methods below.
void Session::stopAllStreams(VTEvent::Properties::StopStreamReason reason) {
    Concurrency::MainActor::assertIsolated();
    for (const auto& [id, entry] : streams->_preSending.wrappedValue()) {
        if (hasAction(entry->stopBlock)) entry->stop();
    }
    for (const auto& [id, entry] : streams->_stream.wrappedValue()) {
        if (!hasAction(entry->stopBlock)) continue;
        const auto action = entry->stopBlock->value();
        if (!action) continue;
        // Tracked before the check for a stop in progress, so a repeated press is still counted
        // although it starts no second stop. An answer that is gone is tracked as -1.
        if (reason == VTEvent::Properties::StopStreamReason::stopButton) {
            const auto answer = entry->baseInfo->agent.lock();
            VTEvent::trackStopButtonClick(entry->baseInfo->sessionId, answer ? answer->id : -1, false);
        }
        if (entry->stopContext.isStopping) continue;
        // Set before the task is spawned, so another call before it runs skips this stream.
        // SessionStream::stop clears the flag when its action has finished.
        entry->stopContext.isStopping = true;
        // The captured entry keeps the stream alive until its stop ends, even if the table drops
        // it meanwhile.
        Concurrency::spawnOnMainActor([entry, reason, action = *action]() -> Concurrency::Task<void> {
            auto stopping = entry->stop(reason, action);
            (void)co_await std::move(stopping);
        });
    }
}

// Looks in both tables, and the steps at the end run even when the id is in neither.
void Session::cancelStream(const std::string& clientStreamId) {
    Concurrency::MainActor::assertIsolated();
    auto preSending = streams->_preSending.wrappedValue();
    if (const auto found = preSending.find(clientStreamId); found != preSending.end()) {
        // Copied out before the erase, which may release the entry that holds it.
        const auto action = found->second->stopBlock->value();
        preSending.erase(found);
        streams->_preSending = preSending;
        if (action) runDetached(*action);
    }
    auto running = streams->_stream.wrappedValue();
    if (const auto found = running.find(clientStreamId); found != running.end()) {
        const auto removed = found->second;
        running.erase(found);
        streams->_stream = running;
        // Reported as the stream leaves the table, and sent only if an earlier stop succeeded and
        // the answer's status shows it.
        removed->reportStopSuccess();
        removed->cancel();
    }
    updateCurrentTokenUsage();
    // The posted block must not prolong the conversation's life, so it does nothing if the
    // conversation is gone by then. The state turns idle in that later block, not before this
    // method returns.
    const std::weak_ptr<Session> weak = shared_from_this();
    Concurrency::MainActor::post([weak] {
        if (const auto session = weak.lock()) session->chatState = ChatState::idle;
    });
}

// Empties both tables without reporting stop successes or touching the chat state. Preparing
// streams have their stop actions started; running ones are cancelled directly.
void Session::cancelAllStreams() {
    Concurrency::MainActor::assertIsolated();
    for (const auto& [id, entry] : streams->_preSending.wrappedValue()) {
        if (const auto action = entry->stopBlock->value()) runDetached(*action);
    }
    streams->_preSending = PreSendTable();
    // This copy holds the running streams until the method returns, so none is destroyed while the
    // loop cancels them or the table is being replaced.
    const auto running = streams->_stream.wrappedValue();
    for (const auto& [id, entry] : running) entry->cancel();
    streams->_stream = RunningTable();
}

}  // namespace AppModels
