/*
 * Lays the credits sections out as one column and rolls it in a loop between kStartY and endY,
 * moved by drag, wheel, leftover drag speed and automatic scrolling. The column has to be built
 * before the roll is initialised, because endY is measured from the sections' positions. After
 * that rollPosition holds the wanted place, and moves go through one method that also hides the
 * lines outside the frame. The actions at the end serve the credits screen's panel, achievement,
 * version labels and privacy page.
 */
#include "Scripts/Game/credits/CreditsRoll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Content/Manifest/menus/Credits.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/PrivacyWeb.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/CultureCompare.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/credits/CreditsSection.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/dialogs/NamedPanel.h"

namespace Cobblecart
{
namespace
{
// Replaces the first occurrence of each marker; one that the format lacks is skipped. A format of
// "v{0}-{1}" with "2.1" and "57" would give "v2.1-57".
std::string FormatVersion(const std::string& version, const std::string& build)
{
    std::string text = Manifest::Credits::VersionFormat;
    for (const auto& [marker, value] : {std::pair<std::string, std::string> {"{0}", version}, {"{1}", build}})
        if (const std::size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, marker.size(), value);
    return text;
}

void PlayLooping(const char* objectName, const char* animationName)
{
    ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(objectName));
    if (ZizavEngine::Animation* animation = GetComponentOf<ZizavEngine::Animation>(holder))
    {
        animation->set_wrapMode(2);
        animation->Play(System::String::New(animationName));
    }
}

bool CreditsInputLocked()
{
    // While at least one blocker is counted, UpdateRoll ignores drag movement but keeps the
    // automatic scroll going.
    return InputBlocker::get_BlockerCount() > 0;
}
}

void CreditsRoll::Ctor()
{
    dragSamples = plat::do2rur::New<SampleQueue>(0);
    // This is the lower limit for the maximum that InitRoll takes; a column without sections ends
    // at -1 plus kExtraLength.
    endY = -1.0f;
}

std::int32_t CreditsRoll::CompareSectionNames(CreditsSection* a, CreditsSection* b)
{
    System::String* nameA = IsAlive(a) ? a->get_gameObject()->get_name() : nullptr;
    System::String* nameB = IsAlive(b) ? b->get_gameObject()->get_name() : nullptr;
    return CompareCultureAware(nameA, nameB);
}

plat::do2rur::Array<CreditsSection*>* CreditsRoll::Sections()
{
    // The second argument asks for inactive children too, so hidden sections are laid out and
    // measured like the others.
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<CreditsSection>(), true);
    auto* sections = plat::do2rur::NewArray<CreditsSection*>(found->Length());
    for (std::int32_t i = 0; i < found->Length(); ++i)
        (*sections)[i] = plat::do2rur::As<CreditsSection>((*found)[i]);
    return sections;
}

void CreditsRoll::BuildColumn()
{
    plat::do2rur::Array<CreditsSection*>* found = Sections();
    const std::int32_t count = found->Length();
    // Sorted through indices: the sections themselves stay in the collected array.
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // The sort is stable: sections whose names compare equal keep the order in which they were
    // found.
    std::stable_sort(order.begin(), order.end(), [found](std::int32_t a, std::int32_t b) { return CompareSectionNames((*found)[a], (*found)[b]) < 0; });
    float y = 0.0f;
    for (std::int32_t index : order)
    {
        // The column grows toward negative y. If a section returns -5, the next one starts at -5 -
        // kSectionGap.
        y = (*found)[index]->BuildSection(ZizavEngine::Vector3 {0.0f, y, 0.0f});
        y = y - kSectionGap;
    }
}

void CreditsRoll::ClearColumn()
{
    plat::do2rur::Array<CreditsSection*>* found = Sections();
    for (std::int32_t i = 0; i < found->Length(); ++i)
    {
        plat::do2rur::Array<ZizavEngine::Component*>* texts = (*found)[i]->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
        // DestroyImmediate removes the texts at once, so a count taken right afterwards no longer
        // finds them. The sections themselves stay and can be built again.
        for (std::int32_t j = 0; j < texts->Length(); ++j)
            ZizavEngine::Object::DestroyImmediate((*texts)[j]->get_gameObject());
    }
}

void CreditsRoll::MoveTo(ZizavEngine::Vector3 position)
{
    // The clipping reads world bounds, which change with the position, so the column has to move
    // first.
    get_transform()->set_localPosition(position);
    ClipToFrame();
}

void CreditsRoll::ClipToFrame()
{
    // The roll shows through its frame only: a line is drawn while it lies wholly inside the
    // window between the frame's rails, where the frame's layout put them.
    ZizavEngine::GameObject* frame = ZizavEngine::GameObject::Find(System::String::New(Manifest::Credits::kFrame));
    auto* layout = IsAlive(frame) ? GetComponentOf<FrameLayout>(frame) : nullptr;
    // Without a live frame that carries a layout, the renderers keep whatever state they had.
    if (layout == nullptr)
        return;
    const float middle = frame->get_transform()->get_position().y;
    const float reach = layout->get_HalfHeight() - kFrameMargin;
    auto* texts = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
    {
        auto* text = plat::do2rur::As<ZizavEngine::Component>((*texts)[i]);
        auto* renderer = IsAlive(text) ? GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject()) : nullptr;
        if (renderer == nullptr)
            continue;
        const ZizavEngine::Bounds bounds = renderer->get_bounds();
        // Both edges must fit. With middle 0 and reach 4, a line centred at 3.8 with a half height
        // of 0.3 ends at 4.1 and is hidden; centred at 3.5 it ends at 3.8 and is drawn.
        const bool inside = bounds.m_Center.y - bounds.m_Extents.y >= middle - reach && bounds.m_Center.y + bounds.m_Extents.y <= middle + reach;
        if (renderer->get_enabled() != inside)
            renderer->set_enabled(inside);
    }
}

void CreditsRoll::Start()
{
    // No editor lays the column out ahead: the first start does, once.
    if (get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true)->Length() == 0)
        BuildColumn();
    InitRoll();
}

void CreditsRoll::InitRoll()
{
    // A paused roll is left as it is, endY included.
    if (paused)
        return;
    ZizavEngine::Vector3 position = get_transform()->get_localPosition();
    position.y = kStartY;
    MoveTo(position);
    rollPosition = position;
    float deepest = endY;
    plat::do2rur::Array<CreditsSection*>* found = Sections();
    // Sections lie at negative y, so the sign is turned to get a depth. Sections at 0, -12 and
    // -30, with endY still at its initial -1, give a deepest of 30 and an endY of 30 +
    // kExtraLength.
    for (std::int32_t i = 0; i < found->Length(); ++i)
        deepest = std::max(deepest, -(*found)[i]->get_transform()->get_localPosition().y);
    endY = deepest + kExtraLength;
}

void CreditsRoll::RestartRoll()
{
    if (paused)
        return;
    // Automatic scrolling is switched back on here because a press may have turned it off.
    autoScroll = true;
    rollPosition = ZizavEngine::Vector3 {rollPosition.x, kStartY, rollPosition.z};
    MoveTo(rollPosition);
}

void CreditsRoll::JumpToEnd()
{
    if (paused)
        return;
    const ZizavEngine::Vector3 current = get_transform()->get_localPosition();
    // The roll lands exactly on endY, which does not yet wrap; the next step beyond it sends the
    // roll back to kStartY. Unlike RestartRoll, this leaves autoScroll unchanged.
    rollPosition = ZizavEngine::Vector3 {current.x, endY, current.z};
    MoveTo(rollPosition);
}

// One manual source moves the roll per call, in the order press, drag, wheel, inertia. The
// automatic scroll is then added, the limits are applied, and the result goes to the transform
// once.
void CreditsRoll::UpdateRoll()
{
    if (paused)
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    ZizavEngine::GameObject* eye = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Credits::CameraTag));
    ZizavEngine::Camera* camera = IsAlive(eye) ? GetComponentOf<ZizavEngine::Camera>(eye) : nullptr;
    PointerInput* pointer = GuiManager::GetPointerInput();
    const bool released = pointer != nullptr && pointer->up;
    const bool pressed = pointer != nullptr && pointer->down;
    const bool held = pointer != nullptr && pointer->held;
    // Handled before the press, so when a release and a new press fall in the same frame the press
    // wins and scrolling stops.
    if (released)
        autoScroll = true;
    if (pressed && camera != nullptr)
    {
        autoScroll = false;
        // A press only records the starting point. Without it the first drag step would be
        // measured from where the previous drag ended, and the roll would jump.
        lastPointerWorld = camera->ScreenToWorldPoint(pointer->position);
    }
    else if (held && !CreditsInputLocked() && camera != nullptr)
    {
        const ZizavEngine::Vector3 world = camera->ScreenToWorldPoint(pointer->position);
        const ZizavEngine::Vector3 delta = world - lastPointerWorld;
        AddDragSample(delta);
        // Advanced on each step, so a delta covers only the movement since the last call.
        lastPointerWorld = world;
        rollPosition.y += delta.y;
    }
    else
    {
        // Also reached while the pointer is held but input is locked or no camera was found. A
        // turning wheel takes precedence over inertia, whose speed does not decay meanwhile.
        const float wheel = ZizavEngine::Input::GetAxis(System::String::New(Manifest::Credits::WheelAxisName));
        if (wheel != 0.0f)
            rollPosition.y += wheel * kWheelFactor;
        else if (ZizavEngine::Magnitude(velocity) > kInertiaThreshold)
        {
            rollPosition.y += velocity.y * dt;
            // The exponent counts frames of 1/60 s: a step of 1/60 s applies kInertiaDecay once,
            // one of 1/30 s applies it twice. The slowing thus depends on time and not on the
            // frame rate.
            velocity = velocity * std::pow(kInertiaDecay, dt / (1.0f / 60.0f));
        }
    }
    if (autoScroll || CreditsInputLocked())
        rollPosition.y += dt * kAutoSpeed;
    // Passing one limit puts the roll exactly on the other, and the overshoot is dropped: with
    // endY at 40, a position of 40.3 becomes kStartY.
    if (rollPosition.y < kStartY)
        rollPosition.y = endY;
    else if (rollPosition.y > endY)
        rollPosition.y = kStartY;
    MoveTo(rollPosition);
}

void CreditsRoll::AddDragSample(ZizavEngine::Vector3 delta)
{
    const float now = ZizavEngine::Time::get_time();
    SampleQueue* samples = plat::do2rur::Ref<SampleQueue>(dragSamples);
    // Samples older than the window go first, so the speed reflects recent movement only. The
    // count is tested before the head is read, as the queue may be empty.
    while (samples->get_Count() > 0 && samples->_array->Data()[samples->_head]->time < now - kSampleWindow)
        samples->Dequeue();
    auto* sample = plat::do2rur::New<DragSample>();
    sample->time = now;
    sample->delta = delta;
    samples->Enqueue(sample);
    ZizavEngine::Vector3 sum {0.0f, 0.0f, 0.0f};
    const std::int32_t count = samples->get_Count();
    // The queue's storage is a ring: with a capacity of 4, head 3 and count 3, the slots read are
    // 3, 0 and 1. The sample just added ensures that the capacity is not zero.
    for (std::int32_t i = 0; i < count; ++i)
        sum = sum + samples->_array->Data()[(samples->_head + i) % samples->Capacity()]->delta;
    const float oldest = samples->_array->Data()[samples->_head]->time;
    const float span = now - oldest;
    // Deltas of 0.2, 0.3 and 0.1 taken over 0.1 s give 6 units per second. A lone sample has a
    // span of 0, so its delta is used undivided. The value outlives the drag and feeds the inertia
    // in UpdateRoll.
    velocity = span > 0.0f ? sum * (1.0f / span) : sum;
}

void CreditsActions::OpenNamedPanel()
{
    ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Manifest::Credits::PanelObjectName));
    if (NamedPanel* panel = GetComponentOf<NamedPanel>(holder))
        panel->Open();
}

void CreditsActions::ReportCreditsAchievement()
{
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance())
        reporter->ReportProgress(System::String::New(Manifest::Credits::CreditsAchievementKey), 100.0);
}

void CreditsActions::SetVersionLabels()
{
    namespace Credits = Manifest::Credits;
    PlayLooping(Credits::LabelObjectA, Credits::LabelAnimationA);
    PlayLooping(Credits::LabelObjectB, Credits::LabelAnimationB);
    // The build id is read only when settings exist; otherwise its marker is replaced by empty
    // text.
    System::String* build = GameConfig::get_HasSettings() ? GameConfig::get_BuildId() : nullptr;
    System::String* text = System::String::New(FormatVersion(GameConfig::get_Number3(), build != nullptr ? build->ToUtf8() : std::string()).c_str());
    // The labels are looked up separately, so either one may be absent from the scene.
    for (const char* name : {Credits::VersionLabelA, Credits::VersionLabelB})
        if (ZizavEngine::TextMesh* label = FindComponentByName<ZizavEngine::TextMesh>(System::String::New(name)))
            label->set_text(text);
}

void CreditsActions::OpenPrivacyPage()
{
    PrivacyWeb* page = GameServices::get_PrivacyPage();
    if (page == nullptr)
        return;
    PrivacyWeb::Parameters parameters;
    const BackendClient& client = BackendClient::get_Instance();
    // The player's id is passed only once it is known; until then the page opens without that
    // parameter.
    if (client.get_IsPlayerKnown())
        parameters[Manifest::Credits::PlayerIdKey] = client.get_PlayerId();
    // Stays null when there is no Localization, and the page is opened all the same.
    System::String* language = nullptr;
    if (Localization* localization = GenericSingleton<Localization>::GetInstance())
        language = localization->get_CurrentLanguage();
    page->Open(language, parameters);
}
}
