#pragma once

#include <string>

// Why a render gave no diagram.
class MermaidGenerationError {
  public:
    enum class Kind {
        renderFailed,         // the page could not render the source (and no repair was left)
        invokeFailed,         // calling the page failed, also after a reload; or it never answered
        base64ToImageError,   // "success" without a decodable PNG
        unknownFailedReason,  // "failed" with another reason, or none
        unknownStatus,        // another status, or none
        wip,                  // "failed" with the reason "WIP"
        missingMessageBody,   // the reply was not an object of strings
        missingParams,        // a reply came while nothing was rendering
    };

    static MermaidGenerationError renderFailed(std::string message) {
        return {Kind::renderFailed, std::move(message)};
    }
    static MermaidGenerationError invokeFailed(std::string message) {
        return {Kind::invokeFailed, std::move(message)};
    }
    static MermaidGenerationError base64ToImageError(std::string message) {
        return {Kind::base64ToImageError, std::move(message)};
    }
    static MermaidGenerationError unknownFailedReason(std::string reason) {
        return {Kind::unknownFailedReason, std::move(reason)};
    }
    static MermaidGenerationError unknownStatus(std::string status) {
        return {Kind::unknownStatus, std::move(status)};
    }
    static MermaidGenerationError wip() { return {Kind::wip, {}}; }
    static MermaidGenerationError missingMessageBody() { return {Kind::missingMessageBody, {}}; }
    static MermaidGenerationError missingParams() { return {Kind::missingParams, {}}; }

    Kind kind() const { return kind_; }
    // The message or reason the case carries (empty for the cases without one).
    const std::string& payload() const { return payload_; }

    // The case name, with the payload as a quoted literal: invokeFailed(message: "abc"),
    // unknownStatus("ok"), wip. The reason a failed render's report carries.
    std::string description() const;

    friend bool operator==(const MermaidGenerationError&, const MermaidGenerationError&) = default;

  private:
    MermaidGenerationError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    std::string payload_;
};
