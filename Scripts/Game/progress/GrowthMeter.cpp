/*
 * Runs the meter screen, where the player feeds points to a creature and trades a reached level
 * for a reward. Host events start the opening sequence, hook the animation callbacks and refresh
 * the bar. Feeding stores the new points first and then sends a MeterEvent; the meter's own
 * listener reads the store again and sets the gauge's goal, which Update approaches frame by
 * frame. The flags busy and sequenceRunning hold back feeding and collecting, and feeds refused
 * meanwhile are counted and run later. Collecting spends the price, reveals the reward over
 * several seconds, and Close returns the screen to its idle state.
 */
#include "Scripts/Game/progress/GrowthMeter.h"

#include "Content/Manifest/services/GrowthMeter.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/dialogs/ModalBackdrop.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Cobblecart
{
namespace GrowthMeterNames = Manifest::GrowthMeter;
using ZizavEngine::Vector3;

namespace
{
// The meter's sounds in the asset holder's list.
enum MeterSound : std::int32_t
{
    kFeedButtonSound = 0,
    kFeedSound,
    kCollectSound,
    kNotReadySound,
    kCollectedSound,
    kRevealSound,
    kSequenceSound,
    kResetSound,
    kBoughtSound,
    // Animation events 2 to 5 use this index and the three after it, 9 to 12, so a new sound of
    // another sort must not be added behind it, and the order must match the asset list.
    kFirstEventSound,
};
constexpr std::int32_t maxPoints = GrowthMeterNames::maxPoints;

// Compares the texts, not the pointers. Null equals nothing, not even another null, so an
// animation that is not set never matches one that has ended.
bool Same(System::String* a, System::String* b)
{
    return a != nullptr && b != nullptr && a->ToUtf8() == b->ToUtf8();
}

// A null list or an index outside it gives null instead of reading past the end.
System::String* AnimationAt(plat::do2rur::Array<System::String*>* names, std::int32_t index)
{
    return names != nullptr && index >= 0 && index < names->Length() ? (*names)[index] : nullptr;
}

// Replaces each "{0}" with the value: "{0} of {0}" with "5" gives "5 of 5". The search goes on
// behind the inserted text, so a value that holds "{0}" itself does not make the loop endless.
std::string Fill(const char* format, const std::string& value)
{
    std::string text = format;
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

void SetSlot(std::int32_t index, bool shown, bool active)
{
    if (SlotPanel* panel = SlotPanel::get_Instance(); IsAlive(panel))
        panel->SetSlotState(index, shown, active);
}
}

// Set-up and teardown.

void GrowthMeter::Ctor()
{
    // Both flags start set, so a Feed that comes before the opening sequence is counted in
    // queuedFeeds instead of run. HookAnimationState clears the first, the end of LevelSequence
    // the second.
    busy = true;
    sequenceRunning = true;
    needleWobble = 1.0f;
    awaitedAnimation = System::String::New("");
    // The class's two texts, set when it is first used.
    if (s_TableKey == nullptr)
    {
        // GetThreshold and the price lookups read these shared texts without a null check, so they
        // must be set before Awake runs.
        s_TableKey = System::String::New(GrowthMeterNames::kTableKey);
        s_SecondText = System::String::New(GrowthMeterNames::kPriceTable);
    }
}

void GrowthMeter::Awake()
{
    // An asset holder that is already set is kept; the scene's one is the fallback.
    if (!IsAlive(assets))
        assets = CachedBehaviour::get_sceneRef4();
    if (IsAlive(host))
    {
        // Event 0 starts the opening sequence, 1 hooks the animation callbacks and 2 refreshes the
        // bar and the bubble. OnDestroy must take back the same three pairs.
        host->Subscribe(0, this, &OnHostFirst);
        host->Subscribe(1, this, &OnHostSecond);
        host->Subscribe(2, this, &OnHostThird);
    }
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(GrowthMeterNames::kPlayAreaChild)); IsAlive(child))
        playArea = GetComponentOf<PlayArea>(child->get_gameObject());
    t1 = GetThreshold(1);
    t2 = GetThreshold(2);
    t3 = GetThreshold(3);
    StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&GrowthMeter::OnPurchased>(this));
    TypedEvent<KeyPressedEvent>::AddListener(this, &OnKeyEvent);
    // The flag is shared by the whole class, so a new meter has to clear what the OnDestroy of an
    // earlier one set.
    s_Paused = false;
}

void GrowthMeter::OnDestroy()
{
    // LevelSequence runs on the CoroutineRunner and not on this object, so it can outlive the
    // meter. It looks at this flag after its waits and stops.
    s_Paused = true;
    if (IsAlive(host))
    {
        host->Unsubscribe(0, this, &OnHostFirst);
        host->Unsubscribe(1, this, &OnHostSecond);
        host->Unsubscribe(2, this, &OnHostThird);
    }
    StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&GrowthMeter::OnPurchased>(this));
    TypedEvent<KeyPressedEvent>::RemoveListener(this, &OnKeyEvent);
    if (IsAlive(skeleton))
    {
        skeleton->remove_Start(this, &OnStart);
        skeleton->remove_End(this, &OnEnd);
        skeleton->remove_Event(this, &OnAnimationEvent);
    }
    // The listener is there only between the end of a reveal and Close, so the flag tells whether
    // there is one to remove.
    if (revealListening)
        TypedEvent<MeterBusyEvent>::RemoveListener(this, &OnBusyEvent);
    StopListening();
}

// The level is clamped to 0 to 4 before it picks the entry's name, so level 7 reads the entry of
// level 4. The table is read on each call; t1 to t3 hold copies.
std::int32_t GrowthMeter::GetThreshold(std::int32_t level)
{
    return GameDataTable::GetValueAs<std::int32_t>(s_TableKey->ToUtf8(), GrowthMeterNames::kLevelNames[std::clamp(level, 0, 4)]);
}

std::int32_t GrowthMeter::GetStoredPoints()
{
    return GameProgress::GetInt(GrowthMeterNames::kPointsKey, 0);
}

void GrowthMeter::StorePoints(std::int32_t value)
{
    GameProgress::SetInt(GrowthMeterNames::kPointsKey, value);
}

ZizavEngine::TextMesh* GrowthMeter::get_Label()
{
    return IsAlternate() ? labelB : labelA;
}

// Without a living host the meter counts as being in the regular mode. A true result also proves
// that host can be used, which LevelSequence relies on.
bool GrowthMeter::IsAlternate()
{
    return IsAlive(host) && host->IsAlternate();
}

// Searches from the highest threshold down. With thresholds 100, 250 and 500, 300 points fail at
// 500 and pass at 250, so the level is 2; 99 points give 0. Level 4 needs exactly maxPoints, which
// is why that test comes first.
std::int32_t GrowthMeter::LevelOf(std::int32_t value)
{
    if (value == maxPoints)
        return 4;
    const std::int32_t thresholds[3] = {t1, t2, t3};
    for (std::int32_t k = 3; k >= 1; --k)
        if (thresholds[k - 1] <= value)
            return k;
    return 0;
}

// The creature.

void GrowthMeter::PlayAnimation(System::String* name, bool loop, bool queued, bool awaitEnd)
{
    // Leaves before busy is set: without a skeleton no end callback would come to clear it, and
    // the meter would stay blocked.
    if (!IsAlive(skeleton))
        return;
    // A queued animation changes neither busy nor the awaited name, so awaitEnd has an effect only
    // on one that is started at once.
    if (queued)
    {
        skeleton->AddAnimation(0, name, loop, 0.0f);
        return;
    }
    // From here feeds are queued and collecting is refused. With awaitEnd the name is kept so that
    // OnEnd can clear the flag when this very animation ends.
    busy = true;
    awaitedAnimation = awaitEnd && name != nullptr ? name : System::String::New("");
    skeleton->SetAnimation(0, name, loop);
}

// Adds the three callbacks without looking for earlier ones, so LevelSequence removes them before
// it calls this. Clearing busy also happens when there is no skeleton.
void GrowthMeter::HookAnimationState()
{
    busy = false;
    if (!IsAlive(skeleton))
        return;
    skeleton->add_Start(this, &OnStart);
    skeleton->add_End(this, &OnEnd);
    skeleton->add_Event(this, &OnAnimationEvent);
}

void GrowthMeter::OnStart(System::Object* target, SkeletonAnimation* state)
{
    auto* meter = plat::do2rur::As<GrowthMeter>(target);
    // The list must hold at least four idle names, because the fourth is read below.
    if (!IsAlive(meter) || !IsAlive(meter->topLevelParticles) || meter->idleAnimations == nullptr || meter->idleAnimations->Length() < 4)
        return;
    // The particles belong to the idle animation of the highest regular level; the start of
    // another animation stops them.
    if (Same(state->get_Current(), (*meter->idleAnimations)[3]))
        meter->topLevelParticles->Play(true);
    else
        meter->topLevelParticles->Stop(true, 0);
}

// The callbacks are static and get the meter as target, so each one checks that it is still alive
// before it touches a field.
void GrowthMeter::OnEnd(System::Object* target, SkeletonAnimation* state)
{
    auto* meter = plat::do2rur::As<GrowthMeter>(target);
    if (!IsAlive(meter))
        return;
    System::String* ended = state->get_Current();
    // This is how a one-shot animation ends the busy time that PlayAnimation began. The end of an
    // animation that is not awaited leaves the flag alone.
    if (Same(ended, meter->awaitedAnimation))
        meter->busy = false;
    // The first number of a MeterEvent is its kind: here 1 for the hatch animation's end,
    // elsewhere 2 for a reset, 3 for a feed with the new points, 4 for spending with the points
    // left, and 5 for a collected reward.
    if (Same(ended, meter->hatchAnimation))
        TypedEvent<MeterEvent>::Send(MeterEvent {1, 0});
}

void GrowthMeter::OnAnimationEvent(System::Object* target, SkeletonAnimation*, System::String* eventName)
{
    auto* meter = plat::do2rur::As<GrowthMeter>(target);
    if (!IsAlive(meter) || eventName == nullptr)
        return;
    const std::string name = eventName->ToUtf8();
    // Names 0 and 1 start particles, names 2 to 5 play sounds.
    if (name == GrowthMeterNames::kEventNames[0] && IsAlive(meter->eventParticlesA))
        meter->eventParticlesA->Play(true);
    else if (name == GrowthMeterNames::kEventNames[1] && IsAlive(meter->eventParticlesB))
        meter->eventParticlesB->Play(true);
    // The name at index 3, for example, plays sound 9 + 3 - 2 = 10.
    for (std::int32_t i = 2; i < 6; ++i)
        // The last sound belongs to the alternate mode only.
        if (name == GrowthMeterNames::kEventNames[i] && (i < 5 || meter->IsAlternate()))
            meter->PlayAssetSound(kFirstEventSound + i - 2);
}

// Sounds.

ZizavEngine::AudioSource* GrowthMeter::AssetSound(std::int32_t index)
{
    // A missing list or an index outside it gives null, and PlayAssetSound then plays nothing.
    if (!IsAlive(assets) || assets->meterSounds == nullptr || index < 0 || index >= assets->meterSounds->Length())
        return nullptr;
    return (*assets->meterSounds)[index];
}

void GrowthMeter::PlayAssetSound(std::int32_t index)
{
    ZizavEngine::AudioSource* sound = AssetSound(index);
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

void GrowthMeter::SwitchLoopSound(std::int32_t level)
{
    plat::do2rur::Array<ZizavEngine::AudioSource*>* loops = IsAlive(assets) ? assets->meterLoopSounds : nullptr;
    if (loops == nullptr || loops->Length() == 0)
        return;
    // Level 4 may have no loop of its own: with four loops it is clamped to index 3 and shares the
    // loop of level 3.
    level = std::clamp(level, 0, loops->Length() - 1);
    if (!GenericSingleton<GameSoundManager>::IsInstantiated())
        return;
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    // loopSource is the one handle to the running loop. It must be stopped before the handle is
    // replaced, or the old loop would play on with nothing left to stop it.
    if (IsAlive(loopSource))
        sounds->StopLoopingSound(GetComponentOf<ZizavEngine::AudioSource>(loopSource));
    loopSource = sounds->PlayLoopingSound((*loops)[level], get_transform());
}

void GrowthMeter::StartLoopSound()
{
    // The flag keeps a repeated call from adding the listener twice; StopListening clears it, so
    // the two can be called in turns.
    if (!meterListening)
    {
        TypedEvent<MeterEvent>::AddListener(this, &OnMeterEvent);
        meterListening = true;
    }
    if (IsAlive(loopSource))
        if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(loopSource); IsAlive(source))
            source->Play();
}

void GrowthMeter::StopListening()
{
    if (!meterListening)
        return;
    TypedEvent<MeterEvent>::RemoveListener(this, &OnMeterEvent);
    meterListening = false;
}

// The event's content is not used: the points are read from the store again. A sender must
// therefore store the new points before it sends.
void GrowthMeter::OnMeterEvent(System::Object* target, const MeterEvent&)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->RefreshGauge();
}

// The gauge and the label.

void GrowthMeter::RefreshGauge()
{
    SetPoints(GetStoredPoints());
}

void GrowthMeter::SetPoints(std::int32_t n)
{
    // The alternate mode has a bar instead of the needle, so the angle work below is skipped.
    if (IsAlternate())
    {
        storedPoints = n;
        SetBar(n, maxPoints, false);
        return;
    }
    // Several events can arrive with the points unchanged; leaving here keeps them from restarting
    // the needle's movement.
    if (n == storedPoints)
        return;
    storedPoints = n;
    // The dial has separate zones: up to 38 degrees below t1, 63 to 85 up to t2, 116 to 138 up to
    // t3, and 164 from t3 on. The wobble grows with the zone.
    float angle = 164.0f;
    if (n < 1)
    {
        angle = 1.0f;
        needleWobble = 1.0f;
    }
    else if (n < t1)
    {
        // With t1 at 100, 50 points give 50 / 100 * 38 = 19 degrees.
        angle = static_cast<float>(n) / static_cast<float>(t1) * 38.0f;
        needleWobble = 3.0f;
    }
    else if (n < t2)
    {
        // With thresholds 100 and 200, 150 points are half way through the zone: 63 + 0.5 * 22 =
        // 74 degrees.
        angle = 63.0f + static_cast<float>(n - t1) / static_cast<float>(t2 - t1) * 22.0f;
        needleWobble = 6.0f;
    }
    else if (n < t3)
    {
        angle = 116.0f + static_cast<float>(n - t2) / static_cast<float>(t3 - t2) * 22.0f;
        needleWobble = 9.0f;
    }
    else
        needleWobble = 12.0f;
    // Keeps a tiny share visible above the lower stop: 1 point of 100 would give 0.38 degrees and
    // becomes 1.
    angle = std::clamp(angle, 1.0f, 164.0f);
    needleTarget = -angle;
    float current = IsAlive(needle) ? ZizavEngine::QuaternionMath::EulerAngles(needle->get_localRotation()).z : 0.0f;
    // Update aims at the target plus 360, so a goal of -19 is 341. A needle resting at 0 has to
    // start from 360 to move 19 degrees; from 0 it would sweep nearly the whole circle the other
    // way.
    if (current < 0.0f || ZizavEngine::Mathf::Approximately(current, 0.0f))
        current += 360.0f;
    needleAngle = current;
    // Restarts the one-second movement in Update from the angle just stored.
    needleLerp = 0.0f;
}

void GrowthMeter::SetBar(std::int32_t value, std::int32_t maximum, bool atOnce)
{
    if (!IsAlive(bar) || maximum <= 0)
        return;
    // With a height of 8, a quarter of the maximum puts the bar at y = 2.
    const float y = static_cast<float>(value) / static_cast<float>(maximum) * barHeight;
    if (atOnce)
    {
        Vector3 local = bar->get_localPosition();
        local.y = y;
        bar->set_localPosition(local);
        return;
    }
    StartCoroutine(BarTween(y));
}

// Slides for one second from where the bar is now. The position is read afresh each frame and only
// y is changed, and the loop ends if the bar is destroyed between frames.
plat::do2rur::Iterator GrowthMeter::BarTween(float target)
{
    const float from = bar->get_localPosition().y;
    for (float t = 0.0f; t < 1.0f && IsAlive(bar);)
    {
        t = std::min(1.0f, t + ZizavEngine::Time::get_deltaTime());
        Vector3 local = bar->get_localPosition();
        local.y = from + (target - from) * t;
        bar->set_localPosition(local);
        co_yield nullptr;
    }
}

void GrowthMeter::RefreshLabel()
{
    if (ZizavEngine::TextMesh* label = get_Label(); IsAlive(label))
        label->set_text(System::String::New(Fill(GrowthMeterNames::kPointsFormat, std::to_string(std::max(0, shownPoints))).c_str()));
}

void GrowthMeter::Update()
{
    const float time = ZizavEngine::Time::get_time();
    const float dt = ZizavEngine::Time::get_deltaTime();
    if (IsAlive(needle))
    {
        // Two sine waves shake the goal, by at most 1 + 0.4 * needleWobble degrees: at a wobble of
        // 3 that is 2.2 to either side. The clamp to 1 to 359 keeps the shaking from crossing
        // zero, where the needle would jump round the dial.
        const float a = std::clamp(needleTarget + 360.0f + std::sin(time * needleWobble) + needleWobble * std::sin(2.0f * time * needleWobble) * 0.4f, 1.0f, 359.0f);
        needleLerp += dt;
        // needleLerp is in seconds, so the needle reaches its goal after one second and then just
        // follows the shaking.
        const float z = ZizavEngine::Mathf::Lerp(needleAngle, a, std::min(needleLerp, 1.0f));
        needle->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, z));
    }
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (shownPoints != storedPoints && now >= nextCountTime)
    {
        nextCountTime = now + GrowthMeterNames::kCountInterval;
        // The label counts towards the stored points in random steps that shrink with the gap: a
        // gap of 1500 takes at least 500 at once, a gap of 3 takes 1. The step is never larger
        // than the gap, so the count ends exactly on the goal.
        const std::int32_t d = std::abs(storedPoints - shownPoints);
        std::int32_t step = 1;
        if (d > 1000)
            step = ZizavEngine::Random::Range(500, 1000);
        else if (d > 100)
            step = ZizavEngine::Random::Range(50, 100);
        else if (d > 20)
            step = ZizavEngine::Random::Range(10, 20);
        else if (d >= 6)
            step = ZizavEngine::Random::Range(1, 5);
        step = std::min(step, d);
        shownPoints += storedPoints > shownPoints ? step : -step;
        RefreshLabel();
    }
    if (!busy && !sequenceRunning && queuedFeeds > 0)
    {
        // The count goes down before the call, because Feed may set it to zero; taking one off
        // afterwards would leave -1. A feed that succeeds sets busy again, so the next one waits
        // for its animation.
        --queuedFeeds;
        Feed(0);
    }
}

// Feeding, buying, collecting and spending.

void GrowthMeter::Feed(std::int32_t extra)
{
    // Only the number of refused feeds is kept, not their extra: Update runs them with 0.
    if (busy || sequenceRunning)
    {
        ++queuedFeeds;
        return;
    }
    const std::int32_t points = GetStoredPoints();
    // Points in the meter are not taken off the currency until Collect spends them, so they must
    // be subtracted here. With 120 in currency and 80 in the meter, 40 can still be fed.
    const std::int32_t available = GameProgress::GetCurrencyA() - points;
    t1 = GetThreshold(1);
    t2 = GetThreshold(2);
    t3 = GetThreshold(3);
    // Index 0 stays unused so that the index equals the level, 1 to 4.
    std::int32_t open[5] = {0, 0, 0, 0, 0};
    for (std::int32_t level = 1; level <= 4; ++level)
        open[level] = RewardCatalog::CountAvailable(level, 3);
    const bool alternate = IsAlternate();
    std::int32_t c = 0;
    std::int32_t f = 3;
    std::int32_t a = 0;
    if (extra < 1)
    {
        // Without an extra the goal is the next threshold above the points whose level has rewards
        // available; levels without one are passed over.
        const std::int32_t thresholds[3] = {t1, t2, t3};
        bool chosen = false;
        for (std::int32_t k = 0; k < 3 && !chosen; ++k)
            if (points < thresholds[k] && open[k + 1] > 0)
            {
                // With thresholds 100, 250 and 500 and 120 points, c is 130 and a is 2. If level 2
                // has no reward but level 3 has, c is 380 and a is 3.
                c = thresholds[k] - points;
                a = k + 1;
                f = k;
                chosen = true;
            }
        if (!chosen && points < maxPoints && open[4] > 0 && alternate)
        {
            c = maxPoints - points;
            a = 4;
            f = 0;
        }
    }
    else
    {
        const std::int32_t after = points + extra;
        f = after < t1 ? 0 : after < t2 ? 1
                         : after < t3   ? 2
                                        : (alternate && after < maxPoints ? 2 : 3);
        // An extra is cut at the top of the mode, t3 or maxPoints. With t3 at 500, 450 points and
        // an extra of 100 feed 50. Points already above t3 make c negative, which the next test
        // treats as nothing to feed.
        c = extra;
        if (!alternate && after > t3)
            c = t3 - points;
        if (alternate && after > maxPoints)
            c = maxPoints - points;
        a = 0;
    }
    // Nothing can be fed, so the waiting feeds are dropped as well. The creature goes back to an
    // idle animation, and points are offered for sale only if the currency, not the room in the
    // meter, is what is missing.
    if (available < 1 || c < 1)
    {
        queuedFeeds = 0;
        PlayAnimation(AnimationAt(idleAnimations, f), true, true, true);
        SwitchLoopSound(f);
        if (available < 1 && c >= 1)
            OfferPoints(c, a);
        return;
    }
    // Feeds what there is and offers the rest: with c at 130 and 40 available, 90 are offered and
    // 40 are fed.
    if (available < c)
    {
        OfferPoints(c - available, a);
        c = available;
    }
    const std::int32_t oldLevel = LevelOf(points);
    // Must come before the event, since the listener reads the store and not the event's number.
    StorePoints(points + c);
    TypedEvent<MeterEvent>::Send(MeterEvent {3, points + c});
    const std::int32_t newLevel = LevelOf(points + c);
    PlayAnimation(levelUpAnimation, false, true, false);
    // The grow animation starts at once and holds busy until it ends; the idle one is queued
    // behind it.
    PlayAnimation(AnimationAt(growAnimations, newLevel), false, false, true);
    PlayAnimation(AnimationAt(idleAnimations, newLevel), true, true, false);
    // The loop is changed only with the level, so a feed within one level does not restart it.
    if (newLevel != oldLevel)
        SwitchLoopSound(newLevel);
    StartCoroutine(CoinFlight(c, 0.2f));
    PlayAssetSound(kFeedSound);
}

// The price is the points times the table's unit price: 90 points at 2 each cost 180. A price of
// zero or below opens no dialog.
void GrowthMeter::OfferPoints(std::int32_t points, std::int32_t level)
{
    const std::int32_t price = points * GameDataTable::GetValueAs<std::int32_t>(s_SecondText->ToUtf8(), GrowthMeterNames::kUnitPriceEntry);
    if (price <= 0)
        return;
    // The dialog is made at the first offer and reused for later ones.
    if (!IsAlive(buyDialog) && IsAlive(assets) && IsAlive(assets->meterDialogPrefab))
        if (auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(assets->meterDialogPrefab)))
        {
            made->get_transform()->set_position(Vector3 {0.0f, 0.0f, -15.0f});
            buyDialog = GetComponentOf<PointsDialog>(made);
        }
    if (!IsAlive(buyDialog))
        return;
    // BuyPoints reads both numbers back from the dialog, so they must be set before it opens.
    buyDialog->points = points;
    buyDialog->level = level;
    buyDialog->SetText(System::String::New(Fill(GrowthMeterNames::kPriceFormat, std::to_string(price)).c_str()));
    // The dialog is reused, so each handler is taken off before it is added. Otherwise one press
    // after a second offer would buy twice.
    buyDialog->remove_OnClose(this, &OnDialogClose);
    buyDialog->add_OnClose(this, &OnDialogClose);
    buyDialog->remove_OnConfirm(this, &OnDialogBuy);
    buyDialog->add_OnConfirm(this, &OnDialogBuy);
    buyDialog->Open();
}

void GrowthMeter::OnDialogClose(System::Object*, Dialog*)
{
    // The dialog closes itself; nothing is bought.
}

void GrowthMeter::OnDialogBuy(System::Object* target, Dialog*)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->BuyPoints();
}

void GrowthMeter::BuyPoints()
{
    if (!IsAlive(buyDialog))
        return;
    const std::int32_t points = buyDialog->points;
    // Worked out again from the dialog's points with the same formula as in OfferPoints.
    const std::int32_t price = points * GameDataTable::GetValueAs<std::int32_t>(s_SecondText->ToUtf8(), GrowthMeterNames::kUnitPriceEntry);
    // The result of this call decides: true completes the purchase, false closes the dialog and
    // opens the shop panel instead.
    if (price > 0 && GameProgress::AddClampedToCounter(price))
    {
        PlayAssetSound(kBoughtSound);
        GameProgress::AddToCounterAndNotify(points);
        AnalyticsEvents::LogPlaceEventB(System::String::New(GrowthMeterNames::kBuyPlace), points);
        if (SavedValueLabelA* label = SavedValueLabelA::get_Instance(); IsAlive(label))
            label->RefreshNow();
        // If the part fed along with the offer is still being animated, this feed is queued and
        // Update runs it afterwards.
        Feed(0);
        if (AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr)
        {
            AnalyticsParameters* values = AnalyticsParameters::Make();
            values->Set("source", GrowthMeterNames::kBuyPlace);
            values->Set("price", std::to_string(price));
            values->Set("level", GrowthMeterNames::kLevelNames[std::clamp(buyDialog->level, 0, 4)]);
            LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
            System::String* current = flow != nullptr ? flow->GetCurrentLevelName() : nullptr;
            values->Set("place", current != nullptr ? current->ToUtf8() : std::string());
            reporter->LogEvent(GrowthMeterNames::kBuyEvent, values);
        }
        buyDialog->Close();
        return;
    }
    buyDialog->Close();
    if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
        store->ShowShopPanel();
}

void GrowthMeter::Collect()
{
    if (busy || sequenceRunning)
        return;
    // A waiting feed must not run into the collect that starts now.
    queuedFeeds = 0;
    const std::int32_t points = GetStoredPoints();
    const std::int32_t level = LevelOf(points);
    PlayAssetSound(kCollectSound);
    // Below the first threshold there is nothing to collect. The creature, a sound and the pulsing
    // label say so, and nothing is spent.
    if (level == 0)
    {
        PlayAnimation(notReadyAnimation, false, false, true);
        PlayAssetSound(kNotReadySound);
        if (ZizavEngine::TextMesh* label = get_Label(); IsAlive(label))
            if (auto* effect = GetComponentOf<LabelPulse>(label->get_gameObject()); IsAlive(effect))
                effect->Play(1, 5);
        return;
    }
    std::int32_t price = 0;
    MeterReward* reward = nullptr;
    // The price is the threshold reached, not all the points: with thresholds 100, 250 and 500,
    // 300 points pay 250 and keep 50.
    if (level <= 3)
    {
        const std::int32_t thresholds[3] = {t1, t2, t3};
        price = thresholds[level - 1];
        reward = RewardCatalog::PickReward(level, 1);
    }
    else if (PendingEntries::get_HasEntries())
    {
        price = maxPoints;
        reward = PendingEntries::get_First();
    }
    // The spending stands last in the condition, so the currency is touched only when there is a
    // price and a reward for it.
    if (price <= 0 || reward == nullptr || !GameProgress::SpendCurrencyA(price))
        return;
    // The end of this animation is not awaited; Close clears busy itself once the reward is put
    // away.
    PlayAnimation(IsAlternate() ? collectAnimationB : collectAnimationA, false, false, false);
    PlayAssetSound(kCollectedSound);
    if (IsAlive(reward->item))
        ObjectNameFlags::Set(reward->item, GrowthMeterNames::kCollectSummaryKind);
    // Takes the same price from the meter's points that was just spent from the currency; without
    // it the meter would still show a level already paid for.
    Spend(price);
    SwitchLoopSound(0);
    // Indexed by the level. Entry 0 only fills the place, as level 0 has returned above.
    static constexpr ExperienceSource kSources[5] = {ExperienceSource::None, ExperienceSource::MeterRewardA, ExperienceSource::MeterRewardB, ExperienceSource::MeterRewardC,
        ExperienceSource::MeterRewardTop};
    ExperienceMeter* experience = ExperienceMeter::get_Instance();
    // Kept in a field because Reveal shows the gain about nine seconds later.
    lastExperience = 0;
    if (IsAlive(experience))
    {
        experience->MarkPending();
        lastExperience = experience->AddExperience(kSources[level]);
    }
    ShowReward(reward);
    const std::string counterKey = std::string(GrowthMeterNames::kRewardCounterPrefix) + std::to_string(reward->kind);
    GameProgress::SetInt(counterKey, GameProgress::GetInt(counterKey, 0) + 1);
    if (AchievementReporter* achievements = GenericSingleton<AchievementReporter>::GetStoredInstance(); achievements != nullptr && reward->kind == 3)
        achievements->ReportProgress(System::String::New(GrowthMeterNames::kAchievement), 100.0);
    // Counted before the event is built, so the first collect of this meter reports 1.
    ++collectCount;
    if (GameConfig::get_AnalyticsEnabled())
    {
        if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
        {
            AnalyticsParameters* values = AnalyticsParameters::Make();
            values->Set("kind", std::to_string(reward->kind));
            values->Set("name", reward->name != nullptr ? reward->name->ToUtf8() : std::string());
            values->Set("price", std::to_string(price));
            values->Set("count", std::to_string(collectCount));
            reporter->LogEvent(GrowthMeterNames::kCollectEvent, values);
        }
        AnalyticsParameters* summary = AnalyticsParameters::Make();
        summary->Set("kind", GrowthMeterNames::kCollectSummaryKind);
        summary->Set("price", AnalyticsEvents::Formatted(price));
        AnalyticsEvents::LogWithSummaryB(summary);
    }
    TypedEvent<MeterEvent>::Send(MeterEvent {5, 0});
}

// Collect passes a threshold that the points have reached, so from there the subtraction is taken
// and the reset is not.
void GrowthMeter::Spend(std::int32_t amount)
{
    const std::int32_t points = GetStoredPoints();
    if (points < amount)
    {
        Reset(false);
        return;
    }
    StorePoints(points - amount);
    TypedEvent<MeterEvent>::Send(MeterEvent {4, points - amount});
}

void GrowthMeter::Reset(bool animate)
{
    if (IsBusy())
        return;
    queuedFeeds = 0;
    if (animate && GetStoredPoints() > 0)
    {
        PlayAnimation(feedAnimation, false, false, false);
        PlayAnimation(AnimationAt(idleAnimations, 0), true, true, false);
        // Must come before the points are stored as 0, because CoinFlight does nothing for an
        // amount below 1.
        StartCoroutine(CoinFlight(GetStoredPoints(), 0.5f));
        PlayAssetSound(kResetSound);
    }
    StorePoints(0);
    TypedEvent<MeterEvent>::Send(MeterEvent {2, 0});
    SwitchLoopSound(0);
}

// The reward's reveal.

void GrowthMeter::ShowReward(MeterReward* reward)
{
    // One reward is on show at a time; a Reveal still waiting on the old object finds it gone and
    // stops.
    if (IsAlive(rewardObject))
        ZizavEngine::Object::Destroy(rewardObject);
    rewardObject = nullptr;
    plat::do2rur::Array<ZizavEngine::GameObject*>* frames = IsAlive(assets) ? assets->meterRewardPrefabs : nullptr;
    // The frame is picked by the reward's kind; a kind outside the list gives none.
    ZizavEngine::GameObject* frame = frames != nullptr && reward->kind >= 0 && reward->kind < frames->Length() ? (*frames)[reward->kind] : nullptr;
    ZizavEngine::Transform* parent = get_transform()->Find(System::String::New(GrowthMeterNames::kRewardParent));
    if (!IsAlive(parent))
        parent = get_transform();
    if (IsAlive(frame))
        rewardObject = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(frame));
    // Without a frame an empty object takes its place, so the steps below and Reveal still have
    // something to show.
    if (!IsAlive(rewardObject))
        rewardObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(GrowthMeterNames::kRewardParent));
    ZizavEngine::Transform* shown = rewardObject->get_transform();
    shown->SetParent(parent, false);
    shown->set_localPosition(Vector3 {0, 0, 0});
    shown->set_localScale(Vector3 {2, 2, 2});
    shown->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 0.0f));
    if (IsAlive(reward->item))
        if (auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(reward->item)))
        {
            ZizavEngine::Transform* place = IsAlive(reward->anchor) ? reward->anchor : shown;
            // The copy is placed against the frame first and moved under the anchor afterwards.
            // Scale and rotation are set last, so they apply relative to its final parent.
            copy->get_transform()->SetParent(shown, false);
            copy->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, -0.5f});
            if (place != shown)
                copy->get_transform()->SetParent(place, true);
            copy->get_transform()->set_localScale(Vector3 {1.5f, 1.5f, 1.5f});
            copy->get_transform()->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 270.0f));
            copy->SetActive(true);
        }
    StartCoroutine(Reveal(rewardObject));
}

// Timeline: hidden for 1 second, shown for 6.18, then on the revealed layers for 2 more before the
// experience gain and the panel appear. After each wait the object is checked again, since Close
// or another reward may have destroyed it.
plat::do2rur::Iterator GrowthMeter::Reveal(ZizavEngine::GameObject* shown)
{
    HierarchyUtil::SetLayerRecursive(shown, GrowthMeterNames::kRevealLayer, true);
    HierarchyUtil::SetSortingLayerRecursive(shown, System::String::New(GrowthMeterNames::kRevealSortingLayer), true);
    HierarchyUtil::SetSortingOrderRecursive(shown, 0, true);
    shown->SetActive(false);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(1.0f);
    if (!IsAlive(shown))
        co_return;
    shown->SetActive(true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(6.18f);
    if (!IsAlive(shown))
        co_return;
    if (IsAlternate())
        PlayAssetSound(kRevealSound);
    HierarchyUtil::SetSortingLayerRecursive(shown, System::String::New(GrowthMeterNames::kRevealedSortingLayer), true);
    HierarchyUtil::SetLayerRecursive(shown, GrowthMeterNames::kRevealedLayer, true);
    if (IsAlive(eventParticlesA))
        eventParticlesA->Play(true);
    // Slot 2 appears inactive here; OnGainShown makes it active when the gain has been shown.
    SetSlot(2, true, false);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(2.0f);
    if (!IsAlive(shown))
        co_return;
    if (ExperienceMeter* experience = ExperienceMeter::get_Instance(); IsAlive(experience))
        experience->ShowGain(shown, lastExperience, nullptr, &OnGainShown);
    if (IsAlive(revealPanel))
        revealPanel->SetActive(true);
    // Added once for each reveal; Close removes it and clears the flag.
    if (!revealListening)
    {
        TypedEvent<MeterBusyEvent>::AddListener(this, &OnBusyEvent);
        revealListening = true;
    }
}

void GrowthMeter::OnGainShown(System::Object*, bool shown)
{
    if (shown)
        SetSlot(2, true, true);
}

void GrowthMeter::OnBusyEvent(System::Object* target, const MeterBusyEvent& event)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->SetBusy(event.busy);
}

plat::do2rur::Iterator GrowthMeter::CoinFlight(std::int32_t amount, float delay)
{
    // The amount only decides whether coins fly at all; their number does not depend on it.
    if (amount < 1 || !IsAlive(coinFrom) || !IsAlive(coinTo) || coinPrefabs == nullptr || coinPrefabs->Length() == 0)
        co_return;
    const Vector3 start = coinFrom->get_position();
    const float endY = coinTo->get_position().y;
    // The flight goes up or down depending on which end is higher, so the same code serves feeding
    // and resetting.
    const bool downward = endY < start.y;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    constexpr std::int32_t kCoins = 10;
    plat::do2rur::Array<ZizavEngine::GameObject*>* coins = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kCoins);
    for (std::int32_t i = 0; i < kCoins; ++i)
    {
        // The prefabs are used in turn: with three of them, coin 4 takes prefab 1.
        ZizavEngine::GameObject* prefab = (*coinPrefabs)[i % coinPrefabs->Length()];
        auto* coin = IsAlive(prefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
        if (coin == nullptr)
            continue;
        // The shift lies between -1 and 0; coin 0 gets exactly -1.
        const float shift = static_cast<float>(i > 0 ? ZizavEngine::Random::Range(0, i) : 0) / 10.0f - 1.0f;
        coin->get_transform()->set_position(Vector3 {start.x + shift, start.y, start.z});
        coin->get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, ZizavEngine::Random::Range(0.0f, 180.0f)));
        coin->SetActive(true);
        (*coins)[i] = coin;
    }
    float elapsed = 0.0f;
    // Runs until a pass finds no coin left. Slots whose prefab was missing are null and are
    // skipped.
    for (bool any = true; any;)
    {
        co_yield nullptr;
        const float dt = ZizavEngine::Time::get_deltaTime();
        elapsed += dt;
        any = false;
        for (std::int32_t i = 0; i < kCoins; ++i)
        {
            ZizavEngine::GameObject* coin = (*coins)[i];
            if (!IsAlive(coin))
                continue;
            any = true;
            ZizavEngine::Transform* t = coin->get_transform();
            Vector3 p = t->get_position();
            // Later coins are faster, from 30 units a second for coin 0 to 48 for coin 9, which
            // pulls the group apart.
            const float speed = (2.0f * static_cast<float>(i) + 30.0f) * dt;
            p.y += downward ? -speed : speed;
            // The sideways push grows with the distance from the start: a coin 0.5 to the left
            // moves left at 5 units a second.
            p.x += 10.0f * (p.x - start.x) * dt;
            const bool passed = downward ? p.y < endY : p.y > endY;
            // During the first 0.8 seconds a coin that arrives starts again, which makes ten coins
            // look like a stream; later arrivals are destroyed. With a random 5, coin 9 restarts
            // at 3 * 0.5 * 0.9 - 1 = 0.35 beside the start.
            if (passed && elapsed < 0.8f)
                p = Vector3 {start.x + 3.0f * static_cast<float>(ZizavEngine::Random::Range(0, 10)) / 10.0f * static_cast<float>(i) / 10.0f - 1.0f, start.y, start.z};
            else if (passed)
            {
                ZizavEngine::Object::Destroy(coin);
                (*coins)[i] = nullptr;
                continue;
            }
            t->set_position(p);
        }
    }
}

// The host, the sequence and the buttons.

void GrowthMeter::OnHostFirst(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->StartLevelSequence();
}

void GrowthMeter::OnHostSecond(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->HookAnimationState();
}

void GrowthMeter::OnHostThird(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->RefreshHost();
}

// Started on the shared runner, so the sequence does not depend on this object's own coroutines.
// If no runner is alive, sequenceRunning stays set and feeds are just counted.
void GrowthMeter::StartLevelSequence()
{
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartCoroutine(LevelSequence());
}

plat::do2rur::Iterator GrowthMeter::LevelSequence()
{
    if (IsAlternate() && MeterHost::GetSavedFlag())
    {
        host->ApplyFlagState();
        RefreshBubble();
        SetBar(shownPoints, maxPoints, true);
    }
    SetPoints(GetStoredPoints());
    // On opening, the label takes the stored points at once; without this Update would count up to
    // them.
    if (shownPoints != storedPoints)
    {
        shownPoints = storedPoints;
        RefreshLabel();
    }
    if (IsAlive(cameraOffset))
    {
        cameraOffset->SetEnabled(true);
        cameraOffset->SetOffset(Vector3 {0.0f, 10.0f, 0.0f});
    }
    // The host's second event may have hooked the callbacks already. Removing them first keeps
    // them from running twice.
    if (IsAlive(skeleton))
    {
        skeleton->remove_Start(this, &OnStart);
        skeleton->remove_End(this, &OnEnd);
        skeleton->remove_Event(this, &OnAnimationEvent);
    }
    HookAnimationState();
    // Must follow HookAnimationState, which clears busy: this call sets it again until the hatch
    // animation ends.
    PlayAnimation(hatchAnimation, false, false, true);
    // Holds the creature on the hatch animation's start for the 0.1 seconds of the wait below.
    if (IsAlive(skeleton))
        skeleton->timeScale = 0.0f;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
    if (s_Paused || !IsAlive(this))
        co_return;
    if (IsAlive(skeleton))
        skeleton->timeScale = 1.0f;
    PlayAssetSound(kSequenceSound);
    const std::int32_t level = LevelOf(GetStoredPoints());
    // Queued behind the hatch animation, so it does not disturb the awaited name.
    PlayAnimation(AnimationAt(idleAnimations, level), true, true, true);
    if (IsAlive(revealPanel))
        revealPanel->SetActive(false);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(1.0f);
    if (s_Paused || !IsAlive(this))
        co_return;
    SwitchLoopSound(level);
    // Moves the camera offset from 10 down to 0 within a second. The last pass does not yield, so
    // the offset is switched off in the same frame it reaches 0.
    for (float timer = 1.0f; timer > 0.0f;)
    {
        timer = std::max(0.0f, timer - ZizavEngine::Time::get_deltaTime());
        if (IsAlive(cameraOffset))
            cameraOffset->SetOffset(Vector3 {0.0f, timer * 10.0f, 0.0f});
        if (timer > 0.0f)
            co_yield nullptr;
    }
    if (IsAlive(cameraOffset))
        cameraOffset->SetEnabled(false);
    // From here feeding, collecting and the shop are open, and Update begins to run the feeds
    // counted so far.
    sequenceRunning = false;
}

void GrowthMeter::OnKey(std::int32_t keyCode)
{
    if (keyCode != 27 || busy)
        return;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance())
        flow->ShowScreen2();
}

void GrowthMeter::OnKeyEvent(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target); IsAlive(meter))
        meter->OnKey(event.keyCode);
}

void GrowthMeter::OnPurchased(std::int32_t productType)
{
    if (productType >= 48 && productType <= 50 && IsAlive(playArea))
        playArea->RefreshButton();
}

void GrowthMeter::OpenShop()
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    // Without a store the meter does not hide: nothing would bring it back.
    if (busy || sequenceRunning || store == nullptr)
        return;
    // OnShopClosed is the counterpart that shows the objects again, so it is passed to the shop as
    // its callback.
    SetObjectsActive(false);
    store->OpenShop(nullptr, System::String::New(GrowthMeterNames::kBuyPlace), this, &OnShopClosed);
}

void GrowthMeter::OnShopClosed(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<GrowthMeter>(target))
        meter->SetObjectsActive(true);
}

void GrowthMeter::SetObjectsActive(bool active)
{
    for (std::int32_t i = 0; listedObjects != nullptr && i < listedObjects->Length(); ++i)
        if (IsAlive((*listedObjects)[i]))
            (*listedObjects)[i]->SetActive(active);
    get_gameObject()->SetActive(active);
}

// The bubble and the idle object take turns: a pending entry hides the idle object and shows the
// bubble, no entry does the reverse. While entries are disabled both stay as they are.
void GrowthMeter::RefreshBubble()
{
    if (!PendingEntries::get_Enabled())
        return;
    if (PendingEntries::get_HasEntries())
    {
        if (IsAlive(bubbleIdleObject))
            bubbleIdleObject->SetActive(false);
        MeterReward* entry = PendingEntries::get_First();
        if (entry != nullptr && IsAlive(entry->label))
        {
            // The text is set before the label is handed to the bubble; an entry without a text
            // key keeps the label's own text.
            if (Localization* localization = GenericSingleton<Localization>::GetInstance(); localization != nullptr && entry->textKey != nullptr)
                entry->label->set_text(localization->GetEntry(entry->textKey)->text);
            if (IsAlive(bubble))
                bubble->Show(entry->label->get_gameObject());
        }
        else if (IsAlive(bubble))
            bubble->Hide();
        return;
    }
    if (IsAlive(bubble))
        bubble->Hide();
    if (IsAlive(bubbleIdleObject))
        bubbleIdleObject->SetActive(true);
}

void GrowthMeter::RefreshHost()
{
    // Uses the shown points, not the stored ones, so the bar agrees with the label at this moment.
    SetBar(shownPoints, maxPoints, true);
    RefreshBubble();
}

void GrowthMeter::OnFeedPressed()
{
    // A press while the camera is moving is dropped whole, sound included. Otherwise the sound
    // plays even when Feed only queues the press.
    if (IsAlive(cameraOffset) && cameraOffset->get_InTransition())
        return;
    Feed(0);
    PlayAssetSound(kFeedButtonSound);
}

bool GrowthMeter::BackBlocked()
{
    if (IsAlive(secondCameraOffset) && secondCameraOffset->get_InTransition())
        return true;
    // The hatch animation is the exception: the player may leave during it although the meter is
    // busy.
    return (busy || sequenceRunning) && !Same(awaitedAnimation, hatchAnimation);
}

void GrowthMeter::OpenPlayArea()
{
    if (!BackBlocked() && IsAlive(playArea))
        playArea->Open();
}

void GrowthMeter::GoBack()
{
    if (BackBlocked())
        return;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr)
        return;
    const std::int32_t kind = flow->get_State();
    System::String* back = flow->get_ReturnSceneName();
    // In states 3 and 4 the player goes back to the named scene; without a name, or in another
    // state, the second screen is shown.
    if ((kind == 3 || kind == 4) && back != nullptr && back->get_Length() > 0)
        flow->ShowScreen3(back);
    else
        flow->ShowScreen2();
}

// Ends a reveal: takes off the busy listener, removes the reward and its panel, and restores the
// slots. With dismiss set, slot 2 is hidden too.
void GrowthMeter::Close(bool dismiss)
{
    if (revealListening)
    {
        TypedEvent<MeterBusyEvent>::RemoveListener(this, &OnBusyEvent);
        revealListening = false;
    }
    if (IsAlive(revealPanel))
        revealPanel->SetActive(false);
    if (IsAlive(rewardObject))
        ZizavEngine::Object::Destroy(rewardObject);
    rewardObject = nullptr;
    // Clears the busy state that the collect left. PlayAnimation below sets it again until the
    // close animation ends, but without a skeleton it returns early, and this line is then what
    // frees the meter.
    busy = false;
    ModalBackdrop::SetShown(false, this, nullptr, nullptr, Vector3 {0, 0, 0});
    if (dismiss)
        SetSlot(2, false, true);
    SetSlot(0, true, true);
    PlayAnimation(closeAnimation, false, false, true);
    if (IsAlive(playArea))
        playArea->RefreshButton();
    if (IsAlternate())
        RefreshBubble();
    else if (IsAlive(hints))
        hints->Refresh();
    if (IsAlive(host))
        host->StartSequence();
}
}
