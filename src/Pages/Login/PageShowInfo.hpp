#pragma once

// The flags the login entry screen adds to its "page_show" event.
struct PageShowInfo {
    bool isCN = false;
    bool hasWechat = false;
    bool hasOneTap = false;
};
