/*
 * Builds the passenger part onto a given prefab: a head, the eyes on it, and under the eyes a face
 * sprite and a holder with the pupil. The eye controller on the eyes object gets the pupil to
 * turn, and the sprite selector on the face maps expression names to pictures of the sheet. The
 * character script goes on the prefab itself and receives the effect children, the speeds and the
 * two voices picked from the caller's array.
 */
#include "Tools/DataGen/parts/PassengerContent.h"

#include "Content/Manifest/parts/Passenger.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/characters/PassengerCharacterPart.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/art/SpriteSheetContent.h"

namespace
{
namespace Passenger = Manifest::Passenger;
namespace Sheet = Manifest::SpriteSheet;

// The frightened face and the hit's face are the character's voices of its fast and shock faces.
constexpr std::int32_t kScaredVoice = 3;
constexpr std::int32_t kHitVoice = 5;
constexpr float kScaredSpeed = 9.0f;
constexpr float kScaredFallSpeed = 6.0f;

// The child copies its parent's layer at this moment, so the prefab must have its final layer
// before the part is attached.
GameObject& Piece(const char* name, GameObject& parent, const Vector3f& at, GameLevelContent& content)
{
    GameObject& child = MakeContentObject(name, &parent, at, content);
    child.SetLayer(parent.GetLayer());
    return child;
}

// Wraps one voice in an array of its own. A null array, an index past the end or an empty slot
// gives an array of length 0 instead of null: with five voices, index 3 gives one sound and index
// 5 gives none.
plat::do2rur::Array<ZizavEngine::AudioSource*>* OneVoice(plat::do2rur::Array<ZizavEngine::AudioSource*>* voices, std::int32_t index)
{
    const bool present = voices != nullptr && index < voices->Length() && (*voices)[index] != nullptr;
    auto* set = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(present ? 1 : 0);
    if (present)
        (*set)[0] = (*voices)[index];
    return set;
}
}

namespace PassengerContent
{
Cobblecart::BasePart& AttachPart(GameObject& prefab, plat::do2rur::Array<ZizavEngine::AudioSource*>* voices, GameLevelContent& content)
{
    GameObject& head = Piece(Passenger::kHeadChild, prefab, Vector3f(0.0f, 0.1f, -0.1f), content);
    GameObject& eyes = Piece(Passenger::kEyesChild, head, Vector3f(0.0f, 0.0f, -0.02f), content);
    auto& controller = AttachContentScript<Cobblecart::EyeController>(eyes, MakeContentScript(*Cobblecart::EyeController::StaticClass(), content), content);
    GameObject& face = Piece(Passenger::kEyesChild, eyes, Vector3f(0.0f, 0.0f, -0.01f), content);
    // The blink moves the pupils' holder; the eye controller turns the pupil inside it.
    GameObject& pupils = Piece(Passenger::kPupilsChild, eyes, Vector3f(0.0f, 0.0f, 0.0f), content);
    // The offsets add up along the parents: the face ends at z -0.1 - 0.02 - 0.01 = -0.13 and the
    // pupil at -0.1 - 0.02 + 0 - 0.02 = -0.14, so the pupil lies 0.01 beyond the face and is not
    // buried in it.
    GameObject& pupil = Piece(Passenger::kPupilChild, pupils, Vector3f(0.0f, 0.0f, -0.02f), content);
    // The controller's list holds script objects, so the pupil goes in through its scripting
    // wrapper.
    auto* entry = plat::do2rur::New<Cobblecart::EyeEntry>();
    entry->pupil = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&pupil));
    controller.eyes = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::EyeEntry*>>();
    controller.eyes->Add(entry);
    // The carrier creature's open, blinking and squinting faces of the sprite sheet.
    const char* open = Sheet::kEntries[Sheet::kPictureCarrierOpen];
    const char* blink = Sheet::kEntries[Sheet::kPictureCarrierBlink];
    const char* squint = Sheet::kEntries[Sheet::kPictureCarrierSquint];
    const char* const* names = Passenger::kFaceNames;
    // Ten expressions share three pictures: faces 0, 3 and 9 are open, 6 and 10 blink, and the
    // others squint. Indices 2, 4 and 7 of kFaceNames get no entry. The step below looks up the
    // blink by its name and adds no frame if the selector lacks it.
    Cobblecart::MeshSpriteSelector& selector = AddSheetSprite(face, open,
        {{names[0], open}, {names[1], squint, false, 0.5f}, {names[3], open}, {names[5], squint, false, 1.0f}, {names[6], blink, false, 0.15f}, {names[8], squint},
            {names[9], open}, {names[10], blink}, {names[11], squint}, {names[12], squint}},
        FindSheetMaterial(content), content, 0.5f);
    // A blink opens the eyes again at its end: nothing follows it while the expression stays.
    if (Cobblecart::SpriteAnimation* shut = selector.FindByName(System::String::New(names[Cobblecart::Passengers::CharacterPart::kBlink])); shut != nullptr)
        shut->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(open), 0.1f));

    auto& part = AttachContentScript<Cobblecart::Passengers::CharacterPart>(prefab, MakeContentScript(*Cobblecart::Passengers::CharacterPart::StaticClass(), content), content);
    part.impactParticles = CharacterContent::EffectChild(prefab, Passenger::kImpactEffect, Vector3f(0.0f, -0.4f, -0.3f), content);
    part.scaredImpactParticles = CharacterContent::EffectChild(prefab, Passenger::kScaredImpactEffect, Vector3f(0.0f, 0.0f, -0.3f), content);
    part.hitParticles = CharacterContent::EffectChild(prefab, Passenger::kHitEffect, Vector3f(0.0f, 0.2f, -0.3f), content);
    part.scaredSpeed = kScaredSpeed;
    part.scaredFallSpeed = kScaredFallSpeed;
    part.followTouch = false;
    // Without a matching voice these become empty arrays, so the part is still built when voices
    // is null.
    part.scaredSounds = OneVoice(voices, kScaredVoice);
    part.hitSounds = OneVoice(voices, kHitVoice);
    return part;
}
}
