/*
 * Gives each catalogue picture a typed accessor, so callers write Asset::Login::lock() instead of
 * a string that could be mistyped. Every accessor follows one pattern: a function-local static
 * record holding the full catalogue name and the shared bundle pointer, returned by const
 * reference. No image is loaded here; that happens when a caller invokes image() on the record,
 * which passes the name to the lookup. The compiler does not check the strings, so a wrong one
 * shows up only as a null image at run time.
 */
#pragma once

#include <string>
#include <vector>

#include "src/foundation/ImageAsset.hpp"

// One accessor per picture of the catalogue, by folder; each record is made once, on first use.
namespace Asset {
namespace ChatBottomBar {
// The pattern for all accessors below. Because the function is inline, every source file that
// includes this header shares the same static record, so the address of the returned record is the
// same everywhere.
inline const ImageAsset& add() {
    // Initialisation of a local static is thread-safe and runs once. The pointer comes from
    // resourceBundle(), which returns the same bundle each time, so all records point to one
    // bundle object.
    static const ImageAsset asset{"chat/bottom_bar/add", &resourceBundle()};
    // The record outlives the call, so callers may keep the reference; storing it by value copies
    // the name string.
    return asset;
}
// The accessor is camel case while the picture name is snake case. The string is written out by
// hand, so renaming the function does not affect the lookup, but changing the string does.
inline const ImageAsset& backBottom() {
    static const ImageAsset asset{"chat/bottom_bar/back_bottom", &resourceBundle()};
    return asset;
}
inline const ImageAsset& cancelEditing() {
    static const ImageAsset asset{"chat/bottom_bar/cancel_editing", &resourceBundle()};
    return asset;
}
inline const ImageAsset& ruminex() {
    static const ImageAsset asset{"chat/bottom_bar/ruminex", &resourceBundle()};
    return asset;
}
// Not the same picture as Mermaid::loading(), which lives under mermaid/; only the namespace tells
// the two accessors apart.
inline const ImageAsset& loading() {
    static const ImageAsset asset{"chat/bottom_bar/loading", &resourceBundle()};
    return asset;
}
inline const ImageAsset& searching() {
    static const ImageAsset asset{"chat/bottom_bar/searching", &resourceBundle()};
    return asset;
}
inline const ImageAsset& send() {
    static const ImageAsset asset{"chat/bottom_bar/send", &resourceBundle()};
    return asset;
}
// Names in this folder mix spellings: back_bottom is snake case, shareButton is camel case. Do not
// derive the string from the accessor's name when adding an entry.
inline const ImageAsset& shareButton() {
    static const ImageAsset asset{"chat/bottom_bar/shareButton", &resourceBundle()};
    return asset;
}
// Separate from Share::shareLinkIcon(), which names a picture in the Share folder.
inline const ImageAsset& shareLink() {
    static const ImageAsset asset{"chat/bottom_bar/shareLink", &resourceBundle()};
    return asset;
}
inline const ImageAsset& stop() {
    static const ImageAsset asset{"chat/bottom_bar/stop", &resourceBundle()};
    return asset;
}
inline const ImageAsset& text() {
    static const ImageAsset asset{"chat/bottom_bar/text", &resourceBundle()};
    return asset;
}
inline const ImageAsset& voice() {
    static const ImageAsset asset{"chat/bottom_bar/voice", &resourceBundle()};
    return asset;
}
}  // namespace ChatBottomBar
namespace ChatFile {
// ChatFile, NavigationBar and Mermaid each have a close(), with a different picture behind each. A
// using-directive for two of these namespaces would make a plain close() call ambiguous.
inline const ImageAsset& close() {
    static const ImageAsset asset{"chat/file/close", &resourceBundle()};
    return asset;
}
// A picture of its own, not a state of close(); the caller picks which of the two to show.
inline const ImageAsset& closeError() {
    static const ImageAsset asset{"chat/file/close_error", &resourceBundle()};
    return asset;
}
// In this folder the Icon suffix is part of the picture name too (image_icon), unlike
// ChatMessage::continueIcon(), where only the accessor has it.
inline const ImageAsset& imageIcon() {
    static const ImageAsset asset{"chat/file/image_icon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& pdfIcon() {
    static const ImageAsset asset{"chat/file/pdf_icon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& textIcon() {
    static const ImageAsset asset{"chat/file/text_icon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& xlsIcon() {
    static const ImageAsset asset{"chat/file/xls_icon", &resourceBundle()};
    return asset;
}
}  // namespace ChatFile
namespace ChatThink {
// The namespace ChatThink stands for the folder chat/think; the other arrows are in ChatMessage
// and SessionList.
inline const ImageAsset& arrow() {
    static const ImageAsset asset{"chat/think/arrow", &resourceBundle()};
    return asset;
}
}  // namespace ChatThink
namespace ChatMessage {
// The record does not depend on the layout direction; choosing between this and arrowRight() is
// left to the caller.
inline const ImageAsset& arrowLeft() {
    static const ImageAsset asset{"chat/message/arrowLeft", &resourceBundle()};
    return asset;
}
inline const ImageAsset& arrowRight() {
    static const ImageAsset asset{"chat/message/arrowRight", &resourceBundle()};
    return asset;
}
// The picture is called just "continue", which is a C++ keyword and cannot name a function, hence
// the Icon suffix on the accessor alone.
inline const ImageAsset& continueIcon() {
    static const ImageAsset asset{"chat/message/continue", &resourceBundle()};
    return asset;
}
inline const ImageAsset& copyAction() {
    static const ImageAsset asset{"chat/message/copyAction", &resourceBundle()};
    return asset;
}
inline const ImageAsset& dislikeAction() {
    static const ImageAsset asset{"chat/message/dislikeAction", &resourceBundle()};
    return asset;
}
// The filled look is a second picture, with Filled added to both the accessor and the string;
// likeAction() and likeActionFilled() pair up the same way.
inline const ImageAsset& dislikeActionFilled() {
    static const ImageAsset asset{"chat/message/dislikeActionFilled", &resourceBundle()};
    return asset;
}
inline const ImageAsset& editAction() {
    static const ImageAsset asset{"chat/message/editAction", &resourceBundle()};
    return asset;
}
inline const ImageAsset& likeAction() {
    static const ImageAsset asset{"chat/message/likeAction", &resourceBundle()};
    return asset;
}
inline const ImageAsset& likeActionFilled() {
    static const ImageAsset asset{"chat/message/likeActionFilled", &resourceBundle()};
    return asset;
}
inline const ImageAsset& referenceList() {
    static const ImageAsset asset{"chat/message/referenceList", &resourceBundle()};
    return asset;
}
inline const ImageAsset& regenerateAction() {
    static const ImageAsset asset{"chat/message/regenerateAction", &resourceBundle()};
    return asset;
}
inline const ImageAsset& selectTextAction() {
    static const ImageAsset asset{"chat/message/selectTextAction", &resourceBundle()};
    return asset;
}
inline const ImageAsset& shareAction() {
    static const ImageAsset asset{"chat/message/shareAction", &resourceBundle()};
    return asset;
}
// The one snake case name in chat/message, where the other compound names are camel case, as in
// referenceList.
inline const ImageAsset& unknownFragment() {
    static const ImageAsset asset{"chat/message/unknown_fragment", &resourceBundle()};
    return asset;
}
inline const ImageAsset& warning() {
    static const ImageAsset asset{"chat/message/warning", &resourceBundle()};
    return asset;
}
}  // namespace ChatMessage
namespace ChatFileUploadMenu {
// The folder is file_upload_menu, directly under chat/, and is separate from chat/file, which
// ChatFile covers.
inline const ImageAsset& camera() {
    static const ImageAsset asset{"chat/file_upload_menu/camera", &resourceBundle()};
    return asset;
}
inline const ImageAsset& paperclip() {
    static const ImageAsset asset{"chat/file_upload_menu/paperclip", &resourceBundle()};
    return asset;
}
inline const ImageAsset& photo() {
    static const ImageAsset asset{"chat/file_upload_menu/photo", &resourceBundle()};
    return asset;
}
}  // namespace ChatFileUploadMenu
namespace ChatTopBar {
// The dots belong to the picture's own name; only the slashes separate folders. Since a dot cannot
// appear in a function name, the accessor runs the parts together.
inline const ImageAsset& chatNewRegular() {
    static const ImageAsset asset{"chat/top_bar/chat.new.regular", &resourceBundle()};
    return asset;
}
inline const ImageAsset& closeShare() {
    static const ImageAsset asset{"chat/top_bar/closeShare", &resourceBundle()};
    return asset;
}
// A pair by name with modelChooseCheckmark(), but each is looked up on its own, so one can resolve
// while the other returns null.
inline const ImageAsset& modelChoose() {
    static const ImageAsset asset{"chat/top_bar/modelChoose", &resourceBundle()};
    return asset;
}
inline const ImageAsset& modelChooseCheckmark() {
    static const ImageAsset asset{"chat/top_bar/modelChooseCheckmark", &resourceBundle()};
    return asset;
}
// Another dotted name, "sider.regular". It is the lookup key, so its spelling has to agree with
// the catalogue entry letter for letter.
inline const ImageAsset& siderRegular() {
    static const ImageAsset asset{"chat/top_bar/sider.regular", &resourceBundle()};
    return asset;
}
}  // namespace ChatTopBar
namespace ChatWelcome {
inline const ImageAsset& brand() {
    static const ImageAsset asset{"chat/welcome/brand", &resourceBundle()};
    return asset;
}
}  // namespace ChatWelcome
namespace ChatSession {
// Like continueIcon(), this avoids a keyword: the picture is named "delete", which C++ reserves.
inline const ImageAsset& deleteIcon() {
    static const ImageAsset asset{"chat/session/delete", &resourceBundle()};
    return asset;
}
inline const ImageAsset& edit() {
    static const ImageAsset asset{"chat/session/edit", &resourceBundle()};
    return asset;
}
// pin() and unpin() are two independent records; nothing here tracks whether a session is pinned.
inline const ImageAsset& pin() {
    static const ImageAsset asset{"chat/session/pin", &resourceBundle()};
    return asset;
}
inline const ImageAsset& unpin() {
    static const ImageAsset asset{"chat/session/unpin", &resourceBundle()};
    return asset;
}
}  // namespace ChatSession
namespace ChatFragment {
// Find, open and search each come as a plain picture and a failed one, the latter with "_failed"
// added to the name. A new kind that follows the pattern needs both records.
inline const ImageAsset& find() {
    static const ImageAsset asset{"chat/fragment/find", &resourceBundle()};
    return asset;
}
inline const ImageAsset& findFailed() {
    static const ImageAsset asset{"chat/fragment/find_failed", &resourceBundle()};
    return asset;
}
inline const ImageAsset& open() {
    static const ImageAsset asset{"chat/fragment/open", &resourceBundle()};
    return asset;
}
inline const ImageAsset& openFailed() {
    static const ImageAsset asset{"chat/fragment/open_failed", &resourceBundle()};
    return asset;
}
inline const ImageAsset& search() {
    static const ImageAsset asset{"chat/fragment/search", &resourceBundle()};
    return asset;
}
inline const ImageAsset& searchFailed() {
    static const ImageAsset asset{"chat/fragment/search_failed", &resourceBundle()};
    return asset;
}
}  // namespace ChatFragment
namespace ChatSearch {
inline const ImageAsset& linkIcon() {
    static const ImageAsset asset{"chat/search/link_icon", &resourceBundle()};
    return asset;
}
}  // namespace ChatSearch
namespace Auth {
// The folder is "Auth" with a capital, as are Login, Share, Message and MultiModal, while chat,
// settings, mermaid and sidebar are lower case. Keep the case of each string as it is.
inline const ImageAsset& apple() {
    static const ImageAsset asset{"Auth/apple", &resourceBundle()};
    return asset;
}
inline const ImageAsset& google() {
    static const ImageAsset asset{"Auth/google", &resourceBundle()};
    return asset;
}
inline const ImageAsset& wechat() {
    static const ImageAsset asset{"Auth/wechat", &resourceBundle()};
    return asset;
}
// Stands beside wechat() instead of replacing it; both names remain in use as separate catalogue
// keys.
inline const ImageAsset& wechatNew() {
    static const ImageAsset asset{"Auth/wechat_new", &resourceBundle()};
    return asset;
}
}  // namespace Auth
namespace SessionList {
// The folder sessionList sits at the root of the catalogue. It is not the chat/session folder of
// ChatSession.
inline const ImageAsset& arrowUp() {
    static const ImageAsset asset{"sessionList/arrowUp", &resourceBundle()};
    return asset;
}
}  // namespace SessionList
namespace NavigationBar {
inline const ImageAsset& back() {
    static const ImageAsset asset{"navigationBar/back", &resourceBundle()};
    return asset;
}
// "24pt" is only part of the name. The record holds no size, so a caller that needs given
// dimensions must set them itself.
inline const ImageAsset& back24pt() {
    static const ImageAsset asset{"navigationBar/back_24pt", &resourceBundle()};
    return asset;
}
inline const ImageAsset& close() {
    static const ImageAsset asset{"navigationBar/close", &resourceBundle()};
    return asset;
}
inline const ImageAsset& close24pt() {
    static const ImageAsset asset{"navigationBar/close_24pt", &resourceBundle()};
    return asset;
}
}  // namespace NavigationBar
namespace SettingsShareList {
// The folder shareList is nested inside settings, yet its namespace is a sibling of Settings, so
// the call is Asset::SettingsShareList::empty().
inline const ImageAsset& empty() {
    static const ImageAsset asset{"settings/shareList/empty", &resourceBundle()};
    return asset;
}
inline const ImageAsset& fail() {
    static const ImageAsset asset{"settings/shareList/fail", &resourceBundle()};
    return asset;
}
}  // namespace SettingsShareList
namespace Settings {
// Names in the settings folder are snake case where they have several words, so dataConfig() maps
// to data_config.
inline const ImageAsset& dataConfig() {
    static const ImageAsset asset{"settings/data_config", &resourceBundle()};
    return asset;
}
inline const ImageAsset& helpCenter() {
    static const ImageAsset asset{"settings/help_center", &resourceBundle()};
    return asset;
}
inline const ImageAsset& info() {
    static const ImageAsset asset{"settings/info", &resourceBundle()};
    return asset;
}
inline const ImageAsset& language() {
    static const ImageAsset asset{"settings/language", &resourceBundle()};
    return asset;
}
inline const ImageAsset& letter() {
    static const ImageAsset asset{"settings/letter", &resourceBundle()};
    return asset;
}
inline const ImageAsset& listPen() {
    static const ImageAsset asset{"settings/list_pen", &resourceBundle()};
    return asset;
}
inline const ImageAsset& logout() {
    static const ImageAsset asset{"settings/logout", &resourceBundle()};
    return asset;
}
inline const ImageAsset& microphone() {
    static const ImageAsset asset{"settings/microphone", &resourceBundle()};
    return asset;
}
// Kept apart from sun(); neither record looks at the current appearance, so the caller decides
// which applies.
inline const ImageAsset& moon() {
    static const ImageAsset asset{"settings/moon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& person() {
    static const ImageAsset asset{"settings/person", &resourceBundle()};
    return asset;
}
// Not interchangeable with Login::mobile(), which is a different picture in another folder.
inline const ImageAsset& phone() {
    static const ImageAsset asset{"settings/phone", &resourceBundle()};
    return asset;
}
inline const ImageAsset& sun() {
    static const ImageAsset asset{"settings/sun", &resourceBundle()};
    return asset;
}
}  // namespace Settings
namespace Login {
inline const ImageAsset& check() {
    static const ImageAsset asset{"Login/check", &resourceBundle()};
    return asset;
}
inline const ImageAsset& lock() {
    static const ImageAsset asset{"Login/lock", &resourceBundle()};
    return asset;
}
inline const ImageAsset& mobile() {
    static const ImageAsset asset{"Login/mobile", &resourceBundle()};
    return asset;
}
// One half of a pair with passwordShow(); the field that shows them has to swap the records
// itself.
inline const ImageAsset& passwordHide() {
    static const ImageAsset asset{"Login/passwordHide", &resourceBundle()};
    return asset;
}
inline const ImageAsset& passwordShow() {
    static const ImageAsset asset{"Login/passwordShow", &resourceBundle()};
    return asset;
}
}  // namespace Login
namespace Mermaid {
inline const ImageAsset& close() {
    static const ImageAsset asset{"mermaid/close", &resourceBundle()};
    return asset;
}
// A different picture from ChatMessage::copyAction(), although both names speak of copying.
inline const ImageAsset& copy() {
    static const ImageAsset asset{"mermaid/copy", &resourceBundle()};
    return asset;
}
inline const ImageAsset& download() {
    static const ImageAsset asset{"mermaid/download", &resourceBundle()};
    return asset;
}
inline const ImageAsset& fullscreen() {
    static const ImageAsset asset{"mermaid/fullscreen", &resourceBundle()};
    return asset;
}
// The two inline names are snake case, while previewFailed in the same folder is camel case; one
// ends in "fail" and the other in "Failed".
inline const ImageAsset& inlineEmpty() {
    static const ImageAsset asset{"mermaid/inline_empty", &resourceBundle()};
    return asset;
}
inline const ImageAsset& inlineFail() {
    static const ImageAsset asset{"mermaid/inline_fail", &resourceBundle()};
    return asset;
}
inline const ImageAsset& loading() {
    static const ImageAsset asset{"mermaid/loading", &resourceBundle()};
    return asset;
}
inline const ImageAsset& previewFailed() {
    static const ImageAsset asset{"mermaid/previewFailed", &resourceBundle()};
    return asset;
}
}  // namespace Mermaid
namespace TopLevel {
// Pictures in this namespace have no folder, so the string is the bare name. "TopLevel" itself
// must not be added to it, or the lookup would ask for another name.
inline const ImageAsset& appIcon() {
    static const ImageAsset asset{"AppIcon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& appIconSquare() {
    static const ImageAsset asset{"AppIconSquare", &resourceBundle()};
    return asset;
}
inline const ImageAsset& splash() {
    static const ImageAsset asset{"splash", &resourceBundle()};
    return asset;
}
}  // namespace TopLevel
namespace Share {
// Shares its function name with Mermaid::download() but points to the Share folder.
inline const ImageAsset& download() {
    static const ImageAsset asset{"Share/download", &resourceBundle()};
    return asset;
}
inline const ImageAsset& shareLinkIcon() {
    static const ImageAsset asset{"Share/shareLinkIcon", &resourceBundle()};
    return asset;
}
inline const ImageAsset& shareListMore() {
    static const ImageAsset asset{"Share/shareListMore", &resourceBundle()};
    return asset;
}
inline const ImageAsset& shareLogo() {
    static const ImageAsset asset{"Share/shareLogo", &resourceBundle()};
    return asset;
}
}  // namespace Share
namespace Message {
// Asset::Message covers the root folder "Message"; Asset::ChatMessage covers chat/message. Mixing
// them up gives a compile error only when the accessor exists in just one of them, which is so for
// the present entries.
inline const ImageAsset& retry() {
    static const ImageAsset asset{"Message/retry", &resourceBundle()};
    return asset;
}
// Disabled and enabled are two pictures; this record carries no flag that says which one applies.
inline const ImageAsset& shareDisable() {
    static const ImageAsset asset{"Message/shareDisable", &resourceBundle()};
    return asset;
}
inline const ImageAsset& shareEnable() {
    static const ImageAsset asset{"Message/shareEnable", &resourceBundle()};
    return asset;
}
}  // namespace Message
namespace MultiModal {
// MultiModal joins a camel case folder with snake case picture names, so photoCancel() maps to
// photo_cancel.
inline const ImageAsset& photoCancel() {
    static const ImageAsset asset{"MultiModal/photo_cancel", &resourceBundle()};
    return asset;
}
inline const ImageAsset& photoRotate() {
    static const ImageAsset asset{"MultiModal/photo_rotate", &resourceBundle()};
    return asset;
}
}  // namespace MultiModal
namespace Sidebar {
// The namespace is Sidebar but the folder is lower case "sidebar"; the string decides what is
// looked up.
inline const ImageAsset& userAvatar() {
    static const ImageAsset asset{"sidebar/userAvatar", &resourceBundle()};
    return asset;
}
}  // namespace Sidebar
}  // namespace Asset

// Every asset name of the catalogue, for checks that each resolves.
const std::vector<std::string>& allImageAssetNames();
