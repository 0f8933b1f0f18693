// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's sound output: the player's volume reaches the mixer, and the data's tunes play
// through it, looping, pausing and stopping.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/desktop/SdlSound.h"

namespace {

std::string DataFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(GORBIN_DATA_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The music is mixed with the waves' headroom, which the limiter on the mix gives back.
TEST(SoundVolume, ReachesEveryChannelAndTheMusicAndOutlastsSoundOffAndOn) {
    SdlSound sound;
    sound.SetVolume(50);  // as the settings do before the output is opened
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
    constexpr int kMusicShare = MixLimiter::kHeadroom;  // the dummy driver mixes 16-bit: the limiter is on
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2 / kMusicShare);

    sound.SetVolume(25);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4 / kMusicShare);

    sound.Finalize();
    sound.Initialize();
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4 / kMusicShare);
    sound.Finalize();
}

TEST(SoundMusic, PlaysATuneOfTheDataAndPausesStopsAndRefusesDamagedBytes) {
    SdlSound sound;
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
    const std::string title = DataFile("title.ogg");
    ASSERT_FALSE(title.empty());

    sound.PlayMusic("title", title, true);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_OGG);
    sound.PauseMusic(true);
    EXPECT_TRUE(Mix_PausedMusic());
    sound.PauseMusic(false);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());

    sound.PlayMusic("damaged", title.substr(0, 200), true);
    EXPECT_FALSE(Mix_PlayingMusic());

    sound.PlayMusic("title", title, true);
    sound.StopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());

    // Sound off stops the music, and a tune handed over meanwhile stays silent.
    sound.PlayMusic("title", title, true);
    sound.Finalize();
    sound.PlayMusic("title", title, true);
    sound.Initialize();
    EXPECT_FALSE(Mix_PlayingMusic());
    sound.Finalize();
}
