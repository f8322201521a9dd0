/*
 * Builds an error's one-line text, with (null) in place of an empty description.
 */
#include "platform/media/AudioError.hpp"

namespace Media {

std::string AudioError::printed() const {
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" +
           (description.empty() ? std::string("(null)") : description) + "\"";
}

}  // namespace Media
