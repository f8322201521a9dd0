#include "src/network/IpLoc.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/HttpHooks.hpp"

#include <mutex>

namespace {
std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}
SingleIpLoc::Environment& sharedIpLocEnvironment() {
    static SingleIpLoc::Environment environment;
    return environment;
}
std::unique_ptr<SingleIpLoc> makeHint(const std::optional<std::string>& url, const SingleIpLoc::Environment& environment) {
    if (!url || url->empty()) return nullptr;
    if (!environment.getValue) {
        Foundation::log(Foundation::LogLevel::warning, "IP location: no guest client to query with");
        return nullptr;
    }
    return std::make_unique<SingleIpLoc>(*url, environment);
}
Concurrency::Task<std::optional<SingleIpLoc::Answer>> lookUp(std::shared_ptr<GuestApi> api, std::string url) {
    auto getting = api->getValue(std::move(url));
    auto value = co_await std::move(getting);
    if (!value) co_return std::nullopt;
    auto ttl = value->headers ? value->headers->value("X-hif-ttl") : std::nullopt;
    co_return SingleIpLoc::Answer{std::move(value->value), std::move(ttl)};
}
}  // namespace

SingleIpLoc::Environment IpLoc::guestEnvironment(std::shared_ptr<GuestApi> api) {
    SingleIpLoc::Environment environment;
    environment.getValue = [api = std::move(api)](const std::string& url) { return lookUp(api, url); };
    environment.maxRetryIntervalSecs = [] { return HttpHooks::shared().currentHifMaxRetryIntervalSecs(); };
    return environment;
}

IpLoc& IpLoc::shared() {
    static IpLoc instance(Foundation::Settings::shared().string(leimUrlSetting),
                          Foundation::Settings::shared().string(dliqUrlSetting), [] {
                              std::lock_guard lock(environmentMutex());
                              return sharedIpLocEnvironment();
                          }());
    return instance;
}

void IpLoc::setSharedEnvironment(SingleIpLoc::Environment environment) {
    std::lock_guard lock(environmentMutex());
    sharedIpLocEnvironment() = std::move(environment);
}

IpLoc::IpLoc(std::optional<std::string> leimUrl, std::optional<std::string> dliqUrl, SingleIpLoc::Environment environment)
    : ipLocLeim_(makeHint(leimUrl, environment)), ipLocDliq_(makeHint(dliqUrl, environment)) {}

std::optional<std::string> IpLoc::leim() const { return ipLocLeim_ ? ipLocLeim_->ipLoc() : std::nullopt; }

std::optional<std::string> IpLoc::dliq() const { return ipLocDliq_ ? ipLocDliq_->ipLoc() : std::nullopt; }
