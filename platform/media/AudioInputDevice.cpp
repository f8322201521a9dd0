/*
 * Picks the machine's input: a non-empty file setting gives a WAV input paced in real time, and an
 * unset or empty one the SDL capture device.
 */
#include "platform/media/AudioInputDevice.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/media/SdlCaptureDevice.hpp"
#include "platform/media/WavFileInput.hpp"

namespace Media {

std::shared_ptr<AudioInputDevice> AudioInputDevice::systemDefault() {
    if (auto file = Foundation::Settings::shared().string(inputFileSetting); file && !file->empty()) {
        return std::make_shared<WavFileInput>(*file, WavFileInput::Pacing::realTime);
    }
    return std::make_shared<SdlCaptureDevice>();
}

}  // namespace Media
