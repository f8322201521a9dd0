/*
 * Works out the state of the search and reasoning switches from the account's stored choice and
 * the context of the current prompt. refresh() only reads the store, while toggle() flips the
 * stored value and then shows what was kept. Both flags are set before updatePublisher_ sends, so
 * a subscriber reads a matching pair.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/ChatOperation.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/storage/SingleUserKV.hpp"

namespace {

// True only when an edit is in progress, it has a message and that message carries banEdit; an
// edit without a message rules nothing out.
bool ruledOutByEdit(const ChatOperationContext& context) {
    return context.editingInfo && context.editingInfo->editMessage &&
           context.editingInfo->editMessage->banEdit;
}

void showThinkUnavailableToast() {
    showInfoToast(LocalizedFormat::messageEditWithThinkUnavailableToast(
        Foundation::localizedString("messageZ4Button")));
}

}  // namespace

void SearchOperation::refresh(const ChatOperationContext& context) {
    if (context.hasFile) {
        canSelect_ = AppSettings::allowFileWithSearch().value();
        if (!canSelect_) {
            // The toast appears only when this refresh turns the switch off; further refreshes
            // with the file still attached find it off and stay quiet.
            if (isSelected_) showInfoToast(Foundation::localizedString("removeFilesToActivateSearchToast"));
            // Only the shown state is cleared. The stored choice survives, so a refresh after the
            // files are gone turns search on again if it was on.
            isSelected_ = false;
            updatePublisher_.send();
            return;
        }
    } else {
        canSelect_ = true;
    }
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    // Signed out there is no store to read: the switch shows off, yet canSelect_ stays true.
    isSelected_ = account ? account->kv->searchSelected.wrappedValue() : false;
    updatePublisher_.send();
}

bool SearchOperation::toggle(const ChatOperationContext& context) {
    // The setting is checked again here, before the store is touched, so a refused tap returns
    // false and leaves the stored choice as it was.
    if (context.hasFile && !AppSettings::allowFileWithSearch().value()) {
        showInfoToast(Foundation::localizedString("messageSearchWithFileError"));
        isSelected_ = false;
        canSelect_ = false;
        updatePublisher_.send();
        return false;
    }
    canSelect_ = true;
    bool changed = false;
    if (const auto account = AccountManager::shared().accountContext().wrappedValue()) {
        auto& stored = account->kv->searchSelected;
        stored = !stored.wrappedValue();
        isSelected_ = stored.wrappedValue();
        VTEvent::trackSearchEnabledToggle(VTEvent::Properties::SearchToggleReason::userClick, isSelected_);
        VTEvent::trackSearchToggle(VTEvent::currentChatSessionId(), isSelected_,
                                   context.editingInfo.has_value());
        changed = true;
    } else {
        // With no account nothing is stored, so the result is false, but subscribers are still
        // signalled.
        isSelected_ = false;
    }
    updatePublisher_.send();
    return changed;
}

void ThinkingOperation::refresh(const ChatOperationContext& context) {
    if (ruledOutByEdit(context)) {
        // Shown only on the step from on to off, as in the search switch.
        if (isSelected_) showThinkUnavailableToast();
        isSelected_ = false;
        canSelect_ = false;
    } else {
        canSelect_ = true;
        const auto account = AccountManager::shared().accountContext().wrappedValue();
        isSelected_ = account ? account->kv->ruminexSelected.wrappedValue() : false;
    }
    updatePublisher_.send();
}

bool ThinkingOperation::toggle(const ChatOperationContext& context) {
    bool changed = false;
    // A refused tap always explains itself, unlike refresh(), and leaves ruminexSelected alone for
    // prompts that allow reasoning.
    if (ruledOutByEdit(context)) {
        showThinkUnavailableToast();
        isSelected_ = false;
        canSelect_ = false;
    } else {
        canSelect_ = true;
        if (const auto account = AccountManager::shared().accountContext().wrappedValue()) {
            auto& stored = account->kv->ruminexSelected;
            stored = !stored.wrappedValue();
            isSelected_ = stored.wrappedValue();
            VTEvent::trackRuminexToggle(VTEvent::currentChatSessionId(), isSelected_);
            changed = true;
        } else {
            isSelected_ = false;
        }
    }
    updatePublisher_.send();
    return changed;
}
