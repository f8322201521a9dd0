#pragma once

// Whether a row is being picked for sharing: in share mode, whether it shows its circle and
// whether it can be picked.
struct MessageShareMode {
    bool isShare = false;
    bool showToggle = false;
    bool canSelect = false;

    static MessageShareMode normal() { return {}; }
    static MessageShareMode share(bool showToggle, bool canSelect) { return {true, showToggle, canSelect}; }
    friend bool operator==(const MessageShareMode&, const MessageShareMode&) = default;
};
