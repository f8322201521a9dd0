#pragma once

#include <map>
#include <string>

// Why SVG bytes gave no image: code -1, and the renderer's complaint under "exception".
struct SVGDecodingError {
    int code = -1;
    std::map<std::string, std::string> userInfo;
};
