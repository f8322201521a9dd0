/*
 * Lays down, per endpoint, how the integer in an answer is judged. Each struct in Traits is the
 * Spec of one BizCodeType: `nonFailure` feeds nonFailureCodes(), `toasts` makes showToast() and
 * toastText() available, and `known` makes isKnown() available. The lists do not depend on each
 * other, so a new code has to be entered in each one that concerns it. A code may be known without
 * a text of its own, in which case the fallback is shown. Numbers are not shared between
 * endpoints: the same number can mean something else in the next struct.
 */
#pragma once

#include "src/network/BizCode.hpp"

// The per-endpoint business-code types: their non-failure codes, their toasts and, for the
// endpoints that split codes, their known sets. Code 0 never shows a toast.
namespace BizCodes {

namespace Traits {

using Form = BizCodeToastTable::Form;

// Code 4 is known but has no entry, so it shows createCodeFallbackToast filled with 4. Code 6 gets
// the same format with 6, yet isKnown(6) is false.
struct CreateSmsVerificationCode {
    // Declared ahead of the span that uses it, as a constexpr initializer in a class can name only
    // static members declared before it. The same holds for the lists that the toast table takes.
    static constexpr std::int64_t nonFailureList[] = {0};
    // A view of the array above, which has static storage, so the span that nonFailureCodes()
    // returns stays valid for the whole run.
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    // Separate from the non-failure list: that one keeps a code out of the failure report, this
    // one keeps it off the screen. A new normal outcome usually belongs in both.
    static constexpr std::int64_t silentList[] = {0};
    // Searched from the front by code, so the order of the entries does not matter as long as each
    // code occurs once.
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "authPassCodeFrequentToast", Form::key},      {2, "exectionEnvironmentExecptionToast", Form::key},
        {3, "createPassCodeMobileEmptyToast", Form::key}, {5, "rebindMobileToastSameNumber", Form::key},
        {99, "createPassCodeCloudErrorToast", Form::key},
    };
    // The last two values are the fallback for codes that are neither silent nor listed; with
    // Form::format the number itself appears in the text.
    static constexpr BizCodeToastTable toasts{silentList, entryList, "createCodeFallbackToast", Form::format};
    // Repeats the silent and listed codes and adds those without a text. It does not affect the
    // toasts, so a code missing here still shows its entry but counts as unknown.
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 4, 5, 99};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Each known failure has its own text here, so the fallback is left to codes outside the set, such
// as 5. Codes 3 and 4 speak of the e-mail address, unlike the same numbers of the SMS request.
struct CreateEmailVerificationCode {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "authPassCodeFrequentToast", Form::key},
        {2, "exectionEnvironmentExecptionToast", Form::key},
        {3, "createPassCodeEmailInvalidToast", Form::key},
        {4, "createPassCodeEmailDomainNotSupportedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "createCodeFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 4};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Code 10 is known without an entry and shows checkCodeFallbackToast filled with 10. Here
// userIsBannedToast belongs to code 3, not to 10 as in the password resets.
struct CheckSmsCode {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "forgotPasswordFailedMobileNotExistToast2", Form::key},
        {3, "userIsBannedToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "checkCodeFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 2, 3, 7, 8, 10};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Differs from the SMS check in two places: code 2 names a missing e-mail account, and 10 is not
// in the known set. Code 10 therefore still shows the fallback, but isKnown(10) is false.
struct CheckEmailCode {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "authEmailNotExistToast", Form::key},
        {3, "userIsBannedToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "checkCodeFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 2, 3, 7, 8};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Code 10 stands for the banned user here, while the code checks use 3 for it. Code 3 is unknown
// to this endpoint and shows resetPasswordFallbackToast filled with 3.
struct MobileResetPassword {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "forgotPasswordFailedMobileNotExistToast2", Form::key},
        {4, "forgotPasswordInvalidPasswordToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
        {10, "userIsBannedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "resetPasswordFallbackToast",
                                              Form::format};
    static constexpr std::int64_t knownList[] = {0, 2, 4, 7, 8, 10};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Uses the same codes as the mobile reset, and only the text of code 2 differs. A change to the
// shared codes normally has to be made in both structs.
struct EmailResetPassword {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "forgotPasswordFailedEmailNotExistToast2", Form::key},
        {4, "forgotPasswordInvalidPasswordToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
        {10, "userIsBannedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "resetPasswordFallbackToast",
                                              Form::format};
    static constexpr std::int64_t knownList[] = {0, 2, 4, 7, 8, 10};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Code 1 means here that the e-mail is already registered, so it is a failure with a toast, unlike
// code 1 of the SMS code and one-tap sign-ins. Codes 2, 3, 5 and 10 are unknown and show
// registerFallbackToast with their number.
struct Register {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "signUpEmailExistsToast", Form::key},
        {4, "signUpPasswordInvalidToast", Form::key},
        {6, "signUpEmailFromMainlandToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
        {9, "signUpEmailDomainNotSupported", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "registerFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 4, 6, 7, 8, 9, 11};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// The password sign-in shares loginFallbackToast with the SMS code and one-tap sign-ins but not
// their codes: banned is 10 here and 3 there. Code 1 is no normal outcome here; it shows the
// fallback filled with 1.
struct Login {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "signInPasswordEmailErrorToast", Form::key},
        {10, "userIsBannedToast", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "loginFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 2, 10, 11};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Code 1 is a normal outcome beside 0: it stands in both the non-failure and the silent list, so
// it is neither reported nor shown. Taking it out of the silent list alone would show
// loginFallbackToast with 1 after an accepted sign-in.
struct LoginByMobileSms {
    static constexpr std::int64_t nonFailureList[] = {0, 1};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0, 1};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {3, "userIsBannedToast", Form::key},
        {6, "signInOnlyFromMainlandToast", Form::key},
        {7, "authPassCodeExpiredToast", Form::key},
        {8, "authPassCodeErrorToast", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "loginFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 3, 6, 7, 8, 11};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Close to the SMS code sign-in, but no code was typed: 8 has its own one-tap text, and 7 is
// neither listed nor known. Code 7 would show loginFallbackToast filled with 7.
struct OneTapLogin {
    static constexpr std::int64_t nonFailureList[] = {0, 1};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0, 1};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {3, "userIsBannedToast", Form::key},
        {6, "signInOnlyFromMainlandToast", Form::key},
        {8, "oneClickLoginErrorToast", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "loginFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 3, 6, 8, 11};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Some failures have two numbers with one text: 3 and 10 both show userIsBannedToast, 2 and 11
// both show exectionEnvironmentExecptionToast. Each number still needs its own entry, since the
// lookup compares single codes.
struct OauthGoogleLogin {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    // Codes 5 and 6 share one string in the format form, so the number in the text tells them
    // apart. With Form::key the code would not be filled in.
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "googleSignInTokenVerifiedFailedToast", Form::key},
        {2, "exectionEnvironmentExecptionToast", Form::key},
        {3, "userIsBannedToast", Form::key},
        {5, "googleSignInFail56", Form::format},
        {6, "googleSignInFail56", Form::format},
        {10, "userIsBannedToast", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
        {12, "googleSignInMainlandToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "googleFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 5, 6, 10, 11, 12};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Code 1 is a normal outcome: a new account that has to bind a mobile number first, so it is
// silent and unreported. Code 11 has a text of its own here, signInRiskDeviceDetectedToast, where
// the other sign-ins show exectionEnvironmentExecptionToast.
struct OauthAppleLogin {
    static constexpr std::int64_t nonFailureList[] = {0, 1};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0, 1};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "appleSignInTokenVerifiedFailedToast", Form::key},
        {3, "userIsBannedToast", Form::key},
        {8, "appleSignInAccountAlreadyHasAppleAccountToast", Form::key},
        {9, "appleSignInAccountAlreadyBoundOtherEmailToast", Form::key},
        {10, "userIsBannedToast", Form::key},
        {11, "signInRiskDeviceDetectedToast", Form::key},
        {40004, "appleSignInUserNotFoundToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "appleFallbackToast", Form::format};
    // Holds exactly the silent and the listed codes, so the fallback is shown only for unknown
    // ones, such as 4. The large 40004 is compared like the rest; the codes need not be
    // contiguous.
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 8, 9, 10, 11, 40004};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Has no known set, so BizCodeType offers no isKnown() for it. The split is done by
// AppModels::Response::UsersOauthWechatLogin::isKnown(), which accepts 0, 2, 4, 6, 10 and 11, the
// same codes that are silent or listed here. A code added here has to be added there too, or it
// stays unknown.
struct OauthWechatLogin {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "wechatSignInSwapCodeInvalidError", Form::key},      {4, "userIsBannedToast", Form::key},
        {6, "signInWithWechatOnlyFromMainlandToast", Form::key}, {10, "userIsBannedToast", Form::key},
        {11, "exectionEnvironmentExecptionToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "wechatFallbackToast", Form::format};
};
// Has three normal outcomes, 0, 1000 and 1001, each silent and unreported. Codes 3 and 7 are gaps
// in the known set and show bindAppleFallbackToast with their number.
struct OauthAppleMobileVerification {
    static constexpr std::int64_t nonFailureList[] = {0, 1000, 1001};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0, 1000, 1001};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "mobileVerificationAccountExistToast", Form::key},
        {2, "mobileVerificationRegistrationExpiredToast", Form::key},
        {4, "mobileVerificationSmsVerifyFailedToast", Form::key},
        {5, "mobileVerificationSmsExpiredToast", Form::key},
        {6, "mobileVerificationMobileBannedToast", Form::key},
        {8, "appleMobileVerificationMobileBoundToast", Form::key},
        {9, "appleMobileVerificationAppleBoundToast", Form::key},
        {10, "mobileVerificationInvalidPhoneNumberToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "bindAppleFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 1000, 1001};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Knows the same codes as the Apple phone step. The texts differ for 4, 5, 8 and 9: the first two
// use the general SMS code strings, the last two name WeChat. The fallback differs as well.
struct OauthWechatMobileVerification {
    static constexpr std::int64_t nonFailureList[] = {0, 1000, 1001};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0, 1000, 1001};
    // Code 4 is the wrong SMS code and 5 the expired one. RebindMobileFinish has these two the
    // other way round, so entries cannot be copied between them.
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "mobileVerificationAccountExistToast", Form::key},
        {2, "mobileVerificationRegistrationExpiredToast", Form::key},
        {4, "authPassCodeErrorToast", Form::key},
        {5, "authPassCodeExpiredToast", Form::key},
        {6, "mobileVerificationMobileBannedToast", Form::key},
        {8, "wechatMobileVerificationMobileBoundToast", Form::key},
        {9, "wechatMobileVerificationWeChatBoundToast", Form::key},
        {10, "mobileVerificationInvalidPhoneNumberToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "bindWechatFallbackToast", Form::format};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 1000, 1001};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Only code 2 has a text of its own; code 1, for example, shows rebindFallbackToast filled with 1.
// Without a known set, isKnown() does not exist for this type, and calling it does not compile.
struct RebindMobileStart {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "userIsBannedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "rebindFallbackToast", Form::format};
};
// Here 4 is the expired code and 5 the wrong one, the reverse of the Apple and WeChat phone steps.
struct RebindMobileFinish {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "userIsBannedToast", Form::key},
        {4, "authPassCodeExpiredToast", Form::key},
        {5, "authPassCodeErrorToast", Form::key},
        {6, "exectionEnvironmentExecptionToast", Form::key},
        {7, "rebindMobileToastBoundByOthers", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "rebindFallbackToast", Form::format};
    // Codes 1 and 3 are known without an entry: they count as known, but the user sees
    // rebindFallbackToast with the number.
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 4, 5, 6, 7};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Shares bindWechatFallbackToast with the phone step of a new WeChat account, so a change to that
// string affects both. Codes 4 and 5 separate a WeChat account held by someone else from one that
// is already bound.
struct OauthWechatBind {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {3, "userIsBannedToast", Form::key},
        {4, "bindWechatFailedBoundByOthers", Form::key},
        {5, "bindWechatFailedAlreadyBound", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "bindWechatFallbackToast", Form::format};
};
// Numbered differently from the bind, although both answers decode into the same response type:
// banned is 2 here and 3 there, and 3 means here that nothing was bound.
struct OauthWechatUnbind {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "userIsBannedToast", Form::key},
        {3, "unbindWechatFailedNotBound", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "unbindWechatFallbackToast",
                                              Form::format};
};
// Code 2 asks the user to wait, and 3 is the banned user. Any other code except 0 shows
// unregisterFallbackToast filled with its number.
struct Unregister {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "unregisterTooFrequentToast", Form::key},
        {3, "userIsBannedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "unregisterFallbackToast", Form::format};
};
// The entry list is empty, so the search finds nothing and every code except 0 shows
// sessionDeleteErrorToast. The fallback is in the key form: the text does not contain the number.
// Code 1 is known all the same, which matters only to isKnown().
struct ChatSessionDelete {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable toasts{silentList, {}, "sessionDeleteErrorToast", Form::key};
    static constexpr std::int64_t knownList[] = {0, 1};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Codes 2 and 3 are known but have no text of their own, so they show the general renameFailed.
// That fallback is a plain key, so unlike in the sign-in tables the number stays out of the text.
struct ChatSessionUpdateTitle {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "sessionIsDeletedToast", Form::key},
        {5, "sessionCannotUpdateTitleToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "renameFailed", Form::key};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 5};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Close to the title update, but 2 has its own text here and 3 is unknown. Code 3 shows
// sessionPinErrorDefaultToast, without the number.
struct ChatSessionUpdatePinned {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "sessionIsDeletedToast", Form::key},
        {2, "sessionPinErrorToast2", Form::key},
        {5, "sessionCannotBePinnedToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "sessionPinErrorDefaultToast",
                                              Form::key};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 5};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Knows 0 to 10 but gives a text to 1, 7 and 9 alone. The other known failures, such as 2 or 10,
// show shareCreateErrorToast, so the user cannot tell them apart by the toast.
struct ShareCreate {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "sessionIsDeletedToast", Form::key},
        {7, "shareCreateLinkExceedLimitToast", Form::key},
        {9, "tooManyRequestToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "shareCreateErrorToast", Form::key};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Only an expired link, code 2, is told apart; every other code except 0 counts as an invalid link
// through the fallback. There is no known set, so isKnown() is not available.
struct ShareContent {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {2, "shareLinkExpiredToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "shareLinkInvalidToast", Form::key};
};
// Codes 1 and 3 show the same string but need separate entries, because otherwise they would show
// shareForkErrorToast. Code 4 is known and does show it.
struct ShareFork {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
    static constexpr std::int64_t silentList[] = {0};
    static constexpr BizCodeToastTable::Entry entryList[] = {
        {1, "shareLinkInvalidToast", Form::key},
        {2, "shareLinkExpiredToast", Form::key},
        {3, "shareLinkInvalidToast", Form::key},
    };
    static constexpr BizCodeToastTable toasts{silentList, entryList, "shareForkErrorToast", Form::key};
    static constexpr std::int64_t knownList[] = {0, 1, 2, 3, 4};
    static constexpr std::span<const std::int64_t> known{knownList};
};
// Has neither toasts nor a known set, so showToast(), toastText() and isKnown() are ruled out by
// their requires clauses. A caller that needs a message for a failed deletion has to supply it.
struct ShareDelete {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
};
// Code 2 is a normal outcome beside 0 and is kept out of the failure report. As there is no toast
// table, no silent list is needed.
struct AsrFetchCached {
    static constexpr std::int64_t nonFailureList[] = {0, 2};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
};

}  // namespace Traits

using CreateSmsVerificationCode = BizCodeType<Traits::CreateSmsVerificationCode>;
using CreateEmailVerificationCode = BizCodeType<Traits::CreateEmailVerificationCode>;
using CheckSmsCode = BizCodeType<Traits::CheckSmsCode>;
using CheckEmailCode = BizCodeType<Traits::CheckEmailCode>;
using MobileResetPassword = BizCodeType<Traits::MobileResetPassword>;
using EmailResetPassword = BizCodeType<Traits::EmailResetPassword>;
using Register = BizCodeType<Traits::Register>;
using Login = BizCodeType<Traits::Login>;
using LoginByMobileSms = BizCodeType<Traits::LoginByMobileSms>;
using OneTapLogin = BizCodeType<Traits::OneTapLogin>;
using OauthGoogleLogin = BizCodeType<Traits::OauthGoogleLogin>;
using OauthAppleLogin = BizCodeType<Traits::OauthAppleLogin>;
using OauthWechatLogin = BizCodeType<Traits::OauthWechatLogin>;
using OauthAppleMobileVerification = BizCodeType<Traits::OauthAppleMobileVerification>;
using OauthWechatMobileVerification = BizCodeType<Traits::OauthWechatMobileVerification>;
using RebindMobileStart = BizCodeType<Traits::RebindMobileStart>;
using RebindMobileFinish = BizCodeType<Traits::RebindMobileFinish>;
using OauthWechatBind = BizCodeType<Traits::OauthWechatBind>;
using OauthWechatUnbind = BizCodeType<Traits::OauthWechatUnbind>;
using Unregister = BizCodeType<Traits::Unregister>;
using ChatSessionDelete = BizCodeType<Traits::ChatSessionDelete>;
using ChatSessionUpdateTitle = BizCodeType<Traits::ChatSessionUpdateTitle>;
using ChatSessionUpdatePinned = BizCodeType<Traits::ChatSessionUpdatePinned>;
using ShareCreate = BizCodeType<Traits::ShareCreate>;
using ShareContent = BizCodeType<Traits::ShareContent>;
using ShareFork = BizCodeType<Traits::ShareFork>;
using ShareDelete = BizCodeType<Traits::ShareDelete>;
using AsrFetchCached = BizCodeType<Traits::AsrFetchCached>;

}  // namespace BizCodes
