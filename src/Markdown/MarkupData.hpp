#pragma once

#include "src/Markdown/AbsoluteRawMarkup.hpp"

#include <memory>

class Markup;

// Everything a typed node holds: its located raw node and its parent (held strongly; parents never hold
// typed children, so no cycles arise).
struct MarkupData {
    AbsoluteRawMarkup raw;
    std::shared_ptr<const Markup> parent;

    // A root over `markup` with a fresh root id.
    static MarkupData newRoot(RawMarkupPtr markup);

    // Puts `newRaw` in this node's place, rebuilding every ancestor up to a new root; the old tree is
    // untouched. The rebuilt parent keeps its own range with `preserveRange`, else takes `newRaw`'s; higher
    // ancestors take the range of their rebuilt child.
    MarkupData replacingSelf(RawMarkupPtr newRaw, bool preserveRange) const;
};
