/*
 * Plays a list of timed colours on a renderer through a private copy of its material, so other
 * users of the shared material keep their colour. Awake makes the copy and registers it with the
 * sound manager, Start or Play sets the repeat count and starts the Sequence coroutine, and
 * Sequence swaps the copy in and puts the shared material back at the end.
 */
#include "Scripts/Game/scenery/ColorSequencePlayer.h"

#include <limits>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

namespace Cobblecart
{
void ColorSequencePlayer::Awake()
{
    targetRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    // Without a renderer or material no copy is made, and the alive tests on materialCopy in
    // OnEnable and Sequence then turn both into no-ops.
    if (!IsAlive(targetRenderer) || !IsAlive(targetRenderer->get_sharedMaterial()))
        return;
    sharedMaterial = targetRenderer->get_sharedMaterial();
    materialCopy = plat::do2rur::New<ZizavEngine::Material>(sharedMaterial->get_shader());
    materialCopy->CopyPropertiesFromMaterial(sharedMaterial);
    RegisterCopy();
}

void ColorSequencePlayer::OnEnable()
{
    if (IsAlive(materialCopy))
        RegisterCopy();
}

void ColorSequencePlayer::OnDestroy()
{
    if (GameSoundManager::get_Exists())
        GenericSingleton<GameSoundManager>::GetInstance()->UnregisterMaterial(materialCopy);
}

void ColorSequencePlayer::RegisterCopy()
{
    // Only with a manager running: one made here would stand in for the level's own.
    if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
        sounds->RegisterMaterial(materialCopy);
}

void ColorSequencePlayer::Start()
{
    if (!playOnStart)
        return;
    // Any negative setting becomes the largest count, which in practice repeats without end. Play
    // does no such mapping: a negative count there gives a single pass.
    remainingRepeats = repeatCount <= -1 ? std::numeric_limits<std::int32_t>::max() : repeatCount;
    StartCoroutine(Sequence());
}

void ColorSequencePlayer::Play(std::int32_t repeats)
{
    remainingRepeats = repeats;
    StartCoroutine(Sequence());
}

plat::do2rur::Iterator ColorSequencePlayer::Sequence()
{
    // One sequence at a time: a second play only changes the remaining count.
    if (playing || keys == nullptr || keys->Count() == 0 || !IsAlive(materialCopy))
        co_return;
    targetRenderer->set_material(materialCopy);
    playing = true;
    ZizavEngine::Color from = (*keys)[0]->color;
    std::int32_t i = 0;
    for (;;)
    {
        ColorKey* key = (*keys)[i];
        if (!smooth)
            materialCopy->set_color(key->color);
        float span = key->duration;
        // A key without a usable duration still gets a short span. This avoids a division by zero
        // and makes the loop below yield at least once, so a list of zero durations cannot run
        // pass after pass within one frame.
        if (ZizavEngine::Mathf::Approximately(span, 0.0f) || span < 0.0f)
            span = 0.01f;
        float remaining = span;
        while (remaining > 0.0f)
        {
            if (smooth)
                materialCopy->set_color(ZizavEngine::ColorMath::Lerp(from, key->color, ZizavEngine::Mathf::Clamp01(remaining / span)));
            remaining -= GameTime::get_DeltaTime();
            co_yield nullptr;
        }
        from = key->color;
        if (++i < keys->Count())
            continue;
        // The count is of extra passes: 2 goes to 1, 0, then -1, ending after the third pass, and
        // 0 plays the list once.
        remainingRepeats -= 1;
        if (remainingRepeats < 0)
        {
            playing = false;
            targetRenderer->set_material(sharedMaterial);
            co_return;
        }
        i = 0;
    }
}
}
