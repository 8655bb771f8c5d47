/*
 * Fills a goal symbol with item pictures and a time text, switches its markers, and runs its pop
 * frame by frame. StartPop only sets the state; Update then drives UpdatePop, which grows the
 * icon, swaps it to the completed look and shrinks it again. The phases share popTimer, and the
 * growing and shrinking flags say which one runs. Awake has to come first, since it finds and
 * hides the completed look that the swap later shows.
 */
#include "Scripts/Game/screens/GoalIcon.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Content/Manifest/levels/Objectives.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/level/Challenge.h"

namespace Cobblecart
{
namespace GoalIconNames = Manifest::Objectives;

namespace
{
// Only the renderer is switched; the object stays active, and an object without a renderer is left
// as it is.
void SetRendererEnabled(ZizavEngine::GameObject* object, bool enabled)
{
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(object))
        renderer->set_enabled(enabled);
}
}

void GoalIcon::Awake()
{
    ZizavEngine::Transform* look = get_transform()->Find(System::String::New(GoalIconNames::CompletedLookName));
    completedLook = look != nullptr ? look->get_gameObject() : nullptr;
    SetRendererEnabled(completedLook, false);
    growing = false;
    shrinking = false;
}

// The scale is not reset, so a pop started while the last one shrinks grows on from the current
// size. UpdatePop tests growing first, which lets the new pop take over.
void GoalIcon::StartPop()
{
    popTimer = kPopPhase;
    growing = true;
}

// Added pictures are children with renderers of their own, so they stay visible after the swap.
void GoalIcon::ShowCompletedLook()
{
    SetRendererEnabled(get_gameObject(), false);
    SetRendererEnabled(completedLook, true);
}

// A missing picture or prefab adds nothing, so callers may pass on entries without checking them.
void GoalIcon::AddPicture(GoalItemPicture* picture)
{
    if (picture == nullptr || !IsAlive(picture->prefab))
        return;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(picture->prefab));
    if (!IsAlive(copy))
        return;
    ZizavEngine::Transform* at = copy->get_transform();
    // The parent is set first because the position and scale that follow are relative to the icon.
    at->set_parent(get_transform());
    at->set_localPosition(ZizavEngine::Vector3 {picture->x, picture->y, picture->z});
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(copy))
        renderer->set_material(SharedResources::get_Instance()->GetMaterialVariant(renderer->get_sharedMaterial(), kPictureMaterialVariant));
    at->set_localScale(ZizavEngine::Vector3 {picture->scale, picture->scale, 1.0f});
}

// Item pictures are added for any goal; the time text is written only when the cast to
// TimedChallenge succeeds. Each call adds new copies without removing earlier ones.
void GoalIcon::BuildFromGoal(Challenge* goal)
{
    if (!IsAlive(goal))
        return;
    if (goal->itemPictures != nullptr)
        for (std::int32_t i = 0; i < goal->itemPictures->Length(); ++i)
            AddPicture((*goal->itemPictures)[i]);
    auto* timed = plat::do2rur::As<TimedChallenge>(goal);
    if (!IsAlive(timed))
        return;
    // A time span's minute and second parts: whole seconds, minutes within the hour.
    const std::int64_t seconds = static_cast<std::int64_t>(std::trunc(static_cast<double>(timed->GetTimeLimit())));
    char text[32];
    // A limit of 125.9 s is cut to 125 and gives 2 and 5. Hours are dropped: 3700 s gives 61 % 60
    // = 1 and 40.
    std::snprintf(text, sizeof text, GoalIconNames::TimeFormat, static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    // The same text goes to each text mesh found under the icon; false leaves out those on
    // inactive objects.
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), false);
    for (std::int32_t i = 0; i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]))
            mesh->set_text(System::String::New(text));
}

void GoalIcon::AddItemPicture(GoalItemHolder* holder)
{
    if (holder != nullptr)
        AddPicture(holder->picture);
}

// Markers are numbered from 1 in their names, so a count of 3 shows markers 1 to 3 and hides the
// rest. With show false the group is hidden and the single markers keep their states.
void GoalIcon::SetMarkers(bool show, std::int32_t count, bool lift)
{
    ZizavEngine::Transform* group = get_transform()->Find(System::String::New(GoalIconNames::MarkerGroupName));
    if (group == nullptr)
        return;
    group->get_gameObject()->SetActive(show);
    if (show)
        for (std::int32_t i = 0; i < GoalIconNames::kMarkerCount; ++i)
            if (ZizavEngine::Transform* marker = group->Find(System::String::New((std::string(GoalIconNames::MarkerNamePrefix) + std::to_string(i + 1)).c_str())))
                marker->get_gameObject()->SetActive(i < count);
    // Lifting moves the group up one level in the hierarchy. A later call no longer finds it under
    // the icon and returns early.
    if (lift)
        if (ZizavEngine::Transform* parent = group->get_parent())
            group->set_parent(parent->get_parent());
}

void GoalIcon::UpdatePop()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    ZizavEngine::Transform* at = get_transform();
    if (growing)
    {
        if (popTimer > 0.0f)
        {
            const ZizavEngine::Vector3 s = at->get_localScale();
            at->set_localScale(ZizavEngine::Vector3 {s.x + dt, s.y + dt, s.z + dt});
            popTimer -= dt;
        }
        else
        {
            // The timer is refilled for the second phase; this frame swaps the look and leaves the
            // scale alone.
            popTimer = kPopPhase;
            shrinking = true;
            growing = false;
            ShowCompletedLook();
        }
    }
    else if (shrinking)
    {
        if (popTimer > 0.0f)
        {
            const ZizavEngine::Vector3 s = at->get_localScale();
            // A step that would take x below 1 is skipped: at 1.01 with a dt of 0.02 the scale
            // stays 1.01.
            if (s.x - dt >= 1.0f)
                at->set_localScale(ZizavEngine::Vector3 {s.x - dt, s.y - dt, s.z - dt});
            popTimer -= dt;
        }
        else
        {
            popTimer = 0.0f;
            shrinking = false;
        }
    }
}
}
