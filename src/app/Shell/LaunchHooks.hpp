#pragma once

// Puts the app's own sources behind the readers and hooks that lower layers left replaceable: the
// remote settings for the request and stream settings and the attachment limit, the monitoring
// client's device id, the device id, the help centre's address, the current conversation's id of the
// events, and the application lifecycle of foreground timers. Main thread, at launch.
namespace LaunchHooks {

void install();

}  // namespace LaunchHooks
