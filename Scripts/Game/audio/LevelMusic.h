#pragma once

namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class LevelManager;

// The level's looping music: the track of the first music marker the scene holds, started as
// the level starts, and its stop.
class LevelMusic
{
public:
    // The playing music's object, which the level keeps; null without a marker or track.
    static ZizavEngine::GameObject* Start(LevelManager& level);
    static void Stop(ZizavEngine::GameObject* source);
    // The music the level start started; null before and without one.
    static ZizavEngine::GameObject* get_MusicSource(LevelManager& level);
};
}
