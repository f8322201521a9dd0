#pragma once

#include "src/network/ChatOperationType.hpp"

#include <set>

// What a file upload reads of the composer it came from: the toggles selected there now.
class CharOperationFetcher {
  public:
    virtual ~CharOperationFetcher() = default;
    virtual std::set<ChatOperationType> selectedOperationTypes() const = 0;
};
