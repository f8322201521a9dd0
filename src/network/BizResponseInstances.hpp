#pragma once

#include "platform/json/JSONValue.hpp"
#include "src/models/ServerModels/Response/ChallengeResponse.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/models/ServerModels/User.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/GuestChallengeResponse.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"
#include "src/network/ServerModels/Response/IpToRegion.hpp"
#include "src/network/ServerModels/Response/UpdateCheck.hpp"

// The typed awaits the app uses, one per pair of payload type and business-code type, built once in
// BizResponseInstances.cpp. The pairs of endpoints that are not built yet join this table with them.
// Any JSON value stands for the payload of endpoints whose data nobody reads.
// Rows: JSONValue/Default serves span, stop stream, delete all, update settings and logout; Session/
// Default is the bare read of session creation; GuestApi::R/Default is the plain guest GET.
#define VT_BIZ_RESPONSE_INSTANCES(X)                                                                         \
    X(Foundation::JSONValue, Http::DefaultVTBizCode)                                                         \
    X(ServerModels::Session, Http::DefaultVTBizCode)                                                         \
    X(ServerModels::Response::ClientSettings, Http::DefaultVTBizCode)                                        \
    X(std::optional<ServerModels::Response::UpdateCheck>, Http::DefaultVTBizCode)                            \
    X(GuestApi::R, Http::DefaultVTBizCode)                                                                   \
    X(Foundation::JSONValue, BizCodes::CheckSmsCode)                                                         \
    X(Foundation::JSONValue, BizCodes::CheckEmailCode)                                                       \
    X(Foundation::JSONValue, BizCodes::MobileResetPassword)                                                  \
    X(Foundation::JSONValue, BizCodes::EmailResetPassword)                                                   \
    X(ServerModels::Response::IpToRegion, Http::DefaultVTBizCode)                                            \
    X(Foundation::JSONValue, BizCodes::ShareDelete)                                                          \
    X(ServerModels::User, Http::DefaultVTBizCode)                                                            \
    X(Foundation::JSONValue, BizCodes::Unregister)                                                           \
    X(GuestChallengeResponse, Http::DefaultVTBizCode)                                                        \
    X(ServerModels::Response::ChallengeResponse, Http::DefaultVTBizCode)                                     \
    X(ServerModels::Response::ASRCacheContent, BizCodes::AsrFetchCached)                                     \
    X(ServerModels::Response::MessageFeedBack, ServerModels::Response::MessageFeedBackBizCode)               \
    X(ServerModels::Response::ChatHistoryMessages, ServerModels::Response::ChatHistoryMessages::BizCode)     \
    X(ServerModels::File, ServerModels::Response::UploadFileErrorCode)                                       \
    X(ServerModels::Response::FetchFile, Http::DefaultVTBizCode)                                             \
    X(Api::R, Http::DefaultVTBizCode)                                                                        \
    X(ServerModels::Response::ChatSessionDelete, BizCodes::ChatSessionDelete)                                \
    X(ServerModels::Response::ChatSessionFetchPage, ServerModels::Response::ChatSessionFetchPage::ErrorCode) \
    X(ServerModels::Response::ChatSessionUpdatePinned::Body, BizCodes::ChatSessionUpdatePinned)              \
    X(ServerModels::Response::UpdateTitle, BizCodes::ChatSessionUpdateTitle)                                 \
    X(ServerModels::Response::ShareContent, BizCodes::ShareContent)                                          \
    X(ServerModels::Response::ShareCreate, BizCodes::ShareCreate)                                            \
    X(ServerModels::Response::ShareFork, BizCodes::ShareFork)                                                \
    X(ServerModels::Response::ShareList, Http::DefaultVTBizCode)

#define VT_DECLARE_BIZ_RESPONSE(T, C)                                                                       \
    extern template Concurrency::Task<BizResult<T, C>> bizResponse<T, C>(std::shared_ptr<Net::DataRequest>, \
                                                                         Http::BizResponseOptions);         \
    extern template Concurrency::Task<BizResult<T, C>> bizResponseDecodable<T, C>(                          \
        std::shared_ptr<Net::DataRequest>, Http::BizResponseOptions);
VT_BIZ_RESPONSE_INSTANCES(VT_DECLARE_BIZ_RESPONSE)
#undef VT_DECLARE_BIZ_RESPONSE
