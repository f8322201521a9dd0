#include "platform/vendor/ServiceDeviceRiskClient.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/net/Session.hpp"
#include "platform/vendor/SharedClient.hpp"

#include <boost/json.hpp>

#include <fstream>
#include <mutex>
#include <sstream>

namespace Vendor {

namespace {

using SharedDeviceRisk = SharedClient<DeviceRiskClient, ServiceDeviceRiskClient>;

std::mutex& fileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    (void)Foundation::PrivateFiles::replaceFile(path, text, Foundation::PrivateFiles::Existing::narrowed);
}

// The install's own id, made on first use.
std::string installId() {
    const std::lock_guard lock(fileMutex());
    const auto path = ServiceDeviceRiskClient::installFolder() / "install-id";
    auto id = readFile(path);
    if (id.empty()) {
        id = Foundation::UUID().uuidString();
        writeFile(path, id);
    }
    return id;
}

Net::Session& riskSession() {
    static Net::Session session;
    return session;
}

}  // namespace

std::shared_ptr<DeviceRiskClient> DeviceRiskClient::shared() {
    return SharedDeviceRisk::get();
}
void DeviceRiskClient::setShared(std::shared_ptr<DeviceRiskClient> client) {
    SharedDeviceRisk::set(std::move(client));
}

std::filesystem::path ServiceDeviceRiskClient::installFolder() {
    return Foundation::FileLocations::applicationDataDirectory() / "DeviceRisk";
}

std::string ServiceDeviceRiskClient::deviceId() {
    const std::lock_guard lock(fileMutex());
    return readFile(installFolder() / "device-id");
}

bool ServiceDeviceRiskClient::start(const Options& options) {
    const auto host = Foundation::Settings::shared().string(hostSetting, "https://fp-it.example.com");
    if (!options.usesHttps || host.rfind("https://", 0) != 0) {
        Foundation::log(Foundation::LogLevel::warning, "device risk: the profile host is not https");
        return false;
    }
    const boost::json::object body{
        {"organization", options.organization}, {"appId", options.appId}, {"installId", installId()}};
    const auto delegate = options.delegate;
    riskSession()
        .request(host + "/deviceprofile/v4", Net::HTTPMethod::post, boost::json::serialize(body),
                 Net::JSONParameterEncoder::makeDefault())
        ->response(Concurrency::MainActor::executor(), [delegate](const Net::DataResponse& response) {
            const auto target = delegate.lock();
            if (!target) return;
            boost::system::error_code error;
            const auto value = response.data && !response.error ? boost::json::parse(*response.data, error)
                                                                : boost::json::value();
            const auto* object = !error ? value.if_object() : nullptr;
            const auto* code = object ? object->if_contains("code") : nullptr;
            if (!code || !code->is_int64()) {
                target->onError(networkErrorCode);
                return;
            }
            if (code->as_int64() != 1100) {
                target->onError(code->as_int64());
                return;
            }
            const auto* id = object->if_contains("deviceId");
            if (!id || !id->is_string() || id->as_string().empty()) {
                target->onSuccess(std::nullopt);
                return;
            }
            const std::string text(id->as_string());
            {
                const std::lock_guard lock(fileMutex());
                writeFile(ServiceDeviceRiskClient::installFolder() / "device-id", text);
            }
            target->onSuccess(text);
        });
    return true;
}

}  // namespace Vendor
