#pragma once

// The SVG library is loaded at run time (dlopen) rather than by the loader before main: it and the
// dozen libraries it brings cost a start several milliseconds before anything is drawn.

namespace UIKit::VectorImageLibrary {

// Loads the library on a thread of its own, without waiting: a start calls it before its first
// frame, whose icons are drawings (their decoding waits for the load). Later calls do nothing.
void startLoading();

}  // namespace UIKit::VectorImageLibrary
