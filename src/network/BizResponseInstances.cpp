#include "src/network/BizResponseInstances.hpp"

#define VT_DEFINE_BIZ_RESPONSE(T, C)                                                                 \
    template Concurrency::Task<BizResult<T, C>> bizResponse<T, C>(std::shared_ptr<Net::DataRequest>, \
                                                                  Http::BizResponseOptions);         \
    template Concurrency::Task<BizResult<T, C>> bizResponseDecodable<T, C>(                          \
        std::shared_ptr<Net::DataRequest>, Http::BizResponseOptions);
VT_BIZ_RESPONSE_INSTANCES(VT_DEFINE_BIZ_RESPONSE)
#undef VT_DEFINE_BIZ_RESPONSE
