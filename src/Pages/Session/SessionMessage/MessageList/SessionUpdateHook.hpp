#pragma once

#include <functional>
#include <memory>

#include "src/models/AppModels/SessionTransactionModifier.hpp"

// Runs around every transaction the message list applies: before it becomes a snapshot (and may
// still edit it), and after a path reload with the number of message rows.
class SessionUpdateHook {
  public:
    std::function<void(AppModels::SessionTransactionModifier&)> preUpdate;
    std::function<void(int)> onMessageCountChange;
};
