#include "src/network/IpLoc.hpp"

#include "platform/foundation/Settings.hpp"

#include <mutex>

namespace {
std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}
SingleIpLoc::Environment& sharedEnvironment() {
    static SingleIpLoc::Environment environment;
    return environment;
}
std::unique_ptr<SingleIpLoc> makeHint(const std::optional<std::string>& url, const SingleIpLoc::Environment& environment) {
    if (!url || url->empty()) return nullptr;
    return std::make_unique<SingleIpLoc>(*url, environment);
}
}  // namespace

IpLoc& IpLoc::shared() {
    static IpLoc instance(Foundation::Settings::shared().string(leimUrlSetting),
                          Foundation::Settings::shared().string(dliqUrlSetting), [] {
                              std::lock_guard lock(environmentMutex());
                              return sharedEnvironment();
                          }());
    return instance;
}

void IpLoc::setSharedEnvironment(SingleIpLoc::Environment environment) {
    std::lock_guard lock(environmentMutex());
    sharedEnvironment() = std::move(environment);
}

IpLoc::IpLoc(std::optional<std::string> leimUrl, std::optional<std::string> dliqUrl, SingleIpLoc::Environment environment)
    : ipLocLeim_(makeHint(leimUrl, environment)), ipLocDliq_(makeHint(dliqUrl, environment)) {}

std::optional<std::string> IpLoc::leim() const { return ipLocLeim_ ? ipLocLeim_->ipLoc() : std::nullopt; }

std::optional<std::string> IpLoc::dliq() const { return ipLocDliq_ ? ipLocDliq_->ipLoc() : std::nullopt; }
