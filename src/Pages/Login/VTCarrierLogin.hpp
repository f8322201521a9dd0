#pragma once

#include <string>

// What the carrier's pre-login gives the login screen: the masked number, the carrier, and the
// carrier's terms and attribution line.
class VTCarrierLogin {
  public:
    enum class PhoneChannel { CTCC, CMCC, CUCC };

    struct CarrierUIElement {
        std::string privacyName;
        std::string privacyUrl;
        std::string slogan;
    };

    struct PreloginResponse {
        std::string securityPhone;
        PhoneChannel channel = PhoneChannel::CMCC;
        CarrierUIElement uiElement;
    };
};
