#include "Scripts/Game/ui/ButtonHelpers.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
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

void ButtonClipPlayer::OnDisable()
{
    if (!IsAlive(Holder) || !Subscribed)
        return;
    Holder->remove_PointerEvent(PointerEventCallback::Bind<&ButtonClipPlayer::OnPointer>(this));
    Subscribed = false;
}

void ButtonClipPlayer::Start()
{
    Playing = false;
    get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    Rewind();
}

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

float ButtonClipPlayer::ClipLength()
{
    if (!IsAlive(ClipAnimation) || !HasText(ClipName))
        return 0.0f;
    ZizavEngine::AnimationClip* clip = ClipAnimation->GetClip(ClipName);
    return IsAlive(clip) ? clip->get_length() : 0.0f;
}

void ButtonClipPlayer::OnPointer(PointerEventRecord record)
{
    if (record.kind == kPointerClick || record.kind == kPointerExit)
    {
        Playing = false;
        return;
    }
    if (record.kind != kPointerPress || !HasText(ClipName))
        return;
    Playing = true;
    if (IsAlive(ClipAnimation))
        ClipAnimation->Play(ClipName);
    StartCoroutine(Hold(ClipLength()));
}

plat::do2rur::Iterator ButtonClipPlayer::Hold(float length)
{
    if (WaitForClip)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length * kClipWaitFactor);
    while (Playing)
        co_yield nullptr;
    if (!WaitForClip && IsAlive(ClipAnimation))
        ClipAnimation->Stop();
    get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
}

void CallbackSoundHook::OnEnable()
{
    holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (!IsAlive(holder))
        return;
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
        PressPosition = record.position;
        return;
    }
    if (record.kind != kPointerDrag)
        return;
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    if (height <= 0.0f)
        return;
    const ZizavEngine::Vector3 d {(record.position.x - PressPosition.x) / height, (record.position.y - PressPosition.y) / height, (record.position.z - PressPosition.z) / height};
    float t = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (UseDirection)
    {
        const float length = std::sqrt(Direction.x * Direction.x + Direction.y * Direction.y + Direction.z * Direction.z);
        // A zero direction has no way to swipe along.
        if (length <= 0.0f)
            return;
        t = (Direction.x * d.x + Direction.y * d.y + Direction.z * d.z) / length;
    }
    if (t > Threshold && IsAlive(Holder))
        Holder->NotifyRoot();
}
}
