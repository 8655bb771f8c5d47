/*
 * Keeps one process-wide playback state in an atomic, so threads can set and read it without a
 * lock.
 */
#include "Platform/UI/MusicPlayer.h"

#include <atomic>

namespace plat::ui
{
namespace
{
std::atomic<int> s_MusicPlaybackState {SystemMusicPlayer::kStopped};
}

int SystemMusicPlayer::GetPlaybackState()
{
    return s_MusicPlaybackState.load();
}

void SystemMusicPlayer::SetPlaybackState(int state)
{
    s_MusicPlaybackState = state;
}
}
