#include "src/network/AppModels/Request/BizLocale.hpp"

#include "platform/foundation/Locale.hpp"

namespace AppModels::Request {

BizLocale bizLocale(std::string_view localeIdentifier) {
    return localeIdentifier == "zh_CN" ? BizLocale::cn : BizLocale::en;
}

BizLocale currentBizLocale() {
    return bizLocale(Foundation::Locale::current().identifier());
}

}  // namespace AppModels::Request
