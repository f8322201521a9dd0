#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "src/network/ApiEndpoint.hpp"
#include "src/network/AppModels/Response/UpdateCheck.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Http;

// The steps of a request that come from outside the client itself. The core's own steps (the
// guest proof-of-work answer, body encryption, the location hints) start installed; the others are
// filled in at start-up by the part that owns them, and until then the stated fallback holds. Tests
// may replace any of them. Set on the main thread before requests run.
struct HttpHooks {
    HttpHooks();

    // The guest proof-of-work answer of a guest client's request (the header value), or none.
    // Installed: Http::guestPowResponse. Unset: none, so the request goes without the header.
    std::function<Concurrency::Task<std::optional<std::string>>(Http&, ApiEndpoint)> guestPowResponse;
    // Wraps the encoder of an endpoint whose body travels encrypted. Installed: RSABodyEncryptor
    // with the service's key. Unset: the encoder unchanged.
    std::function<Net::ParameterEncoderRef(ApiEndpoint, Net::ParameterEncoderRef)> bodyEncryptor;
    // The remote setting "pow_header_paths". Fallback: its default list.
    std::function<std::vector<std::string>()> powHeaderPaths;
    // The remote setting "hif_max_retry_interval_secs", the longest pause of the location hints.
    // Fallback: 600.
    std::function<std::uint64_t()> hifMaxRetryIntervalSecs;
    // The two IP-location hints ("x-hif-leim", "x-hif-dliq") once known. Installed: IpLoc::shared().
    // Unset: none.
    std::function<std::optional<std::string>()> ipLocLeim;
    std::function<std::optional<std::string>()> ipLocDliq;
    // The crash and performance monitoring client's device id ("x-rangers-id"). Fallback: "".
    std::function<std::string()> monitoringDeviceId;
    // Signs out the signed-in account; given the identity of an account's client, only while that
    // account is the signed-in one. Returns whether an account was signed out. Fallback: nobody is
    // signed in.
    std::function<bool(std::optional<std::uint64_t> identity)> signOutAccount;
    // The forced-update prompt. Fallback: nothing.
    std::function<void(const std::optional<AppModels::Response::UpdateCheck::AltApp>&)> presentForceUpdate;
    // The device id for the client-settings request and its report. Fallback: none.
    std::function<std::optional<std::string>()> deviceId;
    // A remote setting of type Double by key, through its reader (the streamed requests' time-outs).
    // None when missing or of another type. Fallback: none, so each key's default holds.
    std::function<std::optional<double>(std::string_view key)> doubleSetting;
    // The remote setting "authed_pow_functions": the features whose requests carry a signed-in
    // proof-of-work answer, as texts. Fallback: its default list.
    std::function<std::vector<std::string>()> authedPowFunctions;

    static HttpHooks& shared();
    static const std::vector<std::string>& defaultPowHeaderPaths();
    static const std::vector<std::string>& defaultAuthedPowFunctions();

    // The settings as the hooks give them, their fallbacks included.
    std::vector<std::string> currentPowHeaderPaths() const;
    // Whether "authed_pow_functions" names the feature (exactly, as "file" or "completion").
    bool authedPowFunctionsContain(std::string_view function) const;
    std::uint64_t currentHifMaxRetryIntervalSecs() const;
};
