#pragma once

#include "platform/foundation/UUID.hpp"
#include "src/foundation/MachTime.hpp"

namespace Sse {

// One stream attempt from the user's action on: a fresh id and the time of the action. Reports send
// the id's upper-case text as "sse_transaction_uuid".
struct Transaction {
    Foundation::UUID _sseId;
    MachTime startTime = MachTime::now();
};

}  // namespace Sse
