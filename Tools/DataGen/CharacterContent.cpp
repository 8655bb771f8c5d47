/*
 * Builds the character's share of a part prefab: a body, a face with eight drawn expressions,
 * pupils, three particle effects and the scripts that refer to them. The expressions are drawn
 * from a table of eye shapes, turned into sprites and handed to the selector script by number.
 * AddCharacterLook has to run before AttachCharacter on the same prefab: it leaves the three
 * effects in s_Effects, and AttachCharacter takes them from there and empties it. The reaction
 * table is a root object of its own and needs neither call.
 */
#include "Tools/DataGen/parts/CharacterContent.h"

#include "Content/Manifest/parts/Character.h"
#include "Content/Manifest/levels/Level.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/characters/FaceController.h"
#include "Scripts/Game/characters/FaceSpriteSelector.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <algorithm>

namespace CharacterContent
{
namespace
{
using namespace SpriteArt;
namespace Names = Manifest::Character;

// The face's place and size on the core, as the core's drawn face always had it.
constexpr float kFaceWidth = 0.5f;
constexpr float kFaceHeight = 0.2f;
constexpr int kFacePixels = 64;
const Colour kFaceInk = Rgb(28, 22, 18);

// The bevel is a share of the outline, so eyes of different sizes keep the same proportions: an
// eye of radius 0.08 passes 0.016 and gets a bevel of 0.0128.
Style EyeWhite(float outline)
{
    Style style;
    style.fill = RadialGradient(0.0f, 0.0f, 1.0f, Rgb(255, 255, 255), Rgb(235, 235, 240));
    style.outline = kFaceInk;
    style.outlineWidth = outline;
    style.bevelWidth = outline * 0.8f;
    style.bevelStrength = 0.2f;
    return style;
}

// How each expression draws its eyes: their size, how far the lids close from above and below
// (shares of the eye), and the brows' tilt (positive: inner ends down, a frown) and height.
struct FaceLook
{
    float eyeScale;
    float upperLid;
    float lowerLid;
    float browTilt;
    float browHeight;
};
// The row number is the expression's number: it also indexes Names::FaceNames and the selector's
// sprites, and is compared with CharacterPart::kShock, so the orders must agree. A ninth row also
// needs a name, a longer sprite array and a longer loop in AddCharacterLook.
constexpr FaceLook kLooks[8] = {
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},    // neutral
    {1.0f, 0.0f, 0.45f, -0.2f, 1.35f}, // glad: smiling lower lids
    {0.95f, 0.3f, 0.0f, 0.35f, 1.15f}, // moving: a frown of effort
    {1.15f, 0.0f, 0.0f, -0.35f, 1.5f}, // fast: wide eyes, brows up
    {1.25f, 0.0f, 0.0f, -0.5f, 1.7f},  // falling: wider still
    {1.2f, 0.0f, 0.0f, -0.6f, 1.55f},  // shock
    {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},    // blink: shut
    {0.95f, 0.45f, 0.0f, 0.1f, 1.2f},  // cruising: easy half-lids
};

// Only the shut eye uses the skin colour. Half-closed lids are cut out of the eye's shape instead
// of being painted over it.
Canvas FacePicture(int kind, const Colour& skin)
{
    Canvas c(kFacePixels, kFacePixels, kFaceWidth, kFaceHeight);
    const FaceLook& look = kLooks[kind];
    const float cy = kFaceHeight * 0.5f;
    // The smaller limit wins: 0.2 * 0.42 = 0.084 against 0.5 * 0.16 = 0.08, so the base radius is
    // 0.08.
    const float base = std::min(kFaceHeight * 0.42f, kFaceWidth * 0.16f);
    // The cap keeps the widest eyes inside the picture: falling asks for 1.25 but gets 0.08 * 1.18
    // = 0.0944, which around the middle at 0.1 ends at 0.1944 of the height 0.2.
    const float r = base * std::min(look.eyeScale, 1.18f);
    for (float x : {kFaceWidth * 0.28f, kFaceWidth * 0.72f})
    {
        const bool left = x < kFaceWidth * 0.5f;
        if (look.upperLid >= 1.0f)
        {
            // Shut: the lid in the skin's colour, its lashes a dark curve.
            c.Draw(Disc(x, cy, r), Style {Flat(Shade(skin, 0.9f)), kFaceInk, r * 0.2f});
            c.Draw(Capsule(x - r * 0.8f, cy - r * 0.1f, x + r * 0.8f, cy - r * 0.1f, r * 0.12f), Flat(kFaceInk));
            continue;
        }
        SpriteArt::Shape eye = Disc(x, cy, r);
        // The cutting box's lower edge lies at cy + r * (1 - 2 * upperLid). For 0.45 that is 0.1 r
        // above the middle, which takes the top 45 percent of the eye.
        if (look.upperLid > 0.0f)
            eye = Difference(eye, RoundedRect(x, cy + r + r * (1.0f - 2.0f * look.upperLid), r * 1.2f, r, 0.0f));
        // A disc cuts from below, so the lid's edge is curved. Its top lies at cy + r * (2 *
        // lowerLid - 1.1); for 0.45 that is 0.2 r below the middle.
        if (look.lowerLid > 0.0f)
            eye = Difference(eye, Disc(x, cy - r * (2.0f - 2.0f * look.lowerLid) - r * 0.2f, r * 1.1f));
        c.Draw(eye, EyeWhite(r * 0.2f));
        // A height of zero means no brows, as on the neutral face.
        if (look.browHeight > 0.0f)
        {
            // The brow's inner end (toward the face's middle) tilts by browTilt.
            const float inner = left ? x + r * 0.9f : x - r * 0.9f;
            const float outer = left ? x - r * 0.9f : x + r * 0.9f;
            const float y = cy + r * look.browHeight;
            // Half the tilt goes to each end. For the moving face (r = 0.076, tilt 0.35) the inner
            // end drops by 0.0133 and the outer end rises by as much; a negative tilt turns this
            // round.
            c.Draw(Capsule(outer, y + r * look.browTilt * 0.5f, inner, y - r * look.browTilt * 0.5f, r * 0.14f), Flat(kFaceInk));
        }
        // The shock face gets a thin red ring over the eye white, which is why it is drawn after
        // it.
        if (kind == Cobblecart::CharacterPart::kShock)
            c.Draw(Difference(Disc(x, cy, r * 0.55f), Disc(x, cy, r * 0.42f)), Flat(WithAlpha(Rgb(220, 40, 30), 0.6f)));
    }
    return c;
}

// The pupils over both eyes, with a glint each.
Canvas PupilPicture()
{
    Canvas c(kFacePixels, kFacePixels, kFaceWidth, kFaceHeight);
    const float cy = kFaceHeight * 0.5f;
    // One pupil picture serves all expressions, so this is the base radius without eyeScale. A
    // pupil reaches 0.3 r + 0.45 r = 0.06 from the eye's centre, within even the smallest eye
    // white of 0.076.
    const float r = std::min(kFaceHeight * 0.42f, kFaceWidth * 0.16f);
    for (float x : {kFaceWidth * 0.28f, kFaceWidth * 0.72f})
    {
        c.Draw(Disc(x + r * 0.3f, cy, r * 0.45f), Flat(kFaceInk));
        c.Draw(Disc(x + r * 0.15f, cy + r * 0.2f, r * 0.15f), Flat(Rgb(255, 255, 255)));
    }
    return c;
}

// The canvas width as pixels per unit makes the sprite one unit wide, like the face's first
// picture. Texture and sprite are both listed as objects and as assets.
Sprite& FaceSprite(const char* name, const Canvas& canvas, GameLevelContent& content)
{
    Texture2D& texture = MakeTexture(name, canvas);
    Sprite& sprite = MakeSprite(name, texture, float(canvas.Width()));
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    return sprite;
}

struct CharacterEffects
{
    ZizavEngine::ParticleSystem* impact;
    ZizavEngine::ParticleSystem* driven;
    ZizavEngine::ParticleSystem* shock;
};
// Hands the effects from AddCharacterLook to AttachCharacter. It holds one prefab's effects at a
// time, so the two calls must be paired before the next prefab starts.
CharacterEffects s_Effects;
}

ZizavEngine::ParticleSystem* EffectChild(GameObject& prefab, const char* name, const Vector3f& at, GameLevelContent& content)
{
    GameObject& effect = MakeContentObject(name, &prefab, at, content);
    effect.SetLayer(prefab.GetLayer());
    AddEffectParticles(effect, content.objects);
    Transform& own = effect.GetTransform();
    // The particle system is looked for on the effect's first child, not on the effect itself.
    // Without that child or its system the result is null, though the effect object stays in the
    // content.
    if (own.GetChildCount() == 0)
        return nullptr;
    auto* system = own.GetChild(0).GetGameObject().QueryComponent<ParticleSystem>();
    if (system == nullptr)
        return nullptr;
    system->GetSettings().playOnAwake = false;
    // Script fields hold the scripting wrapper, not the engine's own object.
    return static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(system));
}

GameObject& AddCharacterLook(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    const Colour skin = FromFloats(color);
    GameObject& body = MakeContentObject(Names::BodyChildName, &prefab, Vector3f(0, 0, 0), content);
    body.SetLayer(prefab.GetLayer());
    GameObject& face = MakeContentObject(Manifest::Level::kCoreFace, &body, Vector3f(0.0f, 0.15f, -0.2f), content);
    // A picture of 64 pixels at 64 pixels per unit is a one-unit square. This scale brings it to
    // 0.5 by 0.2, the size the canvas was drawn for, so the eyes come out round.
    face.GetTransform().SetLocalScale(Vector3f(kFaceWidth, kFaceHeight, 0.1f));
    face.SetLayer(prefab.GetLayer());
    AttachContentPicture(face, Manifest::Level::kCoreFace, FacePicture(Cobblecart::CharacterPart::kNeutral, skin), float(kFacePixels), spriteLook, content);
    auto& selector = AttachContentScript<Cobblecart::FaceSpriteSelector>(face, MakeContentScript(*Cobblecart::FaceSpriteSelector::StaticClass(), content), content);
    selector.sprites = plat::do2rur::NewArray<ZizavEngine::Sprite*>(8);
    for (int kind = 0; kind < 8; ++kind)
        (*selector.sprites)[kind] = static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(&FaceSprite(Names::FaceNames[kind], FacePicture(kind, skin), content)));
    AttachContentScript<Cobblecart::FaceController>(face, MakeContentScript(*Cobblecart::FaceController::StaticClass(), content), content);
    // The pupils inherit the face's scale and so cover exactly the same area. Their depth is
    // scaled too: -0.5 here is -0.05 in the body's units.
    GameObject& pupil = MakeContentObject(Names::PupilChildName, &face, Vector3f(0, 0, -0.5f), content);
    pupil.SetLayer(prefab.GetLayer());
    AttachContentPicture(pupil, Names::PupilChildName, PupilPicture(), float(kFacePixels), spriteLook, content);
    s_Effects.impact = EffectChild(prefab, Names::kImpactEffect, Vector3f(0, -0.4f, -0.3f), content);
    s_Effects.driven = EffectChild(prefab, Names::kDrivenEffect, Vector3f(0, 0.45f, -0.3f), content);
    s_Effects.shock = EffectChild(prefab, Names::kShockEffect, Vector3f(0, 0.2f, -0.3f), content);
    return face;
}

Cobblecart::BasePart& AttachCharacter(GameObject& prefab, plat::do2rur::Array<ZizavEngine::AudioSource*>* voices, GameLevelContent& content)
{
    auto& character = AttachContentScript<Cobblecart::CharacterPart>(prefab, MakeContentScript(*Cobblecart::CharacterPart::StaticClass(), content), content);
    character.voiceSources = voices;
    // Without voices the array is empty rather than null, so the loop below has nothing to do.
    character.voiceSetSizes = plat::do2rur::NewArray<std::int32_t>(voices != nullptr ? voices->Length() : 0);
    for (std::int32_t i = 0; i < character.voiceSetSizes->Length(); ++i)
        (*character.voiceSetSizes)[i] = 1;
    character.fallSpeed = Names::kFallSpeed;
    character.speedLow = Names::kSpeedLow;
    character.speedHigh = Names::kSpeedHigh;
    character.impactParticles = s_Effects.impact;
    character.drivenParticles = s_Effects.driven;
    character.shockParticles = s_Effects.shock;
    // Emptied so that a later prefab without its own AddCharacterLook gets null effects instead of
    // this one's.
    s_Effects = CharacterEffects {};
    return character;
}

void MakeReactionTable(GameLevelContent& content)
{
    GameObject& holder = MakeContentObject(Manifest::Character::kReactionTable, nullptr, Vector3f(0, 0, 0), content);
    auto& table = AttachContentScript<Cobblecart::ReactionTable>(holder, MakeContentScript(*Cobblecart::ReactionTable::StaticClass(), content), content);
    // The ids set the length of all three parallel arrays, so kReactionMoods needs a row of two
    // values for each id, in the same order.
    std::int32_t count = static_cast<std::int32_t>(std::size(Names::kReactionIds));
    table.ids = plat::do2rur::NewArray<std::int32_t>(count);
    table.firstValues = plat::do2rur::NewArray<float>(count);
    table.secondValues = plat::do2rur::NewArray<float>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        (*table.ids)[i] = Names::kReactionIds[i];
        (*table.firstValues)[i] = Names::kReactionMoods[i][0];
        (*table.secondValues)[i] = Names::kReactionMoods[i][1];
    }
}
}
