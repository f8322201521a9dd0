/*
 * Names how a constraint's expression must compare with zero.
 */
#pragma once

namespace Layout {

enum class Relation { lessOrEqual, equal, greaterOrEqual };

}  // namespace Layout
