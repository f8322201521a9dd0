#pragma once

// Why a container refused to replace its children; the container is left as it was.
enum class ContainerEditError {
    rangeOutOfBounds,  // the range does not lie within 0 ... childCount, or runs backwards
    childOfWrongKind,  // a boxed child is absent or not of the container's child kind
};
