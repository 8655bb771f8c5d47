#include "Tools/DataGen/UIControlsContent.h"

#include "Content/Manifest/UIControls.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/RectTransform.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/Text.h"

#include <map>
#include <string>

namespace
{
namespace UIC = Manifest::UIControls;

// Builds the board: one script asset per class, objects in the order they are made.
class ControlsBoard
{
public:
    UIControlsContent content;

    // A script component with its instance, so its fields are written with it.
    template<class T>
    T& Attach(GameObject& gameObject)
    {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AttachComponentQuietly(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(&ScriptOf(*T::StaticClass())), nullptr);
        content.objects.push_back(behaviour);
        return *static_cast<T*>(behaviour->GetInstance());
    }

    // A rect under the parent centred on it at the place, of the size; with a canvas renderer
    // when it draws.
    GameObject& Element(const char* name, Transform& parent, const float (&place)[2], const float (&size)[2], bool draws)
    {
        GameObject& object = draws ? CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr) : CreateGameObjectWithComponents(name, "RectTransform", nullptr);
        auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
        rect.SetParent(&parent, Transform::kKeepLocalValues);
        rect.SetAnchoredPosition(Vector2f(place[0], place[1]));
        rect.SetSizeDelta(Vector2f(size[0], size[1]));
        content.objects.insert(content.objects.end(), {&object, &rect});
        if (draws)
            content.objects.push_back(object.QueryComponent<UI::CanvasRenderer>());
        return object;
    }

    // A white image cell asking the given minimum and preferred sizes (negative: none).
    GameObject& Cell(const std::string& name, Transform& parent, float minWidth, float preferredWidth)
    {
        static constexpr float kOrigin[2] = {0, 0};
        static constexpr float kSize[2] = {40, 40};
        GameObject& cell = Element(name.c_str(), parent, kOrigin, kSize, true);
        Attach<ZizavEngine::UI::Image>(cell);
        auto& element = Attach<ZizavEngine::UI::LayoutElement>(cell);
        element.m_MinWidth = minWidth;
        element.m_PreferredWidth = preferredWidth;
        return cell;
    }

private:
    NuboScript& ScriptOf(const plat::do2rur::Class& klass)
    {
        NuboScript*& script = m_Scripts[&klass];
        if (script == nullptr)
        {
            script = CreateObjectOfType<NuboScript>();
            script->SetName(klass.name);
            script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
            script->Rebuild();
            content.assets.push_back(script);
        }
        return *script;
    }

    std::map<const plat::do2rur::Class*, NuboScript*> m_Scripts;
};
}

UIControlsContent MakeUIControlsBoard(TextRendering::Font& font)
{
    using namespace ZizavEngine::UI;
    ControlsBoard board;
    GameObject& root = CreateGameObjectWithComponents(UIC::kBoard, "RectTransform", nullptr);
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(root, TypeOf<UI::Canvas>()));
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    board.content.objects.insert(board.content.objects.end(), {&root, &root.GetTransform(), canvas});
    board.content.root = &root;
    Transform& parent = root.GetTransform();
    board.Attach<CanvasScaler>(root);

    GameObject& row = board.Element(UIC::kRow, parent, UIC::kRowPlace, UIC::kRowSize, false);
    auto& rowGroup = board.Attach<HorizontalLayoutGroup>(row);
    rowGroup.m_Spacing = UIC::kRowSpacing;
    rowGroup.m_ExpandChildWidth = false;
    for (int i = 0; i < UIC::kRowCells; ++i)
        board.Cell(UIC::kRowCell + std::to_string(i), row.GetTransform(), UIC::kCellMin, UIC::kCellPreferred);

    GameObject& column = board.Element(UIC::kColumn, parent, UIC::kColumnPlace, UIC::kColumnSize, false);
    auto& columnGroup = board.Attach<VerticalLayoutGroup>(column);
    columnGroup.m_ExpandChildWidth = false;
    columnGroup.m_Padding->set_left(UIC::kColumnPadding);
    columnGroup.m_Padding->set_right(UIC::kColumnPadding);
    columnGroup.m_Padding->set_top(UIC::kColumnPadding);
    columnGroup.m_Padding->set_bottom(UIC::kColumnPadding);
    board.Cell(UIC::kColumnCell, column.GetTransform(), -1, UIC::kColumnCellPreferredWidth);

    GameObject& grid = board.Element(UIC::kGrid, parent, UIC::kGridPlace, UIC::kGridSize, false);
    auto& gridGroup = board.Attach<GridLayoutGroup>(grid);
    gridGroup.m_CellSize = ZizavEngine::Vector2 {UIC::kGridCellSize[0], UIC::kGridCellSize[1]};
    gridGroup.m_Spacing = ZizavEngine::Vector2 {UIC::kGridSpacing[0], UIC::kGridSpacing[1]};
    gridGroup.m_Constraint = GridConstraint::FixedColumnCount;
    gridGroup.m_ConstraintCount = UIC::kGridColumns;
    for (int i = 0; i < UIC::kGridCells; ++i)
        board.Cell(UIC::kGridCell + std::to_string(i), grid.GetTransform(), -1, -1);

    GameObject& frame = board.Element(UIC::kAspectFrame, parent, UIC::kAspectFramePlace, UIC::kAspectFrameSize, false);
    static constexpr float kOrigin[2] = {0, 0};
    static constexpr float kBoxSize[2] = {50, 30};
    GameObject& box = board.Element(UIC::kAspectBox, frame.GetTransform(), kOrigin, kBoxSize, true);
    board.Attach<Image>(box);
    auto& fitter = board.Attach<AspectRatioFitter>(box);
    fitter.m_AspectMode = AspectMode::FitInParent;

    GameObject& labelObject = board.Element(UIC::kFittedLabel, parent, UIC::kFittedPlace, UIC::kFittedSize, true);
    auto& label = board.Attach<Text>(labelObject);
    label.m_Text = System::String::New(UIC::kFittedText);
    label.m_FontSettings->m_Font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(&font));
    label.m_FontSettings->m_FontSize = UIC::kFittedFontSize;
    board.Attach<ContentSizeFitter>(labelObject).m_HorizontalFit = FitMode::PreferredSize;

    // Shown by the tests that probe it; the scene's other tests never see it.
    root.SetActive(false);
    return board.content;
}
