#include "src/network/AppModels/Request/ShumeiVerify.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

boost::json::value ShumeiVerify::jsonValue() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("region", region);
    e.setString("rid", rid);
    return object;
}

}  // namespace AppModels::Request
