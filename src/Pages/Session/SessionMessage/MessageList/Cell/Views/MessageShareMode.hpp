#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"

// Whether a row is being picked for sharing: in share mode, whether it shows its circle and
// whether it can be picked.
struct MessageShareMode {
    bool isShare = false;
    bool showToggle = false;
    bool canSelect = false;

    static MessageShareMode normal() { return {}; }
    static MessageShareMode share(bool showToggle, bool canSelect) { return {true, showToggle, canSelect}; }
    // The mode of the message's row as the list stands now: normal outside share mode.
    static MessageShareMode of(const std::shared_ptr<MessageCellDelegate>& list,
                               const std::shared_ptr<AppModels::Message>& message) {
        if (!list || !list->isInShareMode()) return normal();
        const bool showToggle = list->isSelectableForShare(message);
        return share(showToggle, showToggle && list->isSharePairShareable(message));
    }
    friend bool operator==(const MessageShareMode&, const MessageShareMode&) = default;
};
