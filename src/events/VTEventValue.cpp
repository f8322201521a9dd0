/*
 * Forwards to the Vendor function; PropertyMap is an alias, so nothing is converted.
 */
#include "src/events/VTEventValue.hpp"

namespace VTEvent {

std::string propertyMapJSON(const PropertyMap& properties) { return Vendor::propertyMapJSON(properties); }

}  // namespace VTEvent
