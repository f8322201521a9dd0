/*
 * Declares the functions that give callers finished, localised text. The parameter types show what
 * a text takes: std::int64_t for numbers and std::string_view for strings, whose characters need
 * to stay valid only during the call. Each function has the same name as the key it looks up, so a
 * key renamed in the strings must be renamed in its function too.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One accessor per localisation key whose text takes arguments. Each looks its key up for the
// current locale at every call and fills the text with its arguments, in order, without a locale
// (integers are written without grouping separators).
namespace LocalizedFormat {

std::string createCodeFallbackToast(std::int64_t value);
std::string checkCodeFallbackToast(std::int64_t value);
std::string resetPasswordFallbackToast(std::int64_t value);
std::string registerFallbackToast(std::int64_t value);
std::string unregisterFallbackToast(std::int64_t value);
std::string loginFallbackToast(std::int64_t value);
std::string rebindFallbackToast(std::int64_t value);
std::string googleSignInFail56(std::int64_t value);
std::string googleFallbackToast(std::int64_t value);
std::string wechatFallbackToast(std::int64_t value);
std::string bindWechatFallbackToast(std::int64_t value);
std::string unbindWechatFallbackToast(std::int64_t value);
std::string appleFallbackToast(std::int64_t value);
std::string bindAppleFallbackToast(std::int64_t value);
std::string fileCountLimitExceededToast(std::int64_t value);
std::string fileTokenExceeds(std::int64_t value);
std::string fileOverSizeToast(std::string_view text);
// A value of 1 may select a separate singular text; messageSearchResult and messageSearchSummary
// work the same way.
std::string messageThinkDuration(std::int64_t value);
std::string messageSearchingWithQuery(std::string_view text);
std::string messageSearchResult(std::int64_t value);
std::string messageSearchSummary(std::int64_t value);
std::string messageEditWithThinkUnavailableToast(std::string_view text);
std::string termsAgreeOnLaunch(std::string_view arg1, std::string_view arg2);
std::string logoutAllSessionsDescription(std::string_view text);
std::string mute_bottom_bar_text(std::string_view arg1, std::string_view arg2);
std::string mute_bottom_bar_text_no_until(std::string_view text);
// Both numbers have the same type, so the compiler cannot catch a swap: (2, 5) fills in 2 first,
// then 5.
std::string branch_switcher_description(std::int64_t arg1, std::int64_t arg2);
std::string hcaptchaUnexpectedToast(std::string_view text);
std::string hintFileCountLimitExceeded(std::int64_t value);
std::string checkboxTextWithoutOneClickLogin(std::string_view arg1, std::string_view arg2);
std::string checkboxTextWithOneClickLogin(std::string_view arg1, std::string_view arg2, std::string_view arg3);
std::string resendVerificationCodeText(std::int64_t value);
std::string resetPasswordDescription(std::string_view text);
// The caller picks between this and shareSelectCountPlural; neither looks at the value to choose a
// form.
std::string shareSelectCount(std::int64_t value);
std::string shareSelectCountPlural(std::int64_t value);
std::string sessionGroupPinnedCollapsed(std::int64_t value);
std::string rebindMobileAlertMessage(std::string_view arg1, std::string_view arg2);
std::string unbindWechatAlertMessage(std::string_view text);
std::string toolSearchingWithQuery(std::string_view text);
std::string mergeToolOpenResults(std::int64_t value);
std::string mergeToolSearchResults(std::int64_t value);
std::string shareListShareTime(std::string_view text);
// recordRemainingSeconds(1) still uses this key; the text of recordRemainingSecond is used only
// when that function is called.
std::string recordRemainingSeconds(std::int64_t value);
std::string recordRemainingSecond(std::int64_t value);

}  // namespace LocalizedFormat
