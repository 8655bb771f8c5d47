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
    static void Start(LevelManager& level);
    static void Stop(LevelManager& level);
    // The playing music's object; null before the start and without a marker.
    static ZizavEngine::GameObject* Source(const LevelManager& level);
};
}
