/*
 * Makes scale clips from a few key steps and equips an object to play such clips by name.
 * MakeScaleClip builds a clip and records it in the content; AttachSkeletonClips adds finished
 * clips to an Animation component and gives the skeleton script their names and durations.
 */
#include "Tools/DataGen/art/SkeletonClipContent.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <cstdint>

AnimationClip& MakeScaleClip(const char* name, float length, int wrapMode, const std::vector<std::pair<float, Vector3f>>& steps, GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(wrapMode);
    std::vector<KeyframeTpl<Vector3f>> keys;
    // Step times are fractions of the length: 0.25 in a clip of 2 seconds becomes a key at 0.5.
    // Steps are not sorted here, so list them in time order.
    for (const auto& [t, scale] : steps)
        keys.emplace_back(t * length, scale);
    Vector3Curve curve;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    clip->GetScaleCurves().push_back(curve);
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}

// The float beside a clip is its duration in seconds. It is not checked against the clip, so pass
// the length given to MakeScaleClip.
Cobblecart::SkeletonAnimation& AttachSkeletonClips(GameObject& holder, const std::vector<std::pair<AnimationClip*, float>>& clips, GameLevelContent& content)
{
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    for (const auto& [clip, length] : clips)
        animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    content.objects.push_back(animation);
    auto& skeleton = AttachContentScript<Cobblecart::SkeletonAnimation>(holder, MakeContentScript(*Cobblecart::SkeletonAnimation::StaticClass(), content), content);
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(clips.size()));
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(static_cast<std::int32_t>(clips.size()));
    std::int32_t i = 0;
    // Names and durations are parallel arrays, so both writes use the same index and it advances
    // after the second.
    for (const auto& [clip, length] : clips)
    {
        (*skeleton.animationNames)[i] = System::String::New(clip->GetName());
        (*skeleton.animationSeconds)[i++] = length;
    }
    return skeleton;
}
