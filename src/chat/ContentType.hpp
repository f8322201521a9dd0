#pragma once

namespace Http {

// What kind of body a streamed response has, by its content type; only `stream` bodies are framed.
enum class ContentType { json, stream, invalid };

}  // namespace Http
