/*
 * Carries one failure kind with its payload as a plain value. The constructor is private, so
 * callers go through the named factories, which pair each kind with the payload it may have: text
 * for the two load cases, sizes for overSize, nothing for the rest.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Why a picked attachment could not be turned into upload data.
class IntoFormDataError {
  public:
    enum class Case {
        loadImageDataError,
        loadImageFileError,
        overSize,
        noFileFeature,
        jpegDataError,
        urlNotFile,
        fileNotPremitted
    };

    static IntoFormDataError loadImageDataError(std::optional<std::string> underlying) {
        return {Case::loadImageDataError, std::move(underlying)};
    }
    static IntoFormDataError loadImageFileError(std::optional<std::string> underlying) {
        return {Case::loadImageFileError, std::move(underlying)};
    }
    // The constructor takes no sizes, so they are set on the finished value before it is returned.
    static IntoFormDataError overSize(std::int64_t maxSize, std::int64_t originalSize) {
        IntoFormDataError e{Case::overSize, std::nullopt};
        e.maxSize_ = maxSize;
        e.originalSize_ = originalSize;
        return e;
    }
    static IntoFormDataError noFileFeature() { return {Case::noFileFeature, std::nullopt}; }
    static IntoFormDataError jpegDataError() { return {Case::jpegDataError, std::nullopt}; }
    static IntoFormDataError urlNotFile() { return {Case::urlNotFile, std::nullopt}; }
    static IntoFormDataError fileNotPremitted() { return {Case::fileNotPremitted, std::nullopt}; }

    Case kind() const { return kind_; }
    // Can be nullopt even for the load cases, when the source gave no message.
    const std::optional<std::string>& underlying() const { return underlying_; }
    // Meaningful only when kind() is overSize; otherwise both sizes keep their default of 0.
    std::int64_t maxSize() const { return maxSize_; }
    std::int64_t originalSize() const { return originalSize_; }
    // The case name, with its payload.
    std::string description() const;

  private:
    IntoFormDataError(Case kind, std::optional<std::string> underlying)
        : kind_(kind), underlying_(std::move(underlying)) {}
    Case kind_;
    std::optional<std::string> underlying_;
    std::int64_t maxSize_ = 0;
    std::int64_t originalSize_ = 0;
};
