/*
 * Builds the menu entries for a message from the list's state at that moment. The delegate
 * reference decides which entries appear and is not kept; each handler instead calls the lookup
 * when it is tapped. A menu can therefore outlive the row's view, and its entries then do nothing.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/MessageContextMenuBuilder.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIAction.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/foundation/ImageAsset.hpp"

namespace MessageContextMenuBuilder {

namespace {

using Position = MessageCellDelegate::Position;
using MessagePtr = std::shared_ptr<AppModels::Message>;

// Makes one entry whose handler owns the message, so the message stays alive as long as the menu
// does. The handler has to capture only what it can use later, which is why actions receive the
// delegate as an argument.
UIKit::UIMenuElementPtr menuEntry(const char* titleKey, const char* asset, const MessagePtr& message,
                                  const DelegateLookup& lookup,
                                  std::function<void(MessageCellDelegate&, const MessagePtr&)> action) {
    auto image = ImageAsset{asset, &resourceBundle()}.image();
    // A missing image stays null and the entry is made without a tint.
    if (image) image = image->withTintColor(MessageListColors::menuIcon());
    return UIKit::UIAction::make(Foundation::localizedString(titleKey), image,
                                 [message, lookup, action](UIKit::UIAction&) {
                                     // An empty lookup or a list that is gone ends the tap
                                     // quietly.
                                     if (auto delegate = lookup ? lookup() : nullptr)
                                         action(*delegate, message);
                                 });
}

UIKit::UIMenuElementPtr copyEntry(const MessagePtr& message, const DelegateLookup& lookup) {
    return menuEntry("messagePressCopy", "chat/message/copyAction", message, lookup,
                     [](MessageCellDelegate& d, const MessagePtr& m) { d.copyMessage(m, Position::menu); });
}

UIKit::UIMenuElementPtr selectTextEntry(const MessagePtr& message, const DelegateLookup& lookup) {
    return menuEntry("messageSelectText", "chat/message/selectTextAction", message, lookup,
                     [](MessageCellDelegate& d, const MessagePtr& m) { d.selectText(m); });
}

}  // namespace

// Copy and select text are offered in every case; the rest depend on the session. A signed-in,
// unmuted list with an answer that can be regenerated and shared gives six entries: copy, select,
// regenerate, like, dislike, share. In a share preview only the first two remain.
std::vector<UIKit::UIMenuElementPtr> assistantMenu(MessageCellDelegate& delegate, const MessagePtr& message,
                                                   DelegateLookup lookup) {
    using F = AppModels::Message::Feedback;
    std::vector<UIKit::UIMenuElementPtr> entries{copyEntry(message, lookup),
                                                 selectTextEntry(message, lookup)};
    const bool preview = delegate.sessionType() == AppModels::SessionType::sharePreview;
    const bool signedIn = delegate.isSignedIn();
    // Muting removes regenerate alone; like, dislike and share do not look at it.
    if (!preview && signedIn && !delegate.isMuted() && message->canRegenerate()) {
        entries.push_back(
            menuEntry("messagePressRegenerate", "chat/message/regenerateAction", message, lookup,
                      [](MessageCellDelegate& d, const MessagePtr& m) { d.regenerate(m, Position::menu); }));
    }
    if (!preview && signedIn) {
        // These two values only pick the filled or plain icon. The handlers read the feedback
        // again, so a change made while the menu is open is respected.
        const bool liked = message->feedback == F::good;
        const bool disliked = message->feedback == F::bad;
        entries.push_back(menuEntry("messagePressLike",
                                    liked ? "chat/message/likeActionFilled" : "chat/message/likeAction",
                                    message, lookup, [](MessageCellDelegate& d, const MessagePtr& m) {
                                        // A second like takes the feedback back. On a disliked
                                        // answer the tap goes straight to likeMessage, without
                                        // clearing first.
                                        if (m->feedback == F::good)
                                            d.clearFeedback(m);
                                        else
                                            d.likeMessage(m, Position::menu);
                                    }));
        entries.push_back(
            menuEntry("messagePressDislike",
                      disliked ? "chat/message/dislikeActionFilled" : "chat/message/dislikeAction", message,
                      lookup, [](MessageCellDelegate& d, const MessagePtr& m) {
                          if (m->feedback == F::bad)
                              d.clearFeedback(m);
                          else
                              d.dislikeMessage(m, Position::menu);
                      }));
    }
    // Sharing is not tied to signing in here; the list decides for each message.
    if (!preview && delegate.shouldOfferShare(message)) {
        entries.push_back(menuEntry(
            "share", "chat/message/shareAction", message, lookup,
            [](MessageCellDelegate& d, const MessagePtr& m) { d.handleShareButtonTap(m, Position::menu); }));
    }
    return entries;
}

std::vector<UIKit::UIMenuElementPtr> userMenu(MessageCellDelegate& delegate, const MessagePtr& message,
                                              DelegateLookup lookup) {
    // A prompt that is being edited offers copy alone, so neither text selection nor a second edit
    // can start from it.
    if (delegate.isBeingEdited(message)) return {copyEntry(message, lookup)};
    std::vector<UIKit::UIMenuElementPtr> entries{copyEntry(message, lookup),
                                                 selectTextEntry(message, lookup)};
    // The preview and mute checks come before canEdit, which is asked only when both allow
    // editing.
    if (delegate.sessionType() != AppModels::SessionType::sharePreview && !delegate.isMuted() &&
        delegate.canEdit(message)) {
        entries.push_back(
            menuEntry("messagePressEdit", "chat/message/editAction", message, lookup,
                      [](MessageCellDelegate& d, const MessagePtr& m) { d.editMessage(m, Position::menu); }));
    }
    return entries;
}

}  // namespace MessageContextMenuBuilder
