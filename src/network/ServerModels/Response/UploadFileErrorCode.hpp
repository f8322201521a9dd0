#pragma once

#include "src/network/BizCode.hpp"

namespace ServerModels::Response {

namespace Traits {
inline constexpr std::int64_t uploadFileKnownCodes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 14, 15};
struct UploadFileErrorCode {
    static constexpr std::span<const std::int64_t> nonFailure{BizCodeLists::zero};
    static constexpr std::span<const std::int64_t> known{uploadFileKnownCodes};
};
}  // namespace Traits

// The business code of an upload: 0 the file's record follows; 14 the account is muted (the mute
// follows); the others say why the file was refused.
using UploadFileErrorCode = BizCodeType<Traits::UploadFileErrorCode>;

}  // namespace ServerModels::Response
