#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one redactor of what reports and logs carry from outside (response bodies, headers, links):
// whatever stands under a secret-like key ("token", "password", "sid", "code", "ticket", ...) goes,
// however the key is written (case, width, separators, escapes, percent-encoding) and wherever it
// stands: JSON, JSON inside a JSON string, name and value pairs, forms and queries, header lines, a
// page's fields, or free text ("token 9f2c..."). So do the credential after "Bearer" and anything
// shaped like a signed token. Everything else is kept as it was, so the text stays readable.
namespace SecretRedaction {

inline constexpr std::string_view redacted = "[REDACTED]";

// The text with every secret replaced by "[REDACTED]". A JSON text is parsed and written again
// compactly when something in it goes; other text keeps its bytes but for the secrets.
std::string redact(std::string_view text);
// JSON with every secret replaced, written compactly; none when the text is not JSON.
std::optional<std::string> redactJSON(std::string_view text);
// Whether a key names a secret: its words, compared with case, width and separators folded.
bool isSecretKey(std::string_view key);

}  // namespace SecretRedaction
