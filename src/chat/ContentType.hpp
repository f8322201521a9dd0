#pragma once

#include "src/network/Http.hpp"

// What kind of body a streamed response has, by its content type; only `stream` bodies are framed.
enum class Http::ContentType : int { json, stream, invalid };
