/*
 * Answers questions about a network path and renders it as text, working only on the path's own
 * fields. The text is for people: it leaves out unsatisfiedReason, so two different paths can read
 * the same.
 */
#include "platform/net/NWPath.hpp"

#include <algorithm>

namespace Net {

namespace {
const char* statusName(NWPath::Status status) {
    switch (status) {
        case NWPath::Status::satisfied: return "satisfied";
        case NWPath::Status::unsatisfied: return "unsatisfied";
        case NWPath::Status::requiresConnection: return "requiresConnection";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is not handled.
    return "invalid";
}
const char* typeName(NWInterface::InterfaceType type) {
    switch (type) {
        case NWInterface::InterfaceType::other: return "other";
        case NWInterface::InterfaceType::wifi: return "wifi";
        case NWInterface::InterfaceType::cellular: return "cellular";
        case NWInterface::InterfaceType::wiredEthernet: return "wiredEthernet";
        case NWInterface::InterfaceType::loopback: return "loopback";
    }
    return "other";
}
}  // namespace

// Looks at the whole list, not just the preferred first entry; an empty list gives false.
bool NWPath::usesInterfaceType(NWInterface::InterfaceType type) const {
    return std::any_of(availableInterfaces.begin(), availableInterfaces.end(),
                       [type](const NWInterface& i) { return i.type == type; });
}

// An expensive path over eth0 reads "satisfied (interfaces: eth0/wiredEthernet), expensive".
// Without interfaces the parentheses are left out.
std::string NWPath::debugDescription() const {
    std::string text = statusName(status);
    if (!availableInterfaces.empty()) {
        text += " (interfaces:";
        for (const auto& i : availableInterfaces) {
            text += ' ';
            text += i.name;
            text += '/';
            text += typeName(i.type);
        }
        text += ')';
    }
    if (isExpensive) text += ", expensive";
    if (isConstrained) text += ", constrained";
    return text;
}

}  // namespace Net
