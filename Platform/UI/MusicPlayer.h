#pragma once

namespace plat::ui
{
// The device's music player, as far as the game asks about it: its playback state
// (0 stopped, 1 playing, 2 paused), set by tests. Stopped by default.
class SystemMusicPlayer
{
public:
    enum PlaybackState : int
    {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2,
    };
    static int GetPlaybackState();
    static void SetPlaybackState(int state);
};
}
