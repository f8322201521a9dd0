#pragma once

#include <boost/json/fwd.hpp>

#include <functional>
#include <string_view>

// The stream pipeline's analytics events (name and snake_case properties) on their way to the
// event channel.
void trackStreamEvent(std::string_view name, const boost::json::object& properties);

// Tests read what was sent; an empty function restores the channel.
void setStreamEventSinkForTesting(std::function<void(std::string_view, const boost::json::object&)> sink);
