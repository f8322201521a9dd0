/*
 * Sorts write errors into kinds of trouble and passes each kind to the log and to one observer. A
 * report enters the kind in a process-wide state, from which the observer is handed what it is
 * still owed, whether it was installed before or after. The mutex covers only that state: logging
 * and observer calls come after its release, so an observer may itself report or install another
 * without deadlock.
 */
#include "platform/foundation/StorageTrouble.hpp"

#include "platform/foundation/Log.hpp"

#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Foundation {

namespace {

struct TroubleState {
    std::mutex mutex;
    std::set<StorageTrouble> reported;
    std::set<StorageTrouble> delivered;
    std::function<void(StorageTrouble)> observer;
};

TroubleState& troubleState() {
    static TroubleState* const state = new TroubleState;  // reports may come while the process exits
    return *state;
}

std::string_view meaning(StorageTrouble trouble) {
    switch (trouble) {
        case StorageTrouble::full: return "the disk is full: nothing more can be saved";
        case StorageTrouble::readOnly: return "the data folder cannot be written: nothing can be saved";
    }
    return "nothing can be saved";
}

// The observer and the kinds it has not had yet, taken under the lock.
std::vector<StorageTrouble> undelivered(TroubleState& state) {
    std::vector<StorageTrouble> kinds;
    // With no observer nothing is marked as delivered, so the kinds wait for the next one.
    if (!state.observer) return kinds;
    for (const auto kind : state.reported) {
        // Choosing a kind also marks it, under the caller's lock, so two threads cannot both hand
        // it over.
        if (state.delivered.insert(kind).second) kinds.push_back(kind);
    }
    return kinds;
}

}  // namespace

std::optional<StorageTrouble> storageTroubleOf(std::error_code error) {
    // The numbers below are errno values, which mean this only in these two categories.
    if (!error || (error.category() != std::generic_category() && error.category() != std::system_category()))
        return std::nullopt;
    switch (error.value()) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return StorageTrouble::full;
        case EROFS:
        case EACCES:
        case EPERM: return StorageTrouble::readOnly;
        default: return std::nullopt;
    }
}

void reportStorageTrouble(StorageTrouble trouble, std::string_view where) {
    auto& state = troubleState();
    std::vector<StorageTrouble> kinds;
    std::function<void(StorageTrouble)> observer;
    {
        const std::lock_guard lock(state.mutex);
        // A repeated kind ends here, before the log and the observer.
        if (!state.reported.insert(trouble).second) return;
        kinds = undelivered(state);
        observer = state.observer;
    }
    log(LogLevel::warning, std::string(meaning(trouble)) + " (first met at " + std::string(where) + ")");
    for (const auto kind : kinds) observer(kind);
}

void setStorageTroubleObserver(std::function<void(StorageTrouble)> observer) {
    auto& state = troubleState();
    std::vector<StorageTrouble> kinds;
    {
        const std::lock_guard lock(state.mutex);
        state.observer = std::move(observer);
        // A new observer is owed every kind reported so far, even those its predecessor had. An
        // empty function removes the observer, and undelivered() then returns nothing to call it
        // with.
        state.delivered.clear();
        kinds = undelivered(state);
        observer = state.observer;
    }
    for (const auto kind : kinds) observer(kind);
}

void resetStorageTroubleForTesting() {
    auto& state = troubleState();
    const std::lock_guard lock(state.mutex);
    state.reported.clear();
    state.delivered.clear();
    state.observer = nullptr;
}

}  // namespace Foundation
