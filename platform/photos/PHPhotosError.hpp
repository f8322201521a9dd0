#pragma once

#include <string>

namespace Photos {

// Why a change of the photo library failed.
struct PHPhotosError {
    enum class Code {
        accessUserDenied,  // the user has not allowed the app to add photos
        accessRestricted,  // a device policy does not allow it
        invalidResource,   // a request without a photo, or data that is not an image
        notEnoughSpace,
        invalid,  // the library could not write the photo
    };

    Code code = Code::invalid;
    std::string message;

    // "<code name>: <message>", for logs.
    std::string description() const;
};

}  // namespace Photos
