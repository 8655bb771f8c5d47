/*
 * Three small behaviours that bring chance into scenery: one plays an animation after random
 * pauses, one leaves a single variant active, one turns at a random speed. They share no state.
 * ApplyVariant only reads selectedIndex, so PickVariant has to run before it for a random choice.
 */
#include "Scripts/Game/scenery/AmbientBehaviours.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
plat::do2rur::Iterator RandomIdleAnimation::IdleLoop()
{
    for (;;)
    {
        // Yielding before the name check keeps the loop from spinning without a pause when there
        // is no name. Delays of 2 and 5 with a random value of 0.5 wait 2 + 0.5 * 3 = 3.5 seconds.
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(minDelay + ZizavEngine::Random::get_value() * (maxDelay - minDelay));
        if (animationName == nullptr || animationName->get_Length() == 0)
            continue;
        ZizavEngine::Animation* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
        if (IsAlive(animation) && !animation->IsPlaying(animationName))
            animation->Play(animationName);
    }
}

void RandomVariantSelector::PickVariant()
{
    // The upper bound is exclusive: three variants give 0, 1 or 2.
    selectedIndex = ZizavEngine::Random::Range(0, variants != nullptr ? variants->Count() : 0);
}

ZizavEngine::GameObject* RandomVariantSelector::ApplyVariant()
{
    if (variants == nullptr || variants->Count() == 0 || selectedIndex > variants->Count() - 1)
        return nullptr;
    for (std::int32_t i = 0; i < variants->Count(); ++i)
        if (i != selectedIndex && IsAlive((*variants)[i]))
            (*variants)[i]->SetActive(false);
    ZizavEngine::GameObject* shown = (*variants)[selectedIndex];
    if (IsAlive(shown))
        shown->SetActive(true);
    return shown;
}

void RandomSpinner::Start()
{
    speed = ZizavEngine::Random::Range(minSpeed, maxSpeed);
    // The x and y angles are kept as found; Update changes the z angle alone.
    const ZizavEngine::Vector3 euler = ZizavEngine::QuaternionMath::Internal_ToEulerRad(get_transform()->get_rotation()) * ZizavEngine::Mathf::Rad2Deg;
    startAngles = ZizavEngine::Vector2 {euler.x, euler.y};
    angle = euler.z;
}

void RandomSpinner::Update()
{
    // Unscaled time keeps the spin going while the time scale is 0.
    angle += speed * ZizavEngine::Time::get_unscaledDeltaTime();
    get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(startAngles.x, startAngles.y, angle));
}
}
