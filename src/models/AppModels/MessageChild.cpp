/*
 * Sorts child ids into branches and pile-ups on construction and answers which child comes next;
 * later ids of 0 or more are merged through the same sorted insertion.
 */
#include "src/models/AppModels/MessageChild.hpp"

namespace AppModels {

MessageChild::MessageChild(std::span<const MessageId> childIds) {
    for (const MessageId id : childIds) {
        if (branchIds.empty() && isLocalMessageId(id)) {
            pileUpIds.push_back(id);
        } else {
            insertBranchId(id);
        }
    }
}

std::optional<MessageId> MessageChild::current() const {
    if (_current) return _current;
    if (!branchIds.empty()) return branchIds.back();
    if (!pileUpIds.empty()) return pileUpIds.back();
    return std::nullopt;
}

bool MessageChild::insertBranchId(MessageId id) {
    for (std::size_t i = branchIds.size(); i-- > 0;) {
        const MessageId entry = branchIds[i];
        // Negative entries are stepped over and never fix the place: inserting 5 into {3, 7, -2}
        // passes -2 and 7, stops at 3 and gives {3, 5, 7, -2}.
        if (entry < 0 || entry > id) continue;
        if (entry == id) return false;
        branchIds.insert(branchIds.begin() + static_cast<std::ptrdiff_t>(i) + 1, id);
        return true;
    }
    branchIds.insert(branchIds.begin(), id);
    return true;
}

void MessageChild::mergeBranchIds(const std::vector<MessageId>& ids) {
    for (const MessageId id : ids) {
        if (id >= 0) insertBranchId(id);
    }
}

}  // namespace AppModels
