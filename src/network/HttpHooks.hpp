#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "src/network/ApiEndpoint.hpp"
#include "src/network/AppModels/Response/UpdateCheck.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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
    // Signs out the account whose client has this identity, when it is the signed-in one; returns
    // whether an account was signed out. Fallback: nobody is signed in.
    std::function<bool(std::uint64_t identity)> signOutAccount;
    // The forced-update prompt. Fallback: nothing.
    std::function<void(const std::optional<AppModels::Response::UpdateCheck::AltApp>&)> presentForceUpdate;
    // The device id for the client-settings request and its report. Fallback: none.
    std::function<std::optional<std::string>()> deviceId;

    static HttpHooks& shared();
    static const std::vector<std::string>& defaultPowHeaderPaths();

    // The settings as the hooks give them, their fallbacks included.
    std::vector<std::string> currentPowHeaderPaths() const;
    std::uint64_t currentHifMaxRetryIntervalSecs() const;
};
