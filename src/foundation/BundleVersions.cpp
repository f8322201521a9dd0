/*
 * Reads two version strings from a bundle's info dictionary, turning a missing value into "".
 */
#include "src/foundation/BundleVersions.hpp"

std::string shortVersionString(const Foundation::Bundle& bundle) {
    return bundle.infoDictionaryValue("CFBundleShortVersionString").value_or("");
}

std::string buildVersionString(const Foundation::Bundle& bundle) {
    return bundle.infoDictionaryValue("CFBundleVersion").value_or("");
}
