#pragma once

#include <cstdint>
#include <memory>

#include "src/models/AppModels/Message.hpp"

// Receives a fragment group's ask to fold or unfold (the message list).
class FragmentGroupDelegate {
  public:
    virtual ~FragmentGroupDelegate() = default;
    virtual void foldFragmentGroup(const std::shared_ptr<AppModels::Message>& message, std::int64_t groupId,
                                   bool fold) = 0;
};
