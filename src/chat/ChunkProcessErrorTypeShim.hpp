#pragma once

// Stand-ins until the event channel's vocabularies land; replaced by them, not kept beside them.
namespace VTEvent::Properties {
enum class ChunkProcessErrorType { unknownEvent, parseError, semanticError, typeError, operationError, pathError };
enum class StreamErrorStage { send, waitReady, waitFirstDelta, wip };
}  // namespace VTEvent::Properties

namespace VTEvent::Properties {
enum class HttpBadResponseDataType { missingExpectedData, decodeError };
}  // namespace VTEvent::Properties

namespace VTEvent::Properties {
enum class StreamScenario { completion, edit, regenerate, continue_, resume, autoResume };
}  // namespace VTEvent::Properties
