#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ChatOperation.hpp"

class MessageViewModel;

// The composer's operations (search, then reasoning), refreshed whenever their context changes: the
// attached files, the message being edited, "allow_file_with_search", the service's search trigger.
// It signals when the set of selected operations changes. Main actor.
class OperationViewModel : public std::enable_shared_from_this<OperationViewModel> {
  public:
    // Subscribes at once; the current attachments and edit state refresh the operations during the
    // call.
    static std::shared_ptr<OperationViewModel> make(MessageViewModel& viewModel,
                                                    std::vector<std::shared_ptr<ChatOperation>> operations);
    explicit OperationViewModel(std::vector<std::shared_ptr<ChatOperation>> operations);

    const std::vector<std::shared_ptr<ChatOperation>> operations;
    bool hasFile = false;
    std::optional<AppModels::Session::EditingInfo> editingInfo;
    std::weak_ptr<ChatOperationDelegate> delegate;
    const Combine::PassthroughSubject<Combine::Void> updatePublisher;

    std::set<ChatOperationType> selectedOperationTypes() const;
    ChatOperationContext context() const { return {hasFile, editingInfo}; }
    void toggleOperation(ChatOperationType type);
    void refreshOperations();

  private:
    void subscribe(MessageViewModel& viewModel);

    Combine::Cancellables cancels_;
    Foundation::NotificationCenter::Observation searchTriggerObservation_;
};
