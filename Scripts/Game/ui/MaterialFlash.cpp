/*
 * Flashes the sprites of an object and its children by swapping in material variants and driving
 * one float property of them over time. The first Flash runs Prepare, which collects the renderers
 * and fills three arrays sharing one index: sprite, flash material and saved material. FrameStep
 * then raises progress from 0 to 1, passes it on through SetFlashValue and puts the saved
 * materials back at the end. With autoRepeat set, it also starts the next flash after a wait.
 */
#include "Scripts/Game/sprites/MaterialFlash.h"

#include "Content/Manifest/menus/Flash.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/TextureSetManager.h"

namespace Cobblecart
{
void MaterialFlash::Ctor()
{
    // With these defaults a flash lasts one second, since progress grows by seconds times speed; a
    // speed of 2 would halve that.
    color = ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f};
    speed = 1.0f;
    useGameClock = true;
    repeatInterval = 3.0f;
    range = 1.0f;
    margin = 0.1f;
}

// Returns true only when each sprite found has a live flash variant. isPrepared is set last, so
// after a failure the next Flash starts the preparation over.
bool MaterialFlash::Prepare()
{
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::SpriteRenderer>(), false);
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    if (count == 0)
        return false;
    sprites = plat::do2rur::NewArray<ZizavEngine::SpriteRenderer*>(count);
    flashMaterials = plat::do2rur::NewArray<ZizavEngine::Material*>(count);
    savedMaterials = plat::do2rur::NewArray<ZizavEngine::Material*>(count);
    TextureSetManager* sets = TextureSetManager::get_Instance();
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* sprite = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*found)[i]);
        (*sprites)[i] = sprite;
        (*savedMaterials)[i] = sprite->get_sharedMaterial();
        ZizavEngine::Material* variant = IsAlive(sets) ? sets->GetVariant((*savedMaterials)[i], kFlashSet) : nullptr;
        if (!IsAlive(variant))
            return false;
        (*flashMaterials)[i] = variant;
        // The colour is written once, here: Flash skips Prepare after it has succeeded, so a later
        // change of color does not reach these materials.
        variant->SetColor(System::String::New(Manifest::Flash::kColorProperty), color);
    }
    isPrepared = true;
    return true;
}

// Calling this during a flash restarts it from progress 0. The saved materials were taken in
// Prepare, so a restart does not save the flash material by mistake.
void MaterialFlash::Flash()
{
    if (!isPrepared && !Prepare())
        return;
    for (std::int32_t i = 0; i < sprites->Length(); ++i)
    {
        if (IsAlive((*sprites)[i]))
            (*sprites)[i]->set_material((*flashMaterials)[i]);
        SetFlashValue((*flashMaterials)[i]);
    }
    isFlashing = true;
    progress = 0.0f;
}

// The margin widens the sweep at both ends: with level 0, range 1 and margin 0.1 the value runs
// from -0.1 to 1.1.
void MaterialFlash::SetFlashValue(ZizavEngine::Material* material)
{
    if (IsAlive(material))
        material->SetFloat(System::String::New(Manifest::Flash::kValueProperty), ZizavEngine::Mathf::Lerp(level - margin, margin + range, progress));
}

void MaterialFlash::FrameStep()
{
    if (isFlashing)
    {
        progress += (useGameClock ? GameTime::get_DeltaTime() : ZizavEngine::Time::get_deltaTime()) * speed;
        for (std::int32_t i = 0; i < sprites->Length(); ++i)
        {
            SetFlashValue((*flashMaterials)[i]);
            // In the step that reaches 1 the end value is still written before the renderer gets
            // its saved material back.
            if (progress >= 1.0f && IsAlive((*sprites)[i]))
                (*sprites)[i]->set_material((*savedMaterials)[i]);
        }
        if (progress >= 1.0f)
        {
            isFlashing = false;
            // The wait between flashes counts real time, even when useGameClock makes the flash
            // itself follow the game clock. A flash ending at 10 with an interval of 3 repeats in
            // the first step after 13.
            lastFlashEnd = ZizavEngine::Time::get_realtimeSinceStartup();
        }
    }
    else if (autoRepeat && ZizavEngine::Time::get_realtimeSinceStartup() > lastFlashEnd + repeatInterval)
        Flash();
}

void MaterialFlash::FlashObject(ZizavEngine::GameObject* object)
{
    if (!IsAlive(object))
        return;
    MaterialFlash* flash = GetComponentOf<MaterialFlash>(object);
    if (flash == nullptr)
        flash = AddComponentTo<MaterialFlash>(object);
    flash->Flash();
}

// Gives null before the first preparation and for an index outside the array, so callers must test
// the result.
ZizavEngine::Material* MaterialFlash::FlashMaterialOf(std::int32_t index)
{
    return flashMaterials != nullptr && index >= 0 && index < flashMaterials->Length() ? (*flashMaterials)[index] : nullptr;
}
}
