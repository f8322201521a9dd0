#pragma once

#include "platform/json/JSONNode.hpp"
#include "platform/json/JSONValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// How a delta patch changes the value at its path.
enum class POVOperation { set, append, batch };

namespace ServerModels {

// A delta patch as it travels: path, operation and value, each of the first two optional (a patch
// without them repeats those of the previous one).
struct POV {
    std::optional<std::string> p;
    std::optional<POVOperation> o;
    // The untyped value, or for a "BATCH" patch the nested patches.
    std::variant<Foundation::JSONValue, std::vector<POV>> v;

    const Foundation::JSONValue* value() const { return std::get_if<Foundation::JSONValue>(&v); }
    const std::vector<POV>* nested() const { return std::get_if<std::vector<POV>>(&v); }

    // Fails only when the data is not an object, or when a batch's value is not a list of patches.
    static POV decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels

namespace AppModels {

// One step of a patch path: a name or an index.
struct POVPathType {
    std::variant<std::string, std::int64_t> step;

    static POVPathType string(std::string name) { return {std::move(name)}; }
    static POVPathType index(std::int64_t i) { return {i}; }
    const std::string* name() const { return std::get_if<std::string>(&step); }
    const std::int64_t* indexValue() const { return std::get_if<std::int64_t>(&step); }
    friend bool operator==(const POVPathType&, const POVPathType&) = default;
};

// Splits a path text at "/", dropping empty pieces; decimal pieces become indexes.
std::vector<POVPathType> parsePOVPath(std::string_view text);

// A patch completed with the stream's remembered path and operation.
struct POV {
    std::vector<POVPathType> p;
    POVOperation o = POVOperation::set;
    std::variant<Foundation::JSONValue, std::vector<ServerModels::POV>> v;

    // Completes `delta`; a present path or operation also becomes the remembered one.
    POV(const ServerModels::POV& delta, std::vector<POVPathType>& lastPath, POVOperation& lastOperation);
};

}  // namespace AppModels
