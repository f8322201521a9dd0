/*
 * Gathers into one comparable value what the context, its message, the screen and the shared
 * typography say at the moment of the call. Each call reads everything afresh and keeps nothing,
 * so a change shows only when a later snapshot is compared with an earlier one.
 */
#include "src/Views/UIKit/Markdown/MarkupViewEnvironment.hpp"

#include "platform/uikit/UIScreen.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/Typography.hpp"
#include "src/models/AppModels/Message.hpp"

MarkupViewEnvironment MarkupViewEnvironment::current(const std::shared_ptr<AgentMessageContext>& context,
                                                     UIKit::CGFloat width) {
    MarkupViewEnvironment environment;
    if (context) {
        environment.context = context.get();
        // The locked pointer is released at the end of this statement, so the stored address
        // serves for comparison and must not be dereferenced.
        environment.shareDelegate = context->shareDelegate.lock().get();
        environment.sessionId = context->sessionId;
        environment.isSelectable = context->isSelectable;
        // With a null context or an expired message the defaults stay: messageId -1, no status, no
        // ids.
        if (const auto message = context->message.lock()) {
            environment.message = message.get();
            environment.messageId = message->id;
            environment.status = message->status;
            environment.codeMermaidIds = message->clientStatus.codeMermaidIds;
        }
    }
    environment.interfaceStyle = CitationMaker::currentInterfaceStyle();
    environment.screenStyle = UIKit::UIScreen::main().traitCollection().userInterfaceStyle;
    environment.contentSizeCategory = Typography::shared().contentSizeCategory.wrappedValue();
    environment.rightToLeft = isRightToLeftLayout();
    environment.screenScale = UIKit::UIScreen::main().scale();
    environment.width = width;
    return environment;
}
