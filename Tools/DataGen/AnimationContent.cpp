// The garage's legacy animation: a panel that opens and closes (scale and position, with two
// animation events calling its script) and a marker that bobs in a loop and spins through a
// compressed rotation curve, and a lamp whose colour pulses through its renderer's material
// property, and a signal whose sprite steps through three lights.
#include "Platform/ScriptRuntime/Metadata.h"
#include "Tools/DataGen/engine/AnimationContent.h"

#include "Content/Manifest/engine/Animation.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/AnimationEventProbe.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace A = Manifest::Animation;

// A smooth key: both slopes zero.
template<class T>
KeyframeTpl<T> Key(float time, const T& value)
{
    return KeyframeTpl<T>(time, value);
}

// Wraps the keys in a curve whose path stays at its default, so the curve drives the very object
// that carries the Animation, not a child of it. The callers here list their keys in ascending
// time.
Vector3Curve MakeVectorCurve(std::initializer_list<KeyframeTpl<Vector3f>> keys)
{
    Vector3Curve curve;
    curve.curve.Assign(keys.begin(), keys.end());
    return curve;
}

// Makes a named clip at 30 samples a second for the Animation components below. Callers pass wrap
// mode 1 for the panel's two clips and 2 for the ones that repeat. The clip comes back empty: its
// curves and events are added by the caller, which must also list it in the content.
AnimationClip& MakeClip(const char* name, int wrapMode)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    // An Animation component plays legacy clips. The signalman's clips, which go through an
    // Animator instead, leave this flag alone.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(wrapMode);
    return *clip;
}

Vector3f At(const float position[3])
{
    return Vector3f(position[0], position[1], position[2]);
}
}

namespace
{
// The panel that opens and closes on its two clips, with the event probe, and the marker that
// bobs and spins.
void AddPanelAndMarker(AnimationContent& content)
{
    // Position curves hold absolute local positions, not offsets, so the keys are built from the
    // same point at which the panel is later placed. If one changed without the other, the panel
    // would jump when a clip starts.
    const Vector3f panelAt = At(A::kPanelPosition);
    const Vector3f closed(A::kPanelClosedScale, A::kPanelClosedScale, A::kPanelClosedScale);
    const Vector3f open(1, 1, 1);
    const Vector3f raised = panelAt + Vector3f(0, A::kPanelRise, 0);

    // The panel grows and rises as it opens, and shrinks back as it closes; linear slopes.
    AnimationClip& openClip = MakeClip(A::kPanelOpen, 1);
    {
        // A slope is change per second, so the whole change is divided by the clip's length, which
        // must not be zero. With a closed scale of 0.2 and a length of 0.5, for example, each axis
        // gets 0.8 / 0.5 = 1.6.
        const Vector3f scaleSlope = (open - closed) / A::kPanelLength;
        const Vector3f riseSlope = (raised - panelAt) / A::kPanelLength;
        KeyframeTpl<Vector3f> s0(0.0f, closed), s1(A::kPanelLength, open), p0(0.0f, panelAt), p1(A::kPanelLength, raised);
        // With both ends of the segment at the average slope, the cubic between the two keys
        // becomes a straight line. Changing one slope alone would bend it.
        s0.inSlope = s0.outSlope = s1.inSlope = s1.outSlope = scaleSlope;
        p0.inSlope = p0.outSlope = p1.inSlope = p1.outSlope = riseSlope;
        openClip.GetScaleCurves().push_back(MakeVectorCurve({s0, s1}));
        openClip.GetPositionCurves().push_back(MakeVectorCurve({p0, p1}));
        // Both events call the same method on the panel's script and differ in time and float
        // value, so the manifest's two arrays need at least two entries each.
        for (int i = 0; i < 2; ++i)
        {
            AnimationEvent event;
            event.time = A::kEventTimes[i];
            event.functionName = EngineString(A::kEventMethod);
            event.floatParameter = A::kEventValues[i];
            openClip.InsertEvent(event);
        }
    }
    AnimationClip& closeClip = MakeClip(A::kPanelClose, 1);
    // Closing runs between the same end values in reverse, so it starts where opening stops. Its
    // keys have flat slopes, so it eases in and out: a quarter of the way through it has covered
    // about 0.16 of the change, where the straight opening has covered 0.25.
    closeClip.GetScaleCurves().push_back(MakeVectorCurve({Key(0.0f, open), Key(A::kPanelLength, closed)}));
    closeClip.GetPositionCurves().push_back(MakeVectorCurve({Key(0.0f, raised), Key(A::kPanelLength, panelAt)}));

    // The marker bobs up and down, and turns once about its vertical axis per loop.
    const Vector3f markerAt = At(A::kMarkerPosition);
    AnimationClip& bob = MakeClip(A::kMarkerBob, 2);
    // First and last keys are equal, so the loop repeats without a jump; the highest point is
    // reached at half the length.
    bob.GetPositionCurves().push_back(MakeVectorCurve({Key(0.0f, markerAt), Key(A::kMarkerBobLength * 0.5f, markerAt + Vector3f(0, A::kMarkerBobHeight, 0)),
        Key(A::kMarkerBobLength, markerAt)}));
    AnimationClip& spin = MakeClip(A::kMarkerSpin, 2);
    spin.SetCompressed(true);
    {
        // The turn is cut into quarters because a quaternion key holds an orientation, not a
        // number of turns: keys at 0 and 360 degrees alone would look the same and give no spin.
        // Key i lies at i * 0.25 seconds and i * 90 degrees, so key 4 closes the loop after one
        // second, facing as key 0 does.
        QuaternionCurve rotation;
        KeyframeTpl<Quaternionf> keys[5];
        for (int i = 0; i < 5; ++i)
        {
            Quaternionf q;
            EulerToQuaternion(q, Vector3f(0, float(i) * 1.5707964f, 0), 4);
            keys[i] = Key(float(i) * 0.25f, q);
        }
        rotation.curve.Assign(keys, keys + 5);
        spin.GetRotationCurves().push_back(rotation);
    }

    NuboScript* probeScript = CreateObjectOfType<NuboScript>();
    // The script's file, namespace and class name are read from the class itself, so they follow
    // it if it is renamed.
    const plat::do2rur::Class& klass = *Garage::AnimationEventProbe::StaticClass();
    probeScript->SetName(klass.name);
    probeScript->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);

    GameObject& panel = CreateGameObjectWithComponents(A::kPanel, "Transform", nullptr);
    // The panel starts in the opening clip's first pose. Nothing plays by itself, so without this
    // it would stand at the default place and size until its script starts a clip.
    panel.GetTransform().SetLocalPosition(panelAt);
    panel.GetTransform().SetLocalScale(closed);
    Animation* panelAnimation = static_cast<Animation*>(AddComponent(panel, TypeOf<Animation>()));
    panelAnimation->SetPlayAutomatically(false);
    // The widest frame range takes the clip whole instead of cutting a part out of it. It is
    // registered under its own name, by which a script can play it.
    panelAnimation->AddClip(&openClip, openClip.GetName(), INT32_MIN, INT32_MAX, false);
    panelAnimation->AddClip(&closeClip, closeClip.GetName(), INT32_MIN, INT32_MAX, false);
    panelAnimation->SetClip(&openClip);
    NuboBehaviour* probe = CreateObjectOfType<NuboBehaviour>();
    probe->AssignScriptReference(PPtr<NuboScript>(probeScript));
    panel.AttachComponentQuietly(probe);

    GameObject& marker = CreateGameObjectWithComponents(A::kMarker, "Transform", nullptr);
    marker.GetTransform().SetLocalPosition(markerAt);
    Animation* markerAnimation = static_cast<Animation*>(AddComponent(marker, TypeOf<Animation>()));
    markerAnimation->AddClip(&bob, bob.GetName(), INT32_MIN, INT32_MAX, false);
    markerAnimation->AddClip(&spin, spin.GetName(), INT32_MIN, INT32_MAX, false);
    // The bob is the default clip; the spin is merely registered, so it has to be started by name.
    markerAnimation->SetClip(&bob);

    // The assets are the clips and the script. The objects list repeats them and adds the scene's
    // objects with their components, and the roots are the objects without a parent. Whatever is
    // created here must be entered in the matching lists, as the content is all that the caller
    // gets back.
    content.assets.insert(content.assets.end(), {&openClip, &closeClip, &bob, &spin, probeScript});
    content.objects.insert(content.objects.end(), {&openClip, &closeClip, &bob, &spin, probeScript, &panel, &panel.GetTransform(), panelAnimation, probe,
                                                      &marker, &marker.GetTransform(), markerAnimation});
    content.roots.insert(content.roots.end(), {&panel, &marker});
}

// Builds the lamp with the badge's own sprite and material. With a null badge renderer the lamp
// and its clip are still made, but nothing is assigned to its material slot or sprite.
void AddPulsingLamp(AnimationContent& content, const SpriteRenderer* badgeRenderer)
{
    // The lamp's green and blue fall to their dimmest and back each loop: a warm pulse.
    AnimationClip& pulse = MakeClip(A::kLampPulse, 2);
    for (const char* attribute : {"_Color.r", "_Color.g", "_Color.b", "_Color.a"})
    {
        FloatCurve channel;
        channel.attribute = EngineString(attribute);
        // The material's colour is addressed through the base Renderer type, while the signal's
        // sprite curve names SpriteRenderer, whose field it sets.
        channel.classID.Set(TypeOf<Renderer>());
        // The channel letter follows the seven characters of "_Color.", so it stands at index 7.
        // Renaming the property to one of another length would break this test. Red and alpha keep
        // the value 1 in all three keys.
        const bool dims = attribute[7] == 'g' || attribute[7] == 'b';
        const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(A::kLampPulseLength * 0.5f, dims ? A::kLampDimmest : 1.0f), Keyframe(A::kLampPulseLength, 1.0f)};
        channel.curve.Assign(keys, keys + 3);
        pulse.GetFloatCurves().push_back(channel);
    }
    GameObject& lamp = CreateGameObjectWithComponents(A::kLamp, "Transform", nullptr);
    lamp.GetTransform().SetLocalPosition(At(A::kLampPosition));
    SpriteRenderer* lampRenderer = static_cast<SpriteRenderer*>(AddComponent(lamp, TypeOf<SpriteRenderer>()));
    lampRenderer->SetMaterialCount(1);
    if (badgeRenderer != nullptr)
    {
        lampRenderer->SetMaterial(badgeRenderer->GetMaterial(0), 0);
        lampRenderer->SetSprite(PPtr<Sprite>::FromInstanceID(badgeRenderer->GetSpriteInstanceID()));
    }
    Animation* lampAnimation = static_cast<Animation*>(AddComponent(lamp, TypeOf<Animation>()));
    lampAnimation->AddClip(&pulse, pulse.GetName(), INT32_MIN, INT32_MAX, false);
    lampAnimation->SetClip(&pulse);

    content.assets.push_back(&pulse);
    content.objects.insert(content.objects.end(), {&pulse, &lamp, &lamp.GetTransform(), lampRenderer, lampAnimation});
    content.roots.push_back(&lamp);
}

// Draws one sprite for each light, then builds a clip that swaps them on a single renderer. The
// material comes from the badge when it has a renderer, while the sprites are the signal's own.
void AddSignal(AnimationContent& content, const SpriteRenderer* badgeRenderer)
{
    // The signal's three lights, each a lit disc in a dark rounded housing.
    const SpriteArt::Colour lights[3] = {SpriteArt::Rgb(70, 210, 90), SpriteArt::Rgb(245, 180, 40), SpriteArt::Rgb(230, 60, 50)};
    Sprite* signalSprites[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const float size = float(A::kSignalSpriteSize);
        // The canvas measures as many units as it has pixels, so the widths below are in pixels,
        // while positions and radii are given as fractions of size.
        SpriteArt::Canvas canvas(A::kSignalSpriteSize, size);
        SpriteArt::Style housing;
        housing.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(80, 84, 92), size, SpriteArt::Rgb(34, 36, 42), 0.0f);
        housing.outline = SpriteArt::Rgb(16, 16, 20);
        housing.outlineWidth = 2.0f;
        housing.bevelWidth = 3.0f;
        housing.bevelStrength = 0.2f;
        canvas.Draw(SpriteArt::RoundedRect(size * 0.5f, size * 0.5f, size * 0.42f, size * 0.42f, 8.0f), housing);
        SpriteArt::Style light;
        // The bright centre sits up and to the left of the disc's middle, which makes the light
        // look domed.
        light.fill = SpriteArt::RadialGradient(size * 0.42f, size * 0.58f, size * 0.3f, SpriteArt::Mix(lights[i], SpriteArt::Rgb(255, 255, 255), 0.6f),
            SpriteArt::Shade(lights[i], 0.7f));
        light.outline = SpriteArt::Shade(lights[i], 0.35f);
        light.outlineWidth = 1.5f;
        canvas.Draw(SpriteArt::Disc(size * 0.5f, size * 0.5f, size * 0.28f), light);
        const std::string textureName = std::string(A::kSignalSprites[i]) + "Texture";
        Texture2D& texture = SpriteArt::MakeTexture(textureName.c_str(), canvas);
        signalSprites[i] = &SpriteArt::MakeSprite(A::kSignalSprites[i], texture, size);
        content.assets.insert(content.assets.end(), {&texture, signalSprites[i]});
        content.objects.insert(content.objects.end(), {&texture, signalSprites[i]});
    }
    AnimationClip& swap = MakeClip(A::kSignalSwap, 2);
    {
        PPtrCurve curve;
        // The curve sets the renderer's sprite field by its serialized name. References cannot be
        // blended, so a sprite stays until the next key replaces it.
        curve.attribute = EngineString("m_Sprite");
        curve.classID.Set(TypeOf<SpriteRenderer>());
        for (int i = 0; i < 3; ++i)
        {
            PPtrKeyframe key;
            key.time = A::kSignalKeyTimes[i];
            key.value = PPtr<Object>(signalSprites[i]);
            curve.curve.push_back(key);
        }
        swap.GetPPtrCurves().push_back(curve);
    }
    GameObject& signal = CreateGameObjectWithComponents(A::kSignal, "Transform", nullptr);
    signal.GetTransform().SetLocalPosition(At(A::kSignalPosition));
    SpriteRenderer* signalRenderer = static_cast<SpriteRenderer*>(AddComponent(signal, TypeOf<SpriteRenderer>()));
    signalRenderer->SetMaterialCount(1);
    if (badgeRenderer != nullptr)
        signalRenderer->SetMaterial(badgeRenderer->GetMaterial(0), 0);
    // The first light is shown even before the clip is sampled. This stands outside the null check
    // because the sprite does not come from the badge.
    signalRenderer->SetSprite(signalSprites[0]);
    Animation* signalAnimation = static_cast<Animation*>(AddComponent(signal, TypeOf<Animation>()));
    signalAnimation->AddClip(&swap, swap.GetName(), INT32_MIN, INT32_MAX, false);
    signalAnimation->SetClip(&swap);
    content.assets.push_back(&swap);
    content.objects.insert(content.objects.end(), {&swap, &signal, &signal.GetTransform(), signalRenderer, signalAnimation});
    content.roots.push_back(&signal);
}
}

// Fills one content object in three steps, whose order is also the order of the entries in its
// lists. The badge only lends its look and is not listed itself; if it has no sprite renderer, the
// lamp and signal are built without its material.
AnimationContent MakeAnimationContent(GameObject& badge)
{
    AnimationContent content;
    AddPanelAndMarker(content);
    const SpriteRenderer* badgeRenderer = badge.QueryComponent<SpriteRenderer>();
    AddPulsingLamp(content, badgeRenderer);
    AddSignal(content, badgeRenderer);
    return content;
}
