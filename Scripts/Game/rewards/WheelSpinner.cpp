#include "Scripts/Game/rewards/WheelSpinner.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Content/Manifest/services/Rewards.h"

namespace Cobblecart
{
namespace
{
constexpr float kEdgeMargin = 1.5f;
constexpr float kMinDeceleration = 0.05f;
constexpr float kFlapDegrees = 80.0f;
constexpr float kFlapRate = 5.0f;
constexpr float kFlapRiseBelow = 0.85f;
// A step range too narrow for any turn would otherwise be searched for ever.
constexpr int kApproachRounds = 100000;

float Wrap360(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}
}

plat::do2rur::Array<LootWheelReward*>* LootWheelSector::Setup(LootWheelConfig* config)
{
    next = 0;
    static constexpr std::int32_t kSlots[7] = {0, 4, 5, 1, 2, 3, 6};
    if (sectorType == 0)
    {
        rewards = plat::do2rur::NewArray<LootWheelReward*>(3);
        for (std::int32_t i = 0; i < 3; ++i)
            (*rewards)[i] = config->CreateReward(7 + i);
    }
    else if (sectorType >= 1 && sectorType <= 6)
    {
        rewards = plat::do2rur::NewArray<LootWheelReward*>(1);
        (*rewards)[0] = config->CreateReward(kSlots[sectorType]);
    }
    const std::int32_t count = get_Count();
    chances = plat::do2rur::NewArray<float>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*chances)[i] = config->ChanceOf((*rewards)[i]);
    if (IsAlive(amountLabels) && count > 0)
    {
        System::String* amount = System::String::New(std::to_string((*rewards)[0]->m_amount).c_str());
        plat::do2rur::Array<ZizavEngine::Component*>* meshes = amountLabels->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
        for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
            if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
                mesh->set_text(amount);
    }
    // A part the player already has pays gems instead, at the same multiplier.
    for (std::int32_t i = 0; sectorType == 0 && i < count; ++i)
    {
        LootWheelReward* reward = (*rewards)[i];
        if (!IsAlive(reward->m_part) || !ObjectNameFlags::IsSet(reward->m_part))
            continue;
        const std::int32_t gems = GameDataTable::GetValueAs<std::int32_t>(Manifest::Rewards::kWheelOwnedPartTable, reward->m_part->get_name()->ToUtf8());
        (*rewards)[i] = LootWheelReward::Make(gems, reward->m_multiplier, 2);
    }
    if (sectorType == 6 && count > 0)
        ShowPowerUpLabel((*rewards)[0]->m_extra);
    set_MarkerShown(false);
    return rewards;
}

void LootWheelSector::ShowPowerUpLabel(std::int32_t powerUp)
{
    auto* label = IsAlive(powerUpLabel) ? GetComponentOf<LocalizedText>(powerUpLabel) : nullptr;
    if (!IsAlive(label))
        return;
    // The key of the resource holder's label for the power-up; none for another number.
    LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::GameObject*>* labels = IsAlive(holder) ? holder->powerUpLabels : nullptr;
    ZizavEngine::GameObject* source = labels != nullptr && powerUp >= 1 && powerUp <= 5 && powerUp <= labels->Length() ? (*labels)[powerUp - 1] : nullptr;
    auto* sourceLabel = IsAlive(source) ? GetComponentOf<LocalizedText>(source) : nullptr;
    System::String* key = IsAlive(sourceLabel) ? sourceLabel->key : nullptr;
    if (key == nullptr || key->get_Length() == 0)
        return;
    // Its translation shows, and follows a later change of language.
    label->Initialize();
    label->key = key;
    label->Apply(nullptr);
}

void LootWheelSector::set_MarkerShown(bool shown)
{
    if (IsAlive(marker))
        marker->SetActive(shown);
}

float LootWheelSector::get_Chance()
{
    if (get_IsEmpty() || chances == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (std::int32_t i = 0; i < chances->Length(); ++i)
        sum += (*chances)[i];
    return sum;
}

bool LootWheelSector::PeekNext(LootWheelReward** reward)
{
    const bool inside = next >= 0 && next < get_Count();
    if (reward != nullptr)
        *reward = inside ? (*rewards)[next] : plat::do2rur::New<LootWheelReward>();
    return inside;
}

bool LootWheelSector::TakeNext(LootWheelReward** reward)
{
    const bool inside = PeekNext(reward);
    if (inside)
        ++next;
    return inside;
}

void WheelSpinner::Ctor(ZizavEngine::Rigidbody* body, ZizavEngine::Transform* pointerTransform, plat::do2rur::Array<LootWheelSector*>* wheelSectors)
{
    wheelBody = body;
    pointer = pointerTransform;
    sectors = wheelSectors;
    auto* keys = plat::do2rur::NewArray<ZizavEngine::Keyframe>(2);
    (*keys)[0].Ctor(0.0f, 0.0f);
    (*keys)[1].Ctor(1.0f, 1.0f);
    pointerCurve = plat::do2rur::New<ZizavEngine::AnimationCurve>(keys);
    spinning = false;
}

float WheelSpinner::GetAngle()
{
    if (!IsAlive(wheelBody))
        return 0.0f;
    return ZizavEngine::QuaternionMath::EulerAngles(wheelBody->get_rotation()).z;
}

void WheelSpinner::SetAngle(float z)
{
    if (IsAlive(wheelBody))
        wheelBody->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, z));
}

bool WheelSpinner::ArcContains(float upper, float lower, float angle)
{
    if (upper < lower)
        return (angle >= 0.0f && angle < upper) || (lower < angle && angle < 360.0f);
    return lower < angle && angle < upper;
}

float WheelSpinner::FindArcStart(float angle)
{
    for (std::int32_t i = 0; sectors != nullptr && i < sectors->Length(); ++i)
        if (LootWheelSector* sector = (*sectors)[i]; sector != nullptr && ArcContains(sector->upperAngle, sector->lowerAngle, angle))
            return sector->lowerAngle;
    return 0.0f;
}

std::int32_t WheelSpinner::ComputeApproach(float to, float from, float minStep, float maxStep, float* step, std::int32_t* count)
{
    float s = 0.0f;
    std::int32_t n = 0;
    if (step != nullptr)
        *step = 0.0f;
    if (count != nullptr)
        *count = 0;
    if (minStep <= 0.0f && maxStep >= 0.0f)
        return 0;
    // No positive step fits: the search would never end.
    if (maxStep <= 0.0f || minStep > maxStep)
        return 0;
    float distance = to < from ? from - to : from - to + 360.0f;
    for (int round = 0;; ++round)
    {
        if (round == kApproachRounds)
            return 0;
        n = static_cast<std::int32_t>(std::ceil(distance / maxStep));
        s = n > 0 ? distance / static_cast<float>(n) : 0.0f;
        distance += 360.0f;
        if (minStep <= s && s <= maxStep)
            break;
    }
    if (step != nullptr)
        *step = s;
    if (count != nullptr)
        *count = n;
    return n;
}

float WheelSpinner::BrakeStart(float target, float speed, float deceleration)
{
    // Braking turns the wheel down by this much, so it must start that far above the target.
    const float braking = speed * 0.5f * (speed / deceleration + 1.0f);
    return Wrap360(target + braking);
}

void WheelSpinner::Spin(LootWheelSector* sector, float fullSpeedTime, float speed, float deceleration, float tickThreshold, System::Object* target, RunnerCallback onDone)
{
    if (sector == nullptr)
        return;
    float length = sector->upperAngle - sector->lowerAngle;
    if (length < 0.0f)
        length += 360.0f;
    const float offset = ZizavEngine::Random::Range(kEdgeMargin, length - kEdgeMargin);
    targetAngle = Wrap360(sector->upperAngle - offset);
    doneTarget = target;
    CoroutineRunner::get_Instance()->StartCoroutine(SpinRoutine(fullSpeedTime, speed, deceleration, tickThreshold, onDone));
}

plat::do2rur::Iterator WheelSpinner::SpinRoutine(float fullSpeedTime, float speed, float deceleration, float tickThreshold, RunnerCallback onDone)
{
    if (IsAlive(wheelBody))
        wheelBody->set_interpolation(1);
    deceleration = std::max(deceleration, kMinDeceleration);
    spinning = true;
    const float brakeStart = BrakeStart(targetAngle, speed, deceleration);
    CoroutineRunner* runner = CoroutineRunner::get_Instance();
    runner->StartCoroutine(TickRoutine(tickThreshold));
    runner->StartCoroutine(PointerRoutine());
    co_yield runner->StartCoroutine(FullSpeed(fullSpeedTime, speed));

    float step = 0.0f;
    std::int32_t count = 0;
    ComputeApproach(brakeStart, GetAngle(), speed - deceleration, speed, &step, &count);
    currentStep = step;
    float angle = GetAngle();
    for (std::int32_t i = 0; i < count; ++i)
    {
        co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
        angle = Wrap360(angle - step);
        SetAngle(angle);
    }
    // Braking from the brake start, kept exact rather than read back through the rotation.
    if (count > 0)
        angle = brakeStart;
    for (step = speed; step > 0.0f;)
    {
        co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
        angle = Wrap360(angle - step);
        SetAngle(angle);
        step -= deceleration;
        currentStep = step;
    }
    if (IsAlive(wheelBody))
        wheelBody->set_interpolation(0);
    spinning = false;
    if (onDone != nullptr)
        onDone(doneTarget);
}

plat::do2rur::Iterator WheelSpinner::FullSpeed(float fullSpeedTime, float speed)
{
    currentStep = speed;
    float angle = GetAngle();
    for (float left = fullSpeedTime; left > 0.0f; left -= ZizavEngine::Time::get_deltaTime())
    {
        co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
        angle = Wrap360(angle - speed);
        SetAngle(angle);
    }
}

plat::do2rur::Iterator WheelSpinner::PointerRoutine()
{
    if (!IsAlive(pointer))
        co_return;
    const ZizavEngine::Vector3 euler = ZizavEngine::QuaternionMath::EulerAngles(pointer->get_localRotation());
    float last = GetAngle();
    float arcStart = FindArcStart(last);
    float t = 0.0f;
    bool rising = false;
    while (spinning)
    {
        const float a = GetAngle();
        const bool crossed = a <= last ? (a < arcStart && arcStart < last) : ((arcStart >= 0.0f && arcStart < last) || (a < arcStart && arcStart < 360.0f));
        if (crossed)
        {
            arcStart = FindArcStart(a);
            if (t < kFlapRiseBelow)
                rising = true;
        }
        const float z = euler.z + pointerCurve->Evaluate(t) * kFlapDegrees;
        const float move = kFlapRate * ZizavEngine::Time::get_deltaTime();
        if (rising)
        {
            t += move;
            if (t >= 1.0f)
                rising = false;
        }
        else
            t -= move;
        t = ZizavEngine::Mathf::Clamp01(t);
        if (IsAlive(pointer))
            pointer->set_localRotation(ZizavEngine::QuaternionMath::Euler(euler.x, euler.y, z));
        last = a;
        co_yield nullptr;
    }
    while (t > 0.0f)
    {
        co_yield nullptr;
        t -= kFlapRate * ZizavEngine::Time::get_deltaTime();
        if (IsAlive(pointer))
            pointer->set_localRotation(ZizavEngine::QuaternionMath::Euler(euler.x, euler.y, euler.z + pointerCurve->Evaluate(std::max(t, 0.0f)) * kFlapDegrees));
    }
}

plat::do2rur::Iterator WheelSpinner::TickRoutine(float tickThreshold)
{
    float accumulated = 0.0f;
    while (spinning)
    {
        accumulated += currentStep * ZizavEngine::Time::get_deltaTime();
        if (tickThreshold < accumulated)
        {
            LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
            plat::do2rur::Array<ZizavEngine::AudioSource*>* ticks = IsAlive(holder) ? holder->wheelTickSounds : nullptr;
            if (ticks != nullptr && ticks->Length() > 0 && GenericSingleton<GameSoundManager>::IsInstantiated())
                if (ZizavEngine::AudioSource* tick = (*ticks)[ZizavEngine::Random::Range(0, ticks->Length())]; IsAlive(tick))
                {
                    GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(tick);
                    ++ticksPlayed;
                }
            accumulated = 0.0f;
        }
        co_yield nullptr;
    }
}
}
