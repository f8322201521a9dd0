#pragma once

#include "platform/net/NWPathMonitor.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <string>

// Follows the path monitor: publishes on the main actor whether the path is satisfied, and reports
// every new path as the client monitor event "nw_monitor". The handler runs on the serial queue
// "vt.path_listener"; reports are built and sent on the shared background pool.
class NWPathListener {
public:
    // (event name, extra data): the client monitor event.
    using ClientMonitorReport = std::function<void(const std::string& eventName, const boost::json::object& extraData)>;

    static constexpr const char* queueLabel = "vt.path_listener";

    static NWPathListener& shared();

    NWPathListener(Net::PathSourceRef source, ClientMonitorReport report);
    ~NWPathListener();
    NWPathListener(const NWPathListener&) = delete;
    NWPathListener& operator=(const NWPathListener&) = delete;

    const Net::NWPathMonitor& monitor() const { return *monitor_; }
    // Follows another source from now on (a scripted one, or the system's again); what is published
    // carries on from the last path. Main actor.
    void follow(Net::PathSourceRef source);
    const CurrentValuePublished<bool>& isSatisfyPublisher() const { return isSatisfyPublisher_; }

    // The extra data of "nw_monitor" for one path.
    static boost::json::object reportExtraData(const Net::NWPath& path);

    struct State;

private:
    void startMonitor();

    std::unique_ptr<Net::NWPathMonitor> monitor_;
    CurrentValuePublished<bool> isSatisfyPublisher_{false};
    std::shared_ptr<State> state_;
};
