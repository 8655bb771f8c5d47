#include "Scripts/Game/rewards/SkeletonAnimation.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>
#include <limits>

namespace Cobblecart
{
void SkeletonAnimation::Update()
{
    // The largest scale runs any animation out in one frame, without an infinite elapsed time.
    const float step = ZizavEngine::Time::get_deltaTime() * timeScale;
    Advance(std::isfinite(step) ? step : std::numeric_limits<float>::max());
}

float SkeletonAnimation::LengthOf(System::String* name)
{
    if (name != nullptr && animationNames != nullptr)
        for (std::int32_t i = 0; i < animationNames->Length(); ++i)
            if ((*animationNames)[i] != nullptr && (*animationNames)[i]->ToUtf8() == name->ToUtf8())
                return animationSeconds != nullptr && i < animationSeconds->Length() ? (*animationSeconds)[i] : 1.0f;
    return 1.0f;
}

void SkeletonAnimation::SetAnimation(std::int32_t, System::String* name, bool loop)
{
    current = name;
    currentLoops = loop;
    elapsed = 0.0f;
    queuedCount = 0;
}

void SkeletonAnimation::AddAnimation(std::int32_t track, System::String* name, bool loop, float)
{
    if (current == nullptr)
    {
        SetAnimation(track, name, loop);
        return;
    }
    queuedNames = Append(queuedNames, queuedCount, name);
    --queuedCount;
    queuedLoops = AppendValue(queuedLoops, queuedCount, loop ? 1 : 0);
}

void SkeletonAnimation::Advance(float seconds)
{
    if (current == nullptr || seconds <= 0.0f)
        return;
    elapsed += seconds;
    if (currentLoops || elapsed < LengthOf(current))
        return;
    // The end event names the animation that ended; then the queue moves on.
    RaiseEnd();
    if (queuedCount > 0)
    {
        current = (*queuedNames)[0];
        currentLoops = (*queuedLoops)[0] != 0;
        for (std::int32_t i = 1; i < queuedCount; ++i)
        {
            (*queuedNames)[i - 1] = (*queuedNames)[i];
            (*queuedLoops)[i - 1] = (*queuedLoops)[i];
        }
        --queuedCount;
        elapsed = 0.0f;
    }
    else
        current = nullptr;
}

SkeletonAnimation* SkeletonAnimation::NewSkeletonGameObject(SkeletonAnimation* data, System::String* skinName, ZizavEngine::Transform* parent, bool initialize, bool overwrite, bool playFirst, bool loop)
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SkeletonAnimation"));
    holder->get_transform()->set_parent(parent);
    auto* skeleton = AddComponentTo<SkeletonAnimation>(holder);
    if (IsAlive(data))
    {
        skeleton->animationNames = data->animationNames;
        skeleton->animationSeconds = data->animationSeconds;
    }
    skeleton->skin = skinName;
    if (initialize)
        skeleton->Initialize(overwrite);
    if (playFirst && skeleton->animationNames != nullptr && skeleton->animationNames->Length() > 0)
        skeleton->SetAnimation(0, (*skeleton->animationNames)[0], loop);
    return skeleton;
}

void SkeletonAnimation::Initialize(bool)
{
    ++initializeCount;
    current = nullptr;
    queuedCount = 0;
    elapsed = 0.0f;
}

void SkeletonAnimation::add_End(System::Object* target, SkeletonHandler handler)
{
    endTargets = Append(endTargets, endCount, target);
    --endCount;
    endHandlers = AppendValue(endHandlers, endCount, reinterpret_cast<std::intptr_t>(handler));
}

void SkeletonAnimation::remove_End(System::Object* target, SkeletonHandler handler)
{
    for (std::int32_t i = endCount - 1; i >= 0; --i)
        if ((*endTargets)[i] == target && (*endHandlers)[i] == reinterpret_cast<std::intptr_t>(handler))
        {
            for (std::int32_t j = i + 1; j < endCount; ++j)
            {
                (*endTargets)[j - 1] = (*endTargets)[j];
                (*endHandlers)[j - 1] = (*endHandlers)[j];
            }
            --endCount;
            return;
        }
}

void SkeletonAnimation::RaiseEnd()
{
    // A handler may remove itself while the event runs.
    const std::int32_t n = endCount;
    plat::do2rur::Array<System::Object*>* targets = plat::do2rur::NewArray<System::Object*>(n);
    plat::do2rur::Array<std::intptr_t>* handlers = plat::do2rur::NewArray<std::intptr_t>(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        (*targets)[i] = (*endTargets)[i];
        (*handlers)[i] = (*endHandlers)[i];
    }
    for (std::int32_t i = 0; i < n; ++i)
        reinterpret_cast<SkeletonHandler>((*handlers)[i])((*targets)[i], this);
}

SkeletonAnimation* FindSkeletonBelow(ZizavEngine::GameObject* gameObject)
{
    if (!IsAlive(gameObject))
        return nullptr;
    plat::do2rur::Array<ZizavEngine::Component*>* found = gameObject->GetComponentsInChildren(TypeOfClass<SkeletonAnimation>(), true);
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<SkeletonAnimation>((*found)[0]) : nullptr;
}
}
