/*
 * Narrows the shared toggle button to a ThinkingOperation, adding no behaviour of its own.
 */
#pragma once

#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButton.hpp"

class ReasoningOperationView final : public ToggleButton {
  public:
    explicit ReasoningOperationView(std::shared_ptr<ThinkingOperation> operation)
        : ToggleButton(std::move(operation)) {}
};
