#pragma once

#include <functional>

// What entering edit mode put aside, as the action that brings it back when edit mode ends. Holds
// nothing until edit mode is entered, and nothing again once it ran.
class EditContext {
  public:
    explicit EditContext(std::function<void()> onCloseEdit = {}) : onCloseEdit(std::move(onCloseEdit)) {}

    std::function<void()> onCloseEdit;
    // An edit is in progress: the put-aside draft and attachments wait in onCloseEdit.
    bool holdsPutAside() const { return static_cast<bool>(onCloseEdit); }
    // Runs the restore action once and forgets it.
    void closeEdit() {
        auto action = std::move(onCloseEdit);
        onCloseEdit = nullptr;
        if (action) action();
    }
};
