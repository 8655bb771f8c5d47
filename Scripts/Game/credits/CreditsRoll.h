#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The credits screen's column: its sections laid out once, then scrolled upwards by itself, by
// a finger or mouse drag (with inertia after the release) and by the mouse wheel, wrapping from
// the end back to the start and the other way round.
namespace Cobblecart
{
class CreditsSection;

// One frame of a drag: when it was recorded and how far the pointer moved in the world.
class DragSample : public System::Object
{
    DO2RUR_CLASS(DragSample, System::Object)
public:
    DO2RUR_FIELD(Public, float, time)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, delta)
    DO2RUR_END
};

class CreditsRoll : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CreditsRoll, ZizavEngine::NuboBehaviour)
public:
    using SampleQueue = System::Collections::Generic::Queue<DragSample*>;

    static constexpr float kStartY = 25.0f;
    static constexpr float kAutoSpeed = 1.5f;
    static constexpr float kWheelFactor = -10.0f;
    static constexpr float kInertiaThreshold = 0.01f;
    static constexpr float kInertiaDecay = 0.925f;
    static constexpr float kSampleWindow = 0.1f;
    static constexpr float kExtraLength = 12.0f;
    static constexpr float kSectionGap = 2.0f;
    // How far inside the middle of the frame's rail a line must lie to be drawn: the rail's half
    // width and a gap.
    static constexpr float kFrameMargin = 0.4f;

    DO2RUR_FIELD(Public, bool, paused)
    DO2RUR_FIELD(Public, bool, autoScroll)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastPointerWorld)
    DO2RUR_FIELD(Private, SampleQueue*, dragSamples)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, velocity)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, rollPosition)
    DO2RUR_FIELD(Public, float, endY)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void BuildColumn();
    DO2RUR_METHOD(BuildColumn)
    void ClearColumn();
    DO2RUR_METHOD(ClearColumn)
    void InitRoll();
    DO2RUR_METHOD(InitRoll)
    void RestartRoll();
    DO2RUR_METHOD(RestartRoll)
    void JumpToEnd();
    DO2RUR_METHOD(JumpToEnd)
    void UpdateRoll();
    DO2RUR_METHOD(UpdateRoll)
    void AddDragSample(ZizavEngine::Vector3 delta);
    DO2RUR_METHOD(AddDragSample)
    static std::int32_t CompareSectionNames(CreditsSection* a, CreditsSection* b);
    DO2RUR_METHOD(CompareSectionNames)
    // The column is laid out when the screen first shows it; opening the screen starts the
    // roll from the top.
    void OnEnable() { RestartRoll(); }
    DO2RUR_METHOD(OnEnable)
    void Start();
    DO2RUR_METHOD(Start)
    void Update() { UpdateRoll(); }
    DO2RUR_METHOD(Update)
    std::int32_t get_SampleCount() { return dragSamples != nullptr ? dragSamples->get_Count() : 0; }
    DO2RUR_END

private:
    plat::do2rur::Array<CreditsSection*>* Sections();
    void MoveTo(ZizavEngine::Vector3 position);
    // Lines outside the credits frame are not drawn.
    void ClipToFrame();
};

// The credits screen's small routines.
class CreditsActions
{
public:
    // Opens the panel on the object of the credits' panel name, when there is one.
    static void OpenNamedPanel();
    static void ReportCreditsAchievement();
    // Sets the pulsing version line: the client version and the build.
    static void SetVersionLabels();
    // Opens the cloud services' privacy page in the current language, naming the signed-in
    // player when there is one; nothing without a page.
    static void OpenPrivacyPage();
};
}
