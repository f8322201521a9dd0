/*
 * Checks made before a stream starts, each able to explain a refusal with a toast.
 */
#include "src/chat/StreamGuards.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/chat/StreamPresenter.hpp"
#include "src/network/NWPathListener.hpp"

namespace Sse {

void showInfoToast(const std::string& key) {
    StreamPresenter::shared()->showToast(Foundation::localizedString(key));
}

bool ensureNotCreating(const AppModels::Session& session) {
    // Every state other than creating passes, without a toast.
    if (session.chatState.wrappedValue() != AppModels::Session::ChatState::creating) return true;
    showInfoToast("completionLastMessageIsWIP");
    return false;
}

bool isNetworkReachable(bool showToast) {
    // Only a satisfied path counts as reachable; any other status is refused, even without a
    // toast.
    if (NWPathListener::shared().monitor().currentPath().status == Net::NWPath::Status::satisfied) return true;
    if (showToast) showInfoToast("commonNetworkErrorToast");
    return false;
}

}  // namespace Sse
