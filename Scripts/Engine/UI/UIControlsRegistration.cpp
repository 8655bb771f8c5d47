// The registrations of the toolkit's controls and layout components, listed after the visual
// elements they build on.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/UIRegistration.h"

using ZizavEngine::SerializeField;
DO2RUR_DEFINE(ZizavEngine::UI::LayoutGroupBase, "ZizavEngine.UI.dll", "ZizavEngine.UI", "LayoutGroup",
    .field_attribute<SerializeField>("m_Padding").field_attribute<SerializeField>("m_ChildAlignment"))
DO2RUR_DEFINE(ZizavEngine::UI::LinearLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "HorizontalOrVerticalLayoutGroup",
    .field_attribute<SerializeField>("m_Spacing").field_attribute<SerializeField>("m_ExpandChildWidth").field_attribute<SerializeField>("m_ExpandChildHeight").field_attribute<SerializeField>("m_ControlChildWidth").field_attribute<SerializeField>("m_ControlChildHeight"))
DO2RUR_DEFINE(ZizavEngine::UI::HorizontalLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "HorizontalLayoutGroup")
DO2RUR_DEFINE(ZizavEngine::UI::VerticalLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "VerticalLayoutGroup")
DO2RUR_DEFINE(ZizavEngine::UI::GridLayoutGroup, "ZizavEngine.UI.dll", "ZizavEngine.UI", "GridLayoutGroup",
    .field_attribute<SerializeField>("m_StartCorner").field_attribute<SerializeField>("m_StartAxis").field_attribute<SerializeField>("m_CellSize").field_attribute<SerializeField>("m_Spacing").field_attribute<SerializeField>("m_Constraint").field_attribute<SerializeField>("m_ConstraintCount"))
DO2RUR_DEFINE(ZizavEngine::UI::AspectRatioFitter, "ZizavEngine.UI.dll", "ZizavEngine.UI", "AspectRatioFitter",
    .field_attribute<SerializeField>("m_AspectMode").field_attribute<SerializeField>("m_AspectRatio"))
DO2RUR_DEFINE(ZizavEngine::UI::ContentSizeFitter, "ZizavEngine.UI.dll", "ZizavEngine.UI", "ContentSizeFitter",
    .field_attribute<SerializeField>("m_HorizontalFit").field_attribute<SerializeField>("m_VerticalFit"))
DO2RUR_DEFINE(ZizavEngine::UI::CanvasScaler, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CanvasScaler",
    .field_attribute<SerializeField>("m_ScaleMode").field_attribute<SerializeField>("m_ReferencePixelsPerUnit").field_attribute<SerializeField>("m_ScaleFactor").field_attribute<SerializeField>("m_ReferenceResolution").field_attribute<SerializeField>("m_ScreenMatchMode").field_attribute<SerializeField>("m_MatchWidthOrHeight").field_attribute<SerializeField>("m_PhysicalUnit").field_attribute<SerializeField>("m_FallbackScreenDPI").field_attribute<SerializeField>("m_DefaultSpriteDPI").field_attribute<SerializeField>("m_DynamicPixelsPerUnit"))

void RegisterUIControlClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace ZizavEngine::UI;
    a.Reg<LayoutGroupBase>().Reg<LinearLayoutGroup>().Reg<HorizontalLayoutGroup>().Reg<VerticalLayoutGroup>();
    a.Enum<GridCorner>("ZizavEngine.UI", "GridCorner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    a.Enum<GridAxis>("ZizavEngine.UI", "GridAxis", {{"Horizontal", 0}, {"Vertical", 1}});
    a.Enum<GridConstraint>("ZizavEngine.UI", "GridConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    a.Reg<GridLayoutGroup>();
    a.Enum<AspectMode>("ZizavEngine.UI", "AspectMode", {{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2}, {"FitInParent", 3}, {"EnvelopeParent", 4}});
    a.Enum<FitMode>("ZizavEngine.UI", "FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    a.Reg<AspectRatioFitter>().Reg<ContentSizeFitter>();
    a.Enum<CanvasScaleMode>("ZizavEngine.UI", "CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
    a.Enum<ScreenMatchMode>("ZizavEngine.UI", "ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    a.Enum<PhysicalUnit>("ZizavEngine.UI", "PhysicalUnit", {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
    a.Reg<CanvasScaler>();
}
