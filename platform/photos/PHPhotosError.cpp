/*
 * Turns a photo library error into one line of log text, so a denied request with the message "no
 * access" reads "accessUserDenied: no access".
 */
#include "platform/photos/PHPhotosError.hpp"

namespace Photos {

namespace {
std::string_view codeName(PHPhotosError::Code code) {
    switch (code) {
        case PHPhotosError::Code::accessUserDenied:
            return "accessUserDenied";
        case PHPhotosError::Code::accessRestricted:
            return "accessRestricted";
        case PHPhotosError::Code::invalidResource:
            return "invalidResource";
        case PHPhotosError::Code::notEnoughSpace:
            return "notEnoughSpace";
        case PHPhotosError::Code::invalid:
            return "invalid";
    }
    // Reached only by a value outside the enumerators.
    return "invalid";
}
}  // namespace

std::string PHPhotosError::description() const {
    return std::string(codeName(code)) + ": " + message;
}

}  // namespace Photos
