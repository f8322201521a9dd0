// When the voice overlay comes up later than the gesture, and whether an untriggered press opens the
// keyboard, from the account's configuration and the audio session.
#include "platform/media/ScriptedAudioSessionBackend.hpp"
#include "src/app/Account/VoiceInputConfigReaders.hpp"

#include <gtest/gtest.h>

namespace VoiceInputConfigReadersTests {

namespace {

using Mode = AccountContext::InputMode;

class VoiceInputConfigReadersTest : public ::testing::Test {
  protected:
    void SetUp() override { session.setBackend(backend); }

    VoiceInputConfigReaders::InputConfigSource configWith(std::int64_t mask, std::int64_t gesture) {
        return [mask, gesture] {
            AccountContext::InputConfig config;
            config.voiceMaskAppearDurationMs = mask;
            config.voiceGestureDurationMs = gesture;
            return std::optional(config);
        };
    }

    std::shared_ptr<Media::ScriptedAudioSessionBackend> backend =
        std::make_shared<Media::ScriptedAudioSessionBackend>();
    Media::AudioSession session;
};

TEST_F(VoiceInputConfigReadersTest, TheDelayIsTheOverlayLessTheGestureAndNeverNegative) {
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(800, 300), session),
              500);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(300, 500), session), 0);
    // The defaults: 150 less 100.
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(
                  Mode::text, [] { return std::optional(AccountContext::InputConfig{}); }, session),
              50);
}

TEST_F(VoiceInputConfigReadersTest,
       NoDelayInVoiceModeWithoutPermissionWhileOtherAudioPlaysOrWithoutAnAccount) {
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::voice, configWith(800, 300), session), 0);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(
                  Mode::text, [] { return std::nullopt; }, session),
              0);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, {}, session), 0);

    backend->setRecordPermission(Media::AudioSessionRecordPermission::undetermined);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(800, 300), session), 0);
    backend->setRecordPermission(Media::AudioSessionRecordPermission::denied);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(800, 300), session), 0);
    backend->setRecordPermission(Media::AudioSessionRecordPermission::granted);

    backend->setOtherAudioPlaying(true);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(800, 300), session), 0);
    backend->setOtherAudioPlaying(false);
    EXPECT_EQ(VoiceInputConfigReaders::voiceMaskAppearDelayMs(Mode::text, configWith(800, 300), session),
              500);
}

TEST_F(VoiceInputConfigReadersTest, TheKeyboardFollowsTheAccountAndIsOffWithoutOne) {
    EXPECT_TRUE(VoiceInputConfigReaders::showKeyboardIfVoiceMaskNotTriggered(
        [] { return std::optional(AccountContext::InputConfig{}); }));
    EXPECT_FALSE(VoiceInputConfigReaders::showKeyboardIfVoiceMaskNotTriggered([] {
        AccountContext::InputConfig config;
        config.showKeyboardIfNotTriggerVoiceMask = false;
        return std::optional(config);
    }));
    EXPECT_FALSE(VoiceInputConfigReaders::showKeyboardIfVoiceMaskNotTriggered([] { return std::nullopt; }));
    EXPECT_FALSE(VoiceInputConfigReaders::showKeyboardIfVoiceMaskNotTriggered({}));
}

}  // namespace

}  // namespace VoiceInputConfigReadersTests
