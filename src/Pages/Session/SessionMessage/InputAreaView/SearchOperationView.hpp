/*
 * Narrows the shared toggle button to a SearchOperation, adding no behaviour of its own.
 */
#pragma once

#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButton.hpp"

class SearchOperationView final : public ToggleButton {
  public:
    explicit SearchOperationView(std::shared_ptr<SearchOperation> operation)
        : ToggleButton(std::move(operation)) {}
};
