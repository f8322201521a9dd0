#include "src/network/NWPathListener.hpp"

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/network/ClientMonitorEvent.hpp"

#include <boost/json/array.hpp>

#include <optional>

namespace {

std::int64_t statusCode(Net::NWPath::Status status) {
    switch (status) {
        case Net::NWPath::Status::satisfied: return 0;
        case Net::NWPath::Status::unsatisfied: return 1;
        case Net::NWPath::Status::requiresConnection: return 2;
    }
    return 3;
}

char interfaceDigit(Net::NWInterface::InterfaceType type) {
    using Type = Net::NWInterface::InterfaceType;
    switch (type) {
        case Type::other: return '0';
        case Type::wifi: return '1';
        case Type::cellular: return '2';
        case Type::wiredEthernet: return '3';
        case Type::loopback: return '4';
    }
    return '5';
}

std::int64_t reasonCode(Net::NWPath::UnsatisfiedReason reason) {
    using Reason = Net::NWPath::UnsatisfiedReason;
    switch (reason) {
        case Reason::notAvailable: return 0;
        case Reason::cellularDenied: return 1;
        case Reason::wifiDenied: return 2;
        case Reason::localNetworkDenied: return 3;
        case Reason::vpnInactive: return 4;
    }
    return 5;
}

}  // namespace

// Only the path-update handler touches `last`, and it runs on the one serial queue.
struct NWPathListener::State {
    Concurrency::ExecutorRef queue = Concurrency::makeSerialExecutor(NWPathListener::queueLabel);
    std::optional<Net::NWPath> last;
    ClientMonitorReport report;
    CurrentValuePublished<bool> isSatisfyPublisher{false};

    void handlePathUpdate(const Net::NWPath& path) {
        if (!last || last->status != path.status) {
            const bool satisfied = path.status == Net::NWPath::Status::satisfied;
            auto publisher = isSatisfyPublisher;
            Concurrency::MainActor::post([publisher, satisfied] { publisher.setWrappedValue(satisfied); });
        }
        if (last && *last == path) return;
        last = path;
        Concurrency::globalExecutor()->post([report = report, path] { reportPath(report, path); });
    }

    static void reportPath(const ClientMonitorReport& report, const Net::NWPath& path) {
        if (report) report("nw_monitor", NWPathListener::reportExtraData(path));
    }
};

NWPathListener& NWPathListener::shared() {
    static NWPathListener instance(Net::makeSystemPathSource(), &sendClientMonitorEvent);
    return instance;
}

NWPathListener::NWPathListener(Net::PathSourceRef source, ClientMonitorReport report)
    : monitor_(std::make_unique<Net::NWPathMonitor>(std::move(source))), state_(std::make_shared<State>()) {
    state_->report = std::move(report);
    state_->isSatisfyPublisher = isSatisfyPublisher_;
    startMonitor();
}

void NWPathListener::startMonitor() {
    std::weak_ptr<State> weak = state_;
    monitor_->setPathUpdateHandler([weak](const Net::NWPath& path) {
        if (auto state = weak.lock()) state->handlePathUpdate(path);
    });
    monitor_->start(state_->queue);
}

void NWPathListener::follow(Net::PathSourceRef source) {
    Concurrency::MainActor::assertIsolated();
    monitor_->cancel();
    monitor_ = std::make_unique<Net::NWPathMonitor>(std::move(source));
    startMonitor();
}

NWPathListener::~NWPathListener() { monitor_->cancel(); }

boost::json::object NWPathListener::reportExtraData(const Net::NWPath& path) {
    boost::json::object extra;
    extra["d"] = path.debugDescription();
    extra["e"] = path.isExpensive ? 1 : 0;
    extra["c"] = path.isConstrained ? 1 : 0;
    extra["s"] = statusCode(path.status);
    boost::json::array names;
    std::string digits;
    for (const auto& interface : path.availableInterfaces) {
        names.emplace_back(interface.name);
        digits += interfaceDigit(interface.type);
    }
    extra["n"] = std::move(names);
    extra["i"] = digits;
    if (path.status == Net::NWPath::Status::unsatisfied) extra["r"] = reasonCode(path.unsatisfiedReason);
    return extra;
}
