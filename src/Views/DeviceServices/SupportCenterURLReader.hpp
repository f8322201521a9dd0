#pragma once

#include <functional>
#include <string>
#include <string_view>

// How the help centre's address, the remote setting "support_center_url" (a text), is read. Until
// the app reads its remote settings through their store, the reader gives the setting's default:
// the deployment setting "supportCenter.defaultURL" (empty when the deployment has none).
class SupportCenterURLReader {
  public:
    static constexpr std::string_view key = "support_center_url";
    static constexpr std::string_view defaultSetting = "supportCenter.defaultURL";

    using Reader = std::function<std::string()>;

    static std::string value();
    // Puts another reader in place (the remote settings, tests); an empty one brings back the default.
    static void setReader(Reader reader);
};
