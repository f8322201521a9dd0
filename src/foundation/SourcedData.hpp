#pragma once

// A value paired with the source of its last change: for example a session list with the
// operation that produced it, so that subscribers can choose how to update the screen.
template <class T, class S>
struct SourcedData {
    T data;
    S source;
};
