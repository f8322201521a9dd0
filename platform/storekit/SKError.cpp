/*
 * Builds a one-line text that leaves out a zero status and an empty message, as in "SKError(load
 * failed, status 404: gone)".
 */
#include "platform/storekit/SKError.hpp"

namespace StoreKit {

std::string SKError::description() const {
    const char* kind = code == Code::invalidParameter ? "invalid parameter" : "load failed";
    std::string text = std::string("SKError(") + kind;
    if (status != 0) text += ", status " + std::to_string(status);
    if (!message.empty()) text += ": " + message;
    return text + ")";
}

}  // namespace StoreKit
