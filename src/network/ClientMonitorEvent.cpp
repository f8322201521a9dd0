#include "src/network/ClientMonitorEvent.hpp"

#include "platform/json/JSONObjectEncoder.hpp"
#include "src/events/VTEvent.hpp"

#include <boost/json/value.hpp>

void sendClientMonitorEvent(const std::string& eventName, const boost::json::object& extraData) {
    const std::string extra = extraData.empty() ? std::string() : Foundation::serializeJSON(boost::json::value(extraData));
    VTEvent::send("client_monitor", {{"event_name", eventName}, {"extra_data", extra}});
}
