#pragma once

#include <utility>
#include <vector>

class AnimationClip;
class GameObject;
class Vector3f;
struct GameLevelContent;
namespace Cobblecart
{
class SkeletonAnimation;
}

// A legacy clip of scale keys over its length (the steps' times are fractions of it), kept in
// the content as an object and an asset.
AnimationClip& MakeScaleClip(const char* name, float length, int wrapMode, const std::vector<std::pair<float, Vector3f>>& steps, GameLevelContent& content);

// The object's legacy Animation holding the clips, in order, and the skeleton that plays them by
// name for their lengths.
Cobblecart::SkeletonAnimation& AttachSkeletonClips(GameObject& holder, const std::vector<std::pair<AnimationClip*, float>>& clips, GameLevelContent& content);
