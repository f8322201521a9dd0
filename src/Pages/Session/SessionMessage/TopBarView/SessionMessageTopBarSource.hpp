#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/combine/Completion.hpp"
#include "platform/combine/Publisher.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Session.hpp"

// What the top bar reads of the chat page: the page's published values of the conversation shown,
// its share-image and share-link flags, the conversation itself and the list's share selection.
// The page hands over its own holders (copies of a published holder share it), so the bar sees
// every change the page makes.
struct SessionMessageTopBarSource {
    CurrentValuePublished<bool> isInShareMode{false};
    CurrentValuePublished<std::optional<std::string>> sessionTitle{std::nullopt};
    CurrentValuePublished<AppModels::Session::ChatState> chatState{AppModels::Session::ChatState::idle};
    CurrentValuePublished<bool> isTakingSnapshot{false};
    CurrentValuePublished<bool> isGeneratingShareLink{false};
    // Sent when the share selection changes.
    Combine::Publisher<Combine::Void> shareMessageCountChange;
    // The conversation shown; null while the page has none.
    std::function<std::shared_ptr<AppModels::Session>()> currentSession;
    // Ends share selection on the page's list (it reports the cancel); nothing once the page is gone.
    std::function<void()> cancelShareSelection;

    bool isGeneratingShareContent() const {
        return isTakingSnapshot.wrappedValue() || isGeneratingShareLink.wrappedValue();
    }
};
