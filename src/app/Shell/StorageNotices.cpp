/*
 * Turns storage troubles into toasts, showing each message key once. The observer set by install
 * and the check for a remade store both end in note, which drops repeats and queues a key until
 * toastWindowReady if there is no toast window yet.
 */
#include "src/app/Shell/StorageNotices.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StorageTrouble.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/storage/AppMMKVEngine.hpp"

namespace {

const char* keyOf(Foundation::StorageTrouble trouble) {
    switch (trouble) {
        case Foundation::StorageTrouble::full: return "storageFullToast";
        case Foundation::StorageTrouble::readOnly: return "storageReadOnlyToast";
    }
    return "storageFullToast";
}

}  // namespace

StorageNotices& StorageNotices::shared() {
    static StorageNotices notices;
    return notices;
}

void StorageNotices::install() {
    Concurrency::MainActor::assertIsolated();
    Foundation::setStorageTroubleObserver([](Foundation::StorageTrouble trouble) {
        // The observer can be called on any thread, but noted_ and waiting_ have no lock, so the
        // work moves to the main actor.
        Concurrency::MainActor::post([trouble] { shared().note(keyOf(trouble)); });
    });
    if (AppMMKVEngine::shared().wasMadeAnew()) note("settingsResetToast");
}

void StorageNotices::toastWindowReady() {
    Concurrency::MainActor::assertIsolated();
    // The queue is emptied before the loop, so the iteration runs over a list that nothing else
    // can change.
    for (const auto& key : std::exchange(waiting_, {})) Toast::shared().show(Foundation::localizedString(key));
}

void StorageNotices::note(const std::string& key) {
    // A key counts as noted even while it waits: two reports of a full disk before the window
    // exists leave one entry in the queue.
    if (!noted_.insert(key).second) return;
    if (!Toast::shared().window) {
        waiting_.push_back(key);
        return;
    }
    Toast::shared().show(Foundation::localizedString(key));
}

void StorageNotices::resetForTesting() {
    noted_.clear();
    waiting_.clear();
    Foundation::resetStorageTroubleForTesting();
}
