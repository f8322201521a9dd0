#pragma once

#include <optional>
#include <string>

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONPathLink.hpp"

namespace Foundation {

// State shared by every node of one decoding. The first failure wins; once it is recorded every
// further read returns a default value, so a record's decoder can read all its fields in order and
// check once at the end.
class JSONDecodingContext {
public:
    bool failed() const { return error_.has_value(); }
    void fail(JSONDecodingError::Kind kind, const JSONPathLink* path, std::string description);
    // Records a failure found elsewhere (in a context of its own), unless one is recorded already.
    void adopt(JSONDecodingError error) {
        if (!error_) error_ = std::move(error);
    }
    std::optional<JSONDecodingError> takeError() { return std::move(error_); }

private:
    std::optional<JSONDecodingError> error_;
};

}  // namespace Foundation
