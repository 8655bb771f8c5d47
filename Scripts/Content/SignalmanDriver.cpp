#include "Scripts/Content/SignalmanDriver.h"

#include "Content/Manifest.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/Time.h"

namespace Garage
{
namespace S = Manifest::Signalman;

SignalmanNote& GetSignalmanNote()
{
    static SignalmanNote note;
    return note;
}

void SignalmanDriver::Update()
{
    updates = updates + 1;
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Animator::StaticClass()->type));
    auto* animator = plat::do2rur::As<ZizavEngine::Animator>(get_gameObject()->GetComponent(type));
    if (animator == nullptr)
        return;
    SignalmanNote& note = GetSignalmanNote();
    if (updates == S::kSpeedUpdate)
    {
        animator->SetFloat(System::String::New(S::kSpeed), 1.0f);
        note.speedFrame = ZizavEngine::Time::get_frameCount();
    }
    if (updates == S::kRaiseUpdate)
    {
        animator->SetBool(System::String::New(S::kRaised), true);
        note.raiseFrame = ZizavEngine::Time::get_frameCount();
    }
    if (updates == S::kWaveUpdate)
    {
        animator->SetTrigger(System::String::New(S::kWave));
        note.waveReadBack = animator->GetBool(System::String::New(S::kWave));
        note.waveFrame = ZizavEngine::Time::get_frameCount();
    }
    if (updates == S::kWaveUpdate + 1)
    {
        note.armsStateAfterWave = animator->GetCurrentAnimatorStateInfo(1).get_fullPathHash();
        note.layerCount = animator->get_layerCount();
    }
}
}
