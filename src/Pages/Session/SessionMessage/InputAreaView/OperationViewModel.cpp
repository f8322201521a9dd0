/*
 * Keeps a composer's toggles in step with the session and the settings. Changes to the uploading
 * files, the editing info, the file-with-search setting or the search trigger lead to a refresh of
 * the operations, while a tap toggles a single one. Both paths compare the set of selected types
 * before and after, and announce an update only when that set differs. The update carries no
 * value, so a listener has to read the selection itself.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"

#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/NotificationNames.hpp"

// Subscribing is a separate step because weak_from_this() yields an empty pointer until a
// shared_ptr owns the object. A model constructed directly would therefore follow no changes.
std::shared_ptr<OperationViewModel> OperationViewModel::make(
    MessageViewModel& viewModel, std::vector<std::shared_ptr<ChatOperation>> operations) {
    auto model = std::make_shared<OperationViewModel>(std::move(operations));
    model->subscribe(viewModel);
    return model;
}

OperationViewModel::OperationViewModel(std::vector<std::shared_ptr<ChatOperation>> operations)
    : operations(std::move(operations)) {}

void OperationViewModel::subscribe(MessageViewModel& viewModel) {
    // The subscriptions are stored in this object, so a strong capture would form a cycle and keep
    // it alive.
    const std::weak_ptr<OperationViewModel> weak = weak_from_this();
    cancels_.push_back(viewModel.sessionBinding.uploadingFile.publisher()
                           .map([](const std::vector<std::shared_ptr<AppModels::Message::File>>& files) {
                               // Only emptiness counts: going from one file to two maps to true
                               // both times.
                               return !files.empty();
                           })
                           .sink([weak](bool hasFile) {
                               if (const auto self = weak.lock()) {
                                   self->hasFile = hasFile;
                                   self->refreshOperations();
                               }
                           }));
    cancels_.push_back(viewModel.sessionBinding.editingInfo.sink(
        [weak](const std::optional<AppModels::Session::EditingInfo>& info) {
            if (const auto self = weak.lock()) {
                // Stored before the refresh, so that the operations are not refreshed while the
                // old value is still held.
                self->editingInfo = info;
                self->refreshOperations();
            }
        }));
    cancels_.push_back(AppSettings::allowFileWithSearch().publisher().sink([weak](bool) {
        if (const auto self = weak.lock()) self->refreshOperations();
    }));
    // The settings' subscriber announces a new trigger before it applies it: the composer applies it
    // first, so that its toggles show the new choice as the announcement runs.
    searchTriggerObservation_ = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::searchTrigger, nullptr, [weak](const Foundation::Notification& note) {
            // A notification that carries an object is ignored here.
            if (note.object) return;
            const auto self = weak.lock();
            const auto context = AccountManager::shared().accountContext().wrappedValue();
            if (!self || !context) return;
            if (context->applySearchStateTrigger(AppSettings::searchStateTrigger().value().trigger))
                self->refreshOperations();
        });
}

// Being a set, the result does not depend on the order of the operations, and two selected ones of
// the same type count once.
std::set<ChatOperationType> OperationViewModel::selectedOperationTypes() const {
    std::set<ChatOperationType> types;
    for (const auto& operation : operations)
        if (operation->isSelected()) types.insert(operation->type());
    return types;
}

void OperationViewModel::refreshOperations() {
    const auto before = selectedOperationTypes();
    // Taken once, so every operation in this pass is refreshed against the same context.
    const auto now = context();
    for (const auto& operation : operations) operation->refresh(now);
    // If one type goes off as another comes on, the count stays at one but the sets differ, so the
    // update is sent.
    if (selectedOperationTypes() != before) updatePublisher.send();
}

// Without an account nothing is toggled: the delegate, if still alive, is asked to require a
// login.
void OperationViewModel::toggleOperation(ChatOperationType type) {
    const auto before = selectedOperationTypes();
    if (!AccountManager::shared().accountContext().wrappedValue()) {
        if (const auto asked = delegate.lock()) asked->requireLogin();
        return;
    }
    for (const auto& operation : operations) {
        if (operation->type() != type) continue;
        (void)operation->toggle(context());
        // Only the first operation of the type is toggled; a type with no match changes nothing
        // and sends nothing.
        break;
    }
    if (selectedOperationTypes() != before) updatePublisher.send();
}
