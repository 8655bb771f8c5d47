/*
 * Plays a story as a row of slides that fade in, glide left and fade out, with sound cues on a
 * separate clock, and then leads on to a level or screen. Start places the slides and launches
 * RunSlides, which advances currentSlide, while Update advances elapsed and fires the cues. Both
 * the glide and the duration estimate rest on startX and referenceStartX, so ComputeStartX must
 * run first. Continue picks the way out from nextStep and stores a seen flag, which Start reads on
 * a later visit to offer the button at once.
 */
#include "Scripts/Game/credits/StorySlideshow.h"

#include <cmath>
#include <string>

#include "Content/Manifest/menus/Story.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
namespace
{
namespace StoryNames = Manifest::Story;
using ZizavEngine::Vector3;

// A slide's caption, the child it reads under; null without one.
ZizavEngine::Transform* CaptionOf(SlideEntry* entry)
{
    return entry->slide->get_transform()->Find(System::String::New(Manifest::StoryScene::kCaption));
}

// Holds the caption at world x while its picture glides: riding with the slide it would start
// beyond the screen's right edge and stay cut for most of the glide.
void HoldCaption(ZizavEngine::Transform* caption, float x)
{
    if (caption == nullptr)
        return;
    Vector3 at = caption->get_position();
    at.x = x;
    caption->set_position(at);
}

// The slide's world width from its pixel-sized quad; a slide without one is an error.
float SlideWidth(SlideEntry* entry)
{
    ZizavEngine::GameObject* slide = plat::do2rur::Ref(entry)->slide;
    if (!IsAlive(slide))
        plat::do2rur::RaiseNullReference();
    return plat::do2rur::Ref(GetComponentOf<AtlasQuad>(slide))->GetWorldSize().x;
}

void SetAlpha(ZizavEngine::GameObject* object, float alpha)
{
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(object);
    // Objects without a renderer or material are passed over, so this can be called on a slide's
    // children whatever they are.
    if (ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_material() : nullptr; IsAlive(material))
        material->SetColor(System::String::New(StoryNames::kSlideColorProperty), ZizavEngine::Color {1.0f, 1.0f, 1.0f, alpha});
}

LevelFlowManager* StoryFlow()
{
    return GenericSingleton<LevelFlowManager>::GetInstance();
}

// Continue ignores the result, so when there is no flow or return scene the call simply has no
// effect.
bool ShowReturnScreen()
{
    LevelFlowManager* flow = StoryFlow();
    // Without a screen to return to the story stays.
    return flow != nullptr && flow->get_ReturnSceneName() != nullptr && flow->ShowScreen3(flow->get_ReturnSceneName(), true);
}
}

void SlideEntry::Ctor()
{
    // At these defaults a fade lasts one second and the glide covers 2 world units per second
    // before the screen factor is applied.
    speed = 2.0f;
    fadeSpeed = 1.0f;
}

void TimedSoundCue::Ctor()
{
    volume = 1.0f;
}

void StorySlideshow::Ctor()
{
    slides = plat::do2rur::NewArray<SlideEntry*>(0);
    soundCues = plat::do2rur::NewArray<TimedSoundCue*>(0);
}

bool StorySlideshow::IsNarrowScreen()
{
    // The margin of 0.01 keeps an exact 4:3 screen out: 1024 by 768 gives 1.333 and is not narrow,
    // while 1280 by 1024 gives 1.25 and is.
    return float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height()) < 4.0f / 3.0f - 0.01f;
}

System::String* StorySlideshow::SeenKey()
{
    LevelFlowManager* flow = StoryFlow();
    // The scene name makes the seen flag separate for each story scene. The active scene's name
    // stands in when there is no flow.
    System::String* scene = flow != nullptr ? flow->GetCurrentSceneName() : ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return System::String::New(((scene != nullptr ? scene->ToUtf8() : std::string()) + StoryNames::kSeenSuffix).c_str());
}

void StorySlideshow::ComputeStartX(float w)
{
    const float width = float(ZizavEngine::Screen::get_width());
    const float height = float(ZizavEngine::Screen::get_height());
    // The two width terms add up to -6 times the aspect ratio. For w = 20 on a 1920 by 1080 screen
    // startX is 10 - 10.67, about -0.67. The reference below is 1, which is what startX would be
    // at an aspect ratio of 1.5.
    startX = w * 0.5f + (width * -10.0f) / height + (width * 4.0f) / height;
    referenceStartX = (w * 0.5f - 15.0f) + 6.0f;
}

plat::do2rur::Iterator StorySlideshow::Start()
{
    for (std::int32_t i = 0; slides != nullptr && i < slides->Length(); ++i)
    {
        SlideEntry* entry = (*slides)[i];
        ComputeStartX(SlideWidth(entry));
        // The index as z gives the waiting slides different depths.
        entry->slide->get_transform()->set_position(Vector3 {startX, 0.0f, float(i)});
        SetAlpha(entry->slide, 0.0f);
        // Passing false leaves the children's active flags alone. They are switched on by the
        // first step of the fade-in.
        SetChildrenAlpha(entry, 0.0f, false);
    }
    if (IsAlive(continueButton))
    {
        // Someone who has seen the story can leave at once. Others get the button on a pointer
        // release or after the last slide.
        continueButton->SetActive(GameProgress::GetInt(SeenKey()->ToUtf8(), 0) == 1);
        if (IsNarrowScreen())
        {
            ZizavEngine::Transform* button = continueButton->get_transform();
            button->set_position(button->get_position() + Vector3 {-kNarrowShift, 0.0f, 0.0f});
        }
    }
    StartCoroutine(RunSlides());
    // Lets a frame pass before the music, which plays if the story is still at its first slide.
    co_yield nullptr;
    if (IsAlive(music) && currentSlide == 0)
        GameSoundManager::EnsureInstance()->PlaySound(music);
    // A story that starts later keeps its cues' timing.
    for (std::int32_t i = 0; i < currentSlide; ++i)
        elapsed += GetSlideDuration(i);
}

plat::do2rur::Iterator StorySlideshow::RunSlides()
{
    // Kept outside the slide loop: the fade-out brings it down to zero or just below, and the next
    // slide's fade-in starts from there.
    float alpha = 0.0f;
    while (true)
    {
        if (slides == nullptr || currentSlide >= slides->Length())
        {
            if (IsAlive(continueButton))
                continueButton->SetActive(true);
            co_return;
        }
        SlideEntry* entry = (*slides)[currentSlide];
        float target = 0.0f;
        float factor = 1.0f;
        // Run again after each glide step, so a change of the quad's width or of the screen's
        // shape takes effect during the glide.
        auto setUp = [&] {
            const float w = SlideWidth(entry);
            target = -0.15f * w;
            // Scales the speed by the distance on this screen against the reference distance, so
            // the glide lasts equally long on different wide screens. With w = 20, startX -0.67
            // and referenceStartX 1, target is -3 and factor is 2.33 / 4, about 0.58. At speed 2
            // the glide takes 2 seconds, just as the reference distance of 4 would.
            factor = (startX - target) / (referenceStartX - target);
            if (IsNarrowScreen())
                target -= kNarrowShift;
        };
        setUp();
        ZizavEngine::Transform* slide = entry->slide->get_transform();
        // The caption stands from the first frame where it rests over the slide's last view.
        ZizavEngine::Transform* caption = CaptionOf(entry);
        // The caption's offset from the slide, added to the slide's resting x. A caption at 1 on a
        // slide at -0.67 with target -3 is held at -1.33.
        const float captionX = caption != nullptr ? caption->get_position().x - slide->get_position().x + target : 0.0f;
        HoldCaption(caption, captionX);
        while (slide->get_position().x > target)
        {
            // The glide waits for the fade-in: until alpha reaches 1 this branch skips the
            // movement below.
            if (alpha < 1.0f)
            {
                alpha += ZizavEngine::Time::get_deltaTime() * entry->fadeSpeed;
                SetAlpha(entry->slide, alpha);
                SetChildrenAlpha(entry, alpha, true);
                co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
                continue;
            }
            slide->set_position(slide->get_position() + Vector3 {-1.0f, 0.0f, 0.0f} * (factor * entry->speed * ZizavEngine::Time::get_deltaTime()));
            // Needed after each move, because the caption is the slide's child and has just been
            // carried along with it.
            HoldCaption(caption, captionX);
            co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
            setUp();
        }
        // The last step may overshoot, so the slide is set exactly on its target.
        slide->set_position(Vector3 {target, 0.0f, 0.0f});
        HoldCaption(caption, captionX);
        // The last slide is neither faded nor destroyed, so it stays on screen behind the continue
        // button.
        if (currentSlide < slides->Length() - 1)
        {
            while (alpha > 0.0f)
            {
                alpha -= ZizavEngine::Time::get_deltaTime() * entry->fadeSpeed;
                SetAlpha(entry->slide, alpha);
                SetChildrenAlpha(entry, alpha, false);
                co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
            }
            ZizavEngine::Object::Destroy(entry->slide);
        }
        (*slides)[currentSlide] = nullptr;
        ++currentSlide;
    }
}

void StorySlideshow::Update()
{
    // A pointer release brings the button out early, without waiting for the slides to end.
    if (GuiManager::GetPointerInput()->up && IsAlive(continueButton))
        continueButton->SetActive(true);
    // Checked before the time is added, so with elapsed at 0 a cue set for 0 plays in the first
    // Update.
    PlayDueSoundCue();
    elapsed += ZizavEngine::Time::get_deltaTime();
}

void StorySlideshow::PlayDueSoundCue()
{
    if (soundCues == nullptr || cueIndex >= soundCues->Length())
        return;
    TimedSoundCue* cue = (*soundCues)[cueIndex];
    // Just the cue at cueIndex is looked at, and at most one starts per frame. The array must
    // therefore be in order of time: a cue at 5 placed before one at 2 would delay the second past
    // 5.
    if (cue == nullptr || elapsed < cue->time)
        return;
    if (IsAlive(cue->sound))
        // A story shown before any level made the run's sound manager makes it.
        if (ZizavEngine::AudioSource* source = GameSoundManager::EnsureInstance()->PlaySound(cue->sound); IsAlive(source))
            source->set_volume(cue->volume);
    // Moves on even when the cue has no living sound, so such a cue does not hold up those after
    // it.
    ++cueIndex;
}

void StorySlideshow::SetChildrenAlpha(SlideEntry* entry, float alpha, bool activate)
{
    ZizavEngine::Transform* slide = entry->slide->get_transform();
    for (std::int32_t i = 0; i < slide->get_childCount(); ++i)
    {
        ZizavEngine::GameObject* child = slide->GetChild(i)->get_gameObject();
        // Children are only ever switched on here. Fading out lowers their alpha and leaves them
        // active.
        if (activate)
            child->SetActive(true);
        SetAlpha(child, alpha);
    }
}

float StorySlideshow::GetSlideDuration(std::int32_t index)
{
    SlideEntry* entry = (*plat::do2rur::Ref(slides))[index];
    const float w = SlideWidth(entry);
    const float target = -0.15f * w - (IsNarrowScreen() ? kNarrowShift : 0.0f);
    const float factor = (startX - target) / (referenceStartX - target);
    // Glide time plus 2 / fadeSpeed for the fade-in and fade-out. On a wide screen with w = 20 and
    // the default speeds that is 2 + 2 = 4 seconds, which Start adds to elapsed for each skipped
    // slide.
    return std::fabs(startX - target) / (factor * entry->speed) + 2.0f / entry->fadeSpeed;
}

void StorySlideshow::Continue()
{
    LevelFlowManager* flow = StoryFlow();
    // A finished group overrides the chosen step, except for the two steps named here. This path
    // returns before the seen flag is written.
    if (nextStep != kStepFirstLevel && nextStep != kStepAlternativeScreen && LevelManager::IsGroupFinished())
    {
        ShowReturnScreen();
        return;
    }
    switch (nextStep)
    {
    case kStepFirstLevel:
        // Read before the flag is set at the end of this method, so a first viewing goes to level
        // 0 and a repeat goes back to the return screen.
        if (GameProgress::GetInt(SeenKey()->ToUtf8(), 0) == 1)
            ShowReturnScreen();
        else if (flow != nullptr)
            flow->LoadLevel(0);
        break;
    case kStepSameLevel:
        if (flow != nullptr)
            flow->LoadLevel(flow->get_CurrentLevelIndex());
        break;
    case kStepNextLevel:
        // The null test has to come first, because the later branches use flow. With Flag8 set,
        // the stored gate value must be 3 to go on, and the next index must also be valid in the
        // current episode. Failing either leads to the return screen.
        if (flow == nullptr || flow->get_ReturnFlag())
            ShowReturnScreen();
        else if (GameConfig::get_Flag8() && GameProgress::GetInt(StoryNames::kNextLevelGateKey, 0) != 3)
            ShowReturnScreen();
        else if (LevelManager::IsValidLevel(flow->get_CurrentEpisodeIndex(), flow->GetNextLevelIndex()))
            flow->LoadNextLevel();
        else
            ShowReturnScreen();
        break;
    case kStepAlternativeScreen:
        if (flow != nullptr)
            flow->ShowScreen12(false);
        break;
    case kStepGroupScreen:
    case kStepGroupScreenToo:
        if (flow != nullptr)
            flow->ShowScreen2(false);
        break;
    // An unknown step changes no screen, yet the story is still marked as seen below.
    default:
        break;
    }
    // The value 1 is the one that Start and the first-level step compare with.
    GameProgress::SetInt(SeenKey()->ToUtf8(), 1);
}

void StorySlideshow::OpenLink()
{
    if (ExternalLinks* links = ExternalLinks::get_Instance(); links != nullptr)
        links->Open(kLinkKind);
}

void StorySlideshow::ShowInfoPanel()
{
    // With Flag8 set the panel neither opens nor logs an event. Otherwise the event is logged even
    // when there is no panel object to show.
    if (GameConfig::get_Flag8())
        return;
    if (IsAlive(infoPanel))
        infoPanel->SetActive(true);
    LogPanelEvent(StoryNames::kInfoPanelEvent, StoryNames::kInfoPanelShown);
}

void StorySlideshow::HideInfoPanel()
{
    if (IsAlive(infoPanel))
        infoPanel->SetActive(false);
    // Logged without looking at Flag8 or at whether the panel was open.
    LogPanelEvent(StoryNames::kInfoPanelEvent, StoryNames::kInfoPanelHidden);
}

void StorySlideshow::LogPanelEvent(const char* eventName, const char* value)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    // Without an enabled reporter the parameters are not even built.
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(StoryNames::kInfoPanelParameter, value);
    reporter->LogEvent(eventName, values);
}
}
