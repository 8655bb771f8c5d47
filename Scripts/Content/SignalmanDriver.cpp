/*
 * A per-component update counter drives a fixed script of animator calls, and what the animator
 * answers goes into a shared note. Animation events and state behaviours arrive separately,
 * through their own methods, and append to the note or to the watch journals. These stores are
 * function-local statics, so they outlast the components and gather entries from every instance.
 * Frame numbers tie the records together: a call made in Update can be matched with the messages
 * that followed it.
 */
#include "Scripts/Content/SignalmanDriver.h"

#include "Content/Manifest/engine/Signalman.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/ScriptText.h"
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
    // The counter is raised before any test, so the first update is number 1, and it advances even
    // when no animator is found.
    updates = updates + 1;
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Animator::StaticClass()->type));
    auto* animator = plat::do2rur::As<ZizavEngine::Animator>(get_gameObject()->GetComponent(type));
    if (animator == nullptr)
        return;
    SignalmanNote& note = GetSignalmanNote();
    // The steps compare for equality, so each runs on one update only; an update that passes
    // without an animator loses its step for good.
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
        // A trigger can be read like a bool. The read has to follow the set directly, before the
        // animator evaluates and a transition consumes it.
        note.waveReadBack = animator->GetBool(System::String::New(S::kWave));
        note.waveFrame = ZizavEngine::Time::get_frameCount();
    }
    // One update later the animator has had a chance to act on the trigger; read in the wave's own
    // update, the arms would still show their earlier state. Layer 1 is the arms layer.
    if (updates == S::kWaveUpdate + 1)
    {
        note.armsStateAfterWave = animator->GetCurrentAnimatorStateInfo(1).get_fullPathHash();
        note.layerCount = animator->get_layerCount();
        // The clip the arms play gets an event of the script's own.
        plat::do2rur::Array<ZizavEngine::AnimatorClipInfo>* clips = animator->GetCurrentAnimatorClipInfo(1);
        note.waveClipCount = clips->Length();
        // With no clip playing, the count is noted as 0 while the name and weight keep their
        // defaults; a count still at -1 means this step never ran.
        if (clips->Length() > 0)
        {
            ZizavEngine::AnimationClip* clip = (*clips)[0].get_clip();
            note.waveClipWeight = (*clips)[0].get_weight();
            if (clip != nullptr)
            {
                note.waveClipName = Utf8(clip->get_name());
                auto* event = plat::do2rur::New<ZizavEngine::AnimationEvent>();
                // Time, method name and value are filled in before the clip receives the event.
                event->set_time(S::kWaveTopTime);
                event->set_functionName(System::String::New(S::kWaveTopEvent));
                event->set_floatParameter(S::kWaveTopValue);
                clip->AddEvent(event);
                note.waveEventAdded = true;
            }
        }
    }
}

std::vector<WaveWatchEntry>& GetWaveWatchJournal()
{
    static std::vector<WaveWatchEntry> journal;
    return journal;
}

namespace
{
// Shared by the four state messages, which differ only in the name they record. For example,
// entering a state on layer 1 appends "OnStateEnter", the current frame, that state's full path
// hash and 1.
void NoteWave(const char* message, ZizavEngine::Animator* animator, const ZizavEngine::AnimatorStateInfo& stateInfo, std::int32_t layerIndex)
{
    // The animator passed is the signalman's own.
    if (animator == nullptr)
        return;
    GetWaveWatchJournal().push_back({message, ZizavEngine::Time::get_frameCount(), stateInfo.get_fullPathHash(), layerIndex});
}
}

void SignalmanWaveWatch::OnStateEnter(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex)
{
    NoteWave("OnStateEnter", animator, stateInfo, layerIndex);
}

void SignalmanWaveWatch::OnStateUpdate(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex)
{
    NoteWave("OnStateUpdate", animator, stateInfo, layerIndex);
}

void SignalmanWaveWatch::OnStateExit(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex)
{
    NoteWave("OnStateExit", animator, stateInfo, layerIndex);
}

void SignalmanWaveWatch::OnStateMove(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex)
{
    NoteWave("OnStateMove", animator, stateInfo, layerIndex);
}

void SignalmanWaveWatch::OnStateMachineEnter(ZizavEngine::Animator* animator, std::int32_t stateMachinePathHash)
{
    // State machine messages carry no layer, so -1 is stored, which no real layer index can equal.
    if (animator != nullptr)
        GetWaveWatchJournal().push_back({"OnStateMachineEnter", ZizavEngine::Time::get_frameCount(), stateMachinePathHash, -1});
}

void SignalmanWaveWatch::OnStateMachineExit(ZizavEngine::Animator* animator, std::int32_t stateMachinePathHash)
{
    if (animator != nullptr)
        GetWaveWatchJournal().push_back({"OnStateMachineExit", ZizavEngine::Time::get_frameCount(), stateMachinePathHash, -1});
}

std::vector<WaveWatchEntry>& GetWalkWatchJournal()
{
    static std::vector<WaveWatchEntry> journal;
    return journal;
}

// Runs parallel to the walk journal: entry i here is the instance ID of the behaviour that wrote
// entry i there. Anything that clears or adds to one must do the same to the other.
std::vector<std::int32_t>& GetWalkWatchHearers()
{
    static std::vector<std::int32_t> hearers;
    return hearers;
}

void SignalmanWalkWatch::OnStateEnter(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex)
{
    // Returning before both appends keeps the two lists the same length.
    if (animator == nullptr)
        return;
    GetWalkWatchJournal().push_back({"OnStateEnter", ZizavEngine::Time::get_frameCount(), stateInfo.get_fullPathHash(), layerIndex});
    GetWalkWatchHearers().push_back(GetInstanceID());
}

void SignalmanDriver::OnSignalmanStep(float value)
{
    GetSignalmanNote().steps.push_back({value, ZizavEngine::Time::get_frameCount()});
}

void SignalmanDriver::OnWaveTop(float value)
{
    GetSignalmanNote().waveTops.push_back({value, ZizavEngine::Time::get_frameCount()});
}

void SignalmanDriver::OnSignalmanPose(ZizavEngine::AnimationEvent* event)
{
    SignalmanNote::Pose pose;
    pose.frame = ZizavEngine::Time::get_frameCount();
    pose.firedByAnimator = event->get_isFiredByAnimator();
    pose.firedByLegacy = event->get_isFiredByLegacy();
    pose.functionName = Utf8(event->get_functionName());
    pose.stringParameter = Utf8(event->get_stringParameter());
    pose.intParameter = event->get_intParameter();
    pose.time = event->get_time();
    pose.stateHash = event->get_animatorStateInfo().get_fullPathHash();
    const ZizavEngine::AnimatorClipInfo info = event->get_animatorClipInfo();
    pose.clipWeight = info.get_weight();
    // An event without a clip leaves the pose's clip name empty, and the pose is still recorded.
    if (ZizavEngine::AnimationClip* clip = info.get_clip())
        pose.clipName = Utf8(clip->get_name());
    GetSignalmanNote().poses.push_back(pose);
}
}
