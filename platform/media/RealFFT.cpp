/*
 * Computes the spectrum of a real signal with kiss_fft, and fills Hann windows to shape the
 * samples beforehand. The library is loaded once per process, on the first transform with valid
 * sizes, and each transform object then allocates its own plan and bins and reuses them. Because
 * forward writes to that scratch state, one object must not run in two threads at once.
 */
#include "platform/media/RealFFT.hpp"

#include <kiss_fftr.h>

#include <cmath>
#include <expected>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/RuntimeLibrary.hpp"
#include "platform/foundation/Try.hpp"

namespace Media {

namespace {

// The transform's library, loaded by the first transform made: a start that shows no spectrum maps
// none of it.
struct KissFft {
    decltype(&::kiss_fftr_alloc) alloc;
    decltype(&::kiss_fftr) forward;
};

std::expected<KissFft, std::string> loadKissFft() {
    auto library =
        VT_TRY(Foundation::RuntimeLibrary::open("libkissfft-float.so.131", "the spectrum's transform"));
    KissFft f{};
    library.find(f.alloc, "kiss_fftr_alloc");
    library.find(f.forward, "kiss_fftr");
    // One check after both lookups covers either symbol being absent, so a returned KissFft has
    // both pointers set.
    if (auto missing = library.missingError(); !missing.empty()) return std::unexpected(std::move(missing));
    return f;
}

const std::expected<KissFft, std::string>& kissFft() {
    // The outcome is kept, failure included, so loading is tried only once. The object is
    // deliberately not deleted, which keeps it usable while other statics are destroyed at exit.
    static const auto& loaded = *new std::expected<KissFft, std::string>(loadKissFft());
    return loaded;
}

}  // namespace

struct RealFFT::Impl {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> bins;
    ~Impl() {
        // A macro of the header's (the C heap's free), not a function of the library.
        if (config) kiss_fftr_free(config);
    }
};

std::unique_ptr<RealFFT> RealFFT::make(std::size_t log2n) {
    if (log2n < 1 || log2n > 20) return nullptr;
    return std::unique_ptr<RealFFT>(new RealFFT(std::size_t{1} << log2n, std::make_unique<Impl>()));
}

RealFFT::RealFFT(std::size_t n, std::unique_ptr<Impl> impl) : n_(n), impl_(std::move(impl)) {}
// Defined here because destroying impl_ needs the complete Impl.
RealFFT::~RealFFT() = default;

bool RealFFT::forward(std::span<const float> samples, SplitComplex out) {
    const std::size_t half = n_ / 2;
    if (samples.size() != n_ || out.realp.size() != half || out.imagp.size() != half) return false;
    // Set up by the first transform: a transform made for a view that never shows loads nothing.
    const auto& library = kissFft();
    if (!library) {
        static std::once_flag logged;
        std::call_once(logged, [&] { Foundation::log(Foundation::LogLevel::error, library.error()); });
        return false;
    }
    if (!impl_->config) {
        impl_->config = library->alloc(static_cast<int>(n_), 0, nullptr, nullptr);
        if (!impl_->config) return false;
        // A real signal of n samples yields n/2 + 1 distinct bins, from DC to Nyquist.
        impl_->bins.resize(half + 1);
    }
    library->forward(impl_->config, samples.data(), impl_->bins.data());
    // Both end bins are purely real, so Nyquist can take the imaginary slot of element 0. For
    // samples 1, 0, 0, 0 the three bins are all 1: element 0 becomes (2, 2) and element 1 becomes
    // (2, 0).
    out.realp[0] = 2.0F * impl_->bins[0].r;
    out.imagp[0] = 2.0F * impl_->bins[half].r;
    for (std::size_t k = 1; k < half; ++k) {
        out.realp[k] = 2.0F * impl_->bins[k].r;
        out.imagp[k] = 2.0F * impl_->bins[k].i;
    }
    return true;
}

void hannWindow(std::span<float> out, bool normalized) {
    const double n = static_cast<double>(out.size());
    const double scale = normalized ? std::sqrt(8.0 / 3.0) : 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Dividing by n, not n - 1, makes the window periodic: four points give 0, 0.5, 1, 0.5.
        // Their mean square is 3/8, which the normalised scale brings to 1.
        out[i] = static_cast<float>(scale * 0.5 *
                                    (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n)));
    }
}

}  // namespace Media
