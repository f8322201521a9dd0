#include "src/network/BizResponseOptions.hpp"
#include "src/network/GlobalCodeKind.hpp"
#include "src/network/GlobalResponseErrorClientTooOldData.hpp"
#include "src/network/HttpHooks.hpp"
#include "src/network/ToastSink.hpp"

#include "platform/foundation/Bundle.hpp"

Http::GlobalCodeKind Http::globalCodeKind(std::int64_t code) {
    switch (code) {
        case 0:
            return GlobalCodeKind::success;
        case 40002:
            return GlobalCodeKind::code40002;
        case 40003:
            return GlobalCodeKind::code40003;
        case 40005:
            return GlobalCodeKind::code40005;
        case 40006:
            return GlobalCodeKind::code40006;
        case 40007:
            return GlobalCodeKind::code40007;
        case 40029:
            return GlobalCodeKind::code40029;
        case 40300:
            return GlobalCodeKind::code40300;
        case 40301:
            return GlobalCodeKind::code40301;
        case 40012:
            return GlobalCodeKind::code40012;
        default:
            return GlobalCodeKind::unknown;
    }
}

namespace {

void signOut(const Http::RequestContext& context, const char* toastKey, const std::string& traceId) {
    const auto& hook = HttpHooks::shared().signOutAccount;
    if (!hook) return;
    // The signed-in account goes, whichever client asked; but an answer to the client of an account
    // that is gone already (a late one, after a sign-out and the next sign-in) leaves the next alone.
    const auto identity = context.hasToken ? std::optional(context.identity) : std::nullopt;
    if (hook(identity)) ToastSink::showText(Foundation::localizedString(toastKey), traceId);
}

}  // namespace

void Http::handleGlobalCode(GlobalCodeKind kind, const std::string& body, const std::string& traceId,
                            const RequestContext& context, bool isServiceHost) {
    const auto toast = [&](const char* key) {
        ToastSink::showText(Foundation::localizedString(key), traceId);
    };
    switch (kind) {
        case GlobalCodeKind::code40002:
        case GlobalCodeKind::code40003:
            if (isServiceHost) signOut(context, "invalidTokenToast", traceId);
            break;
        case GlobalCodeKind::code40012:
            if (isServiceHost) signOut(context, "userIsBannedToast", traceId);
            break;
        case GlobalCodeKind::code40005: {
            // The prompt names an app from the body: only the service's own host may ask for it.
            if (!isServiceHost) break;
            std::optional<AppModels::Response::UpdateCheck::AltApp> altApp;
            if (const auto decoded = GlobalResponseErrorClientTooOldData::decode(body); decoded && *decoded) {
                altApp = (*decoded)->altApp;
            }
            if (const auto& present = HttpHooks::shared().presentForceUpdate) present(altApp);
            break;
        }
        case GlobalCodeKind::code40029:
            toast("tooManyRequestToast");
            break;
        case GlobalCodeKind::code40300:
            toast("missingPowHeaderToast");
            break;
        case GlobalCodeKind::code40301:
            toast("powErrorToast");
            break;
        case GlobalCodeKind::success:
        case GlobalCodeKind::code40006:
        case GlobalCodeKind::code40007:
        case GlobalCodeKind::unknown:
            break;
    }
}

void Http::handleGlobalCodeUnlessSilent(std::int64_t options, GlobalCodeKind kind, const std::string& body,
                                        const std::string& traceId, const RequestContext& context,
                                        bool isServiceHost) {
    if ((options & BizResponseOptions::silentBit) != 0) return;
    handleGlobalCode(kind, body, traceId, context, isServiceHost);
}
