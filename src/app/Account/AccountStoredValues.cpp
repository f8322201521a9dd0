/*
 * Binds three optional values to named keys of one user's store; the input mode passes through a
 * codec of its own, the other two through the wrapper's default.
 */
#include "src/app/Account/AccountStoredValues.hpp"

#include "src/storage/KVCoding.hpp"
#include "src/storage/SingleUserKV.hpp"

namespace {

using InputMode = AccountContext::InputMode;

// The mode as its raw number; only 0 and 1 read back.
KVCoding::Codec<std::optional<InputMode>> inputModeCodec() {
    KVCoding::Codec<std::optional<InputMode>> codec;
    codec.encode = [](const std::optional<InputMode>& mode) -> std::optional<KVCoding::Bytes> {
        if (!mode) return KVCoding::bytesOf("null");
        return KVCoding::bytesOf(std::to_string(static_cast<int>(*mode)));
    };
    codec.decode = [](std::span<const std::uint8_t> bytes) -> std::optional<std::optional<InputMode>> {
        const auto number = KVCoding::decodeJSON<std::optional<std::int64_t>>(bytes);
        // The outer optional tells whether decoding worked, the inner one whether there is a mode.
        // Bytes that are neither an integer nor null leave the outer one empty; null engages it
        // around an empty inner one, hence emplace; 2 matches no branch and counts as undecodable.
        std::optional<std::optional<InputMode>> read;
        if (!number) return read;
        if (!*number) {
            read.emplace(std::nullopt);
        } else if (**number == 0) {
            read.emplace(InputMode::text);
        } else if (**number == 1) {
            read.emplace(InputMode::voice);
        }
        return read;
    };
    return codec;
}

}  // namespace

AccountStoredValues::AccountStoredValues(const SingleUserKV& kv)
    : inputMode_(kv.kv(), "inputMode", std::nullopt, inputModeCodec()),
      inputConfig_(kv.kv(), "inputConfig", std::nullopt),
      audioInputLanguageList_(kv.kv(), "audioInputLanguageList", std::nullopt) {}
