#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/models/AppModels/MessageStatus.hpp"

// What node views read when they are made or loaded besides their node: the message and its
// state, the conversation, the appearance, the text size, the layout direction and the width of
// the column. While it stays the same, a node view given the same finished block again would do
// nothing, so a streamed update may leave such views alone. Main thread only.
struct MarkupViewEnvironment {
    const void* message = nullptr;
    std::int64_t messageId = -1;
    std::optional<AppModels::MessageStatus> status;
    std::set<std::int64_t> codeMermaidIds;
    const void* context = nullptr;
    const void* shareDelegate = nullptr;
    std::string sessionId;
    bool isSelectable = false;
    UIKit::UIUserInterfaceStyle interfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIUserInterfaceStyle screenStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIContentSizeCategory contentSizeCategory = UIKit::UIContentSizeCategory::large;
    bool rightToLeft = false;
    UIKit::CGFloat screenScale = 0;
    UIKit::CGFloat width = 0;

    // As it is now, for a container of the width showing the context's message.
    static MarkupViewEnvironment current(const std::shared_ptr<AgentMessageContext>& context,
                                         UIKit::CGFloat width);

    friend bool operator==(const MarkupViewEnvironment&, const MarkupViewEnvironment&) = default;
};
