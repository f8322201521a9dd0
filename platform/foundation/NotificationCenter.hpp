#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Notification.hpp"

namespace Foundation {

// Delivers posted notifications to observers synchronously, on the posting thread, in the order
// the observers were added. Safe to use from several threads. An observer removed while a post is
// being delivered (even from inside another observer) is not called after its removal returns —
// unless the removal happens on another thread while the observer is already running.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    // Identifies one registration; removeObserver takes it back.
    struct ObserverToken {
        std::uint64_t id = 0;
        friend bool operator==(const ObserverToken&, const ObserverToken&) = default;
    };

    // Removes its registration when it goes away (the usual way to hold an observer).
    class Observation {
    public:
        Observation() = default;
        Observation(NotificationCenter& center, ObserverToken token) : center_(&center), token_(token) {}
        Observation(Observation&& other) noexcept { *this = std::move(other); }
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation() { cancel(); }
        void cancel();

    private:
        NotificationCenter* center_ = nullptr;
        ObserverToken token_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // Observes one name (or every name when nullopt), from one sender (or any when null).
    ObserverToken addObserver(std::optional<Notification::Name> name, const void* object, Block block);
    [[nodiscard]] Observation observe(std::optional<Notification::Name> name, const void* object, Block block) {
        return Observation(*this, addObserver(std::move(name), object, std::move(block)));
    }
    void removeObserver(ObserverToken token);

    void post(const Notification& notification);
    void post(const Notification::Name& name, const void* object = nullptr) { post(Notification{name, object, {}}); }

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Foundation
