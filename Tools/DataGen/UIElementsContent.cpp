/*
 * Builds one hidden canvas of UI samples and returns its root together with flat lists of the
 * objects and assets made for it. Scripts and sprites come first, then a child for each image
 * mode, a shadowed image and a text label, and last the raycaster and an event system. The helpers
 * share one CanvasBoard and append to it what they create, so the lists are never gathered by
 * walking the hierarchy. Whatever is created without a helper, such as the root, has to be put
 * into the lists by hand.
 */
#include "Tools/DataGen/engine/UIElementsContent.h"

#include "Content/Manifest/engine/UIElements.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/RectTransform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Modules/TextRendering/Font.h"
#include "Scripts/Engine/UI/MeshEffects.h"
#include "Scripts/Engine/UI/Text.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace UIB = Manifest::UIElements;

struct CanvasBoard
{
    // Game objects, transforms and components go into its objects list; scripts, textures and
    // sprites go into its assets list.
    UIElementsContent content;
    NuboScript* imageScript = nullptr;
    NuboScript* shadowScript = nullptr;
};

// Makes the script asset that ties a component to its class, identified by image file name,
// namespace and class name. Each call adds another asset, so it is called once per class and the
// result shared: the five images below all use one Image script.
NuboScript& BoardScript(const plat::do2rur::Class& klass, CanvasBoard& board)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    // Comes after both naming calls, so that it works with the final names.
    script->Rebuild();
    board.content.assets.push_back(script);
    return *script;
}

// A script component with its instance, so its fields are written with it.
template<class T>
T& AttachBoardScript(GameObject& gameObject, NuboScript& script, CanvasBoard& board)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    // The script is set before the instance is fetched below, because the script determines the
    // instance's class.
    behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
    board.content.objects.push_back(behaviour);
    // The cast is unchecked. T has to be the class the script was made from, otherwise the
    // caller's field writes land in an object with a different layout.
    return *static_cast<T*>(behaviour->GetInstance());
}

// A child of the canvas centred on it at the place, of the size, with its canvas renderer.
GameObject& BoardElement(const char* name, Transform& canvas, const float (&place)[2], const float (&size)[2], CanvasBoard& board)
{
    GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
    // The cast holds because the object was created with a RectTransform as its transform.
    auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
    // Parented first, so the position and size that follow are set on a rect that already belongs
    // to the canvas.
    rect.SetParent(&canvas, Transform::kKeepLocalValues);
    rect.SetAnchoredPosition(Vector2f(place[0], place[1]));
    rect.SetSizeDelta(Vector2f(size[0], size[1]));
    // The element is recorded before any script on it: callers pass this function's result as an
    // argument to AttachBoardScript, which appends the behaviour afterwards.
    board.content.objects.insert(board.content.objects.end(), {&object, &rect, object.QueryComponent<UI::CanvasRenderer>()});
    return object;
}

// A sprite of the picture, with nine-slice borders when given (pixels, left, bottom, right, top).
ZizavEngine::Sprite* BoardSprite(const char* name, const SpriteArt::Canvas& picture, float border, CanvasBoard& board)
{
    // Makes a texture and a sprite that covers it whole, with a centred pivot. Both native objects
    // are recorded as assets, while the caller gets the scripting wrapper, which is the type that
    // an image's sprite field takes.
    Texture2D& texture = SpriteArt::MakeTexture(name, picture);
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(name);
    // The one border value serves all four sides; zero leaves the sprite without nine-slice
    // borders.
    sprite.Initialize(Rectf(0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight())), Vector2f(0.5f, 0.5f), UIB::kPixelsPerUnit,
        Vector4f(border, border, border, border));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();
    board.content.assets.insert(board.content.assets.end(), {&texture, &sprite});
    return static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(&sprite));
}

// Opaque over every pixel, so that an image's covered pixels are exactly its mesh's.
SpriteArt::Canvas OpaqueGradient(int width, int height, const SpriteArt::Colour& top, const SpriteArt::Colour& bottom)
{
    // The drawing units equal the pixels here, so the gradient runs from the top colour at y =
    // height down to the bottom colour at y = 0.
    SpriteArt::Canvas picture(width, height, float(width), float(height));
    picture.Fill(SpriteArt::VerticalGradient(top, float(height), bottom, 0.0f));
    return picture;
}
}

// The font is only referenced by the label. It is not added to the board's assets, so the caller
// remains responsible for storing it.
UIElementsContent MakeUIElementsBoard(TextRendering::Font& font)
{
    using ZizavEngine::UI::Image;
    using ZizavEngine::UI::ImageDrawMode;
    using ZizavEngine::UI::ImageFillMethod;
    CanvasBoard board;
    GameObject& root = CreateGameObjectWithComponents(UIB::kBoard, "RectTransform", nullptr);
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(root, TypeOf<UI::Canvas>()));
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // The root is not made by BoardElement, so its object, transform and canvas are recorded here.
    board.content.objects.insert(board.content.objects.end(), {&root, &root.GetTransform(), canvas});
    board.content.root = &root;
    Transform& parent = root.GetTransform();

    NuboScript& imageScript = BoardScript(*Image::StaticClass(), board);
    NuboScript& shadowScript = BoardScript(*ZizavEngine::UI::Shadow::StaticClass(), board);
    // The bar and the tile have no borders; only the frame gets them, for the sliced image.
    ZizavEngine::Sprite* bar = BoardSprite(UIB::kBarSprite, OpaqueGradient(UIB::kBarPixels[0], UIB::kBarPixels[1], SpriteArt::Rgb(255, 110, 50), SpriteArt::Rgb(205, 45, 25)), 0, board);
    ZizavEngine::Sprite* frame = BoardSprite(UIB::kFrameSprite, OpaqueGradient(UIB::kFramePixels, UIB::kFramePixels, SpriteArt::Rgb(90, 220, 110), SpriteArt::Rgb(35, 150, 60)), UIB::kFrameBorder, board);
    ZizavEngine::Sprite* tile = BoardSprite(UIB::kTileSprite, OpaqueGradient(UIB::kTilePixels, UIB::kTilePixels, SpriteArt::Rgb(90, 150, 255), SpriteArt::Rgb(30, 60, 210)), 0, board);

    // Keeps the default draw mode; what it shows is the bar holding its own proportions inside the
    // element's rect.
    Image& simple = AttachBoardScript<Image>(BoardElement(UIB::kSimple, parent, UIB::kSimplePlace, UIB::kSimpleSize, board), imageScript, board);
    simple.m_Sprite = bar;
    simple.m_PreserveAspect = true;

    Image& sliced = AttachBoardScript<Image>(BoardElement(UIB::kSliced, parent, UIB::kSlicedPlace, UIB::kSlicedSize, board), imageScript, board);
    sliced.m_Sprite = frame;
    sliced.m_DrawMode = ImageDrawMode::Sliced;
    // With the centre left out, only the border parts of the frame are drawn, which is why the
    // frame sprite needs a border.
    sliced.m_FillCenter = false;

    Image& tiled = AttachBoardScript<Image>(BoardElement(UIB::kTiled, parent, UIB::kTiledPlace, UIB::kTiledSize, board), imageScript, board);
    tiled.m_Sprite = tile;
    tiled.m_DrawMode = ImageDrawMode::Tiled;

    // Uses the same tile sprite as the tiled image, but draws only the share of the circle given
    // by the fill amount.
    Image& filled = AttachBoardScript<Image>(BoardElement(UIB::kFilled, parent, UIB::kFilledPlace, UIB::kFilledSize, board), imageScript, board);
    filled.m_Sprite = tile;
    filled.m_DrawMode = ImageDrawMode::Filled;
    filled.m_FillMethod = ImageFillMethod::Radial360;
    filled.m_FillAmount = UIB::kFilledAmount;

    GameObject& badge = BoardElement(UIB::kShadowed, parent, UIB::kShadowedPlace, UIB::kShadowedSize, board);
    // This image gets no sprite and none of its fields are changed, so the shadow below is the
    // only thing set up on the element.
    AttachBoardScript<Image>(badge, imageScript, board);
    // Sits on the same game object as the image, since the effect works on the graphic beside it.
    auto& shadow = AttachBoardScript<ZizavEngine::UI::Shadow>(badge, shadowScript, board);
    shadow.m_EffectColor = ZizavEngine::Color {0, 0, 0, 1};
    shadow.m_EffectDistance = ZizavEngine::Vector2 {UIB::kShadowDistance[0], UIB::kShadowDistance[1]};

    NuboScript& textScript = BoardScript(*ZizavEngine::UI::Text::StaticClass(), board);
    auto& label = AttachBoardScript<ZizavEngine::UI::Text>(BoardElement(UIB::kLabel, parent, UIB::kLabelPlace, UIB::kLabelSize, board), textScript, board);
    label.m_Text = System::String::New(UIB::kLabelText);
    // The font settings are written through without being created here, so the Text instance must
    // already own them when it is returned. The native font is passed as its scripting wrapper, as
    // the sprites are.
    label.m_FontSettings->m_Font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(&font));
    label.m_FontSettings->m_FontSize = UIB::kLabelFontSize;
    label.m_FontSettings->m_Alignment = UIB::kLabelAlignment;
    label.m_Color = ZizavEngine::Color {UIB::kLabelColour[0], UIB::kLabelColour[1], UIB::kLabelColour[2], UIB::kLabelColour[3]};

    // Pointers reach the board through its raycaster and its own event system.
    AttachBoardScript<ZizavEngine::UI::GraphicRaycaster>(root, BoardScript(*ZizavEngine::UI::GraphicRaycaster::StaticClass(), board), board);
    // Made without BoardElement because it draws nothing: it has a plain transform and no canvas
    // renderer, so it is recorded by hand below.
    GameObject& events = CreateGameObjectWithComponents(UIB::kEventSystem, "Transform", nullptr);
    // As a child of the root, the event system is switched on and off together with the board.
    events.GetTransform().SetParent(&parent, Transform::kKeepLocalValues);
    board.content.objects.insert(board.content.objects.end(), {&events, &events.GetTransform()});
    namespace ES = ZizavEngine::EventSystems;
    AttachBoardScript<ES::EventSystem>(events, BoardScript(*ES::EventSystem::StaticClass(), board), board);
    AttachBoardScript<ES::StandaloneInputModule>(events, BoardScript(*ES::StandaloneInputModule::StaticClass(), board), board);
    AttachBoardScript<ES::TouchInputModule>(events, BoardScript(*ES::TouchInputModule::StaticClass(), board), board);

    // Shown by the tests that probe it; the scene's other tests never see it.
    root.SetActive(false);
    // The lists hold pointers, so copying them out of the local board leaves the created objects
    // themselves untouched.
    return board.content;
}
