// The game scenes' legacy clips: the goal's marker, an arrow that bobs over the goal in every
// level, and the main menu's title, whose colour glows through its renderer's material and
// whose glow clip's events reach the title's script.
#include "Tools/DataGen/art/GameAnimationContent.h"

#include "Content/Manifest/GameAnimation.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstdint>

namespace
{
namespace G = Manifest::GameAnimation;

AnimationClip& MakeGameClip(const char* name, int wrapMode)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(wrapMode);
    return *clip;
}

// Plays its only clip from load on.
Animation& PlayGameClipOnLoad(GameObject& gameObject, AnimationClip& clip)
{
    Animation* animation = static_cast<Animation*>(AddComponent(gameObject, TypeOf<Animation>()));
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    return *animation;
}

// A plump arrow pointing down, golden, outlined and bevelled, with a soft shadow.
SpriteArt::Canvas GoalArrowPicture()
{
    using namespace SpriteArt;
    Canvas c(64, 1.0f);
    const Shape head = Polygon({{0.12f, 0.5f}, {0.88f, 0.5f}, {0.5f, 0.08f}});
    const Shape shaft = RoundedRect(0.5f, 0.7f, 0.16f, 0.24f, 0.06f);
    Style style;
    style.fill = VerticalGradient(Rgb(255, 226, 90), 0.95f, Rgb(240, 150, 30), 0.1f);
    style.outline = Rgb(110, 60, 10);
    style.outlineWidth = 0.035f;
    style.bevelWidth = 0.05f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetY = -0.03f;
    style.shadowSoftness = 0.04f;
    style.shadowAlpha = 0.3f;
    c.Draw(Union(head, shaft), style);
    return c;
}
}

void AddGoalMarker(GameObject& goalView, Material& spriteLook, std::vector<Object*>& objects, std::vector<Object*>& assets)
{
    namespace L = Manifest::Level;
    // The view is scaled to the goal: the marker's place and size are in the goal's units.
    const float* size = L::kGoalSize;
    const float depth = (Manifest::LevelArt::kGoalDepth - L::kGoalCenter[2]) / size[2];
    const float lowest = 0.5f + (G::kGoalMarkerLift + G::kGoalMarkerSize * 0.5f) / size[1];
    const Vector3f rest(0.0f, lowest, depth);
    const Vector3f raised(0.0f, lowest + G::kGoalMarkerBobHeight / size[1], depth);

    GameObject& marker = CreateGameObjectWithComponents(G::kGoalMarker, "Transform", nullptr);
    marker.GetTransform().SetParent(&goalView.GetTransform(), Transform::kKeepLocalValues);
    marker.GetTransform().SetLocalPosition(rest);
    marker.GetTransform().SetLocalScale(Vector3f(G::kGoalMarkerSize / size[0], G::kGoalMarkerSize / size[1], 1.0f));
    marker.SetLayer(goalView.GetLayer());
    const SpriteArt::Canvas canvas = GoalArrowPicture();
    Texture2D& texture = SpriteArt::MakeTexture(G::kGoalMarker, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(G::kGoalMarker, texture, float(canvas.Width()));
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(marker, sprite, spriteLook);

    // Up and back down each loop, easing at both ends.
    AnimationClip& bob = MakeGameClip(G::kGoalMarkerBob, 2);
    Vector3Curve position;
    const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, rest), KeyframeTpl<Vector3f>(G::kGoalMarkerBobLength * 0.5f, raised),
        KeyframeTpl<Vector3f>(G::kGoalMarkerBobLength, rest)};
    position.curve.Assign(keys, keys + 3);
    bob.GetPositionCurves().push_back(position);
    Animation& animation = PlayGameClipOnLoad(marker, bob);

    objects.insert(objects.end(), {&texture, &sprite, &bob, &marker, &marker.GetTransform(), &renderer, &animation});
    assets.insert(assets.end(), {&texture, &sprite, &bob});
}

void AddTitleGlow(GameObject& title, std::vector<Object*>& objects, std::vector<Object*>& assets)
{
    // Red, green and blue dim together and come back each loop; alpha stays.
    AnimationClip& glow = MakeGameClip(G::kTitleGlow, 2);
    for (const char* attribute : {"_Color.r", "_Color.g", "_Color.b", "_Color.a"})
    {
        FloatCurve channel;
        channel.attribute = EngineString(attribute);
        channel.classID.Set(TypeOf<Renderer>());
        const bool dims = attribute[7] != 'a';
        const Keyframe keys[] = {
            Keyframe(0.0f, 1.0f), Keyframe(G::kTitleGlowLength * 0.5f, dims ? G::kTitleGlowDimmest : 1.0f), Keyframe(G::kTitleGlowLength, 1.0f)};
        channel.curve.Assign(keys, keys + 3);
        glow.GetFloatCurves().push_back(channel);
    }
    for (int i = 0; i < 2; ++i)
    {
        AnimationEvent event;
        event.time = G::kTitleGleamTimes[i];
        event.functionName = EngineString(G::kTitleGleamMethod);
        event.floatParameter = G::kTitleGleamValues[i];
        glow.InsertEvent(event);
    }
    Animation& animation = PlayGameClipOnLoad(title, glow);
    objects.insert(objects.end(), {&glow, &animation});
    assets.push_back(&glow);
}
