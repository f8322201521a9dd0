#pragma once

#include <boost/json/object.hpp>

#include <string>

// The client monitor event "client_monitor": "event_name", and "extra_data" as the compact JSON text
// of the extra data (the empty text for an empty object).
void sendClientMonitorEvent(const std::string& eventName, const boost::json::object& extraData);
