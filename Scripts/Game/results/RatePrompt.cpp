/*
 * Counts game starts in the saved progress, raises a native rating alert when enough have passed,
 * and runs the level zones that complete an achievement on contact. Awake decides and starts
 * ShowAfterDelay, which gathers the texts and passes them to Show; the answer comes back through
 * OnButtonPressed. The saved flag under kAnsweredKey links the alert with RatingPrompt: once it is
 * set, Awake stops counting and CanShow returns false.
 */
#include "Scripts/Game/results/RatePrompt.h"

#include "Content/Manifest/services/RatePrompt.h"
#include "Libraries/NativeUtilities/NativeUtilities.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/text/Localization.h"

#include <string>

namespace Cobblecart
{
namespace
{
namespace Rate = Manifest::RatePrompt;

// Falls back to the key itself when the entry or its text is null, so the alert always gets a
// string.
System::String* LocalizedEntry(const char* key)
{
    TextEntry* entry = GenericSingleton<Localization>::GetInstance()->GetEntry(System::String::New(key));
    return entry != nullptr && entry->text != nullptr ? entry->text : System::String::New(key);
}

}

void RatePrompt::Awake()
{
    GenericSingleton<RatePrompt>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (GameProgress::GetBool(Rate::kAnsweredKey, false))
        return;
    const std::int32_t starts = GameProgress::GetInt(Rate::kCounterKey, 0) + 1;
    // A stored 14 makes this start the fifteenth: the prompt is scheduled and the count returns to
    // 0. A stored 3 is saved as 4. An alert left unanswered therefore comes back after fifteen
    // more starts.
    if (starts >= kStartsPerPrompt)
    {
        StartCoroutine(ShowAfterDelay());
        GameProgress::SetInt(Rate::kCounterKey, 0);
    }
    else
        GameProgress::SetInt(Rate::kCounterKey, starts);
}

plat::do2rur::Iterator RatePrompt::ShowAfterDelay()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(1.0f);
    System::String* title = LocalizedEntry(Rate::kTitleKey);
    System::String* message = LocalizedEntry(Rate::kMessageKey);
    System::String* rate = LocalizedEntry(Rate::kRateKey);
    System::String* later = LocalizedEntry(Rate::kLaterKey);
    if (GamePlatform::get_Current() == 0)
        Show(title, message, rate, later);
}

void RatePrompt::Show(System::String* title, System::String* message, System::String* rateButton, System::String* laterButton)
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    // The array owns the UTF-8 copies, which keeps the five c_str pointers valid for the whole
    // native call.
    const std::string texts[5] = {Utf8(title), Utf8(message), Utf8(rateButton), Utf8(laterButton), Utf8(get_gameObject()->get_name())};
    ShowRatePrompt(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str());
}

void RatePrompt::OnButtonPressed(System::String* index)
{
    // Any index other than the rate button's counts as a refusal and sets the flag here; the rate
    // branch sets it inside Rate.
    if (Utf8(index) == Rate::kRateButtonIndex)
        RatingPrompt::Rate();
    else
        GameProgress::SetBool(Rate::kAnsweredKey, true);
}

bool RatingPrompt::CanShow()
{
    return !GameProgress::GetBool(Rate::kAnsweredKey, false);
}

void RatingPrompt::Rate()
{
    ExternalLinks::get_Instance()->Open(RatePrompt::kStoreRatingLink);
    GameProgress::SetBool(Rate::kAnsweredKey, true);
}

void AchievementTrigger::Start()
{
    // On a platform other than 0 the store stays null, so the zone destroys itself just as it does
    // for a completed achievement.
    AchievementStore* store = GamePlatform::get_Current() == 0 ? GenericSingleton<AchievementStore>::GetInstance() : nullptr;
    if (!IsAlive(store) || store->GetProgress(Utf8(achievementId)).isComplete)
        ZizavEngine::Object::Destroy(get_gameObject());
}

void AchievementTrigger::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other) || GamePlatform::get_Current() != 0)
        return;
    // Any machine part completes it.
    if (GetComponentOf<BasePart>(other->get_gameObject()) == nullptr)
        return;
    // Reports full progress in one step. The zone keeps no record of having reported, so a later
    // part entering it reports again.
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
        reporter->ReportProgress(achievementId, 100.0);
}
}
