#pragma once

#include <string>

namespace StoreKit {

// Why a product page did not load.
struct SKError {
    enum class Code {
        // The parameters name no product, or the identifier is not a store identifier.
        invalidParameter,
        // The store did not give the page: no answer, or an HTTP status other than success.
        loadFailed,
    };
    Code code = Code::loadFailed;
    // The HTTP status when the store answered; 0 otherwise.
    long status = 0;
    std::string message;

    std::string description() const;
};

}  // namespace StoreKit
