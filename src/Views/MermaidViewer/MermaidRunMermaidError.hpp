#pragma once

#include <string_view>

// Why the viewer page did not draw a source. The description is also the reported reason.
enum class MermaidRunMermaidError { aborted, failedToRunMermaid, unknown, invalidResultType };

// "ABORTED", "FAILED_TO_RUN_MERMAID", "UNKNOWN", "INVALID_RESULT_TYPE".
std::string_view description(MermaidRunMermaidError error);
