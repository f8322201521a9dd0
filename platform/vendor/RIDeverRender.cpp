/*
 * Notes the set-up request in the call log, without details.
 */
#include "platform/vendor/RIDeverRender.hpp"

#include "platform/vendor/CallLog.hpp"

namespace Vendor {

void RIDeverRender::setup() {
    CallLog::record({"block_latex", "setup", {}});
}

}  // namespace Vendor
