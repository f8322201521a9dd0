#pragma once

namespace AppModels {
class Session;
}

namespace Sse {

// Holds back what the conversation's running streams deliver (nothing is lost: it waits) while the reader
// scrolls back to the bottom, and lets it go after three seconds at the latest, even when the scroll that
// paused it never ends. Main actor.
void pauseStreamOutput(AppModels::Session& session);
// Lets the held output go on.
void resumeStreamOutput(AppModels::Session& session);

}  // namespace Sse
