/*
 * Keeps a list of registrations and hands each posted notification to those whose name and sender
 * filters fit. Posting copies the matching registrations under the lock and runs their blocks
 * after releasing it. Removal erases a registration from the list and also clears its active flag,
 * which is how a delivery already under way learns of it. An Observation ties one registration to
 * the lifetime of an object.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace Foundation {

namespace {

struct Registration {
    std::uint64_t id;
    std::optional<Notification::Name> name;
    const void* object;
    NotificationCenter::Block block;
    // Atomic because post() reads it without the lock while removeObserver() may be clearing it.
    std::atomic<bool> active{true};
};

}  // namespace

struct NotificationCenter::State {
    std::mutex mutex;
    // Ids start at 1, so a default token, whose id is 0, matches no registration.
    std::uint64_t nextId = 1;
    std::vector<std::shared_ptr<Registration>> registrations;
};

NotificationCenter::NotificationCenter() : state_(std::make_unique<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::optional<Notification::Name> name,
                                                                  const void* object, Block block) {
    std::lock_guard lock(state_->mutex);
    auto registration = std::make_shared<Registration>();
    registration->id = state_->nextId++;
    registration->name = std::move(name);
    registration->object = object;
    registration->block = std::move(block);
    state_->registrations.push_back(registration);
    return ObserverToken{registration->id};
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(state_->mutex);
    auto& all = state_->registrations;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->id == token.id) {
            (*it)->active = false;
            all.erase(it);
            return;
        }
    }
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& registration : state_->registrations) {
            if (registration->name && *registration->name != notification.name) continue;
            if (registration->object && registration->object != notification.object) continue;
            // The shared pointer keeps the block alive even if the observer removes itself while
            // running. An observer added during delivery is not in this list and first hears the
            // next post.
            matching.push_back(registration);
        }
    }
    // Delivered outside the lock, so observers may post, add or remove.
    for (const auto& registration : matching) {
        if (registration->active) registration->block(notification);
    }
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // Gives up the registration held so far, which would otherwise stay in the centre with no
        // one left to remove it.
        cancel();
        center_ = other.center_;
        token_ = other.token_;
        // The source must forget the centre, or its destructor would remove the registration just
        // taken over.
        other.center_ = nullptr;
    }
    return *this;
}

void NotificationCenter::Observation::cancel() {
    if (center_) center_->removeObserver(token_);
    center_ = nullptr;
}

}  // namespace Foundation
