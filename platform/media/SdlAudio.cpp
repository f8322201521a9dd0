/*
 * Shares one opening of SDL's audio subsystem among all holders through a weak pointer, which does
 * not itself keep the subsystem open.
 */
#include "platform/media/SdlAudio.hpp"

#include <SDL.h>

#include <mutex>

namespace Media {

namespace {
std::mutex& sdlAudioMutex() {
    static std::mutex mutex;
    return mutex;
}
std::weak_ptr<SdlAudio>& sdlAudioInstance() {
    static std::weak_ptr<SdlAudio> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SdlAudio> SdlAudio::acquire() {
    std::lock_guard lock(sdlAudioMutex());
    if (auto existing = sdlAudioInstance().lock()) return existing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto created = std::make_shared<SdlAudio>(Token{});
    sdlAudioInstance() = created;
    return created;
}

SdlAudio::~SdlAudio() {
    std::lock_guard lock(sdlAudioMutex());
    // SDL counts openings, so if another thread acquires a new holder just before this runs, the
    // subsystem stays open for it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlAudio::captureDeviceNames() const {
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        // A missing name becomes an empty string, so positions still match SDL's device indices.
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace Media
