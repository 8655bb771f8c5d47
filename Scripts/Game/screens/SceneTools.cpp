/*
 * Runs small scene jobs that other code or the engine starts: feedback effects, timed layouts,
 * cloned children, shared label texts, a debug button and the start of analytics. The sequencer's
 * coroutine and its Stop speak only through isPlaying, and the cloner matches saved positions to
 * template children by index. The label finds its text meshes once and reuses them. The sound,
 * level flow and analytics services are reached through GenericSingleton.
 */
#include "Scripts/Game/screens/SceneTools.h"

#include "Content/Manifest/menus/SceneTools.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
// The three effects are independent, so a missing clip name or particle system does not hold back
// the sound.
void FeedbackPlayer::Play()
{
    ZizavEngine::GameObject* self = get_gameObject();
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(self); animation != nullptr && clipName != nullptr && clipName->length > 0)
        animation->Play(clipName);
    if (auto* particles = GetComponentOf<ZizavEngine::ParticleSystem>(self))
        particles->Play(true);
    if (IsAlive(soundPrefab))
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance(); IsAlive(sounds))
            sounds->PlaySoundEffect(soundPrefab);
}

void FrameSequencer::PlayIfIdle()
{
    // The routine raises isPlaying itself, so a second Start or Play does not begin another one
    // while the flag is up.
    if (!isPlaying)
        StartCoroutine(SequenceRoutine());
}

// Objects the frame does not list keep the state an earlier frame gave them. If a target is listed
// twice, the later item wins.
void FrameSequencer::Apply(SequenceFrame* frame)
{
    for (std::int32_t i = 0; frame != nullptr && frame->items != nullptr && i < frame->items->Count(); ++i)
    {
        SequenceItem* item = (*frame->items)[i];
        if (item == nullptr || !IsAlive(item->target))
            continue;
        ZizavEngine::GameObject* target = item->target->get_gameObject();
        if (item->visible)
        {
            target->SetActive(true);
            // Items place their target in x and y only; its own local z is kept, and with it its
            // depth.
            ZizavEngine::Vector3 at = item->target->get_localPosition();
            item->target->set_localPosition(ZizavEngine::Vector3 {item->x, item->y, at.z});
        }
        else
            target->SetActive(false);
    }
}

// Stop only lowers isPlaying, which is read after the last frame. With frames of 1, 2 and 1
// seconds, a stop at 1.5 seconds still shows the third frame and ends the routine at 4.
plat::do2rur::Iterator FrameSequencer::SequenceRoutine()
{
    isPlaying = true;
    frameIndex = 0;
    for (;;)
    {
        // An empty list waits a frame per cycle, so the loop always yields.
        if (frames == nullptr || frames->Count() == 0)
            co_yield nullptr;
        // The list and its count are read again after each wait, so a list shortened or cleared
        // meanwhile ends the cycle instead of being read past its end.
        while (frames != nullptr && frameIndex < frames->Count())
        {
            SequenceFrame* frame = (*frames)[frameIndex];
            Apply(frame);
            // A null frame changes nothing and waits zero seconds, which still gives control back
            // to the engine.
            co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(frame != nullptr ? frame->duration : 0.0f);
            frameIndex += 1;
        }
        if (!isPlaying)
            co_return;
        frameIndex = 0;
    }
}

void ChildTemplateCloner::CloneTemplateChildren()
{
    if (!IsAlive(templateObject))
        return;
    ZizavEngine::Transform* self = get_transform();
    ZizavEngine::Transform* source = templateObject->get_transform();
    std::int32_t count = source->get_childCount();
    // An equal child count is taken as already built, so a repeated Build adds nothing. On any
    // other count the clones join the children already here; ClearChildren beforehand leaves only
    // the new set.
    if (self->get_childCount() == count)
        return;
    // Saved positions are used for all clones or for none: two positions for three template
    // children leave the clones where cloning put them.
    bool place = savedPositions != nullptr && savedPositions->Count() >= count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* clone = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(source->GetChild(i)->get_gameObject()));
        if (clone == nullptr)
            continue;
        // Parented first, because the saved position is local to this object. Indexing by i keeps
        // later clones on their own positions even when one was skipped.
        clone->get_transform()->set_parent(self);
        if (place)
            clone->get_transform()->set_localPosition((*savedPositions)[i]);
    }
}

// Stores positions in child order, the order CloneTemplateChildren reads them in. The new list
// replaces the old one, so saving without children leaves it empty.
void ChildTemplateCloner::SavePositions()
{
    ZizavEngine::Transform* self = get_transform();
    auto* positions = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Vector3>>();
    for (std::int32_t i = 0; i < self->get_childCount(); ++i)
        positions->Add(self->GetChild(i)->get_localPosition());
    savedPositions = positions;
}

void ChildTemplateCloner::DestroyChildrenImmediate()
{
    ZizavEngine::Transform* self = get_transform();
    // Runs from the last child down because DestroyImmediate takes a child out at once. Counting
    // up from three children, removing index 0 would move the others down and index 1 would skip
    // one.
    for (std::int32_t i = self->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::DestroyImmediate(self->GetChild(i)->get_gameObject());
}

void ChildTemplateCloner::ClearChildren()
{
    if (get_transform()->get_childCount() > 0)
        DestroyChildrenImmediate();
}

// Searches once, inactive children included; text meshes added later are not picked up. The array
// is made even when nothing is found, so SetText can loop over it without a null test.
void MultiTextLabel::EnsureTexts()
{
    if (textsCached)
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    std::int32_t length = found != nullptr ? found->Length() : 0;
    texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(length);
    for (std::int32_t i = 0; i < length; ++i)
        (*texts)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*found)[i]);
    textsCached = true;
}

void MultiTextLabel::SetText(System::String* text)
{
    // Lets a text be set before Start has run.
    EnsureTexts();
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        if (IsAlive((*texts)[i]))
            (*texts)[i]->set_text(text);
}

// Needs hideTarget assigned, as it is used without a test.
void MultiTextLabel::SetHidden(bool hidden)
{
    hideTarget->SetActive(!hidden);
}

void MultiTextLabel::SetHighlighted(bool on)
{
    spriteSelector->SelectByName(System::String::New(on ? Manifest::SceneTools::HighlightedSpriteName : Manifest::SceneTools::NormalSpriteName));
}

void DebugScreenButton::OnGUI()
{
    if (!GameConfig::get_Flag4() && !GameConfig::get_Flag5())
        return;
    const float* r = Manifest::SceneTools::kDebugButtonRect;
    // The one call both draws the button and reports its press, so it has to run on every OnGUI
    // pass.
    if (!ZizavEngine::GUI::Button(ZizavEngine::Rect {r[0], r[1], r[2], r[3]}, System::String::New(Manifest::SceneTools::DebugButtonLabel)))
        return;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowDebugScreen();
}

void AnalyticsBootstrap::Start()
{
    // Comes before the analytics test, so the object outlives scene loads with analytics off too.
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    // A second reporter would destroy its own object, and this one with it: the first keeps
    // its place.
    if (GenericSingleton<AnalyticsReporter>::GetStoredInstance() == nullptr)
        AddComponentTo<AnalyticsReporter>(get_gameObject());
    // Read again after the possible add, so the same lines serve a reporter that was already there
    // and one just created. Tracking starts before the first event is logged.
    AnalyticsReporter* reporter = GenericSingleton<AnalyticsReporter>::GetStoredInstance();
    if (reporter == nullptr)
        return;
    reporter->StartTracking();
    reporter->LogEvent(System::String::New(Manifest::SceneTools::StartupEventName));
}
}
