#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/File.hpp"

#include <vector>

namespace ServerModels::Response {

// The current records of the files asked for.
struct FetchFile {
    std::vector<File> files;

    static FetchFile decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
