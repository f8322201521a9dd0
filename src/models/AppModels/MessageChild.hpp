#pragma once

#include <optional>
#include <span>
#include <vector>

#include "src/models/AppModels/MessageId.hpp"

namespace AppModels {

// A message's children: the ones that count as branches, the local prompts that piled up under an
// answer without branches, and the explicitly chosen branch.
struct MessageChild {
    std::vector<MessageId> branchIds;
    std::vector<MessageId> pileUpIds;
    std::optional<MessageId> _current;

    MessageChild() = default;
    // Local ids pile up until the first id goes into the branches; from then on every id is a branch.
    explicit MessageChild(const std::vector<MessageId>& childIds) : MessageChild(std::span(childIds)) {}
    explicit MessageChild(std::span<const MessageId> childIds);

    // The explicit choice, else the last branch, else the last pile-up.
    std::optional<MessageId> current() const;

    // Sorted insertion; false when the id is there already. Negative ids land at the front.
    bool insertBranchId(MessageId id);
    // Inserts each id that is 0 or more, in list order.
    void mergeBranchIds(const std::vector<MessageId>& ids);

    friend bool operator==(const MessageChild&, const MessageChild&) = default;
};

}  // namespace AppModels
