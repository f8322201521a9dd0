#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Publisher.hpp"
#include "src/Mermaid/MermaidGenerationParams.hpp"
#include "src/Mermaid/MermaidOrderedMap.hpp"
#include "src/Mermaid/MermaidTaskValue.hpp"

namespace AppModels {
class Session;
}

// The diagrams waiting to be rendered: at most one task per diagram, grouped by conversation and
// message, newest first at every level. It follows the signed-in account's current conversation, whose
// diagrams then come first. Main thread.
class MermaidTaskPool : public std::enable_shared_from_this<MermaidTaskPool> {
  public:
    // The current conversation of a signed-in account (null while there is none).
    using CurrentSessionPublisher = Combine::Publisher<std::shared_ptr<AppModels::Session>>;
    // The signed-in account, as the conversations it shows: nullopt while nobody is signed in.
    using AccountPublisher = Combine::Publisher<std::optional<CurrentSessionPublisher>>;

    // A diagram within its message: the fragment whose document holds it, and its number there.
    struct DiagramId {
        std::int64_t fragmentId = 0;
        std::int64_t mermaidId = 0;
        friend bool operator==(const DiagramId&, const DiagramId&) = default;
    };
    using MessageTasks = MermaidOrderedMap<DiagramId, std::shared_ptr<MermaidTaskValue>>;
    using SessionTasks = MermaidOrderedMap<std::int64_t, MessageTasks>;
    using Tasks = MermaidOrderedMap<std::string, SessionTasks>;

    // The account the app's pools follow from the moment they are made; the start-up code installs
    // it, as this layer knows no accounts.
    using AccountSource = std::function<AccountPublisher()>;
    static void setAccountSource(AccountSource source);
    static std::shared_ptr<MermaidTaskPool> make();
    // Starts following the account; the publisher gives the current value at once.
    void followAccount(const AccountPublisher& accounts);

    void enqueue(const MermaidGenerationParams& params);
    std::optional<MermaidGenerationParams> nextTask();
    void finish(const MermaidGenerationParams& params);
    void followCurrentSession(const std::optional<CurrentSessionPublisher>& sessions);
    void promote(const std::string& sessionId);

    const Tasks& tasks() const { return tasks_; }

  private:
    MermaidTaskPool() = default;

    Tasks tasks_;
    std::optional<Combine::AnyCancellable> accountListener_;
    std::optional<Combine::AnyCancellable> sessionListener_;
};
