/*
 * Turns a localisation key and its arguments into finished text. The public functions are thin:
 * each pairs one fixed key with its parameters and hands them to fill, or to fillCount for the
 * three texts that may have a separate form for a count of one. fill does the lookup and the
 * formatting, and fillCount falls back to it. Nothing is kept between calls, so a returned string
 * does not follow a later change of language.
 */
#include "src/foundation/LocalizedFormat.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"

namespace LocalizedFormat {

namespace {

// Looks the text up and fills it before returning. The list refers to a temporary array that lives
// only until the caller's full expression ends, so it must not be stored for formatting later.
std::string fill(std::string_view key, std::initializer_list<Foundation::FormatArgument> arguments) {
    return Foundation::stringWithFormat(Foundation::localizedString(key), arguments);
}

// A text with a count: the key's "One" form for a count of one where the strings have it
// ("1 source", not "1 sources").
std::string fillCount(std::string_view key, std::int64_t value) {
    // Only exactly 1 tries the special form: messageSearchResult(1) looks up
    // "messageSearchResultOne" first, while 0, 2 and negative values go straight to
    // "messageSearchResult".
    if (value == 1) {
        const std::string one = std::string(key) + "One";
        const std::string text = Foundation::localizedString(one);
        // A lookup that gives back the key itself is taken to mean that the strings lack this
        // form, and control drops to the general text below. The 1 is still passed as an argument,
        // so the singular text can show it.
        if (text != one) return Foundation::stringWithFormat(text, {value});
    }
    return fill(key, {value});
}

}  // namespace

std::string createCodeFallbackToast(std::int64_t value) {
    return fill("createCodeFallbackToast", {value});
}

std::string checkCodeFallbackToast(std::int64_t value) {
    return fill("checkCodeFallbackToast", {value});
}

std::string resetPasswordFallbackToast(std::int64_t value) {
    return fill("resetPasswordFallbackToast", {value});
}

std::string registerFallbackToast(std::int64_t value) {
    return fill("registerFallbackToast", {value});
}

std::string unregisterFallbackToast(std::int64_t value) {
    return fill("unregisterFallbackToast", {value});
}

std::string loginFallbackToast(std::int64_t value) {
    return fill("loginFallbackToast", {value});
}

std::string rebindFallbackToast(std::int64_t value) {
    return fill("rebindFallbackToast", {value});
}

// The 56 belongs to the key; the number filled into the text is value.
std::string googleSignInFail56(std::int64_t value) {
    return fill("googleSignInFail56", {value});
}

std::string googleFallbackToast(std::int64_t value) {
    return fill("googleFallbackToast", {value});
}

std::string wechatFallbackToast(std::int64_t value) {
    return fill("wechatFallbackToast", {value});
}

std::string bindWechatFallbackToast(std::int64_t value) {
    return fill("bindWechatFallbackToast", {value});
}

std::string unbindWechatFallbackToast(std::int64_t value) {
    return fill("unbindWechatFallbackToast", {value});
}

std::string appleFallbackToast(std::int64_t value) {
    return fill("appleFallbackToast", {value});
}

std::string bindAppleFallbackToast(std::int64_t value) {
    return fill("bindAppleFallbackToast", {value});
}

std::string fileCountLimitExceededToast(std::int64_t value) {
    return fill("fileCountLimitExceededToast", {value});
}

std::string fileTokenExceeds(std::int64_t value) {
    return fill("fileTokenExceeds", {value});
}

std::string fileOverSizeToast(std::string_view text) {
    return fill("fileOverSizeToast", {text});
}

// Goes through fillCount, so a value of 1 tries "messageThinkDurationOne" before the general text.
std::string messageThinkDuration(std::int64_t value) {
    return fillCount("messageThinkDuration", value);
}

std::string messageSearchingWithQuery(std::string_view text) {
    return fill("messageSearchingWithQuery", {text});
}

std::string messageSearchResult(std::int64_t value) {
    return fillCount("messageSearchResult", value);
}

std::string messageSearchSummary(std::int64_t value) {
    return fillCount("messageSearchSummary", value);
}

std::string messageEditWithThinkUnavailableToast(std::string_view text) {
    return fill("messageEditWithThinkUnavailableToast", {text});
}

// Both arguments are strings matched by position, so swapping them still compiles and puts each in
// the other's place.
std::string termsAgreeOnLaunch(std::string_view arg1, std::string_view arg2) {
    return fill("termsAgreeOnLaunch", {arg1, arg2});
}

std::string logoutAllSessionsDescription(std::string_view text) {
    return fill("logoutAllSessionsDescription", {text});
}

std::string mute_bottom_bar_text(std::string_view arg1, std::string_view arg2) {
    return fill("mute_bottom_bar_text", {arg1, arg2});
}

// This text gets one argument where mute_bottom_bar_text gets two, so the two keys cannot stand in
// for each other.
std::string mute_bottom_bar_text_no_until(std::string_view text) {
    return fill("mute_bottom_bar_text_no_until", {text});
}

std::string branch_switcher_description(std::int64_t arg1, std::int64_t arg2) {
    return fill("branch_switcher_description", {arg1, arg2});
}

std::string hcaptchaUnexpectedToast(std::string_view text) {
    return fill("hcaptchaUnexpectedToast", {text});
}

std::string hintFileCountLimitExceeded(std::int64_t value) {
    return fill("hintFileCountLimitExceeded", {value});
}

std::string checkboxTextWithoutOneClickLogin(std::string_view arg1, std::string_view arg2) {
    return fill("checkboxTextWithoutOneClickLogin", {arg1, arg2});
}

// Takes one argument more than checkboxTextWithoutOneClickLogin; the order arg1, arg2, arg3 is the
// order in which the text receives them.
std::string checkboxTextWithOneClickLogin(std::string_view arg1, std::string_view arg2, std::string_view arg3) {
    return fill("checkboxTextWithOneClickLogin", {arg1, arg2, arg3});
}

std::string resendVerificationCodeText(std::int64_t value) {
    return fill("resendVerificationCodeText", {value});
}

std::string resetPasswordDescription(std::string_view text) {
    return fill("resetPasswordDescription", {text});
}

std::string shareSelectCount(std::int64_t value) {
    return fill("shareSelectCount", {value});
}

// Does not check the count: a value of 1 still uses the plural key, so the choice between this and
// shareSelectCount lies with the caller.
std::string shareSelectCountPlural(std::int64_t value) {
    return fill("shareSelectCountPlural", {value});
}

std::string sessionGroupPinnedCollapsed(std::int64_t value) {
    return fill("sessionGroupPinnedCollapsed", {value});
}

std::string rebindMobileAlertMessage(std::string_view arg1, std::string_view arg2) {
    return fill("rebindMobileAlertMessage", {arg1, arg2});
}

std::string unbindWechatAlertMessage(std::string_view text) {
    return fill("unbindWechatAlertMessage", {text});
}

std::string toolSearchingWithQuery(std::string_view text) {
    return fill("toolSearchingWithQuery", {text});
}

std::string mergeToolOpenResults(std::int64_t value) {
    return fill("mergeToolOpenResults", {value});
}

std::string mergeToolSearchResults(std::int64_t value) {
    return fill("mergeToolSearchResults", {value});
}

std::string shareListShareTime(std::string_view text) {
    return fill("shareListShareTime", {text});
}

std::string recordRemainingSeconds(std::int64_t value) {
    return fill("recordRemainingSeconds", {value});
}

// Uses this key for whatever value comes in; the switch on 1 in fillCount plays no part here.
std::string recordRemainingSecond(std::int64_t value) {
    return fill("recordRemainingSecond", {value});
}

}  // namespace LocalizedFormat
