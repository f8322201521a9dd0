#pragma once

#include <string>
#include <vector>

// The images the chat screen draws in its first frame (its bars, the welcome and the input area with
// its upload menu), for the start-up to decode beside the launch rather than on the way to that frame.
std::vector<std::string> chatScreenFirstFrameImages();
