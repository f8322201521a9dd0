#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/combine/CurrentValueSubject.hpp"
#include "src/storage/KVCoding.hpp"
#include "src/storage/PersistEngine.hpp"

// A published app-wide setting: read once from the store when made, then held in a subject. Every
// value sent is encoded and written on the background write queue, never on the sending thread; a
// value whose encoding equals the last one written is not written again. A value that cannot be
// encoded clears the key.
template <class T>
class AppMMKV {
public:
    AppMMKV(std::string key, std::shared_ptr<PersistEngine> engine, T defaultValue,
            KVCoding::Codec<T> codec = KVCoding::jsonCodec<T>())
        : inner_(std::make_shared<Persist>(initialValue(key, *engine, std::move(defaultValue), codec))) {
        // The subject hands its current value to the pipeline at once, so a missing key soon holds
        // the default's encoding.
        inner_->subject.receiveOn(persistWriteQueue())
            .map([encode = codec.encode](const T& value) { return encode(value); })
            .removeDuplicates()
            .sink([engine, key](const std::optional<PersistEngine::Bytes>& data) {
                if (data) {
                    engine->set(key, *data);
                } else {
                    engine->remove(key);
                }
            })
            .store(inner_->cancellables);
    }

    T value() const { return inner_->subject.value(); }
    void send(const T& value) const { inner_->subject.send(value); }
    const Combine::CurrentValueSubject<T>& subject() const { return inner_->subject; }

private:
    struct Persist {
        explicit Persist(T value) : subject(std::move(value)) {}
        Combine::CurrentValueSubject<T> subject;
        std::vector<Combine::AnyCancellable> cancellables;
    };

    static T initialValue(const std::string& key, const PersistEngine& engine, T defaultValue,
                          const KVCoding::Codec<T>& codec) {
        const auto data = engine.data(key);
        if (!data) return defaultValue;
        auto decoded = codec.decode(*data);
        return decoded ? std::move(*decoded) : std::move(defaultValue);
    }

    std::shared_ptr<Persist> inner_;
};
