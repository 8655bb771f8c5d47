#pragma once

#include <vector>

class GameObject;
struct DailyMenuAuthoring;
namespace ZizavEngine
{
class AudioSource;
}

// The story scene's screen on the root: three drawn slides with their captions, the continue,
// information and link buttons, the information panel, and the slideshow timing the chimes
// `cues` (one per cue of the scene's table).
void AddStoryScreen(DailyMenuAuthoring& authoring, GameObject& root, const std::vector<ZizavEngine::AudioSource*>& cues);
