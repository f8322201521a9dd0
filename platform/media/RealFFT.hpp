#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace Media {

// Real and imaginary parts kept apart (a split complex vector).
struct SplitComplex {
    std::span<float> realp;
    std::span<float> imagp;
};

// The forward FFT of a real signal of 2^log2n samples in the packed layout of the platform's
// in-place real FFT: for n samples, n/2 complex values where element 0 holds the DC term in its real
// part and the Nyquist term in its imaginary part, and element k (k >= 1) bin k. Like the
// platform's, every value is twice the plain discrete Fourier transform.
class RealFFT {
  public:
    // nullptr when log2n is below 1 or above 20.
    static std::unique_ptr<RealFFT> make(std::size_t log2n);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    std::size_t size() const { return n_; }
    // `samples` holds n values; `out` has n/2 values in each part. False when the sizes are wrong, or
    // when the transform's library cannot be loaded (the error is logged).
    bool forward(std::span<const float> samples, SplitComplex out);

  private:
    struct Impl;
    RealFFT(std::size_t n, std::unique_ptr<Impl> impl);
    std::size_t n_;
    std::unique_ptr<Impl> impl_;
};

// The periodic Hann window of n points, w[i] = W * 0.5 * (1 - cos(2 pi i / n)), with W 1, or when
// normalised sqrt(8/3), which gives the window a mean square of 1.
void hannWindow(std::span<float> out, bool normalized);

}  // namespace Media
