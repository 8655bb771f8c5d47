/*
 * Runs on-screen numbers that count towards their real value instead of jumping, with sounds, a
 * popping icon and flying items. A subclass supplies the number through GetValue; Refresh stores
 * it as the target, and Update moves the shown number towards it in random steps until the two
 * agree. Subclasses join in through hooks called on waking, enabling, disabling and destruction.
 * The second class applies this to a saved currency balance, holding the number back while items
 * are still in flight.
 */
#include "Scripts/Game/counters/ValueLabel.h"

#include "Content/Manifest/menus/Counters.h"
#include "Content/Manifest/services/Shop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
namespace
{
// Count steps are timed by this real-time clock, while the icon's pop and the pitch changes
// advance by frame time.
float Now()
{
    return ZizavEngine::Time::get_realtimeSinceStartup();
}

System::String* Formatted(std::int32_t number)
{
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, leaving four
    // bytes for anything else the format adds; longer text is cut off, not overrun.
    char text[16];
    std::snprintf(text, sizeof text, ValueLabel::kFormat, number);
    return System::String::New(text);
}

ZizavEngine::Vector3 Scaled(float scale)
{
    return ZizavEngine::Vector3 {scale, scale, scale};
}

// The scene's sound library entry, or null.
ZizavEngine::AudioSource* LibrarySound(std::int32_t index)
{
    // Any gap on the way to the entry gives null, so callers can fall back or stay silent. The
    // index must not be negative, as only the upper end is tested.
    if (GenericSingleton<LevelFlowManager>::GetInstance() == nullptr)
        return nullptr;
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    if (!IsAlive(catalog) || catalog->labelSounds == nullptr || index >= catalog->labelSounds->Length())
        return nullptr;
    ZizavEngine::AudioSource* sound = (*catalog->labelSounds)[index];
    return IsAlive(sound) ? sound : nullptr;
}

// The library's entry, or where the scene gives none, the project's chime of that name.
ZizavEngine::AudioSource* LibrarySoundOr(std::int32_t index, const char* resource)
{
    if (ZizavEngine::AudioSource* sound = LibrarySound(index))
        return sound;
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resource)));
    return IsAlive(prefab) ? GetComponentOf<ZizavEngine::AudioSource>(prefab) : nullptr;
}

// No sound gives an empty list: the flyer then stays silent.
plat::do2rur::Array<ZizavEngine::AudioSource*>* SoundList(ZizavEngine::AudioSource* sound)
{
    auto* sounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(IsAlive(sound) ? 1 : 0);
    if (IsAlive(sound))
        (*sounds)[0] = sound;
    return sounds;
}
}

// ---- The base label.

void ValueLabel::Ctor()
{
    tuningA = 1.0f;
    tuningB = 2.0f;
}

void ValueLabel::Awake()
{
    flyerSpawner = GetComponentOf<FlyToCounter>(get_gameObject());
    auxComponent = GetComponentOf<SlotEntry>(get_gameObject());
    if (IsAlive(flyerSpawner))
        flyerSpawner->SetListener(this);
    // The icon and badge are looked up before the hooks run, so an override can already use them.
    icon = get_transform()->Find(System::String::New(kIconName));
    badge = get_transform()->Find(System::String::New(kBadgeName));
    OnVisibilityChanged(false);
    OnLabelAwake();
    TypedEvent<ProfileLoadedEvent>::AddListener(this, &ValueLabel::OnProgressNotified);
}

void ValueLabel::OnDestroy()
{
    // The subscription ends before the subclass cleans up, so no profile event can reach a label
    // that is half taken down.
    TypedEvent<ProfileLoadedEvent>::RemoveListener(this, &ValueLabel::OnProgressNotified);
    OnLabelDestroyed();
}

void ValueLabel::OnProgressNotified(System::Object* target, const ProfileLoadedEvent& event)
{
    if (auto* label = plat::do2rur::As<ValueLabel>(target); IsAlive(label))
        label->OnValueNotified(event);
}

void ValueLabel::OnEnable()
{
    nextStepTime = Now() + 2.0f;
    // This refresh comes before the subclass hook. A subclass that loads state in the hook must
    // refresh again, as its GetValue has only now changed.
    Refresh(true);
    OnLabelEnabled();
}

void ValueLabel::OnDisable()
{
    // A pop stopped midway never reaches its own reset, and a flag left set would keep Update from
    // starting another. The icon is shrunk for the same reason.
    popRunning = false;
    if (IsAlive(icon))
        icon->set_localScale(Scaled(0.001f));
    OnLabelDisabled();
}

void ValueLabel::Refresh(bool writeLabel)
{
    // Without labels or progress data the old target stays in place.
    if (labels == nullptr || !GameProgress::IsAvailable())
        return;
    value = GetValue();
    // Stepping may start on the next Update. This also replaces a later start time set earlier,
    // such as the one from SetVisible.
    nextStepTime = Now();
    if (!writeLabel)
        return;
    // Making the shown number equal to the target leaves Update nothing to count.
    shownValue = value;
    TextMeshHelper::SetTextAll(labels, Formatted(shownValue), false);
}

void ValueLabel::WriteLabels()
{
    // One string serves all the meshes. The list must not be null here, which Update checks before
    // calling.
    System::String* text = Formatted(shownValue);
    for (std::int32_t i = 0; i < labels->Length(); ++i)
        if (ZizavEngine::TextMesh* mesh = (*labels)[i]; IsAlive(mesh))
            mesh->set_text(text);
}

void ValueLabel::Update()
{
    // The flag stays set through the pause after a pop, so this starts a new one only when that
    // pause is over.
    if (!popRunning)
        StartCoroutine(PopIcon());
    const float now = Now();
    if (value != shownValue && now >= nextStepTime && labels != nullptr)
    {
        // At most one step is taken per interval, however many frames pass. StepFor never exceeds
        // the gap, so the number cannot overshoot and swing back.
        nextStepTime = now + StepInterval;
        const std::int32_t step = StepFor(shownValue, value);
        if (shownValue < value)
            shownValue += step;
        else if (shownValue > value)
            shownValue -= step;
        WriteLabels();
    }
    // Compared after the step, so the loop sound ends in the same frame in which the number
    // arrives.
    if (value == shownValue)
        StopLoopSound();
    else
        UpdateLoopSound();
    OnLabelUpdated();
}

std::int32_t ValueLabel::StepFor(std::int32_t from, std::int32_t to)
{
    // In 64 bits: the gap between two far-apart values must not wrap.
    const std::int64_t gap = std::llabs(static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from));
    std::int64_t step = 1;
    // Larger gaps take larger steps, which keeps long counts short. From 0 to 250 the gap is 250,
    // so the step lies between 50 and 100; once 20 or fewer remain it is between 1 and 5, and for
    // the last five it is 1.
    if (gap > 1000)
        step = ZizavEngine::Random::RandomRangeInt(500, 1000);
    else if (gap >= 101)
        step = ZizavEngine::Random::RandomRangeInt(50, 100);
    else if (gap >= 21)
        step = ZizavEngine::Random::RandomRangeInt(10, 20);
    else if (gap >= 6)
        step = ZizavEngine::Random::RandomRangeInt(1, 5);
    // The random ranges stay below their gaps already; the limit matters for a gap of 0, where the
    // step becomes 0.
    return static_cast<std::int32_t>(step < gap ? step : gap);
}

void ValueLabel::UpdateLoopSound()
{
    // The source is made on first need and made again if it has died. A label whose GetLoopSound
    // gives null counts silently.
    if (!IsAlive(loopSource))
    {
        loopSource = nullptr;
        ZizavEngine::AudioSource* prefab = GetLoopSound();
        GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
        if (IsAlive(prefab) && sounds != nullptr)
            if (ZizavEngine::GameObject* playing = sounds->PlayLoopingSound(prefab, get_transform()); IsAlive(playing))
                loopSource = GetComponentOf<ZizavEngine::AudioSource>(playing);
    }
    // A rising number bends the pitch towards 1.5 and a falling one towards 0.8. The move is
    // gradual: from 1.0 towards 1.5, a frame of 0.02 seconds gives 1.01.
    const float target = static_cast<std::int64_t>(value) - shownValue < 1 ? 0.8f : 1.5f;
    if (IsAlive(loopSource))
        loopSource->set_pitch(ZizavEngine::Mathf::Lerp(loopSource->get_pitch(), target, ZizavEngine::Time::get_deltaTime()));
}

void ValueLabel::StopLoopSound()
{
    // Update calls this in every frame without counting, so it must cost nothing when no loop is
    // playing.
    if (!IsAlive(loopSource))
        return;
    if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
        sounds->StopLoopingSound(loopSource);
    // The pitch bend is undone so that it does not stay on the source after this label lets go of
    // it.
    loopSource->set_pitch(1.0f);
    loopSource = nullptr;
}

plat::do2rur::Iterator ValueLabel::PopIcon()
{
    // A label without an icon ends here each time, leaving the flag clear.
    if (popRunning || !IsAlive(icon))
        co_return;
    popRunning = true;
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += ZizavEngine::Time::get_deltaTime();
        if (!IsAlive(icon))
            break;
        // Over the one second the icon turns 540 degrees, one and a half turns.
        icon->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, t * 540.0f));
        const ZizavEngine::Vector3 small = Scaled(0.001f), one = Scaled(1.0f);
        // The icon grows in the first half and shrinks in the second: about half size at t = 0.25,
        // full size at 0.5 and half again at 0.75.
        icon->set_localScale(t <= 0.5f ? ZizavEngine::Vector3Math::Lerp(small, one, 2.0f * t) : ZizavEngine::Vector3Math::Lerp(one, small, 2.0f * (t - 0.5f)));
        co_yield nullptr;
    }
    // The last frame seldom lands exactly on t = 1, so the resting size is set outright.
    if (IsAlive(icon))
        icon->set_localScale(Scaled(0.001f));
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(ZizavEngine::Random::Range(10.0f, 15.0f));
    popRunning = false;
}

void ValueLabel::SetVisible(bool visible)
{
    if (IsAlive(badge))
        badge->get_gameObject()->SetActive(visible);
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(collider))
        collider->set_enabled(visible);
    // Counting holds for two seconds after the label appears, unless a Refresh comes first and
    // starts it at once.
    if (visible)
        nextStepTime = Now() + 2.0f;
}

void ValueLabel::OnVisibilityNotified(System::Object*, System::Object*, bool visible)
{
    SetVisible(visible);
    // The hook gets true whether the label is shown or hidden, and false from Awake, so an
    // override must not read it as the visibility.
    OnVisibilityChanged(true);
}

void ValueLabel::SpawnFlyers(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate)
{
    if (!IsAlive(flyerSpawner) || count < 1 || !IsAlive(source))
        return;
    float extra = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The delay grows before each launch, the first included. With a rate of 4, a start delay
        // of 0.5 and three items, they leave at 0.75, 1.0 and 1.25 seconds. A rate of zero or less
        // sends all of them after the start delay.
        if (rate > 0.0f && !ZizavEngine::Mathf::Approximately(rate, 0.0f))
            extra += 1.0f / rate;
        const ZizavEngine::Vector2 point = ZizavEngine::Random::get_insideUnitCircle();
        const float length = std::sqrt(point.x * point.x + point.y * point.y);
        // Scaling the random point to length 1 leaves only its direction, so the speed alone sets
        // the velocity. A point at the centre has no direction and would divide by zero, hence the
        // fixed one.
        const ZizavEngine::Vector2 direction = length > 1e-6f ? ZizavEngine::Vector2 {point.x / length, point.y / length} : ZizavEngine::Vector2 {1.0f, 0.0f};
        const float speed = ZizavEngine::Random::Range(20.0f, 25.0f);
        flyerSpawner->LaunchFrom(source->get_transform(), ZizavEngine::Vector3 {direction.x * speed, direction.y * speed, 0.0f}, startDelay + extra);
    }
}

plat::do2rur::Array<ZizavEngine::AudioSource*>* ValueLabel::GetArrivalSounds()
{
    return SoundList(GetSoundA());
}

plat::do2rur::Array<ZizavEngine::AudioSource*>* ValueLabel::GetLaunchSounds()
{
    return SoundList(GetSoundB());
}

// ---- The coin counter.

void SavedValueLabelA::OnLabelAwake()
{
    // Removing the label before adding it keeps the list free of duplicates and puts the latest
    // woken label last.
    s_Woken.erase(std::remove(s_Woken.begin(), s_Woken.end(), this), s_Woken.end());
    s_Woken.push_back(this);
    s_Instance = this;
}

void SavedValueLabelA::OnLabelDestroyed()
{
    // The label leaves the list first, so the search for a successor cannot pick it again.
    s_Woken.erase(std::remove(s_Woken.begin(), s_Woken.end(), this), s_Woken.end());
    if (s_Instance != this)
        return;
    s_Instance = nullptr;
    // Searching from the back hands the role to the latest woken label still alive: after A, B and
    // C have woken, destroying C makes B the instance.
    for (auto it = s_Woken.rbegin(); it != s_Woken.rend() && s_Instance == nullptr; ++it)
        if (IsAlive(*it))
            s_Instance = *it;
}

void SavedValueLabelA::OnLabelEnabled()
{
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&SavedValueLabelA::OnInput>(this));
}

void SavedValueLabelA::OnLabelDisabled()
{
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&SavedValueLabelA::OnInput>(this));
}

std::int32_t SavedValueLabelA::GetValue()
{
    return GameProgress::GetCurrencyB();
}

ZizavEngine::AudioSource* SavedValueLabelA::GetSoundA()
{
    return LibrarySoundOr(0, Manifest::Counters::kArrivalSound);
}

ZizavEngine::AudioSource* SavedValueLabelA::GetSoundB()
{
    return LibrarySoundOr(1, Manifest::Counters::kLaunchSound);
}

void SavedValueLabelA::OnItemArrived(std::int32_t amount)
{
    // The number never runs ahead of the saved balance.
    const std::int32_t balance = GetValue();
    // With a value of 100, a balance of 120 and 30 arriving, the sum of 130 is cut to 120 and 20
    // is added. A balance that has dropped to 80 gives -20, pulling the number down.
    const std::int32_t next = GameProgress::CheckedSum(get_Value(), amount);
    AddValue((next < balance ? next : balance) - get_Value());
}

void SavedValueLabelA::OnBatchComplete(std::int32_t)
{
    // A burst leaves item by item, each its own batch: the number shows the balance only once
    // nothing more is on its way.
    FlyToCounter* flyers = get_FlyerSpawner();
    // Without a spawner nothing can be on its way, so the balance is written at once.
    if (!IsAlive(flyers) || flyers->get_PendingLaunches() == 0)
        Refresh(true);
}

void SavedValueLabelA::SpawnFlyers(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate)
{
    if (GameConfig::get_Text2IsFixedValue())
        return;
    ValueLabel::SpawnFlyers(source, count, startDelay, rate);
}

void SavedValueLabelA::OnInput(std::int32_t code)
{
    // The new balance becomes the target and Update counts to it, with or without the sound.
    Refresh(false);
    if (!PanelHost::IsSilentInput(code))
        PlayChangeSound();
}

void SavedValueLabelA::PlayChangeSound()
{
    // Unlike the arrival and launch sounds, this one has no fallback resource. The count goes up
    // only when a sound was handed on for playing.
    ZizavEngine::AudioSource* sound = LibrarySound(2);
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    if (sound == nullptr || sounds == nullptr)
        return;
    sounds->PlaySound(sound);
    ++changeSounds;
}

void SavedValueLabelA::ShowPanel()
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&SavedValueLabelA::RefreshNow>(this), System::String::New(Manifest::Shop::kCurrencyPage));
}

void SavedValueLabelA::SetSlotShown(bool shown)
{
    // The fixed value overrides a request to show the slot, while a request to hide it goes
    // through either way.
    if (SlotPanel* panel = SlotPanel::get_Instance())
        panel->SetSlotState(0, shown && !GameConfig::get_Text2IsFixedValue(), true);
}
}
