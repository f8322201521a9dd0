/*
 * Produces the guest answer's header value in two steps: JSON text first, then Base64 over that
 * text's bytes. The salt is written before the answer, so the encoded text depends on this order.
 */
#include "src/network/Base64ChallengeJson.hpp"

#include "platform/foundation/Data.hpp"
#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

std::string Base64ChallengeJson::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("salt", salt);
    e.setInt("answer", answer);
    return Foundation::serializeJSON(object);
}

std::string Base64ChallengeJson::headerValue() const { return Foundation::Data::fromString(jsonText()).base64EncodedString(); }
