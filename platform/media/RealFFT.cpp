#include "platform/media/RealFFT.hpp"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Media {

struct RealFFT::Impl {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> bins;
    ~Impl() {
        if (config) kiss_fftr_free(config);
    }
};

std::unique_ptr<RealFFT> RealFFT::make(std::size_t log2n) {
    if (log2n < 1 || log2n > 20) return nullptr;
    const std::size_t n = std::size_t{1} << log2n;
    auto impl = std::make_unique<Impl>();
    impl->config = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
    if (!impl->config) return nullptr;
    impl->bins.resize(n / 2 + 1);
    return std::unique_ptr<RealFFT>(new RealFFT(n, std::move(impl)));
}

RealFFT::RealFFT(std::size_t n, std::unique_ptr<Impl> impl) : n_(n), impl_(std::move(impl)) {}
RealFFT::~RealFFT() = default;

bool RealFFT::forward(std::span<const float> samples, SplitComplex out) {
    const std::size_t half = n_ / 2;
    if (samples.size() != n_ || out.realp.size() != half || out.imagp.size() != half) return false;
    kiss_fftr(impl_->config, samples.data(), impl_->bins.data());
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
        out[i] = static_cast<float>(scale * 0.5 *
                                    (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n)));
    }
}

}  // namespace Media
