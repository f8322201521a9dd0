#pragma once

#include <string>
#include <vector>

namespace Net {

// One network interface a path can use.
struct NWInterface {
    enum class InterfaceType { other, wifi, cellular, wiredEthernet, loopback };

    std::string name;
    InterfaceType type = InterfaceType::other;

    friend bool operator==(const NWInterface&, const NWInterface&) = default;
};

// The state of the network as a path monitor sees it.
struct NWPath {
    enum class Status { satisfied, unsatisfied, requiresConnection };
    enum class UnsatisfiedReason { notAvailable, cellularDenied, wifiDenied, localNetworkDenied, vpnInactive };

    Status status = Status::unsatisfied;
    UnsatisfiedReason unsatisfiedReason = UnsatisfiedReason::notAvailable;
    // The usable interfaces, preferred first (the one of the default route leads).
    std::vector<NWInterface> availableInterfaces;
    bool isExpensive = false;
    bool isConstrained = false;

    bool usesInterfaceType(NWInterface::InterfaceType type) const;
    // "satisfied (interface: eth0, ipv4)"-like text for logs and reports.
    std::string debugDescription() const;

    friend bool operator==(const NWPath&, const NWPath&) = default;
};

}  // namespace Net
