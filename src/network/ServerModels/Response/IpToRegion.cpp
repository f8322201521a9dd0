/*
 * Decodes the region answer from two required strings; neither the address format nor the length
 * of the code is checked here.
 */
#include "src/network/ServerModels/Response/IpToRegion.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

IpToRegion IpToRegion::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    IpToRegion region;
    region.ip = object.required<std::string>("ip");
    region.code = object.required<std::string>("code");
    return region;
}

}  // namespace ServerModels::Response
