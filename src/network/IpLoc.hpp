#pragma once

#include "src/network/SingleIpLoc.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GuestApi;

// The two location hints the client sends on every request ("x-hif-leim" and "x-hif-dliq"), each
// kept fresh by its own endpoint. The endpoints' URLs are settings; a hint whose URL is not set, or
// that has no way to query, is never queried and never sent.
class IpLoc {
public:
    static constexpr std::string_view leimUrlSetting = "ip_location_leim_url";
    static constexpr std::string_view dliqUrlSetting = "ip_location_dliq_url";

    // Created by the launch sequence, or by the first header build, with the shared environment.
    static IpLoc& shared();
    static void setSharedEnvironment(SingleIpLoc::Environment environment);
    // The lookups on the guest client: GuestApi::getValue for each endpoint, its "X-hif-ttl" as the
    // lifetime, and the longest pause from the setting "hif_max_retry_interval_secs".
    static SingleIpLoc::Environment guestEnvironment(std::shared_ptr<GuestApi> api);

    IpLoc(std::optional<std::string> leimUrl, std::optional<std::string> dliqUrl, SingleIpLoc::Environment environment);

    // The current hints; nothing until the first successful query. Main actor.
    std::optional<std::string> leim() const;
    std::optional<std::string> dliq() const;

    const SingleIpLoc* ipLocLeim() const { return ipLocLeim_.get(); }
    const SingleIpLoc* ipLocDliq() const { return ipLocDliq_.get(); }

private:
    std::unique_ptr<SingleIpLoc> ipLocLeim_;
    std::unique_ptr<SingleIpLoc> ipLocDliq_;
};
