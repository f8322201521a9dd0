#include "platform/uikit/UIPasteboard.hpp"

namespace UIKit {

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard pasteboard;
    return pasteboard;
}

void UIPasteboard::setString(std::string text) {
    string_ = std::move(text);
    ++changeCount_;
}

}  // namespace UIKit
