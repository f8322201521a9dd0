/*
 * Checks which hint, toast and retry flag an ErrorInfo carries for each way a stream request can
 * fail. Small builders make the expected Texts, tables pair them with an error, and expectTexts
 * compares the two. Request errors and global codes go straight into the ErrorInfo constructor,
 * while business codes pass through infoFor, which picks the code type of the operation. Expected
 * strings come from the same localisation lookup as the real ones, so the tests pin the choice of
 * key and not the wording. The file limit is shared state in ErrorInfo, which the fixture clears
 * after each of its tests.
 */
#include "src/chat/StreamBizCodes.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/foundation/LocalizedFormat.hpp"

#include <gtest/gtest.h>

namespace StreamErrorInfoTests {

namespace {

using Error = Http::BizResponseError;
using Sse::ErrorInfo;

std::string L(std::string_view key) {
    return Foundation::localizedString(key);
}
std::string fallbackText() {
    return L("hintFallback");
}

// What the user gets from one error: the hint, the toast and whether a retry is offered.
struct Texts {
    std::string hint;
    std::string toast;
    bool retryable;
};
// For the errors whose toast repeats the hint word for word.
Texts same(std::string text, bool retryable) {
    return {text, text, retryable};
}
// The one expectation here whose hint and toast differ, so it also catches the two being swapped.
Texts network() {
    return {L("hintNetworkError"), L("commonNetworkErrorToast"), true};
}
Texts fallback() {
    return same(fallbackText(), false);
}
// The fallback text with the code behind it: tagged("G12345") expects the text followed by
// "(G12345)". The tables use G for global codes and B for business codes, and a tagged error
// offers no retry.
Texts tagged(std::string tag) {
    return same(fallbackText() + "(" + tag + ")", false);
}

// EXPECT and not ASSERT, so one wrong row reports all three fields and the loop goes on to the
// next row.
void expectTexts(const ErrorInfo& info, const Texts& want) {
    EXPECT_EQ(info.hint(), want.hint);
    EXPECT_EQ(info.toast(), want.toast);
    EXPECT_EQ(info.retryable(), want.retryable);
}

TEST(StreamErrorInfo, OfARequestError) {
    struct Row {
        const char* name;
        Error error;
        Texts want;
    };
    // The status rows sit on the edges of the ranges: 500 and 599 give the server error, 600 is
    // already the fallback, and among the 4xx rows 429 has a text of its own while 404 has none. A
    // cancelled transfer and an envelope without its code count as network errors. The proof of
    // work row shows that the fallback text can still offer a retry.
    const Row rows[] = {
        {"transport",
         Error::AfError{
             Net::RequestError::sessionTaskFailed(Net::URLError{Net::URLError::notConnectedToInternet}), {}},
         network()},
        {"cancelled transfer", Error::AfError{Net::RequestError::cancelled(), {}}, network()},
        {"untrusted certificate",
         Error::AfError{
             Net::RequestError::sessionTaskFailed(Net::URLError{Net::URLError::serverCertificateUntrusted}), {}},
         same(L("serviceCertificateUntrustedToast"), true)},
        {"undecodable envelope",
         Error::BizDecodeError{Http::ResponseDataMissingFieldError::missingBizCode, {}}, network()},
        {"429", Error::HttpError{429, {}}, same(L("hintRateLimitReached"), true)},
        {"500", Error::HttpError{500, {}}, same(L("completionServerErrorToast"), true)},
        {"599", Error::HttpError{599, {}}, same(L("completionServerErrorToast"), true)},
        {"600", Error::HttpError{600, {}}, fallback()},
        {"404", Error::HttpError{404, {}}, fallback()},
        {"null data", Error::NullBizData{}, fallback()},
        {"missing data", Error::MissingResponseData{}, fallback()},
        {"proof of work", Error::CreatePowError{}, same(fallbackText(), true)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectTexts(ErrorInfo(row.error), row.want);
    }
}

TEST(StreamErrorInfo, OfAGlobalCode) {
    // Three outcomes share the fallback text: plain (such as 0 or 40012), plain with a retry
    // (40300 and 40301), and tagged with the code. An unlisted number like 12345 is tagged, so a
    // code that falls out of the mapping shows up here as a changed text.
    const std::pair<std::int64_t, Texts> rows[] = {
        {0, fallback()},
        {40002, fallback()},
        {40003, fallback()},
        {40005, fallback()},
        {40006, tagged("G40006")},
        {40007, tagged("G40007")},
        {40029, same(L("hintRateLimitReached"), true)},
        {40300, same(fallbackText(), true)},
        {40301, same(fallbackText(), true)},
        {40012, fallback()},
        {12345, tagged("G12345")},
    };
    for (const auto& [code, want] : rows) {
        SCOPED_TRACE(code);
        expectTexts(ErrorInfo(Error::GlobalCodeError{code, std::nullopt, {}, {}}), want);
    }
}

// The operation that failed. The trailing underscore is there because continue is a keyword.
enum class Kind { completion, edit, regenerate, continue_, resume };

// The code type is a template argument, so one number can read differently by operation: 10 is the
// file limit for a completion, but for a regeneration it is unknown and gives "B10". The switch
// turns the runtime Kind of a table row into that compile-time choice.
ErrorInfo infoFor(Kind kind, const Http::ChatError& error) {
    switch (kind) {
        case Kind::completion:
            return Sse::errorInfo<Sse::CompletionBizCode>(error);
        case Kind::edit:
            return Sse::errorInfo<Sse::EditMessageBizCode>(error);
        case Kind::regenerate:
            return Sse::errorInfo<Sse::RegenerateBizCode>(error);
        case Kind::continue_:
            return Sse::errorInfo<Sse::ContinueBizCode>(error);
        case Kind::resume:
            return Sse::errorInfo<Sse::ResumeStreamBizCode>(error);
    }
    // Reached only by a value outside the enumerators; it gives every path a return.
    return ErrorInfo::fallback();
}

// A refusal that arrives as HTTP 200 with an empty JSON object, so the business code alone decides
// the text. Pass nullopt for an answer that carries no code.
Http::ChatError refused(std::optional<std::int64_t> bizCode) {
    return Http::ChatError::responseIsJson(200, bizCode, Foundation::Data::fromString("{}"), "t", nullptr);
}

class StreamErrorInfoByKind : public ::testing::Test {
  protected:
    // The limit provider outlives a single test; left in place, it would hand the limit of 5 to
    // whichever test runs next.
    void TearDown() override { ErrorInfo::maxInputFileCount() = nullptr; }
};

TEST_F(StreamErrorInfoByKind, BusinessCodesAndOtherEnds) {
    struct Row {
        const char* name;
        Kind kind;
        Http::ChatError error;
        Texts want;
    };
    // Both 11 and 25 mean something is still running but use different keys, and 24 of a
    // continuation shares the key of 11. Known codes may still end in the plain fallback, like 5
    // of a completion or 22 of a resume, whereas codes the operation doesn't know are tagged. The
    // last three rows carry no business code and take the texts of their transport or HTTP error.
    const Row rows[] = {
        {"unknown code of a prompt", Kind::completion, refused(99), tagged("B99")},
        {"file limit of a regeneration", Kind::regenerate, refused(10), tagged("B10")},
        {"no business code", Kind::edit, refused(std::nullopt), fallback()},
        {"deleted session", Kind::resume, refused(1), same(L("sessionIsDeletedToast"), false)},
        {"mute of a prompt", Kind::completion, refused(5), fallback()},
        {"last answer still running", Kind::completion, refused(11),
         same(L("completionLastMessageIsWIP"), true)},
        {"last prompt still running", Kind::completion, refused(25), same(L("hintLastMessageIsWIP"), true)},
        {"search with files", Kind::edit, refused(17), same(L("hintMessageSearchWithFileError"), true)},
        {"bad message regenerated", Kind::regenerate, refused(4),
         same(L("completionRegenerateOnBadMessageToast"), false)},
        {"prompt empty in a regeneration", Kind::regenerate, refused(6), tagged("B6")},
        {"cannot continue", Kind::continue_, refused(23), same(L("cannotBeContinuedToast"), false)},
        {"continue while running", Kind::continue_, refused(24), same(L("completionLastMessageIsWIP"), true)},
        {"resume of a running answer", Kind::resume, refused(22), fallback()},
        {"invalid params of a resume", Kind::resume, refused(2), tagged("B2")},
        {"invalid message id", Kind::continue_, refused(26), same(L("invalidMessageIdToast"), false)},
        {"silent stream", Kind::completion, Http::ChatError::heartbeatTimeout("t", 10), network()},
        {"no head", Kind::resume, Http::ChatError::responseTimeout(), network()},
        {"server error", Kind::continue_, Http::ChatError::otherError(Error::HttpError{503, {}}),
         same(L("completionServerErrorToast"), true)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectTexts(infoFor(row.kind, row.error), row.want);
    }
}

// Goes through the provider's three states in order: not set, set but without a number, set to 5.
// Only the last can name a limit; the other two give the plain fallback without a "B10" tag.
TEST_F(StreamErrorInfoByKind, AFileLimitNeedsTheModelsLimit) {
    expectTexts(infoFor(Kind::completion, refused(10)), fallback());  // no account yet
    ErrorInfo::maxInputFileCount() = [] { return std::optional<std::int64_t>(); };
    expectTexts(infoFor(Kind::completion, refused(10)), fallback());  // a model without files
    ErrorInfo::maxInputFileCount() = [] { return std::optional<std::int64_t>(5); };
    const auto info = infoFor(Kind::completion, refused(10));
    expectTexts(info, same(LocalizedFormat::hintFileCountLimitExceeded(5), false));
    // The line above compares with the same formatter, so it would also pass if both dropped the
    // number. This one proves that the 5 reaches the text.
    EXPECT_NE(info.hint().find('5'), std::string::npos);
}

// A hint equal to its key would mean the lookup had found nothing. A missing toast key takes the
// hint's text, and fallback() returns a reference to one shared object, so two calls give the same
// address.
TEST(StreamErrorInfo, KeysAreLocalisedAndTheToastDefaultsToTheHint) {
    const ErrorInfo both("hintNetworkError", "commonNetworkErrorToast", true);
    EXPECT_NE(both.hint(), both.toast());
    EXPECT_NE(both.hint(), "hintNetworkError");
    const ErrorInfo one("hintRateLimitReached", std::nullopt, false);
    EXPECT_EQ(one.toast(), one.hint());
    EXPECT_EQ(&ErrorInfo::fallback(), &ErrorInfo::fallback());
}

}  // namespace

}  // namespace StreamErrorInfoTests
