#pragma once

// Puts the app's own sources behind the readers and hooks that lower layers left replaceable: the
// remote settings for the request and stream settings and the attachment limit, the monitoring
// client's device id, the device id, the help centre's address, the current conversation's id of the
// events, the application lifecycle of foreground timers, and the stream engine's screen (its toasts,
// the composer's editing and the display frames). Main thread, at launch.
namespace LaunchHooks {

void install();

}  // namespace LaunchHooks
