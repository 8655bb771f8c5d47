/*
 * Reacts to a touch button's pointer events: the clip player, sound hook, swipe activator and
 * relay each find the CallbackHolder on their own object, bind a handler to its pointer event, and
 * unbind it when disabled or, for the relay, destroyed. Presses, drags and releases then drive a
 * clip, a sound or an activation through NotifyRoot. Relays also talk to each other over
 * TypedEvent, and a relay answers only events that carry its RelayId. The unlock marker hears no
 * pointer events: it reads its state from GameProgress and switches activation on or off for the
 * button on its parent.
 */
#include "Scripts/Game/ui/ButtonHelpers.h"

#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <cmath>
#include <iterator>
#include <string>

namespace Cobblecart
{
namespace
{
// Null and empty text both count as no text, so callers need one test before they use a clip name.
bool HasText(System::String* text)
{
    return text != nullptr && !text->ToUtf8().empty();
}
}

void ButtonClipPlayer::OnEnable()
{
    Holder = GetComponentOf<CallbackHolder>(get_gameObject());
    ClipAnimation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    if (!IsAlive(Holder))
        return;
    // Never two subscriptions, whatever order the messages come in.
    if (!Subscribed)
        Holder->add_PointerEvent(PointerEventCallback::Bind<&ButtonClipPlayer::OnPointer>(this));
    Subscribed = true;
}

// Also reached from OnDestroy, often after a disable has already run; the Subscribed test makes
// the second call do nothing.
void ButtonClipPlayer::OnDisable()
{
    if (!IsAlive(Holder) || !Subscribed)
        return;
    // Bind makes a new delegate here, so the removal relies on its matching the added one by
    // method and object.
    Holder->remove_PointerEvent(PointerEventCallback::Bind<&ButtonClipPlayer::OnPointer>(this));
    Subscribed = false;
}

void ButtonClipPlayer::Start()
{
    Playing = false;
    get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    // Comes after the scale reset, so if the clip animates the scale, its first frame has the last
    // word.
    Rewind();
}

// Poses the object at the clip's first frame without leaving it running: the state is enabled and
// set to time 0, sampled once, then stopped.
void ButtonClipPlayer::Rewind()
{
    if (!IsAlive(ClipAnimation) || !HasText(ClipName))
        return;
    ZizavEngine::AnimationState* state = ClipAnimation->GetState(ClipName);
    if (state == nullptr)
        return;
    state->set_enabled(true);
    state->set_time(0.0f);
    ClipAnimation->Sample();
    ClipAnimation->Stop();
}

// A missing animation, name or clip gives 0, which makes the wait in Hold zero seconds long.
float ButtonClipPlayer::ClipLength()
{
    if (!IsAlive(ClipAnimation) || !HasText(ClipName))
        return 0.0f;
    ZizavEngine::AnimationClip* clip = ClipAnimation->GetClip(ClipName);
    return IsAlive(clip) ? clip->get_length() : 0.0f;
}

void ButtonClipPlayer::OnPointer(PointerEventRecord record)
{
    // Clearing the flag is all a release does; the running Hold coroutine notices it and does the
    // tidying up.
    if (record.kind == kPointerClick || record.kind == kPointerExit)
    {
        Playing = false;
        return;
    }
    if (record.kind != kPointerPress || !HasText(ClipName))
        return;
    // Set before the coroutine starts: without WaitForClip, Hold tests this flag first and would
    // end at once if it were still false.
    Playing = true;
    if (IsAlive(ClipAnimation))
        ClipAnimation->Play(ClipName);
    StartCoroutine(Hold(ClipLength()));
}

// Runs for one press. With WaitForClip it first waits slightly longer than the clip, for example
// 2.1 s for a clip of 2 s, even if the button is let go sooner; then it waits frame by frame until
// Playing is cleared.
plat::do2rur::Iterator ButtonClipPlayer::Hold(float length)
{
    if (WaitForClip)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length * kClipWaitFactor);
    while (Playing)
        co_yield nullptr;
    // Only a clip that need not finish is cut off at release; with WaitForClip the wait above has
    // already outlasted one full pass.
    if (!WaitForClip && IsAlive(ClipAnimation))
        ClipAnimation->Stop();
    get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
}

void CallbackSoundHook::OnEnable()
{
    holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (!IsAlive(holder))
        return;
    // With Animate off the holder's PlayClick returns early and its Update leaves the scale alone,
    // so this hook's sound replaces the holder's own. OnDisable turns it on again.
    SetHolderFlag(holder, false);
    holder->add_PointerEvent(PointerEventCallback::Bind<&CallbackSoundHook::OnHolderState>());
}

void CallbackSoundHook::OnDisable()
{
    if (!IsAlive(holder))
        return;
    SetHolderFlag(holder, true);
    holder->remove_PointerEvent(PointerEventCallback::Bind<&CallbackSoundHook::OnHolderState>());
}

void CallbackSoundHook::SetHolderFlag(CallbackHolder* target, bool value)
{
    plat::do2rur::Ref<CallbackHolder>(target)->Animate = value;
}

// Static and bound without an object, since the record alone decides; kinds other than a press are
// ignored.
void CallbackSoundHook::OnHolderState(PointerEventRecord record)
{
    if (record.kind != kPointerPress)
        return;
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::Menus::kPressSoundResource)));
    if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(prefab))
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(source);
}

void SwipeActivator::OnEnable()
{
    Holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (!IsAlive(Holder))
        return;
    // Enabled again, it hears each event once.
    Holder->remove_PointerEvent(PointerEventCallback::Bind<&SwipeActivator::OnPointer>(this));
    Holder->add_PointerEvent(PointerEventCallback::Bind<&SwipeActivator::OnPointer>(this));
    if (DisableReleaseActivation)
        Holder->set_ActivateOnRelease(false);
}

void SwipeActivator::OnDisable()
{
    if (IsAlive(Holder))
        Holder->remove_PointerEvent(PointerEventCallback::Bind<&SwipeActivator::OnPointer>(this));
}

void SwipeActivator::OnPointer(PointerEventRecord record)
{
    if (record.kind == kPointerPress)
    {
        // Drags are measured from this point and not from the previous drag event, so a slow swipe
        // adds up just like a quick one.
        PressPosition = record.position;
        return;
    }
    if (record.kind != kPointerDrag)
        return;
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    if (height <= 0.0f)
        return;
    // Dividing by the screen height makes Threshold a fraction of that height, the same on any
    // resolution. On a screen 1000 high, a drag from y 100 to y 500 gives d.y = 0.4, which passes
    // a threshold of 0.3.
    const ZizavEngine::Vector3 d {(record.position.x - PressPosition.x) / height, (record.position.y - PressPosition.y) / height, (record.position.z - PressPosition.z) / height};
    float t = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (UseDirection)
    {
        const float length = std::sqrt(Direction.x * Direction.x + Direction.y * Direction.y + Direction.z * Direction.z);
        // A zero direction has no way to swipe along.
        if (length <= 0.0f)
            return;
        // The part of the drag that lies along Direction. Dividing by its length makes only the
        // heading count: (0, 2, 0) with d.y = 0.4 gives 0.8 / 2 = 0.4. A drag the opposite way
        // gives a negative value, and a sideways one gives 0.
        t = (Direction.x * d.x + Direction.y * d.y + Direction.z * d.z) / length;
    }
    if (t > Threshold && IsAlive(Holder))
        Holder->NotifyRoot();
}

void AnimationRelay::Ctor()
{
    ClipName = System::String::New(Manifest::Menus::kPulseClip);
}

std::int32_t AnimationRelay::ParseRelayKind(System::String* text)
{
    // The position in this table is the value returned, so the order must match RelayKind: "Shop"
    // is at index 2 and RelayKind::Shop is 2. The comparison is exact, including case.
    static constexpr const char* kNames[] = {"None", "Play", "Shop", "Settings", "Gift"};
    if (text == nullptr)
        return static_cast<std::int32_t>(RelayKind::None);
    const std::string name = text->ToUtf8();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kNames)); ++i)
        if (name == kNames[i])
            return i;
    return static_cast<std::int32_t>(RelayKind::None);
}

// Called from Awake and again from Play, whichever comes first; the Initialized flag keeps a
// second call from subscribing twice.
void AnimationRelay::Init()
{
    if (Initialized)
        return;
    Holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (IsAlive(Holder))
        Holder->add_PointerEvent(PointerEventCallback::Bind<&AnimationRelay::OnPointer>(this));
    RelayAnimation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    // The identifier is taken from the button's own action, and only if that action is the one
    // named by kRelayMethodName and has a first argument. Otherwise RelayId keeps the value it
    // had.
    if (IsAlive(Holder))
        if (ActionRecord* action = Holder->get_Action(); action != nullptr && action->get_MethodName() != nullptr && action->get_MethodName()->ToUtf8() == kRelayMethodName)
            if (auto* arguments = action->get_Arguments(); arguments != nullptr && arguments->Length() > 0 && (*arguments)[0] != nullptr)
                RelayId = ParseRelayKind((*arguments)[0]->text);
    TypedEvent<AnimationRelayEvent>::AddListener(this, &AnimationRelay::OnChannel);
    Initialized = true;
}

void AnimationRelay::OnDestroy()
{
    TypedEvent<AnimationRelayEvent>::RemoveListener(this, &AnimationRelay::OnChannel);
    if (IsAlive(Holder))
        Holder->remove_PointerEvent(PointerEventCallback::Bind<&AnimationRelay::OnPointer>(this));
}

// The channel calls a static function with the listener as a plain object, so it is cast back
// here, and a relay that is no longer alive is skipped.
void AnimationRelay::OnChannel(System::Object* target, const AnimationRelayEvent& event)
{
    if (auto* relay = plat::do2rur::As<AnimationRelay>(target); IsAlive(relay))
        relay->OnRelayEvent(event);
}

void AnimationRelay::OnRelayEvent(const AnimationRelayEvent& event)
{
    if (event.Id != RelayId || !IsAlive(RelayAnimation))
        return;
    if (event.Play)
        RelayAnimation->Play(ClipName);
    else
        RelayAnimation->Stop();
}

// Plays this relay's clip alone: the event is handed straight to its own handler and not sent on
// the channel, so others with the same RelayId stay as they are. Does nothing before Init.
void AnimationRelay::PlayOwn()
{
    if (Initialized)
        OnRelayEvent(AnimationRelayEvent {RelayId, true});
}

void AnimationRelay::StopOwn()
{
    if (IsAlive(RelayAnimation))
        RelayAnimation->Stop();
}

void AnimationRelay::Play()
{
    // Makes sure RelayAnimation has been looked up when Play is called before Awake.
    Init();
    if (IsAlive(RelayAnimation))
        RelayAnimation->Play(ClipName);
}

// Goes out on the channel, so every listening relay with this RelayId stops, this one included.
void AnimationRelay::RaiseStop()
{
    TypedEvent<AnimationRelayEvent>::Send(AnimationRelayEvent {RelayId, false});
}

void AnimationRelay::OnPointer(PointerEventRecord record)
{
    if (record.kind == kPointerPress)
        StopOwn();
}

CallbackHolder* UnlockRevealMarker::ParentButton()
{
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    return IsAlive(parent) ? GetComponentOf<CallbackHolder>(parent->get_gameObject()) : nullptr;
}

void UnlockRevealMarker::Awake()
{
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    // Remembered once, because OnEnable refreshes only markers whose animation was already playing
    // at this point.
    WasAnimating = IsAlive(animation) && animation->get_isPlaying();
}

void UnlockRevealMarker::Start()
{
    Refresh();
    Started = true;
}

void UnlockRevealMarker::OnEnable()
{
    // Started keeps an enable that comes before Start from refreshing; Start does that first
    // refresh itself.
    if (WasAnimating && Started)
        Refresh();
}

void UnlockRevealMarker::RefreshIfStarted()
{
    if (Started)
        Refresh();
}

// Brings the marker in line with its stored state. A value other than kToReveal or kRevealed is
// treated as locked, so the marker shows and the parent button is suppressed.
void UnlockRevealMarker::Refresh()
{
    const std::string key = Key != nullptr ? Key->ToUtf8() : std::string();
    const std::int32_t state = GameProgress::GetPrefixedInt2(key);
    if (state == kToReveal)
    {
        Reveal();
        return;
    }
    if (state == kRevealed)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    get_gameObject()->SetActive(true);
    if (CallbackHolder* button = ParentButton(); IsAlive(button))
        button->set_SuppressActivation(true);
}

void UnlockRevealMarker::Reveal()
{
    // The object must be active first, since the animation and the particle coroutine below run on
    // it.
    get_gameObject()->SetActive(true);
    // Stored before the effects play, so a reveal cut short by leaving the scene is not repeated;
    // a later refresh finds it revealed and hides the marker.
    GameProgress::SetPrefixedInt(Key != nullptr ? Key->ToUtf8() : std::string(), kRevealed);
    if (CallbackHolder* button = ParentButton(); IsAlive(button))
        button->set_SuppressActivation(false);
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    // Stays 0 without an animation or clip, and the particles then follow with no delay to speak
    // of.
    float length = 0.0f;
    if (IsAlive(animation))
    {
        animation->Play();
        if (ZizavEngine::AnimationClip* clip = animation->get_clip(); IsAlive(clip))
            length = clip->get_length();
    }
    // Silent without a sound manager up.
    if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(RevealSound); source != nullptr && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetStoredInstance()->PlaySound(source);
    if (IsAlive(RevealParticles))
        StartCoroutine(PlayParticlesAfter(length));
}

plat::do2rur::Iterator UnlockRevealMarker::PlayParticlesAfter(float seconds)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // Tested again because the particle system may have been destroyed during the wait.
    if (IsAlive(RevealParticles))
        RevealParticles->Play(true);
}
}
