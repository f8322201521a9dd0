/*
 * Sends stream events to the debug log, or to a test's sink while one is installed.
 */
#include "src/chat/StreamEvents.hpp"

#include "platform/foundation/Log.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <mutex>

namespace {

std::mutex sinkMutex;
std::function<void(std::string_view, const boost::json::object&)> testSink;

}  // namespace

void trackStreamEvent(std::string_view name, const boost::json::object& properties) {
    std::function<void(std::string_view, const boost::json::object&)> sink;
    {
        // The sink is copied under the lock and called after its release, so a sink that tracks an
        // event or replaces itself does not deadlock on the mutex.
        std::lock_guard lock(sinkMutex);
        sink = testSink;
    }
    if (sink) return sink(name, properties);
    Foundation::log(Foundation::LogLevel::debug, std::string(name) + " " + boost::json::serialize(properties));
}

void setStreamEventSinkForTesting(std::function<void(std::string_view, const boost::json::object&)> sink) {
    std::lock_guard lock(sinkMutex);
    testSink = std::move(sink);
}
