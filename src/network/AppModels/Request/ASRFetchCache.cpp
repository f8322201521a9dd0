#include "src/network/AppModels/Request/ASRFetchCache.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::string ASRFetchCache::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder(object).setString("audio_id", audioID);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
