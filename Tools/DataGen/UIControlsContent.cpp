/*
 * Builds one inactive overlay canvas that carries a sample of each layout group, fitter and
 * control, together with the assets they need. A builder object holds the growing content: its
 * small helpers make rects, attach scripts and record both, and its control methods combine those
 * helpers. Parents are made before children, and a control's references to its parts are filled
 * once the parts exist. Script assets are shared through a map, so a class used many times is
 * listed once. The last control also gets an animator controller and clips made in code. The
 * caller receives the root, the objects and the assets in one structure.
 */
#include "Tools/DataGen/engine/UIControlsContent.h"

#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include "Content/Manifest/engine/UIControls.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/RectTransform.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/controls/Button.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/controls/Dropdown.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/controls/ScrollRect.h"
#include "Scripts/Engine/UI/controls/Scrollbar.h"
#include "Scripts/Engine/UI/controls/Slider.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/controls/Toggle.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
namespace UIC = Manifest::UIControls;

// Looks through the direct children only and compares whole names. The first match wins when names
// repeat, and the result is null when none matches.
GameObject* Find(GameObject& root, const char* name)
{
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        if (std::strcmp(t.GetChild(i).GetGameObject().GetName(), name) == 0)
            return &t.GetChild(i).GetGameObject();
    return nullptr;
}

// Builds the board: one script asset per class, objects in the order they are made.
class ControlsBoard
{
public:
    // Written by the helpers and also directly by the function that builds the board, which
    // returns it at the end.
    UIControlsContent content;

    // A script component with its instance, so its fields are written with it.
    template<class T>
    T& Attach(GameObject& gameObject)
    {
        // The behaviour is attached to its object, then given its script, and only then asked for
        // its instance, because the script decides the class of that instance. The cast to T is
        // unchecked and holds because the script was made from T's own class. Callers write their
        // settings through the returned reference.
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
        // The null pointer ends the variable list of component names. Both forms create a
        // RectTransform, which the cast below relies on.
        GameObject& object = draws ? CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr) : CreateGameObjectWithComponents(name, "RectTransform", nullptr);
        auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
        // The parent is set before the position and size. The anchors are left as created, so
        // callers that want stretched or edge-bound rects change them afterwards.
        rect.SetParent(&parent, Transform::kKeepLocalValues);
        rect.SetAnchoredPosition(Vector2f(place[0], place[1]));
        rect.SetSizeDelta(Vector2f(size[0], size[1]));
        // Object, rect and renderer are recorded here, so callers add only what they attach
        // themselves.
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
        // The 40 by 40 size is just a start, as a layout group above the cell may give it another.
        // The wishes that such a group reads are on the layout element.
        GameObject& cell = Element(name.c_str(), parent, kOrigin, kSize, true);
        Attach<ZizavEngine::UI::Image>(cell);
        auto& element = Attach<ZizavEngine::UI::LayoutElement>(cell);
        element.m_MinWidth = minWidth;
        element.m_PreferredWidth = preferredWidth;
        return cell;
    }

    // A drawn rect spanning its parent, inset by the given size delta.
    GameObject& Stretched(const char* name, Transform& parent, float insetX = 0, float insetY = 0)
    {
        static constexpr float kOrigin[2] = {0, 0};
        // With the anchors at the parent's corners the size delta is the difference from the
        // parent's size. An inset of 10 in a parent 40 wide gives a delta of -10 and a width of
        // 30, which leaves 5 on each side, not 10.
        const float size[2] = {-insetX, -insetY};
        GameObject& object = Element(name, parent, kOrigin, size, true);
        auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
        rect.SetAnchorMin(Vector2f(0, 0));
        rect.SetAnchorMax(Vector2f(1, 1));
        return object;
    }

    // Controls keep their parts as script-side rects, so the native transform is exchanged for its
    // wrapper. The cast is unchecked, so the object must have been made with a RectTransform, as
    // those from Element are.
    static ZizavEngine::RectTransform* RectOf(GameObject& object) { return static_cast<ZizavEngine::RectTransform*>(Scripting::ScriptingWrapperFor(&object.GetTransform())); }

    // Attaches a graphic and colours it an opaque grey, from 0 for black to 1 for white. The type
    // must have a colour field, as images and texts do. Different greys keep a control's
    // overlapping parts apart.
    template<class T>
    T& Tinted(GameObject& object, float grey)
    {
        auto& graphic = Attach<T>(object);
        graphic.m_Color = ZizavEngine::Color {grey, grey, grey, 1};
        return graphic;
    }

    // The controls of the board: the event system, then one of each control kind.
    void Controls(Transform& parent, TextRendering::Font& font);
    void ButtonControl(Transform& parent);
    void ToggleGroupControl(Transform& parent);
    void SliderControl(Transform& parent);
    void ScrollbarControl(Transform& parent);
    void ScrollViewControl(Transform& parent);
    void DropdownControl(Transform& parent, TextRendering::Font& font);
    void AnimatedButton(Transform& parent);

private:
    NuboScript& ScriptOf(const plat::do2rur::Class& klass)
    {
        // Looking up a new class inserts a null entry, and the reference then stores the new
        // script straight into the map. Ten images therefore share one script asset, made for the
        // first of them.
        NuboScript*& script = m_Scripts[&klass];
        if (script == nullptr)
        {
            script = CreateObjectOfType<NuboScript>();
            script->SetName(klass.name);
            script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
            // Comes after the names are set, since the script's class is identified by its image
            // file, namespace and class name.
            script->Rebuild();
            content.assets.push_back(script);
        }
        return *script;
    }

    // Keyed by the class's address, so two classes of the same name in different namespaces keep
    // separate scripts.
    std::map<const plat::do2rur::Class*, NuboScript*> m_Scripts;
};
}

void ControlsBoard::Controls(Transform& parent, TextRendering::Font& font)
{
    using namespace ZizavEngine::UI;
    // The event system has no picture or layout, so it gets a plain transform. That is why it does
    // not go through Element and is recorded by hand.
    GameObject& events = CreateGameObjectWithComponents(UIC::kEventSystem, "Transform", nullptr);
    events.GetTransform().SetParent(&parent, Transform::kKeepLocalValues);
    content.objects.insert(content.objects.end(), {&events, &events.GetTransform()});
    Attach<ZizavEngine::EventSystems::EventSystem>(events);
    Attach<ZizavEngine::EventSystems::StandaloneInputModule>(events);
    // Goes on the parent itself, which is the board's root with the canvas, and not on the event
    // system made just before.
    Attach<GraphicRaycaster>(parent.GetGameObject());
    ButtonControl(parent);
    ToggleGroupControl(parent);
    SliderControl(parent);
    ScrollbarControl(parent);
    ScrollViewControl(parent);
    DropdownControl(parent, font);
}

void ControlsBoard::ButtonControl(Transform& parent)
{
    using namespace ZizavEngine::UI;
    GameObject& buttonObject = Element(UIC::kButton, parent, UIC::kButtonPlace, UIC::kButtonSize, true);
    Attach<Image>(buttonObject);
    auto& button = Attach<Button>(buttonObject);
    // A pressed look for the sprite-swap transition: a plain blue square.
    SpriteArt::Canvas picture(16, 16, 16.0f, 16.0f);
    // Both ends of the gradient have the same colour, so the fill is even.
    picture.Fill(SpriteArt::VerticalGradient(SpriteArt::Rgb(40, 80, 230), 16.0f, SpriteArt::Rgb(40, 80, 230), 0.0f));
    Texture2D& texture = SpriteArt::MakeTexture(UIC::kPressedSprite, picture);
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(UIC::kPressedSprite);
    // The sprite covers the whole 16 by 16 picture with its pivot in the middle and no border. Its
    // mesh is generated last, once the rect and the texture are known.
    sprite.Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 100, Vector4f(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();
    content.assets.insert(content.assets.end(), {&texture, &sprite});
    // Only the sprite is filled in here. The button's transition keeps its default, so a sprite
    // swap has to be chosen elsewhere before this look appears.
    button.m_SpriteState.m_PressedSprite = static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(&sprite));
}

void ControlsBoard::ToggleGroupControl(Transform& parent)
{
    using namespace ZizavEngine::UI;
    static constexpr float kOrigin[2] = {0, 0};
    // The group has no size, draws nothing and sits at the parent's centre. The toggles' places
    // inside it are thus the same as if they stood directly on the board.
    GameObject& groupObject = Element(UIC::kToggleGroup, parent, kOrigin, kOrigin, false);
    auto& group = Attach<ToggleGroup>(groupObject);
    for (const char* name : {UIC::kToggleA, UIC::kToggleB})
    {
        // The names are compared as pointers, not as text. This works because the loop runs over
        // these very constants.
        GameObject& box = Element(name, groupObject.GetTransform(), name == UIC::kToggleA ? UIC::kToggleAPlace : UIC::kToggleBPlace, UIC::kToggleSize, true);
        Tinted<Image>(box, 0.5f);
        auto& toggle = Attach<Toggle>(box);
        auto& check = Tinted<Image>(Stretched(UIC::kCheckmark, box.GetTransform(), 10, 10), 1.0f);
        // The mark lies over the box, and leaving it out of raycasts lets a click land on the box
        // that holds the toggle.
        check.m_RaycastTarget = false;
        toggle.m_Checkmark = &check;
        toggle.m_Group = &group;
        // Only the first toggle starts switched on, so the group begins with a single choice.
        toggle.m_IsOn = name == UIC::kToggleA;
    }
}

void ControlsBoard::SliderControl(Transform& parent)
{
    using namespace ZizavEngine::UI;
    GameObject& sliderObject = Element(UIC::kSlider, parent, UIC::kSliderPlace, UIC::kSliderSize, true);
    Tinted<Image>(sliderObject, 0.3f);
    auto& slider = Attach<Slider>(sliderObject);
    slider.m_MaxValue = UIC::kSliderMax;
    // The area has a canvas renderer but no graphic, so it stays invisible and serves only as the
    // frame for the fill.
    GameObject& fillArea = Stretched("SliderFillArea", sliderObject.GetTransform());
    Tinted<Image>(Stretched(UIC::kSliderFill, fillArea.GetTransform()), 0.7f).m_RaycastTarget = false;
    // The handle's area is narrower than the slider by one handle width. For a slider of 200 and a
    // handle of 20 it is 180 wide, so a handle centred on either end of it stops flush with the
    // slider's edge.
    GameObject& handleArea = Stretched("SliderHandleArea", sliderObject.GetTransform(), UIC::kHandleWidth, 0);
    GameObject& handle = Stretched(UIC::kSliderHandle, handleArea.GetTransform());
    // Replaces the zero delta that Stretched left. When the handle's two x anchors meet at one
    // point, this delta alone is its width; the height still follows the area.
    static_cast<UI::RectTransform&>(handle.GetTransform()).SetSizeDelta(Vector2f(UIC::kHandleWidth, 0));
    Tinted<Image>(handle, 1.0f);
    // The fill was made under this area a few lines above and under the same name, so the search
    // finds it.
    slider.m_FillRect = RectOf(*Find(fillArea, UIC::kSliderFill));
    slider.m_HandleRect = RectOf(handle);
}

void ControlsBoard::ScrollbarControl(Transform& parent)
{
    using namespace ZizavEngine::UI;
    GameObject& scrollbarObject = Element(UIC::kScrollbar, parent, UIC::kScrollbarPlace, UIC::kScrollbarSize, true);
    Tinted<Image>(scrollbarObject, 0.3f);
    auto& scrollbar = Attach<Scrollbar>(scrollbarObject);
    // The handle spans the whole bar at first and, unlike the slider's, has no inset area between
    // it and the control.
    GameObject& bar = Stretched(UIC::kScrollbarHandle, scrollbarObject.GetTransform());
    Tinted<Image>(bar, 1.0f);
    scrollbar.m_Handle = RectOf(bar);
}

void ControlsBoard::ScrollViewControl(Transform& parent)
{
    using namespace ZizavEngine::UI;
    static constexpr float kOrigin[2] = {0, 0};
    GameObject& view = Element(UIC::kScrollView, parent, UIC::kScrollViewPlace, UIC::kScrollViewSize, true);
    Tinted<Image>(view, 0.2f);
    auto& scroll = Attach<ScrollRect>(view);
    // Leaves vertical scrolling only, which suits a content as wide as the view.
    scroll.m_Horizontal = false;
    const float contentSize[2] = {UIC::kScrollViewSize[0], UIC::kScrollContentHeight};
    GameObject& contentObject = Element(UIC::kScrollContent, view.GetTransform(), kOrigin, contentSize, true);
    auto& contentRect = static_cast<UI::RectTransform&>(contentObject.GetTransform());
    // Binds the content to the view's top edge at full width. With its pivot at the top, a change
    // of height moves the lower edge only.
    contentRect.SetAnchorMin(Vector2f(0, 1));
    contentRect.SetAnchorMax(Vector2f(1, 1));
    contentRect.SetPivot(Vector2f(0.5f, 1));
    // The width must be set again after the anchors change. The first size was the view's width,
    // and with stretched anchors it would be added to the parent's: 200 + 200 = 400 for a view 200
    // wide. Zero means exactly as wide as the view.
    contentRect.SetSizeDelta(Vector2f(0, UIC::kScrollContentHeight));
    contentRect.SetAnchoredPosition(Vector2f(0, 0));
    Tinted<Image>(contentObject, 0.6f);
    scroll.m_Content = RectOf(contentObject);
}

void ControlsBoard::DropdownControl(Transform& parent, TextRendering::Font& font)
{
    using namespace ZizavEngine::UI;
    static constexpr float kOrigin[2] = {0, 0};
    const auto fontOf = [&] { return static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(&font)); };
    GameObject& dropdownObject = Element(UIC::kDropdown, parent, UIC::kDropdownPlace, UIC::kDropdownSize, true);
    Tinted<Image>(dropdownObject, 0.9f);
    auto& dropdown = Attach<Dropdown>(dropdownObject);
    auto& caption = Tinted<Text>(Stretched(UIC::kDropdownCaption, dropdownObject.GetTransform()), 0.0f);
    caption.m_FontSettings->m_Font = fontOf();
    // The caption is written here from the same index that the drop-down gets as its value below,
    // so text and value agree from the start.
    caption.m_Text = System::String::New(UIC::kDropdownOptions[UIC::kDropdownValue]);
    caption.m_RaycastTarget = false;
    // The template hangs from the drop-down's bottom edge, three items high.
    const float templateSize[2] = {0, UIC::kDropdownItemHeight * 3};
    GameObject& templateObject = Element(UIC::kDropdownTemplate, dropdownObject.GetTransform(), kOrigin, templateSize, true);
    auto& templateRect = static_cast<UI::RectTransform&>(templateObject.GetTransform());
    // Both y anchors are on the drop-down's bottom edge and the pivot is at the template's top, so
    // the list opens downwards. The width of 0 given above means the full width of the drop-down
    // once the x anchors are stretched.
    templateRect.SetAnchorMin(Vector2f(0, 0));
    templateRect.SetAnchorMax(Vector2f(1, 0));
    templateRect.SetPivot(Vector2f(0.5f, 1));
    templateRect.SetAnchoredPosition(Vector2f(0, 0));
    Tinted<Image>(templateObject, 0.8f);
    // The content hangs from the template's top, one item high; the drop-down grows it.
    const float itemSize[2] = {0, UIC::kDropdownItemHeight};
    // Made without a canvas renderer, because only the template behind it and the items in it are
    // drawn.
    GameObject& listContent = Element("DropdownContent", templateObject.GetTransform(), kOrigin, itemSize, false);
    auto& listContentRect = static_cast<UI::RectTransform&>(listContent.GetTransform());
    listContentRect.SetAnchorMin(Vector2f(0, 1));
    listContentRect.SetAnchorMax(Vector2f(1, 1));
    listContentRect.SetPivot(Vector2f(0.5f, 1));
    listContentRect.SetAnchoredPosition(Vector2f(0, 0));
    GameObject& item = Element(UIC::kDropdownItem, listContent.GetTransform(), kOrigin, itemSize, true);
    auto& itemRect = static_cast<UI::RectTransform&>(item.GetTransform());
    // The item takes the content's full width and is centred in its height. As both are one item
    // high, it fills the content exactly.
    itemRect.SetAnchorMin(Vector2f(0, 0.5f));
    itemRect.SetAnchorMax(Vector2f(1, 0.5f));
    Tinted<Image>(item, 1.0f);
    // The toggle is there to make the item selectable. None of its fields are set here, hence the
    // unused reference.
    auto& itemToggle = Attach<Toggle>(item);
    (void)itemToggle;
    auto& itemLabel = Tinted<Text>(Stretched(UIC::kDropdownItemLabel, item.GetTransform()), 0.0f);
    itemLabel.m_FontSettings->m_Font = fontOf();
    // The label covers the whole item, so it leaves raycasts to the item's image.
    itemLabel.m_RaycastTarget = false;
    dropdown.m_Template = RectOf(templateObject);
    dropdown.m_CaptionText = &caption;
    dropdown.m_ItemText = &itemLabel;
    dropdown.m_Value = UIC::kDropdownValue;
    // Hidden after the references to it and to its label are stored, so the list does not show
    // until it is opened.
    templateObject.SetActive(false);
    // The options are added in the manifest's order, which gives them the indices that the value
    // refers to.
    for (const char* text : UIC::kDropdownOptions)
        dropdown.get_options()->Add(plat::do2rur::New<DropdownOption>(System::String::New(text)));
}

// The animated button's controller: from any state, each trigger leads at once to the state of
// its name, whose clip holds the button's scale.
void ControlsBoard::AnimatedButton(Transform& parent)
{
    using namespace vuzuriz::animation;
    GameObject& object = Element(UIC::kAnimatedButton, parent, UIC::kAnimatedPlace, UIC::kAnimatedSize, true);
    Attach<ZizavEngine::UI::Image>(object);
    auto& button = Attach<ZizavEngine::UI::Button>(object);
    // Makes the button answer a change of state through its animator and not through a tint or a
    // sprite.
    button.m_Transition = ZizavEngine::UI::SelectableTransition::Animation;

    ControllerDesc desc;
    StateMachineDesc machine;
    machine.name = UIC::kAnimatedLayer;
    std::vector<AnimationClip*> clips;
    // One index ties a state together: for i = 2 the third name is the trigger and the state, the
    // transition leads to state 2, and the state plays clip 2. The manifest's names and scales
    // must each have four entries in the same order.
    for (uint32_t i = 0; i < 4; ++i)
    {
        const char* name = UIC::kAnimatedStates[i];
        desc.parameters.push_back({name, kTriggerType});
        StateDesc state;
        state.name = name;
        BlendNodeDesc leaf;
        leaf.clip = i;
        state.motions = {{leaf}};
        machine.states.push_back(state);
        TransitionDesc enter;
        enter.destination = i;
        enter.conditions = {ConditionDesc {kConditionIf, name, 0}};
        // A trigger of the state already shown is taken too, not left pending.
        enter.canTransitionToSelf = true;
        machine.anyStateTransitions.push_back(enter);

        const float s = UIC::kAnimatedScales[i];
        // Two equal keys with flat slopes hold the scale steady, and the second key at 1.0 gives
        // the clip a length of one second. A scale of 1.1 is thus 1.1 at every moment between
        // them.
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(s, s, 1)), KeyframeTpl<Vector3f>(1.0f, Vector3f(s, s, 1))};
        for (KeyframeTpl<Vector3f>& key : keys)
            key.inSlope = key.outSlope = Vector3f(0, 0, 0);
        Vector3Curve curve;
        curve.path = EngineString("");
        curve.curve.Assign(keys, keys + 2);
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName((std::string(UIC::kAnimatedButton) + name).c_str());
        clip->SetSampleRate(30.0f);
        clip->SetWrapMode(2);
        clip->GetScaleCurves().push_back(curve);
        // The curve is in the clip before its range is marked stale and its compiled form is
        // stored. A curve added after that would be missing from the compiled clip.
        clip->MarkRangeStale();
        StoreCompiledClip(*clip);
        clips.push_back(clip);
    }
    // The description takes a copy, so the state machine has to be complete here. The local one is
    // still read below for the states' names.
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {0, 0, 1.0f}};

    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName(UIC::kAnimatedController);
    // Built with the controller's own allocator, so the data and the object that holds it share
    // one source of memory.
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    for (const StateDesc& state : machine.states)
    {
        // Each state is registered under two names, the short one and the one with its layer. A
        // layer "Base" and a state "Pressed" give "Pressed" and "Base.Pressed", so either
        // identifier can be turned back into text.
        const std::string path = machine.name + "." + state.name;
        controller->AddString(StateNameID(state.name), state.name.c_str());
        controller->AddString(StateNameID(path), path.c_str());
    }
    // Kept in the order of creation, because the states refer to their clips by index. Sorting
    // this list would give the buttons' states the wrong scales.
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));
    // Controller and clips are assets, while the animator that plays them is a component on the
    // button and goes with the objects.
    content.assets.push_back(controller);
    content.assets.insert(content.assets.end(), clips.begin(), clips.end());

    Animator* animator = static_cast<Animator*>(AddComponent(object, TypeOf<Animator>()));
    animator->SetRuntimeAnimatorController(controller);
    content.objects.push_back(animator);
}

// Puts the board together from the top down: the root with its canvas, then the layout samples,
// the controls and the animated button. The font is used by the fitted label and the drop-down.
// The board's root comes back inactive, so the caller has to activate it to see anything.
UIControlsContent MakeUIControlsBoard(TextRendering::Font& font)
{
    using namespace ZizavEngine::UI;
    ControlsBoard board;
    GameObject& root = CreateGameObjectWithComponents(UIC::kBoard, "RectTransform", nullptr);
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(root, TypeOf<UI::Canvas>()));
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // The root is not made through Element, so its object, transform and canvas are recorded here
    // by hand.
    board.content.objects.insert(board.content.objects.end(), {&root, &root.GetTransform(), canvas});
    board.content.root = &root;
    Transform& parent = root.GetTransform();
    board.Attach<CanvasScaler>(root);

    GameObject& row = board.Element(UIC::kRow, parent, UIC::kRowPlace, UIC::kRowSize, false);
    auto& rowGroup = board.Attach<HorizontalLayoutGroup>(row);
    rowGroup.m_Spacing = UIC::kRowSpacing;
    // The cells keep to the widths they ask for, and any width left over in the row is not shared
    // out among them.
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
    // The minimum of -1 means none, so this cell asks for a preferred width only.
    board.Cell(UIC::kColumnCell, column.GetTransform(), -1, UIC::kColumnCellPreferredWidth);

    GameObject& grid = board.Element(UIC::kGrid, parent, UIC::kGridPlace, UIC::kGridSize, false);
    auto& gridGroup = board.Attach<GridLayoutGroup>(grid);
    gridGroup.m_CellSize = ZizavEngine::Vector2 {UIC::kGridCellSize[0], UIC::kGridCellSize[1]};
    gridGroup.m_Spacing = ZizavEngine::Vector2 {UIC::kGridSpacing[0], UIC::kGridSpacing[1]};
    // The column count is fixed and the rows follow from the number of cells: seven cells in three
    // columns would make rows of 3, 3 and 1.
    gridGroup.m_Constraint = GridConstraint::FixedColumnCount;
    gridGroup.m_ConstraintCount = UIC::kGridColumns;
    for (int i = 0; i < UIC::kGridCells; ++i)
        board.Cell(UIC::kGridCell + std::to_string(i), grid.GetTransform(), -1, -1);

    GameObject& frame = board.Element(UIC::kAspectFrame, parent, UIC::kAspectFramePlace, UIC::kAspectFrameSize, false);
    static constexpr float kOrigin[2] = {0, 0};
    static constexpr float kBoxSize[2] = {50, 30};
    // The box is a child of the frame because the fitter takes its bounds from the parent. The
    // size of 50 by 30 is only a start, and the fitter's ratio is left at its default.
    GameObject& box = board.Element(UIC::kAspectBox, frame.GetTransform(), kOrigin, kBoxSize, true);
    board.Attach<Image>(box);
    auto& fitter = board.Attach<AspectRatioFitter>(box);
    fitter.m_AspectMode = AspectMode::FitInParent;

    GameObject& labelObject = board.Element(UIC::kFittedLabel, parent, UIC::kFittedPlace, UIC::kFittedSize, true);
    auto& label = board.Attach<Text>(labelObject);
    label.m_Text = System::String::New(UIC::kFittedText);
    label.m_FontSettings->m_Font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(&font));
    label.m_FontSettings->m_FontSize = UIC::kFittedFontSize;
    // Only the width follows the text; the height stays as the manifest gives it. The text, font
    // and size are set before the fitter is attached.
    board.Attach<ContentSizeFitter>(labelObject).m_HorizontalFit = FitMode::PreferredSize;

    board.Controls(parent, font);
    board.AnimatedButton(parent);

    // Shown by the tests that probe it; the scene's other tests never see it.
    root.SetActive(false);
    // The result is a copy of the lists. The builder and its script map end here, but the scripts
    // stay listed among the assets.
    return board.content;
}
