#pragma once

#include "src/models/AppModels/Session.hpp"

#include <string>

namespace Sse {

// The creation guard: false, with the toast "completionLastMessageIsWIP", while the conversation is
// still being created.
bool ensureNotCreating(const AppModels::Session& session);

// The network guard: whether the shared path listener's path is usable now; when it is not and
// `showToast` is set, the toast "commonNetworkErrorToast".
bool isNetworkReachable(bool showToast);

// An info toast with the localised text of a key; nothing while there is nowhere to show it.
void showInfoToast(const std::string& key);

}  // namespace Sse
