#pragma once

#include <optional>

#include "platform/combine/PassthroughSubject.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/network/ChatOperationType.hpp"

// What an operation is judged by: whether files are attached to the prompt, and the sent message
// being edited.
struct ChatOperationContext {
    bool hasFile = false;
    std::optional<AppModels::Session::EditingInfo> editingInfo;
};

// A switch of the composer that changes how the next prompt is answered: whether it is on, whether
// it may be switched on now, and a signal on every refresh or toggle. The user's choice is stored
// per account; the current prompt may rule the operation out without changing that choice.
class ChatOperation {
  public:
    virtual ~ChatOperation() = default;
    virtual ChatOperationType type() const = 0;
    bool isSelected() const { return isSelected_; }
    bool canSelect() const { return canSelect_; }
    const Combine::PassthroughSubject<Combine::Void>& updatePublisher() const { return updatePublisher_; }

    virtual void refresh(const ChatOperationContext& context) = 0;
    // True when the stored choice changed.
    virtual bool toggle(const ChatOperationContext& context) = 0;

  protected:
    bool isSelected_ = false;
    bool canSelect_ = true;
    const Combine::PassthroughSubject<Combine::Void> updatePublisher_;
};

// Web search. With files attached it follows "allow_file_with_search".
class SearchOperation final : public ChatOperation {
  public:
    ChatOperationType type() const override { return ChatOperationType::search; }
    void refresh(const ChatOperationContext& context) override;
    bool toggle(const ChatOperationContext& context) override;
};

// Deep reasoning. Ruled out while editing a message that forbids it.
class ThinkingOperation final : public ChatOperation {
  public:
    ChatOperationType type() const override { return ChatOperationType::reasoning; }
    void refresh(const ChatOperationContext& context) override;
    bool toggle(const ChatOperationContext& context) override;
};

// Who is asked to sign the user in when a toggle is tapped signed out (the composer).
class ChatOperationDelegate {
  public:
    virtual ~ChatOperationDelegate() = default;
    virtual void requireLogin() = 0;
};
