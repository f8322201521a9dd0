#pragma once

#include <string>

namespace AppModels::Request {

// Asks for the kept result of one utterance by the id the speech socket gave it.
struct ASRFetchCache {
    std::string audioID;  // sent as "audio_id"

    std::string jsonText() const;
};

}  // namespace AppModels::Request
