// The player on the default data set draws the canvas toolkit's images: the test scene's canvas
// board shows an image in each draw mode covering the pixels its mesh gives, a shadowed badge,
// rebuilds only what changed, and fades colours over the frames. Runs in a process of its own
// (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/UIElements.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Modules/UI/Canvas.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteAtlasManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasGraphicTable.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/Mask.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Engine/UI/MeshEffects.h"
#include "Scripts/Engine/UI/RawImage.h"
#include "Scripts/Engine/UI/RectMask2D.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ui_elements_startup_tests
{
namespace
{
namespace U = Manifest::UIElements;
using ZizavEngine::Color;
using ZizavEngine::UIVertex;
using ZizavEngine::UI::CanvasRebuildRegistry;
using ZizavEngine::UI::Image;
using ZizavEngine::UI::ImageDrawMode;
using ZizavEngine::UI::ImageFillMethod;
using ZizavEngine::UI::VertexHelper;

// The pixel of the frame at an overlay position measured from the screen's centre, y up.
uint32_t OverlayPixel(const plat::CapturedFrame& frame, float x, float y)
{
    // The casts cut fractions toward zero, so a position between two pixels takes the one nearer
    // the frame's left or bottom edge. In a 200 x 100 frame the position (10, 20) gives px 110 and
    // py 70.
    const int px = int(float(frame.width) * 0.5f + x);
    const int py = int(float(frame.height) * 0.5f + y);
    // The frame's rows count from the top while the position counts upward, so the row is flipped:
    // py 70 of 100 rows becomes row 29. The position has to lie on the screen, since a negative
    // coordinate turns into a huge unsigned one here.
    return frame.Pixel(uint32_t(px), uint32_t(int(frame.height) - 1 - py));
}

// Channel 0 is the top byte, so the pixel reads as red, green, blue, then a last byte: for
// 0x11223344 index 1 shifts by 16 and gives 0x22. The colour tests below all read their pixels
// through this order.
int Channel(uint32_t pixel, int index)
{
    return int((pixel >> (24 - 8 * index)) & 0xFF);
}

// Looks through the direct children alone and returns the first with that name, or null. Several
// tests use the result without a check, so a name in the manifest has to match a direct child of
// the board.
GameObject* Child(GameObject& root, const char* name)
{
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        if (std::strcmp(t.GetChild(i).GetGameObject().GetName(), name) == 0)
            return &t.GetChild(i).GetGameObject();
    return nullptr;
}

// Goes from the native object to its script wrapper and asks that for the component. The cast is
// unchecked, so the wrapper of a game object is expected; an object without a wrapper gives null,
// as does a failed lookup in ImageOf.
template<class T>
T* ScriptComponent(GameObject& object)
{
    auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
    return wrapper != nullptr ? wrapper->GetComponent<T>() : nullptr;
}

// One mesh vertex cut down to its place in the graphic's own rect, whose centre is (0, 0) for the
// elements here. Depth, colour and UVs are left out; a test that needs those asks Positions for
// the full vertices as well.
struct Corner
{
    float x, y;
};

// The graphic's mesh as its graphic pass builds it, before the mesh modifiers.
std::vector<Corner> Positions(Image& image, std::vector<UIVertex>* vertices = nullptr)
{
    // Runs the graphic pass directly instead of waiting for the frame's rebuild, so a setting
    // changed a line earlier already shows in the result, within the same step. The vertices come
    // out in the order the pass adds them, which for a plain quad is lower left, upper left, upper
    // right, lower right.
    VertexHelper* vh = plat::do2rur::New<VertexHelper>();
    image.OnPopulateMesh(vh);
    std::vector<Corner> out;
    for (std::int32_t i = 0; i < vh->get_vertexCount(); ++i)
    {
        UIVertex v {};
        vh->ReadVertex(v, i);
        out.push_back({v.position.x, v.position.y});
        if (vertices != nullptr)
            vertices->push_back(v);
    }
    // The lists go back only after every vertex has been copied out; reading from the helper after
    // this would find its lists gone.
    vh->ReleaseLists();
    return out;
}

// Text for failure messages. The assertions stream it after <<, which runs only when they fail, so
// the mesh built a second time for the message costs nothing in a passing run.
std::string Describe(const std::vector<Corner>& corners)
{
    std::string text;
    for (const Corner& c : corners)
        text += "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") ";
    return text;
}

// Compares place by place, so the same quad started from another corner counts as different. Each
// axis may differ by up to 0.001, which absorbs float rounding from the trigonometry of radial
// fills. Two empty lists are equal, which is how a fill too small to draw is expected.
bool SameCorners(const std::vector<Corner>& want, const std::vector<Corner>& got)
{
    if (want.size() != got.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (std::abs(want[i].x - got[i].x) > 1e-3f || std::abs(want[i].y - got[i].y) > 1e-3f)
            return false;
    return true;
}

// The board's sprites are reddish (bar), greenish (frame) and bluish (tile) over every pixel.
bool Reddish(uint32_t p)
{
    // The bounds of the three tints exclude each other: reddish needs red above 150 where the
    // other two need it below 110, and bluish needs blue above 190 where greenish needs it below
    // 130. White fails all three, so an untinted default quad is not taken for a sprite.
    return Channel(p, 0) > 150 && Channel(p, 1) < 140 && Channel(p, 2) < 90;
}
bool Greenish(uint32_t p)
{
    return Channel(p, 1) > 120 && Channel(p, 0) < 110 && Channel(p, 2) < 130;
}
bool Bluish(uint32_t p)
{
    return Channel(p, 2) > 190 && Channel(p, 0) < 110 && Channel(p, 1) < 170;
}
bool White(uint32_t p)
{
    // Ten steps of slack on each channel, here and in Black, let blending and rounding move a pure
    // colour a little without failing the probe.
    return Channel(p, 0) > 245 && Channel(p, 1) > 245 && Channel(p, 2) > 245;
}
bool Black(uint32_t p)
{
    return Channel(p, 0) < 10 && Channel(p, 1) < 10 && Channel(p, 2) < 10;
}
}

// Boots the player once for the whole suite and switches the board on for the length of each test.
// Code that touches the scene runs inside Harness().Step, and frames pass between the steps. The
// scene is shared, so a test that changes the board's own elements puts them back, and one that
// adds elements destroys them; otherwise the graphic counts and pixels of later tests shift.
class UIElementsStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The bundle comes first because the harness is built from its options, and it is deleted
        // after the harness for the same reason.
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        // Set before the boot, so that the presents of the frames that follow can be read back
        // through LastPresentedFrame.
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        // The && runs the three settling frames only after a successful boot. The result is kept
        // rather than asserted, so SetUp can fail every test with it.
        s_Booted = BootTestScene(*s_Harness, RegisterScriptModules) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test's body but still run
        // TearDown, which is why TearDown checks m_Board for null. The harness exists even after a
        // failed boot, so stepping it there has an object to work on.
        ASSERT_TRUE(s_Booted);
        // A fatal assertion inside the lambda leaves the lambda, not the function around it. That
        // holds for the steps of all the tests: what follows the step still runs unless the step's
        // own result stops it.
        ASSERT_TRUE(Harness().Step([&] {
            m_Board = frameprobe::FindSceneRoot(U::kBoard);
            ASSERT_NE(nullptr, m_Board);
            m_Board->Activate();
        }));
        // Activating the board queues its graphics for rebuilding; this frame works the queue off.
        // Tests that count queue entries rely on starting from an empty one.
        ASSERT_TRUE(Harness().Frames(1));
    }
    void TearDown() override
    {
        // Switching the board off and letting a frame pass means the next SetUp activates it from
        // a settled state. The results are not asserted, as the test's own verdict is already
        // given.
        Harness().Step([&] {
            if (m_Board != nullptr)
                m_Board->SetActive(false);
        });
        Harness().Frames(1);
    }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }
    // Lets two frames pass before reading, so that changes made in the last step are rebuilt,
    // drawn and presented. It uses EXPECT because a fatal assertion cannot stand in a function
    // that returns a value. Call it between steps, as the tests do, since it runs frames itself.
    plat::CapturedFrame Frame()
    {
        EXPECT_TRUE(Harness().Frames(2));
        return plat::LastPresentedFrame();
    }
    // Null when the board has no such child or the child has no Image. Most tests dereference it
    // directly, since the images of the manifest are a precondition of the suite.
    Image* ImageOf(const char* name)
    {
        GameObject* child = Child(*m_Board, name);
        return child != nullptr ? ScriptComponent<Image>(*child) : nullptr;
    }

    // The native root of the test scene's canvas, found anew for each test because the framework
    // makes a fresh fixture object every time.
    GameObject* m_Board = nullptr;
    static PlayerBundle* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    // Stays false unless both the boot and the first frames succeeded.
    static bool s_Booted;
};
PlayerBundle* UIElementsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* UIElementsStartup::s_Harness = nullptr;
bool UIElementsStartup::s_Booted = false;

TEST_F(UIElementsStartup, EachDrawModeCoversExactlyThePixelsOfItsMesh)
{
    // Captured ahead of the mesh checks; the pixel probes further down read this same frame, so
    // meshes and pixels describe the same unchanged board.
    const plat::CapturedFrame frame = Frame();
    ASSERT_FALSE(frame.Empty());
    ASSERT_TRUE(Harness().Step([&] {
        // Simple, keeping the 2:1 bar's aspect in a 100 x 100 rect: 100 x 50, centred.
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}}), Positions(*ImageOf(U::kSimple)));
        // Sliced without its centre: eight quads around an 8-pixel border.
        const std::vector<Corner> frameCorners = Positions(*ImageOf(U::kSliced));
        // Eight quads of four vertices. It is fatal because the next line copies the first four
        // vertices, which here are the lower left 8 x 8 corner of a 120 x 80 rect.
        ASSERT_EQ(32u, frameCorners.size());
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-60, -40}, {-60, -32}, {-52, -32}, {-52, -40}}), std::vector<Corner>(frameCorners.begin(), frameCorners.begin() + 4));
        // Tiled: 4 x 2 tiles of 32, the last column and row cut to 4 and 8 with their UVs.
        std::vector<UIVertex> tiles;
        const std::vector<Corner> tileCorners = Positions(*ImageOf(U::kTiled), &tiles);
        // The strip is 100 x 40, from -50 to 50 and -20 to 20. Across, three whole tiles take 96
        // and leave 4; up, one takes 32 and leaves 8. That makes 4 x 2 quads of four vertices, and
        // the last one starts at (-50 + 96, -20 + 32) = (46, 12).
        ASSERT_EQ(32u, tileCorners.size());
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{46, 12}, {46, 20}, {50, 20}, {50, 12}}), std::vector<Corner>(tileCorners.begin() + 28, tileCorners.end()));
        // Vertex 30 is the third of the last quad, its upper right corner. A tile cut to 4 of 32
        // pixels across and 8 of 32 up must end at UV 4/32 = 0.125 and 8/32 = 0.25; with UVs left
        // at 1 the whole tile would be squeezed into the cut piece.
        EXPECT_NEAR(0.125f, tiles[30].uv0.x, 1e-5f);
        EXPECT_NEAR(0.25f, tiles[30].uv0.y, 1e-5f);
        // Filled radially a quarter round, clockwise from the bottom: the lower left quarter.
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-50, -50}, {-50, 0}, {0, 0}, {0, -50}}), Positions(*ImageOf(U::kFilled)));
    }));

    // Measures from an image's own place on the board, so the probes use the same numbers as the
    // mesh corners above.
    const auto at = [&](const float(&place)[2], float dx, float dy) { return OverlayPixel(frame, place[0] + dx, place[1] + dy); };
    // Each row names a pixel, a tint test and the answer wanted. The rows expecting false matter
    // as much as the others: they sit just past an edge of the mesh. The bar covers 25 above its
    // centre, for example, so a probe at 30 is still inside its 100 x 100 rect but must show no
    // bar.
    const struct
    {
        const char* what;
        uint32_t pixel;
        bool (*test)(uint32_t);
        bool expected;
    } probes[] = {
        {"simple centre", at(U::kSimplePlace, 0, 0), Reddish, true},
        {"simple inside its top", at(U::kSimplePlace, 45, 22), Reddish, true},
        {"simple above its aspect", at(U::kSimplePlace, 0, 30), Reddish, false},
        {"simple below its aspect", at(U::kSimplePlace, 0, -30), Reddish, false},
        {"frame's left border", at(U::kSlicedPlace, -56, 0), Greenish, true},
        {"frame's bottom border", at(U::kSlicedPlace, 0, -36), Greenish, true},
        {"frame's corner", at(U::kSlicedPlace, 56, 36), Greenish, true},
        {"frame's open centre", at(U::kSlicedPlace, 0, 0), Greenish, false},
        {"frame's centre near its border", at(U::kSlicedPlace, -48, 0), Greenish, false},
        {"strip's first tile", at(U::kTiledPlace, -45, -15), Bluish, true},
        {"strip's cut corner tile", at(U::kTiledPlace, 48, 18), Bluish, true},
        {"right of the strip", at(U::kTiledPlace, 54, 0), Bluish, false},
        {"dial's filled quarter", at(U::kFilledPlace, -25, -25), Bluish, true},
        {"dial's lower right", at(U::kFilledPlace, 25, -25), Bluish, false},
        {"dial's upper left", at(U::kFilledPlace, -25, 25), Bluish, false},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(probe.expected, probe.test(probe.pixel)) << probe.what << " " << frameprobe::PixelHex(probe.pixel);
}

// Sets the dial through a table of fill settings and compares the mesh right after each, with no
// frames in between. The dial's rect is 100 x 100 around its centre, so coordinates run from -50
// to 50.
TEST_F(UIElementsStartup, FilledAndSlicedImagesFollowTheirSettings)
{
    ASSERT_TRUE(Harness().Step([&] {
        Image& dial = *ImageOf(U::kFilled);
        // For the straight fills the amount is a share of the side: horizontal from origin 1 at
        // 0.25 keeps the right 25 units, from x = 25 to 50. The radial cuts move a corner along
        // the edge, and on a diagonal cut two corners fall together, so a triangle is still four
        // vertices. An amount of 0.0005 gives no vertices, and a full circle gives the plain quad,
        // not four quarters.
        const struct
        {
            ImageFillMethod method;
            std::int32_t origin;
            bool clockwise;
            float amount;
            std::vector<Corner> corners;
        } cases[] = {
            {ImageFillMethod::Horizontal, 1, true, 0.25f, {{25, -50}, {25, 50}, {50, 50}, {50, -50}}},
            {ImageFillMethod::Horizontal, 0, true, 0.5f, {{-50, -50}, {-50, 50}, {0, 50}, {0, -50}}},
            {ImageFillMethod::Vertical, 0, true, 0.5f, {{-50, -50}, {-50, 0}, {50, 0}, {50, -50}}},
            {ImageFillMethod::Vertical, 1, true, 0.25f, {{-50, 25}, {-50, 50}, {50, 50}, {50, 25}}},
            // Around the lower left corner, half way: the upper left triangle.
            {ImageFillMethod::Radial90, 0, true, 0.5f, {{-50, -50}, {-50, 50}, {50, 50}, {50, 50}}},
            // From the bottom clockwise, half way: the left half.
            {ImageFillMethod::Radial180, 0, true, 0.5f, {{-50, -50}, {-50, 50}, {0, 50}, {0, -50}}},
            // An eighth round: the lower left quarter cut on its diagonal.
            {ImageFillMethod::Radial360, 0, true, 0.125f, {{-50, -50}, {-50, -50}, {0, 0}, {0, -50}}},
            {ImageFillMethod::Radial360, 0, true, 0.0005f, {}},
            {ImageFillMethod::Radial360, 0, true, 1.0f, {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}},
        };
        for (const auto& c : cases)
        {
            // The method goes first, because changing it puts the origin back to 0; set after the
            // origin, it would wipe out the origin of this row.
            dial.set_fillMethod(c.method);
            dial.set_fillOrigin(c.origin);
            dial.set_fillClockwise(c.clockwise);
            dial.set_fillAmount(c.amount);
            EXPECT_PRED2(SameCorners, c.corners, Positions(dial)) << int(c.method) << " origin " << c.origin << " amount " << c.amount << ": " << Describe(Positions(dial));
        }
        // The amount is kept in 0..1, and a new method starts from origin 0.
        dial.set_fillAmount(1.5f);
        EXPECT_EQ(1.0f, dial.get_fillAmount());
        // The last row left the dial on Radial360, so switching to Radial90 is a real change of
        // method and resets the origin from 3.
        dial.set_fillOrigin(3);
        dial.set_fillMethod(ImageFillMethod::Radial90);
        EXPECT_EQ(0, dial.get_fillOrigin());

        Image& frame = *ImageOf(U::kSliced);
        frame.set_fillCenter(true);
        // With its centre the frame has nine quads, 9 x 4 = 36 vertices, against the eight quads
        // it has on the board.
        EXPECT_EQ(36u, Positions(frame).size());
        // Borderless, a sliced image draws as a simple one and ignores the aspect.
        Image& bar = *ImageOf(U::kSimple);
        bar.set_drawMode(ImageDrawMode::Sliced);
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}), Positions(bar));
        // From here on the board's settings are put back for the tests that follow. Changing the
        // dial's method also returns its origin to 0, and the last table row left it clockwise, so
        // method and amount are all that is still to set.
        bar.set_drawMode(ImageDrawMode::Simple);
        frame.set_fillCenter(false);
        dial.set_fillMethod(ImageFillMethod::Radial360);
        dial.set_fillAmount(U::kFilledAmount);
    }));
}

// The fill origin's property takes any number, but a radial fill turns about one of four corners:
// an origin that names no corner is refused with the runtime's index error when the mesh is
// built, as an array index out of range is, and the dial still fills from a corner afterwards.
TEST_F(UIElementsStartup, ARadialFillAboutNoCornerIsRefusedAsAnIndexOutOfRange)
{
    ASSERT_TRUE(Harness().Step([&] {
        Image& dial = *ImageOf(U::kFilled);
        const struct
        {
            ImageFillMethod method;
            std::int32_t origin;
            float amount;
        } cases[] = {
            {ImageFillMethod::Radial90, 4, 0.5f},
            {ImageFillMethod::Radial90, -1, 0.5f},
            {ImageFillMethod::Radial90, 2147483647, 0.5f},
            // The halves turn about the corner three after the origin: -4 and -6 name none.
            {ImageFillMethod::Radial180, -4, 0.25f},
            {ImageFillMethod::Radial180, -6, 0.25f},
        };
        // The setters take these origins without complaint; the error comes when Positions builds
        // the mesh. For the halves, -4 + 3 is -1 and -6 + 3 is -3, both below the first corner.
        // The largest int is there to cover an origin far past the last corner.
        for (const auto& c : cases)
        {
            // As in the table of valid fills, the method precedes the origin so that its reset
            // cannot replace the bad origin with 0 and hide the error.
            dial.set_fillMethod(c.method);
            dial.set_fillOrigin(c.origin);
            dial.set_fillClockwise(true);
            dial.set_fillAmount(c.amount);
            EXPECT_THROW(Positions(dial), plat::do2rur::ManagedException) << int(c.method) << " origin " << c.origin;
        }
        // A refused build must leave nothing behind that spoils the next one, so the same dial is
        // given a valid corner and has to produce the half-filled Radial90 triangle again.
        dial.set_fillMethod(ImageFillMethod::Radial90);
        dial.set_fillOrigin(0);
        dial.set_fillAmount(0.5f);
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-50, -50}, {-50, 50}, {50, 50}, {50, 50}}), Positions(dial)) << Describe(Positions(dial));
        // Leaving Radial90 resets the origin, so the dial is back on its board settings after
        // these two calls.
        dial.set_fillMethod(ImageFillMethod::Radial360);
        dial.set_fillAmount(U::kFilledAmount);
    }));
}

// Follows one image through the rebuild queue over several frames: setters mark it and queue it,
// the frame rebuilds it and clears the marks, and culling holds the rebuild back. The image
// pointer is kept across the steps because the board owns the object for the whole test.
TEST_F(UIElementsStartup, OnlyARealChangeQueuesARebuildAndEachIsBuiltOnceInTheFrame)
{
    Image* bar = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        bar = ImageOf(U::kSimple);
        ASSERT_NE(nullptr, bar);
        CanvasRebuildRegistry* registry = CanvasRebuildRegistry::get_instance();
        EXPECT_EQ(0, registry->GraphicQueue()->get_Count());
        // Each of these setters is given the value the bar already has, preserved aspect included,
        // so none may mark or queue it. Without that comparison, code that sets the same value
        // every frame would rebuild the mesh every frame.
        bar->set_color(bar->get_color());
        bar->set_fillAmount(bar->get_fillAmount());
        bar->set_sprite(bar->get_sprite());
        bar->set_preserveAspect(true);
        EXPECT_EQ(0, registry->GraphicQueue()->get_Count());
        EXPECT_FALSE(bar->GeometryDirty());
        // Three real changes make a single queue entry, since a graphic already waiting is not
        // added again. The colour goes into the vertices and the aspect into their places, so only
        // the geometry is marked and the material stays as it was.
        bar->set_color(Color {1, 1, 1, 0.5f});
        bar->set_color(Color {1, 1, 1, 0.25f});
        bar->set_preserveAspect(false);
        EXPECT_EQ(1, registry->GraphicQueue()->get_Count());
        EXPECT_TRUE(bar->GeometryDirty());
        EXPECT_FALSE(bar->MaterialDirty());
    }));
    // The queue is worked off during the frame, not by the setters, so one frame has to pass
    // before the marks can be checked as cleared.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->GraphicQueue()->get_Count());
        EXPECT_FALSE(bar->GeometryDirty());
        // The rebuilt mesh is the whole rect now, at a quarter alpha.
        std::vector<UIVertex> vertices;
        EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}), Positions(*bar, &vertices));
        // A quarter of 255 is 63.75, and the conversion to a byte drops the fraction: 63, not 64.
        EXPECT_EQ(63, vertices[0].color.a);
        // A culled renderer keeps its graphic's dirt until it is shown again.
        plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(bar->get_canvasRenderer())->set_cull(true);
        // This change marks the graphic while its renderer is culled. It also puts the board's
        // white back, after the quarter alpha set above.
        bar->set_color(Color {1, 1, 1, 1});
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_TRUE(bar->GeometryDirty());
        plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(bar->get_canvasRenderer())->set_cull(false);
        // Tells the graphic that its renderer is shown again, and the graphic, still marked from
        // the colour change, queues itself. That call is what brings the held-back rebuild into
        // the next frame.
        bar->OnCullStateChanged();
        EXPECT_EQ(1, CanvasRebuildRegistry::get_instance()->GraphicQueue()->get_Count());
        // Restores the bar's aspect for later tests. The bar is already queued, so this joins the
        // rebuild that is waiting.
        bar->set_preserveAspect(true);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_FALSE(bar->GeometryDirty()); }));
}

// Reads the table that maps a canvas to the graphics on it, and checks that enabling and disabling
// a graphic keeps the table current at once, with no frame in between.
TEST_F(UIElementsStartup, TheCanvasListsItsGraphicsWhileTheyAreEnabled)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        auto* graphics = ZizavEngine::UI::CanvasGraphicTable::GetGraphicsOfCanvas(canvas);
        // The four images of the draw modes, the shadowed badge and the label. A graphic added to
        // the board's manifest, or an element left behind by another test, changes this number.
        EXPECT_EQ(6, graphics->get_Count());
        Image* bar = ImageOf(U::kSimple);
        EXPECT_TRUE(graphics->Contains(bar));
        EXPECT_EQ(canvas, bar->get_canvas());
        bar->set_enabled(false);
        EXPECT_EQ(5, ZizavEngine::UI::CanvasGraphicTable::GetGraphicsOfCanvas(canvas)->get_Count());
        EXPECT_FALSE(graphics->Contains(bar));
        bar->set_enabled(true);
        EXPECT_EQ(6, ZizavEngine::UI::CanvasGraphicTable::GetGraphicsOfCanvas(canvas)->get_Count());
        // Asking for no canvas gives an empty list rather than null, so callers can loop over the
        // result without a check.
        EXPECT_EQ(0, ZizavEngine::UI::CanvasGraphicTable::GetGraphicsOfCanvas(nullptr)->get_Count());
    }));
}

TEST_F(UIElementsStartup, MeshEffectsAddTheirCopiesToTheVertexStream)
{
    const plat::CapturedFrame frame = Frame();
    // The badge covers -30 to 30 on both axes. Its shadow, moved by 8, covers -22 to 38 across and
    // -38 to 22 up. So (34, -34) is shadow alone, (-26, 26) badge alone, (-34, -34) neither, and
    // (34, 26) lies just above the shadow's top.
    const auto at = [&](float dx, float dy) { return OverlayPixel(frame, U::kShadowedPlace[0] + dx, U::kShadowedPlace[1] + dy); };
    // The badge spans 60 around its place; its shadow is 8 right and 8 down.
    EXPECT_PRED1(White, at(0, 0)) << frameprobe::PixelHex(at(0, 0));
    EXPECT_PRED1(White, at(-26, 26)) << frameprobe::PixelHex(at(-26, 26));
    EXPECT_PRED1(Black, at(34, -34)) << frameprobe::PixelHex(at(34, -34));
    EXPECT_PRED1(Black, at(34, 0)) << frameprobe::PixelHex(at(34, 0));
    EXPECT_FALSE(Black(at(-34, -34)) || White(at(-34, -34))) << frameprobe::PixelHex(at(-34, -34));
    EXPECT_FALSE(Black(at(34, 26))) << frameprobe::PixelHex(at(34, 26));

    ASSERT_TRUE(Harness().Step([&] {
        GameObject& badge = *Child(*m_Board, U::kShadowed);
        Image& image = *ScriptComponent<Image>(badge);
        auto* shadow = ScriptComponent<ZizavEngine::UI::Shadow>(badge);
        ASSERT_NE(nullptr, shadow);
        auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&badge));
        // The board's badge has just a shadow. The two other effects are added for this test and
        // destroyed at its end, so the badge looks the same to the tests after it.
        auto* outline = static_cast<ZizavEngine::UI::Outline*>(wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(ZizavEngine::UI::Outline::StaticClass())));
        auto* uv1 = static_cast<ZizavEngine::UI::PositionAsUV1*>(wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(ZizavEngine::UI::PositionAsUV1::StaticClass())));
        ASSERT_NE(nullptr, outline);
        ASSERT_NE(nullptr, uv1);

        VertexHelper* vh = plat::do2rur::New<VertexHelper>();
        // Fills the helper afresh before applying one effect, so the counts do not add up from
        // call to call: every effect starts from the image's plain quad of four vertices.
        const auto count = [&](auto* effect) {
            image.OnPopulateMesh(vh);
            effect->ModifyMesh(vh);
            return vh->get_vertexCount();
        };
        // One quad is six stream vertices: a shadow doubles them, an outline makes five sets.
        EXPECT_EQ(12, count(shadow));
        UIVertex first {}, source {};
        // The shadow's six vertices come first and the original six after them, so the original is
        // drawn over its shadow. Vertex 0 and vertex 6 are therefore the same corner, apart by
        // exactly the shadow's distance.
        vh->ReadVertex(first, 0);
        vh->ReadVertex(source, 6);
        EXPECT_EQ(source.position.x + U::kShadowDistance[0], first.position.x);
        EXPECT_EQ(source.position.y + U::kShadowDistance[1], first.position.y);
        EXPECT_EQ(0, first.color.r);
        EXPECT_EQ(255, first.color.a);
        EXPECT_EQ(255, source.color.r);
        // Four moved copies and the original make 5 x 6 = 30 vertices. The original is again last,
        // from vertex 24, and vertex 6 opens the second copy, which lies one unit right of it and
        // one up.
        EXPECT_EQ(30, count(outline));
        vh->ReadVertex(first, 6);
        vh->ReadVertex(source, 24);
        EXPECT_EQ(source.position.x + 1, first.position.x);
        EXPECT_EQ(source.position.y + 1, first.position.y);
        // This effect changes the vertices in place and needs no extra triangles, so the quad
        // keeps its four vertices. It copies each vertex's position into the second UV set.
        EXPECT_EQ(4, count(uv1));
        vh->ReadVertex(first, 2);
        EXPECT_EQ(first.position.x, first.uv1.x);
        EXPECT_EQ(first.position.y, first.uv1.y);
        // The distance is clamped, and an unchanged one dirties nothing.
        shadow->set_effectDistance(ZizavEngine::Vector2 {1000, -2000});
        // Each axis is limited to 600 either way by itself, keeping its sign: 1000 becomes 600 and
        // -2000 becomes -600.
        EXPECT_EQ(600, shadow->get_effectDistance().x);
        EXPECT_EQ(-600, shadow->get_effectDistance().y);
        // A disabled shadow leaves the stream alone.
        shadow->set_enabled(false);
        EXPECT_EQ(4, count(shadow));
        vh->ReleaseLists();
        ZizavEngine::Object::DestroyImmediate(outline);
        ZizavEngine::Object::DestroyImmediate(uv1);
        // Enabled state and distance both go back to the board's values, as the pixel probes at
        // the top of this test and any later frame depend on them.
        shadow->set_enabled(true);
        shadow->set_effectDistance(ZizavEngine::Vector2 {U::kShadowDistance[0], U::kShadowDistance[1]});
    }));
}

// Starts a fade and recomputes after every frame where it should be, from the engine's own frame
// times. The fade works on the canvas renderer's colour, not the graphic's, so the renderer is
// what the test reads.
TEST_F(UIElementsStartup, AColourFadeRunsOverTheFramesOfItsDuration)
{
    Image* dial = nullptr;
    ZizavEngine::CanvasRenderer* renderer = nullptr;
    float elapsed = 0;
    ASSERT_TRUE(Harness().Step([&] {
        dial = ImageOf(U::kFilled);
        renderer = dial->get_canvasRenderer();
        renderer->SetColor(Color {1, 1, 1, 1});
        // Green goes from 1 to 0 in half a second, so after 0.2 seconds it should be 1 - 0.4 =
        // 0.6. Alpha has to stay at 1 although the target names 0.5, because this fade leaves
        // alpha out.
        dial->FadeColor(Color {1, 0, 0, 0.5f}, 0.5f, false, false);
        // The tween's first step runs at its start, with the frame's time.
        elapsed = ZizavEngine::Time::get_deltaTime();
    }));
    // Without alpha the fade moves the colour only, frame by frame by the frame's time.
    for (int frame = 1; frame <= 40; ++frame)
    {
        ASSERT_TRUE(Harness().Frames(1));
        ASSERT_TRUE(Harness().Step([&] {
            elapsed += ZizavEngine::Time::get_deltaTime();
            // The cap keeps the expected green at 0 in the frames after the fade has ended, where
            // the ratio would pass 1.
            const float t = std::min(1.0f, elapsed / 0.5f);
            const Color c = renderer->GetColor();
            EXPECT_NEAR(1.0f - t, c.g, 0.02f) << "frame " << frame;
            EXPECT_EQ(1.0f, c.r);
            EXPECT_EQ(1.0f, c.a);
        }));
    }
    const plat::CapturedFrame faded = Frame();
    // This point lies in the dial's filled lower left quarter. The renderer's colour multiplies
    // the bluish sprite by pure red, which leaves nothing but the sprite's small red share: green
    // and blue near 0, red above 20.
    const uint32_t dialPixel = OverlayPixel(faded, U::kFilledPlace[0] - 25, U::kFilledPlace[1] - 25);
    EXPECT_TRUE(Channel(dialPixel, 1) < 8 && Channel(dialPixel, 2) < 8 && Channel(dialPixel, 0) > 20) << frameprobe::PixelHex(dialPixel);
    ASSERT_TRUE(Harness().Step([&] {
        // Alpha alone keeps the colour's channels; the current colour as target starts nothing.
        dial->FadeAlpha(0.0f, 0.1f, true);
    }));
    ASSERT_TRUE(Harness().Frames(10));
    ASSERT_TRUE(Harness().Step([&] {
        const Color c = renderer->GetColor();
        // The alpha fade has changed alpha alone; green is still the 0 that the colour fade ended
        // on.
        EXPECT_EQ(0.0f, c.g);
        EXPECT_EQ(1.0f, c.r);
        EXPECT_EQ(0.0f, c.a);
        // The target is the colour the renderer already has, so no fade may start. Setting white
        // straight after exposes a fade that did: over the next frames it would pull green back
        // toward 0. White is also what the board's later frames should start from.
        dial->FadeColor(c, 1.0f, true, true);
        renderer->SetColor(Color {1, 1, 1, 1});
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(1.0f, renderer->GetColor().g); }));
}

namespace
{
// A child of the parent at the place, of the size, with its canvas renderer.
GameObject& MakeElement(const char* name, Transform& parent, float x, float y, float width, float height)
{
    // The component names form an open-ended argument list, and the nullptr ends it. The object
    // gets a rect transform and a renderer but no graphic; the tests add that through
    // AddScriptComponent.
    GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
    auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
    // The parent comes before position and size, as an anchored position is taken relative to the
    // parent's rect. In these tests x and y count from the parent's centre.
    rect.SetParent(&parent, Transform::kKeepLocalValues);
    rect.SetAnchoredPosition(Vector2f(x, y));
    rect.SetSizeDelta(Vector2f(width, height));
    return object;
}

// Adds the component through the script wrapper, as script code would, so the component's own
// enabling work runs with it. Unlike ScriptComponent it expects the wrapper to exist; the tests
// check the returned component where they go on to depend on it.
template<class T>
T* AddScriptComponent(GameObject& object)
{
    auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
    return static_cast<T*>(wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(T::StaticClass())));
}

bool Culled(Image* image)
{
    // Reads the flag on the renderer, which is where a rectangular mask leaves its verdict on a
    // graphic.
    return plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(image->get_canvasRenderer())->get_cull();
}
}

TEST_F(UIElementsStartup, ARectangularMaskClipsItsGraphicsAndCullsThoseWhollyOutside)
{
    // The panel spans 80 around (0, -100); a nested panel in its upper right quarter reaches
    // 40 past it on both axes.
    constexpr float kPanel[2] = {0, -100};
    GameObject* panel = nullptr;
    ZizavEngine::UI::RectMask2D* mask = nullptr;
    Image *inside = nullptr, *outside = nullptr, *touching = nullptr, *nested = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // On the canvas the panel covers -40 to 40 across and -140 to -60 up. The elements below
        // are placed from its centre, so an x beyond 40 either way is outside it.
        panel = &MakeElement("ClipPanel", m_Board->GetTransform(), kPanel[0], kPanel[1], 80, 80);
        mask = AddScriptComponent<ZizavEngine::UI::RectMask2D>(*panel);
        ASSERT_NE(nullptr, mask);
        // Three cases for the mask: this image covers -60 to 0 across and is cut at -40, the next
        // covers 90 to 110 and is wholly outside, and the third covers -60 to -40 and meets the
        // panel just along its left edge.
        inside = AddScriptComponent<Image>(MakeElement("Inside", panel->GetTransform(), -30, -20, 60, 30));
        outside = AddScriptComponent<Image>(MakeElement("Outside", panel->GetTransform(), 100, 0, 20, 20));
        touching = AddScriptComponent<Image>(MakeElement("Touching", panel->GetTransform(), -50, 0, 20, 20));
        GameObject& inner = MakeElement("InnerPanel", panel->GetTransform(), 40, 40, 80, 80);
        AddScriptComponent<ZizavEngine::UI::RectMask2D>(inner);
        nested = AddScriptComponent<Image>(MakeElement("Nested", inner.GetTransform(), 0, 0, 80, 80));
        ASSERT_NE(nullptr, nested);
        // A graphic answers to the nearest mask above it: the image straight under the panel to
        // the panel's, the nested one to the inner panel's.
        EXPECT_EQ(mask, inside->ParentRectMask());
        EXPECT_NE(mask, nested->ParentRectMask());
    }));
    const plat::CapturedFrame frame = Frame();
    ASSERT_TRUE(Harness().Step([&] {
        // The three images directly under the panel. The nested image is counted by the inner
        // mask, even though the outer rectangle cuts it too.
        EXPECT_EQ(3, mask->ClipTargetCount());
        EXPECT_FALSE(Culled(inside));
        EXPECT_TRUE(Culled(outside));
        // Sharing only the panel's left edge is no overlap.
        EXPECT_TRUE(Culled(touching));
        EXPECT_FALSE(Culled(nested));
        const UI::CanvasRenderer& native = *static_cast<UI::CanvasRenderer*>(inside->get_canvasRenderer()->GetCachedPtr());
        ASSERT_TRUE(native.GetHasRectClipping());
        // The rectangle is in canvas units given as corner and size: the panel's centre (0, -100)
        // less half of 80 on each axis gives (-40, -140).
        EXPECT_EQ(Rectf(-40, -140, 80, 80), native.GetClipRect());
        const UI::CanvasRenderer& inner = *static_cast<UI::CanvasRenderer*>(nested->get_canvasRenderer()->GetCachedPtr());
        // Nested masks clip to the intersection of their rectangles.
        EXPECT_EQ(Rectf(0, -100, 40, 40), inner.GetClipRect());
    }));
    const auto at = [&](float dx, float dy) { return OverlayPixel(frame, kPanel[0] + dx, kPanel[1] + dy); };
    // The inside image spans -60..0 across, -35..-5 up: its part left of the panel is cut.
    EXPECT_PRED1(White, at(-20, -20)) << frameprobe::PixelHex(at(-20, -20));
    EXPECT_FALSE(White(at(-50, -20))) << frameprobe::PixelHex(at(-50, -20));
    // The point lies in the touching image and would be white if that image were drawn. The points
    // at (60, 60) and (20, 60) belong to the nested image, but lie outside the panel to the upper
    // right and above it.
    EXPECT_FALSE(White(at(-50, 0))) << frameprobe::PixelHex(at(-50, 0));
    EXPECT_FALSE(White(at(100, 0))) << frameprobe::PixelHex(at(100, 0));
    EXPECT_PRED1(White, at(20, 20)) << frameprobe::PixelHex(at(20, 20));
    EXPECT_FALSE(White(at(60, 60))) << frameprobe::PixelHex(at(60, 60));
    EXPECT_FALSE(White(at(20, 60))) << frameprobe::PixelHex(at(20, 60));

    // Under an unchanged rectangle only a graphic that moved is culled again: one uncovered by a
    // script stays as set until it moves.
    const auto setCull = [](Image* image, bool cull) { plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(image->get_canvasRenderer())->set_cull(cull); };
    ASSERT_TRUE(Harness().Step([&] {
        // Both flags are cleared by hand to see who sets them again. After a frame with nothing
        // moved both stay cleared, which shows that the mask skips graphics that kept their place.
        setCull(outside, false);
        setCull(touching, false);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_FALSE(Culled(outside));
        EXPECT_FALSE(Culled(touching));
        // Ten units further right the image is still wholly outside, so the move alone is what
        // makes the mask cull it again. The touching image has not moved and keeps the cleared
        // flag.
        static_cast<UI::RectTransform*>(outside->get_transform()->GetCachedPtr())->SetAnchoredPosition(Vector2f(110, 0));
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_TRUE(Culled(outside));
        EXPECT_FALSE(Culled(touching));
    }));

    // Off, the mask gives every graphic back: no clipping, nothing culled.
    ASSERT_TRUE(Harness().Step([&] { mask->set_enabled(false); }));
    // With the mask off, the part of the first image left of the panel must appear at -50. The
    // outside image, moved to 110, now covers 100 to 120, so the probe at 100 reads its first
    // column.
    const plat::CapturedFrame freed = Frame();
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_FALSE(Culled(outside));
        EXPECT_FALSE(static_cast<UI::CanvasRenderer*>(inside->get_canvasRenderer()->GetCachedPtr())->GetHasRectClipping());
    }));
    EXPECT_PRED1(White, OverlayPixel(freed, kPanel[0] - 50, kPanel[1] - 20)) << frameprobe::PixelHex(OverlayPixel(freed, kPanel[0] - 50, kPanel[1] - 20));
    EXPECT_PRED1(White, OverlayPixel(freed, kPanel[0] + 100, kPanel[1])) << frameprobe::PixelHex(OverlayPixel(freed, kPanel[0] + 100, kPanel[1]));
    // Destroying the panel takes all its children with it and brings the board back to its own
    // graphics.
    ASSERT_TRUE(Harness().Step([&] { DestroyObjectImmediate(panel); }));
}

namespace
{
bool Yellowish(uint32_t p)
{
    // The label's colour as it appears in a glyph's solid parts. The low blue keeps white pixels
    // out; blended edge pixels may fail the test, which is why the label test asks for a minimum
    // count and not an exact one.
    return Channel(p, 0) > 170 && Channel(p, 1) > 150 && Channel(p, 2) < 120;
}
}

TEST_F(UIElementsStartup, TheLabelLaysOutWithTheTextGeneratorAndRebuildsOnlyOnAChange)
{
    const plat::CapturedFrame frame = Frame();
    ZizavEngine::UI::Text* label = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject* object = Child(*m_Board, U::kLabel);
        ASSERT_NE(nullptr, object);
        label = ScriptComponent<ZizavEngine::UI::Text>(*object);
        ASSERT_NE(nullptr, label);
        ASSERT_NE(nullptr, label->get_font());
        EXPECT_EQ(std::string(U::kLabelText), label->get_text()->ToUtf8());
        // The tracker counts fonts that some enabled text uses. The label is the one text on the
        // board, so its font is the only one; the end of this step shows the count fall and rise
        // with it.
        EXPECT_EQ(1, ZizavEngine::UI::FontRebuildTracker::TrackedFontCount());
    }));
    // The glyphs sit inside the label's rect, centred: lit pixels near the middle, none beyond
    // its ends.
    int lit = 0, outside = 0;
    // Samples 320 columns by 20 rows, 6400 points, and wants more than 100 lit. That proves the
    // text is there without depending on the exact glyph shapes. The loop after it checks one
    // column beyond each end, at 175 either way, where nothing may be lit.
    for (float dx = -160; dx < 160; dx += 1)
        for (float dy = -20; dy < 20; dy += 2)
            if (Yellowish(OverlayPixel(frame, U::kLabelPlace[0] + dx, U::kLabelPlace[1] + dy)))
                ++lit;
    for (float dy = -20; dy < 20; dy += 2)
        for (float dx : {-175.0f, 175.0f})
            if (Yellowish(OverlayPixel(frame, U::kLabelPlace[0] + dx, U::kLabelPlace[1] + dy)))
                ++outside;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(0, outside);

    ASSERT_TRUE(Harness().Step([&] {
        VertexHelper* vh = plat::do2rur::New<VertexHelper>();
        // Called directly, like the image meshes elsewhere, so the text generator lays out the
        // current text and rect right away and can be read on the next lines.
        label->OnPopulateMesh(vh);
        ZizavEngine::TextGenerator* generator = label->get_textGenerator();
        // Four vertices a character, the generator's last four left out.
        EXPECT_EQ(generator->get_verts()->Count() - 4, vh->get_vertexCount());
        EXPECT_EQ(0, vh->get_vertexCount() % 4);
        EXPECT_GT(vh->get_vertexCount(), 0);
        EXPECT_EQ(1, generator->get_lineCount());

        CanvasRebuildRegistry* registry = CanvasRebuildRegistry::get_instance();
        // This is a new string object with the same characters, so the label has to compare
        // contents; comparing references would queue a rebuild here.
        label->set_text(System::String::New(U::kLabelText));
        label->set_fontSize(label->get_fontSize());
        EXPECT_EQ(0, registry->GraphicQueue()->get_Count());
        // Narrow and wrapped, the label breaks into lines.
        label->set_text(System::String::New("Wheels and crates"));
        EXPECT_EQ(1, registry->GraphicQueue()->get_Count());
        // With a width of 60 the phrase no longer fits on one line, and the height of 200 leaves
        // room for the lines it wraps into.
        plat::do2rur::Ref<ZizavEngine::RectTransform>(label->get_rectTransform())->set_sizeDelta(ZizavEngine::Vector2 {60, 200});
        label->OnPopulateMesh(vh);
        EXPECT_GT(generator->get_lineCount(), 1);
        // Rich text colours its tagged glyphs; the tags draw nothing.
        label->set_text(System::String::New("<color=#ff0000>W</color>x"));
        label->OnPopulateMesh(vh);
        UIVertex first {}, last {};
        // Because the tags give no vertices, vertex 0 belongs to the red W and the last vertex to
        // the x, which keeps the label's own colour.
        vh->ReadVertex(first, 0);
        vh->ReadVertex(last, vh->get_vertexCount() - 1);
        EXPECT_EQ(255, first.color.r);
        EXPECT_EQ(0, first.color.g);
        // 0.9 x 255 is 229.5, which no byte can hold, so the tolerance of 0.5 accepts both 229 and
        // 230.
        EXPECT_NEAR(229.5, last.color.g, 0.5);
        // Without rich text the tag is ordinary text: vertex 0 now belongs to the opening bracket,
        // drawn in the label's colour instead of red.
        label->set_richText(false);
        label->OnPopulateMesh(vh);
        vh->ReadVertex(first, 0);
        EXPECT_NEAR(229.5, first.color.g, 0.5);
        // The helper's lists are finished with, and from here the label gets its board settings
        // back: rich text, size and text.
        vh->ReleaseLists();
        label->set_richText(true);
        plat::do2rur::Ref<ZizavEngine::RectTransform>(label->get_rectTransform())->set_sizeDelta(ZizavEngine::Vector2 {U::kLabelSize[0], U::kLabelSize[1]});
        label->set_text(System::String::New(U::kLabelText));
        // A disabled label leaves the font tracker, an enabled one joins it again.
        label->set_enabled(false);
        EXPECT_EQ(0, ZizavEngine::UI::FontRebuildTracker::TrackedFontCount());
        label->set_enabled(true);
        EXPECT_EQ(1, ZizavEngine::UI::FontRebuildTracker::TrackedFontCount());
        // Anchor 7 is the middle of the bottom edge, so the pivot is half way across and at height
        // 0.
        EXPECT_EQ(0.5f, ZizavEngine::UI::Text::PivotForAnchor(7).x);
        EXPECT_EQ(0.0f, ZizavEngine::UI::Text::PivotForAnchor(7).y);
    }));
    // The changes above queued the label. This frame empties the queue, so that the entry counted
    // in the next step can only come from the font's event.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // A rebuilt texture of its font queues the label's rebuild, once.
        CanvasRebuildRegistry* registry = CanvasRebuildRegistry::get_instance();
        ASSERT_EQ(0, registry->GraphicQueue()->get_Count());
        // Raises the event that tells of a font whose glyph texture was rebuilt. The old UVs in
        // the label's mesh no longer fit such a texture, so the label has to build its mesh again
        // even though nothing about the label changed.
        ZizavEngine::Font::InvokeTextureRebuilt_Internal(label->get_font());
        EXPECT_EQ(1, registry->GraphicQueue()->get_Count());
        EXPECT_TRUE(label->GeometryDirty());
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_FALSE(label->GeometryDirty()); }));
}

TEST_F(UIElementsStartup, ARawImageShowsItsTexturesUVRectangle)
{
    constexpr float kPlace[2] = {-90, -30};
    GameObject* holder = nullptr;
    ZizavEngine::UI::RawImage* raw = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        Image* tile = ImageOf(U::kTiled);
        holder = &MakeElement("RawTile", m_Board->GetTransform(), kPlace[0], kPlace[1], 50, 50);
        raw = AddScriptComponent<ZizavEngine::UI::RawImage>(*holder);
        ASSERT_NE(nullptr, raw);
        // No texture of its own: the white texture, tinted.
        EXPECT_EQ(ZizavEngine::UI::Graphic::s_WhiteTexture, raw->get_mainTexture());
        // Borrows the tile's texture, so that success shows as the bluish tint; the white texture
        // it had until now would show as white.
        raw->set_texture(tile->get_mainTexture());
        raw->set_uvRect(ZizavEngine::Rect {0, 0, 0.5f, 0.5f});
        std::vector<UIVertex> vertices;
        VertexHelper* vh = plat::do2rur::New<VertexHelper>();
        raw->OnPopulateMesh(vh);
        ASSERT_EQ(4, vh->get_vertexCount());
        UIVertex corner {};
        // Vertex 2 is the upper right corner: half of 50 gives x = 25, and the UV rectangle that
        // starts at 0 with a size of 0.5 ends at (0.5, 0.5).
        vh->ReadVertex(corner, 2);
        EXPECT_EQ(25.0f, corner.position.x);
        EXPECT_EQ(0.5f, corner.uv0.x);
        EXPECT_EQ(0.5f, corner.uv0.y);
        vh->ReleaseLists();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    const plat::CapturedFrame frame = Frame();
    EXPECT_PRED1(Bluish, OverlayPixel(frame, kPlace[0], kPlace[1])) << frameprobe::PixelHex(OverlayPixel(frame, kPlace[0], kPlace[1]));
    ASSERT_TRUE(Harness().Step([&] {
        // The same rectangle and texture again dirty nothing.
        raw->set_uvRect(ZizavEngine::Rect {0, 0, 0.5f, 0.5f});
        // Both setters compare before they mark, the same rule the images and the label follow, so
        // the queue has to stay empty.
        raw->set_texture(raw->get_texture());
        EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->GraphicQueue()->get_Count());
        // A 32-pixel tile's half is 16 pixels, anchors collapsed onto the lower one.
        raw->SetNativeSize();
        auto* rect = raw->get_rectTransform();
        EXPECT_EQ(16.0f, rect->get_sizeDelta().x);
        EXPECT_EQ(16.0f, rect->get_sizeDelta().y);
        EXPECT_EQ(rect->get_anchorMin().x, rect->get_anchorMax().x);
        // Removes the element in the same step, before another test can count the board's graphics
        // or read pixels under it.
        DestroyObjectImmediate(holder);
    }));
}

TEST_F(UIElementsStartup, TheGraphicRaycasterFindsTheDrawnTargetsUnderThePointFrontFirst)
{
    constexpr float kPlace[2] = {-90, -30};
    GameObject* back = nullptr;
    Image *backImage = nullptr, *frontImage = nullptr;
    using ZizavEngine::UI::GraphicRaycaster;
    GraphicRaycaster* raycaster = nullptr;
    ZizavEngine::Canvas* canvas = nullptr;
    // Runs the hit test straight on the canvas's list of graphics, without the event system. The
    // point is in screen pixels from the lower left corner: screen centre, plus the place, plus 5
    // across. That is inside both images, since the back one covers -20 to 20 around the place and
    // the front one -5 to 15.
    const auto hits = [&]() {
        auto* results = plat::do2rur::New<GraphicRaycaster::GraphicList>();
        const ZizavEngine::Vector2 point {float(GetScreenManager().GetWidth()) * 0.5f + kPlace[0] + 5, float(GetScreenManager().GetHeight()) * 0.5f + kPlace[1]};
        GraphicRaycaster::HitTestGraphics(canvas, raycaster->get_eventCamera(), point, ZizavEngine::UI::CanvasGraphicTable::GetGraphicsOfCanvas(canvas), results);
        std::vector<System::Object*> found;
        for (std::int32_t i = 0; i < results->Count(); ++i)
            found.push_back((*results)[i]);
        return found;
    };
    ASSERT_TRUE(Harness().Step([&] {
        canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        raycaster = AddScriptComponent<GraphicRaycaster>(*m_Board);
        ASSERT_NE(nullptr, raycaster);
        // The board is drawn as an overlay, with no camera in between, so the raycaster has none
        // to offer and screen positions are used as they are.
        EXPECT_EQ(nullptr, raycaster->get_eventCamera());
        EXPECT_EQ(canvas->get_sortingOrder(), raycaster->get_sortOrderPriority());
        back = &MakeElement("Back", m_Board->GetTransform(), kPlace[0], kPlace[1], 40, 40);
        backImage = AddScriptComponent<Image>(*back);
        // The front image is a child of the back one, so it is drawn after it and lies on top.
        frontImage = AddScriptComponent<Image>(MakeElement("Front", back->GetTransform(), 5, 0, 20, 20));
        // Not drawn yet: no depth, no hit.
        EXPECT_TRUE(hits().empty());
    }));
    // Drawing gives the graphics their depth, which the hit test needs both to accept them and to
    // sort them.
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ((std::vector<System::Object*> {frontImage, backImage}), hits());
        // Each condition is switched off and on again in turn, so that every check differs from
        // the full result by one cause: first the front image's flag as a target, then the back
        // image's culling.
        frontImage->set_raycastTarget(false);
        EXPECT_EQ((std::vector<System::Object*> {backImage}), hits());
        frontImage->set_raycastTarget(true);
        plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(backImage->get_canvasRenderer())->set_cull(true);
        EXPECT_EQ((std::vector<System::Object*> {frontImage}), hits());
        plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(backImage->get_canvasRenderer())->set_cull(false);
        // A canvas group that blocks no raycasts refuses its graphics' own test.
        auto* group = static_cast<ZizavEngine::CanvasGroup*>(static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(back))
                                                                 ->AddComponent(ZizavEngine::SystemTypeOfClass(ZizavEngine::CanvasGroup::StaticClass())));
        ASSERT_NE(nullptr, group);
        // The group sits on the back object, and the front image is its child, so one refusal
        // covers both images.
        static_cast<UI::CanvasGroup*>(group->GetCachedPtr())->SetBlocksRaycasts(false);
        EXPECT_TRUE(hits().empty());
        DestroyObjectImmediate(back);
        // The raycaster was added to the board itself, so destroying the test's elements does not
        // remove it; it has to go separately.
        ZizavEngine::Object::DestroyImmediate(raycaster);
    }));
}

namespace layouttest
{
// One list shared by all recording groups, made on first use. The test clears it before the frame
// it wants to observe, since earlier passes may have written to it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A layout group that only notes the walks that reach it.
class RecordingGroup : public ZizavEngine::EventSystems::UIComponentBase, public ZizavEngine::UI::ILayoutGroupDriver
{
    DO2RUR_CLASS(RecordingGroup, ZizavEngine::EventSystems::UIComponentBase)
public:
    // Writes the object's name and the axis, as in "Outer:H", so the list shows both which groups
    // were reached and in what order. Neither method moves anything.
    void ApplyHorizontalLayout() override { Calls().push_back(Name() + ":H"); }
    void ApplyVerticalLayout() override { Calls().push_back(Name() + ":V"); }
    DO2RUR_END

private:
    std::string Name() { return plat::do2rur::Ref<ZizavEngine::GameObject>(get_gameObject())->get_name()->ToUtf8(); }
};

// Makes the test's class known to the script runtime. It has to run before a step adds the
// component, and the assembly name has to match the one in the class definition below.
DO2RUR_ASSEMBLY(RegisterLayoutTestClasses, "UILayoutTests.dll")
{
    a.Reg<RecordingGroup>();
}
}

DO2RUR_DEFINE(layouttest::RecordingGroup, "UILayoutTests.dll", "UILayoutTests", "RecordingGroup")

TEST_F(UIElementsStartup, LayoutSizesGoByPriorityAndARootOfLayoutGroupsIsRebuiltOnceInItsPassOrder)
{
    using ZizavEngine::UI::LayoutElement;
    using ZizavEngine::UI::LayoutQuery;
    using ZizavEngine::UI::LayoutRebuildPass;
    // Done before the steps, because AddScriptComponent looks the recording group up as a
    // registered class.
    layouttest::RegisterLayoutTestClasses();
    ASSERT_TRUE(Harness().Step([&] {
        Image* bar = ImageOf(U::kSimple);
        auto* rect = bar->get_rectTransform();
        // The bar's sprite is 64 x 32 at one pixel a unit.
        EXPECT_EQ(64.0f, LayoutQuery::GetPreferredWidth(rect));
        // Axis 1 is the vertical one. The image answers with its sprite's size as preferred and
        // claims no minimum and no flexible size, which read as 0; so does a query without a rect.
        EXPECT_EQ(32.0f, LayoutQuery::GetPreferredSize(rect, 1));
        EXPECT_EQ(0.0f, LayoutQuery::GetMinWidth(rect));
        EXPECT_EQ(0.0f, LayoutQuery::GetFlexibleWidth(rect));
        EXPECT_EQ(0.0f, LayoutQuery::GetMinWidth(nullptr));
        LayoutElement* element = AddScriptComponent<LayoutElement>(*Child(*m_Board, U::kSimple));
        ASSERT_NE(nullptr, element);
        // Unset values of the higher priority claim nothing.
        EXPECT_EQ(64.0f, LayoutQuery::GetPreferredWidth(rect));
        element->set_minWidth(50);
        EXPECT_EQ(50.0f, LayoutQuery::GetMinWidth(rect));
        // The element outranks the image, so its preferred width of 20 replaces the image's 64.
        // The minimum is then lowered to 40, and the query returns the larger of the two, max(20,
        // 40) = 40.
        element->set_preferredWidth(20);
        element->set_minWidth(40);
        // Preferred is never below minimum.
        EXPECT_EQ(40.0f, LayoutQuery::GetPreferredWidth(rect));
        // Now on the image's own priority, the element no longer replaces its value: of 20 and 64
        // the larger, 64, wins, and the minimum of 40 does not raise it.
        element->set_layoutPriority(0);
        // Equal priorities: the larger value.
        EXPECT_EQ(64.0f, LayoutQuery::GetPreferredWidth(rect));
        // A disabled element is left out of the query altogether, so the minimum falls back from
        // 40 to the image's 0.
        element->set_enabled(false);
        EXPECT_EQ(0.0f, LayoutQuery::GetMinWidth(rect));
        // Nothing drives the bar's layout: no pass is queued.
        LayoutRebuildPass::MarkLayoutForRebuild(rect);
        // Marking a rect looks for a layout group to rebuild from; the bar has none, neither on it
        // nor above it, so the mark ends without an entry.
        EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->LayoutQueue()->get_Count());
        ZizavEngine::Object::DestroyImmediate(element);
    }));

    GameObject* outer = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // A chain of three: groups on the outer and middle objects, none on the leaf. Marking the
        // leaf has to climb to the highest group of the chain.
        outer = &MakeElement("Outer", m_Board->GetTransform(), 300, 300, 10, 10);
        GameObject& middle = MakeElement("Middle", outer->GetTransform(), 0, 0, 10, 10);
        GameObject& leaf = MakeElement("Leaf", middle.GetTransform(), 0, 0, 10, 10);
        ASSERT_NE(nullptr, AddScriptComponent<layouttest::RecordingGroup>(*outer));
        ASSERT_NE(nullptr, AddScriptComponent<layouttest::RecordingGroup>(middle));
        auto* leafRect = static_cast<ZizavEngine::RectTransform*>(Scripting::ScriptingWrapperFor(&leaf.GetTransform()));
        auto* queue = CanvasRebuildRegistry::get_instance()->LayoutQueue();
        // Counted first because adding the groups may already have queued passes of its own. The
        // check is then on the difference: two marks for the same root add one pass.
        const std::int32_t before = queue->get_Count();
        LayoutRebuildPass::MarkLayoutForRebuild(leafRect);
        LayoutRebuildPass::MarkLayoutForRebuild(leafRect);
        ASSERT_EQ(before + 1, queue->get_Count());
        // The newest entry is at the end of the queue. Its transform must be the outer object's,
        // not that of the leaf that was marked.
        auto* pass = plat::do2rur::As<LayoutRebuildPass>(queue->get_Item(queue->get_Count() - 1));
        ASSERT_NE(nullptr, pass);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(&outer->GetTransform()), pass->get_transform());
        layouttest::Calls().clear();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // The whole tree horizontally, top down, before any of it vertically.
        EXPECT_EQ((std::vector<std::string> {"Outer:H", "Middle:H", "Outer:V", "Middle:V"}), layouttest::Calls());
        EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->LayoutQueue()->get_Count());
        // Driven properties re-applied by the engine queue the leaf's layout root again.
        auto* leafRect = static_cast<ZizavEngine::RectTransform*>(
            Scripting::ScriptingWrapperFor(&outer->GetTransform().GetChild(0).GetChild(0)));
        // Raises the engine's event for the leaf. The earlier passes are done, so the queue holds
        // exactly the one pass this event makes, again for the outer object.
        ZizavEngine::RectTransform::SendReapplyDrivenProperties(leafRect);
        auto* queue = CanvasRebuildRegistry::get_instance()->LayoutQueue();
        ASSERT_EQ(1, queue->get_Count());
        auto* pass = plat::do2rur::As<LayoutRebuildPass>(queue->get_Item(0));
        ASSERT_NE(nullptr, pass);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(&outer->GetTransform()), pass->get_transform());
        layouttest::Calls().clear();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ((std::vector<std::string> {"Outer:H", "Middle:H", "Outer:V", "Middle:V"}), layouttest::Calls());
        DestroyObjectImmediate(outer);
    }));
}

namespace
{
// Pure colours as the canvas draws them, within a few steps.
bool Pure(uint32_t p, int r, int g, int b)
{
    // Each channel may be off by up to 7, so 248 to 255 counts as full and 0 to 7 as none.
    return std::abs(Channel(p, 0) - r) < 8 && std::abs(Channel(p, 1) - g) < 8 && std::abs(Channel(p, 2) - b) < 8;
}
bool PureRed(uint32_t p)
{
    return Pure(p, 255, 0, 0);
}
bool PureBlue(uint32_t p)
{
    return Pure(p, 0, 0, 255);
}

// Adds an image without a sprite, which draws a plain quad, so its colour reaches the screen
// unmixed and Pure can recognise it.
Image* ColouredImage(GameObject& object, Color colour)
{
    Image* image = AddScriptComponent<Image>(object);
    if (image != nullptr)
        image->set_color(colour);
    return image;
}

// The six stencil values of a material: reference, operation, comparison, read and write
// masks, colour mask.
std::vector<int> StencilOf(ZizavEngine::Material* material)
{
    std::vector<int> values;
    for (const char* name : ZizavEngine::UI::kStencilProperties)
        values.push_back(int(material->GetFloat(System::String::New(name))));
    return values;
}

// Looks for part of a message among all that the capture holds so far, so other log lines around
// it do not disturb the check.
bool Logged(const ScopedLogCapture& logs, const char* text)
{
    for (const CapturedLog& log : logs.Logs())
        if (log.message.find(text) != std::string::npos)
            return true;
    return false;
}

std::string Described(const ScopedLogCapture& logs)
{
    std::string text;
    for (const CapturedLog& log : logs.Logs())
        text += std::to_string(log.mode) + ": " + log.message + "\n";
    return text;
}

// Asks the native material behind the script one, as the keyword is switched on there.
bool AlphaClips(ZizavEngine::Material* material)
{
    return static_cast<::Material*>(material->GetCachedPtr())->IsKeywordEnabled(ZizavEngine::UI::kAlphaClipKeyword);
}
}

TEST_F(UIElementsStartup, AStencilMaskClipsItsChildrenAndNestedMasksDrawOnlyWhereBothAre)
{
    using ZizavEngine::UI::Mask;
    using ZizavEngine::UI::StencilMaterialCache;
    // The outer mask spans 80 around (0, -100) and is drawn white; the inner one, invisible,
    // spans x 0..40 and y -40..0 of it.
    constexpr float kPanel[2] = {0, -100};
    GameObject* panel = nullptr;
    Mask *outer = nullptr, *inner = nullptr;
    Image *wide = nullptr, *narrow = nullptr, *deep = nullptr, *innerImage = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        panel = &MakeElement("StencilPanel", m_Board->GetTransform(), kPanel[0], kPanel[1], 80, 80);
        // The panel's own image comes before its mask, because the mask works through the graphic
        // on its object: that graphic's shape is what gets written to the stencil.
        ASSERT_NE(nullptr, ColouredImage(*panel, Color {1, 1, 1, 1}));
        outer = AddScriptComponent<Mask>(*panel);
        // The image covers -80 to 80 across, twice the panel's width, so both of its ends should
        // be cut at 40.
        wide = ColouredImage(MakeElement("Wide", panel->GetTransform(), 0, 25, 160, 10), Color {1, 0, 0, 1});
        narrow = ColouredImage(MakeElement("Narrow", panel->GetTransform(), 0, -35, 10, 10), Color {1, 0, 0, 1});
        GameObject& innerPanel = MakeElement("InnerStencil", panel->GetTransform(), 20, -20, 40, 40);
        innerImage = ColouredImage(innerPanel, Color {0, 1, 0, 1});
        inner = AddScriptComponent<Mask>(innerPanel);
        ASSERT_NE(nullptr, inner);
        // The inner mask still writes its shape but draws no colour, which shows below as a colour
        // mask of 0 in its material.
        inner->set_drawMaskGraphic(false);
        // Placed in the inner panel, this image covers -20 to 60 across and -20 to 0 up in the
        // outer panel's terms, so it sticks out of the inner mask on both sides.
        deep = ColouredImage(MakeElement("Deep", innerPanel.GetTransform(), 0, 10, 80, 20), Color {0, 0, 1, 1});
        ASSERT_NE(nullptr, deep);
    }));
    const plat::CapturedFrame frame = Frame();
    ASSERT_TRUE(Harness().Step([&] {
        // Depth 0 writes bit 0 everywhere its graphic is; depth 1 bit 1 where bit 0 is set.
        ASSERT_NE(nullptr, outer->MaskingMaterial());
        // At depth 0 the reference is 1, with full read and write masks and all colours drawn. The
        // restore material has a colour mask of 0, so it touches the stencil without painting.
        EXPECT_EQ((std::vector<int> {1, 2, 8, 255, 255, 15}), StencilOf(outer->MaskingMaterial()));
        EXPECT_EQ((std::vector<int> {1, 1, 8, 255, 255, 0}), StencilOf(outer->RestoreMaterial()));
        ASSERT_NE(nullptr, inner->MaskingMaterial());
        // One level down the reference is 3, the outer bit 1 plus its own bit 2. The read mask of
        // 1 tests just the outer bit, and the write mask of 3 leaves other bits alone. The restore
        // material has reference 1, which puts the outer mask's bit back alone.
        EXPECT_EQ((std::vector<int> {3, 2, 3, 1, 3, 0}), StencilOf(inner->MaskingMaterial()));
        EXPECT_EQ((std::vector<int> {1, 2, 3, 1, 3, 0}), StencilOf(inner->RestoreMaterial()));
        EXPECT_TRUE(AlphaClips(inner->MaskingMaterial()));
        // A graphic tests the bits of the masks above it and writes none.
        ASSERT_NE(nullptr, wide->StencilMaterial());
        // A write mask of 0 means the graphic cannot disturb the masks. One mask above gives
        // reference and read mask 1; the deep image under two masks needs both bits, 1 + 2 = 3.
        EXPECT_EQ((std::vector<int> {1, 0, 3, 1, 0, 15}), StencilOf(wide->StencilMaterial()));
        EXPECT_FALSE(AlphaClips(wide->StencilMaterial()));
        ASSERT_NE(nullptr, deep->StencilMaterial());
        EXPECT_EQ(2, deep->StencilDepth());
        EXPECT_EQ((std::vector<int> {3, 0, 3, 3, 0, 15}), StencilOf(deep->StencilMaterial()));
        // Siblings with one material share one copy; the masks' own graphics hold none.
        EXPECT_EQ(wide->StencilMaterial(), narrow->StencilMaterial());
        ASSERT_NE(nullptr, StencilMaterialCache::EntryOf(wide->StencilMaterial()));
        // One use for each of the two red siblings; the deep image needs other values and so has a
        // copy of its own.
        EXPECT_EQ(2, StencilMaterialCache::EntryOf(wide->StencilMaterial())->useCount);
        EXPECT_EQ(nullptr, innerImage->StencilMaterial());
    }));
    const auto at = [&](const plat::CapturedFrame& f, float dx, float dy) { return OverlayPixel(f, kPanel[0] + dx, kPanel[1] + dy); };
    EXPECT_PRED1(PureRed, at(frame, 0, 25)) << frameprobe::PixelHex(at(frame, 0, 25));
    EXPECT_FALSE(PureRed(at(frame, 60, 25))) << frameprobe::PixelHex(at(frame, 60, 25));
    EXPECT_FALSE(PureRed(at(frame, -60, 25))) << frameprobe::PixelHex(at(frame, -60, 25));
    // The deep image shows only where both masks are: x 0..40, y -20..0.
    EXPECT_PRED1(PureBlue, at(frame, 20, -10)) << frameprobe::PixelHex(at(frame, 20, -10));
    EXPECT_FALSE(PureBlue(at(frame, 50, -10))) << frameprobe::PixelHex(at(frame, 50, -10));
    // This point is inside the deep image and the outer mask but left of the inner one, so the
    // white panel shows through.
    EXPECT_PRED1(White, at(frame, -10, -10)) << frameprobe::PixelHex(at(frame, -10, -10));
    // The inner mask's green shape is not drawn, and still masks.
    EXPECT_PRED1(White, at(frame, 20, -30)) << frameprobe::PixelHex(at(frame, 20, -30));
    // The restore passes cleared the bits: an image drawn after the panel is not cut by it.
    GameObject* after = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // Placed where the wide image was cut off, outside the panel, and added to the board last
        // so that it is drawn after the masks have finished.
        after = &MakeElement("AfterPanel", m_Board->GetTransform(), kPanel[0] + 60, kPanel[1] + 25, 20, 10);
        ColouredImage(*after, Color {0, 0, 1, 1});
    }));
    const plat::CapturedFrame later = Frame();
    EXPECT_PRED1(PureBlue, at(later, 60, 25)) << frameprobe::PixelHex(at(later, 60, 25));

    // Off, the outer mask frees its children; the inner one, now outermost, still cuts its own.
    ASSERT_TRUE(Harness().Step([&] {
        outer->set_enabled(false);
        // A disabled mask gives its material up at once, while its children wait for the next
        // frame to learn their new depth.
        EXPECT_EQ(nullptr, outer->MaskingMaterial());
        // The sibling images still hold the shared copy until their next material rebuild.
        EXPECT_NE(nullptr, StencilMaterialCache::EntryOf(wide->StencilMaterial()));
    }));
    const plat::CapturedFrame freed = Frame();
    ASSERT_TRUE(Harness().Step([&] {
        // The inner mask has moved up to depth 0 and now carries the outer one's former values,
        // except that it still draws no colour.
        EXPECT_EQ((std::vector<int> {1, 2, 8, 255, 255, 0}), StencilOf(inner->MaskingMaterial()));
        EXPECT_EQ(1, deep->StencilDepth());
        EXPECT_EQ(0, wide->StencilDepth());
    }));
    EXPECT_PRED1(PureRed, at(freed, -60, 25)) << frameprobe::PixelHex(at(freed, -60, 25));
    EXPECT_PRED1(PureBlue, at(freed, 20, -10)) << frameprobe::PixelHex(at(freed, 20, -10));
    // The point lies in the deep image but left of the inner mask, which shows that this mask
    // still cuts although nothing above it masks any more.
    EXPECT_FALSE(PureBlue(at(freed, -10, -10))) << frameprobe::PixelHex(at(freed, -10, -10));
    ASSERT_TRUE(Harness().Step([&] {
        // One level up, the deep image takes the copy the siblings still hold. Disabled, each
        // gives its copy back; the last user's release destroys it.
        ZizavEngine::Material* shared = wide->StencilMaterial();
        EXPECT_EQ(shared, deep->StencilMaterial());
        ASSERT_NE(nullptr, StencilMaterialCache::EntryOf(shared));
        // The wide and narrow images plus the deep one, which now sits under a single mask and
        // asks for the very values their copy was made for. The cache answers equal requests with
        // the same material.
        EXPECT_EQ(3, StencilMaterialCache::EntryOf(shared)->useCount);
        // Two releases bring the count from 3 to 1 and the copy lives on; the third, from the deep
        // image, ends it. Afterwards the pointer serves only as a key to look up and must not be
        // dereferenced.
        wide->set_enabled(false);
        narrow->set_enabled(false);
        ASSERT_NE(nullptr, StencilMaterialCache::EntryOf(shared));
        EXPECT_EQ(1, StencilMaterialCache::EntryOf(shared)->useCount);
        deep->set_enabled(false);
        EXPECT_EQ(nullptr, StencilMaterialCache::EntryOf(shared));
        DestroyObjectImmediate(panel);
        DestroyObjectImmediate(after);
    }));
}

TEST_F(UIElementsStartup, StencilMasksKeepTheirLimitsAndShareTheirCopies)
{
    using ZizavEngine::UI::Mask;
    using ZizavEngine::UI::StencilMaterialCache;
    GameObject* root = nullptr;
    std::vector<Mask*> masks;
    Image* innermost = nullptr;
    // Opened before the masks are made, because the message about the depth is logged while their
    // materials are built in the frames that follow.
    ScopedLogCapture logs;
    ASSERT_TRUE(Harness().Step([&] {
        root = &MakeElement("NineMasks", m_Board->GetTransform(), 300, -300, 40, 40);
        Transform* parent = &root->GetTransform();
        // Every mask is the parent of the next, so mask i sits at depth i. All share one centre
        // and size, and the ninth, at depth 8, is the first past the limit.
        for (int i = 0; i < 9; ++i)
        {
            GameObject& level = MakeElement("Level", *parent, 0, 0, 40, 40);
            ColouredImage(level, Color {1, 1, 1, 1});
            masks.push_back(AddScriptComponent<Mask>(level));
            parent = &level.GetTransform();
        }
        innermost = ColouredImage(MakeElement("Innermost", *parent, 0, 0, 10, 10), Color {1, 0, 0, 1});
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        // Eight levels have their bits; the ninth draws unmasked and says so.
        for (int i = 0; i < 8; ++i)
            EXPECT_NE(nullptr, masks[size_t(i)]->MaskingMaterial()) << i;
        EXPECT_EQ(nullptr, masks[8]->MaskingMaterial());
        EXPECT_TRUE(Logged(logs, "depth > 8")) << Described(logs);
        ASSERT_NE(nullptr, innermost->StencilMaterial());
        EXPECT_EQ(9, innermost->StencilDepth());
        // Nine masks above it give nine bits, 2^9 - 1 = 511. The innermost image counts the ninth
        // mask as well, although that one has no material of its own.
        EXPECT_EQ(511, int(innermost->StencilMaterial()->GetFloat(System::String::New("_Stencil"))));

        ZizavEngine::Material* base = innermost->get_material();
        // The copies made for the nine masks are already in the cache, so the checks below compare
        // with this count instead of with fixed numbers.
        const std::int32_t live = StencilMaterialCache::Variants()->Count();
        // No reference and every colour: nothing to do.
        EXPECT_EQ(base, StencilMaterialCache::Acquire(base, 0, 0, 8, 15));
        EXPECT_EQ(live, StencilMaterialCache::Variants()->Count());
        // No reference but no colour: a copy.
        ZizavEngine::Material* hidden = StencilMaterialCache::Acquire(base, 0, 0, 8, 0);
        EXPECT_NE(base, hidden);
        EXPECT_EQ(live + 1, StencilMaterialCache::Variants()->Count());
        // A second request with the same values returns the same copy and raises its count to 2.
        // It takes two releases to bring the cache back to its former size.
        EXPECT_EQ(hidden, StencilMaterialCache::Acquire(base, 0, 0, 8, 0));
        EXPECT_EQ(2, StencilMaterialCache::EntryOf(hidden)->useCount);
        StencilMaterialCache::Release(hidden);
        StencilMaterialCache::Release(hidden);
        EXPECT_EQ(live, StencilMaterialCache::Variants()->Count());
        // Releasing what the cache does not hold, or nothing, changes nothing.
        StencilMaterialCache::Release(base);
        StencilMaterialCache::Release(nullptr);
        EXPECT_EQ(live, StencilMaterialCache::Variants()->Count());
        // A material whose shader has no stencil properties is handed back with a warning.
        auto* plain = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kColored)));
        // The material comes back as it is, and the cache keeps no entry for it, so there is
        // nothing to release; the test destroys it itself.
        EXPECT_EQ(plain, StencilMaterialCache::Acquire(plain, 1, 2, 8, 15));
        EXPECT_TRUE(Logged(logs, "doesn't have _Stencil property")) << Described(logs);
        EXPECT_EQ(live, StencilMaterialCache::Variants()->Count());
        ZizavEngine::Object::DestroyImmediate(plain);

        // Setting the mask graphic's flag to what it is marks nothing.
        Image* graphic = static_cast<Image*>(masks[0]->get_graphic());
        // A precondition for the next two checks: only if the material is unmarked now can a later
        // mark be put down to the flag.
        ASSERT_FALSE(graphic->MaterialDirty());
        masks[0]->set_drawMaskGraphic(true);
        EXPECT_FALSE(graphic->MaterialDirty());
        masks[0]->set_drawMaskGraphic(false);
        EXPECT_TRUE(graphic->MaterialDirty());
        // A graphic out of masking takes no stencil and no rectangular mask.
        innermost->set_maskingEnabled(false);
    }));
    // Leaving the masks takes effect when the material is rebuilt, so a frame has to pass before
    // the depth reads 0.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0, innermost->StencilDepth());
        // The mask refuses raycasts outside its rectangle while enabled.
        const float cx = float(GetScreenManager().GetWidth()) * 0.5f + 300, cy = float(GetScreenManager().GetHeight()) * 0.5f - 300;
        // The masks are 40 wide around this centre and reach 20 either way, so an offset of 5 is
        // inside and one of 30 outside. Once disabled, the mask lets the same outside point
        // through.
        EXPECT_TRUE(masks[0]->IsRaycastAllowed(ZizavEngine::Vector2 {cx + 5, cy + 5}, nullptr));
        EXPECT_FALSE(masks[0]->IsRaycastAllowed(ZizavEngine::Vector2 {cx + 30, cy}, nullptr));
        masks[0]->set_enabled(false);
        EXPECT_TRUE(masks[0]->IsRaycastAllowed(ZizavEngine::Vector2 {cx + 30, cy}, nullptr));
        DestroyObjectImmediate(root);
    }));
}

TEST_F(UIElementsStartup, AnImageOfASpriteWithoutTextureWaitsForAnAtlasThatCanBindIt)
{
    ::Sprite* waiting = nullptr;
    Image *image = nullptr, *idle = nullptr;
    GameObject* holder = nullptr;
    // Counts how often an image is in the waiting list rather than whether it is there, so an
    // image listed twice would fail the checks for 1.
    const auto listed = [](Image* which) {
        int count = 0;
        auto* images = Image::TexturelessImages();
        for (std::int32_t i = 0; i < images->Count(); ++i)
            count += (*images)[i] == which ? 1 : 0;
        return count;
    };
    SpriteRenderDataKey key;
    // The number is arbitrary. The sprite and the atlas entry below just have to carry the same
    // key, as that is how the atlas finds the sprite's data.
    key.second = 4711;
    ASSERT_TRUE(Harness().Step([&] {
        waiting = CreateObjectOfType<::Sprite>();
        waiting->SetName("WaitingForAtlas");
        waiting->Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 16.0f, Vector4f(0, 0, 0, 0));
        waiting->GenerateRectMesh();
        // The sprite gets its key but no texture, which makes it one that waits for an atlas.
        waiting->SetRenderDataKey(key);
        auto* sprite = static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(waiting));
        ASSERT_EQ(nullptr, sprite->get_texture());
        holder = &MakeElement("AtlasImages", m_Board->GetTransform(), 300, 300, 40, 40);
        image = AddScriptComponent<Image>(MakeElement("Waiting", holder->GetTransform(), 0, 0, 16, 16));
        idle = AddScriptComponent<Image>(MakeElement("Idle", holder->GetTransform(), 0, 0, 16, 16));
        image->set_sprite(sprite);
        idle->set_sprite(sprite);
        EXPECT_EQ(1, listed(image));
        // Off, an image leaves the list; on again, it is listed again.
        idle->set_enabled(false);
        EXPECT_EQ(0, listed(idle));
        idle->set_enabled(true);
        EXPECT_EQ(1, listed(idle));
        // Left disabled, and so out of the list, while the atlases are registered; the other image
        // alone is followed from here.
        idle->set_enabled(false);
    }));
    // Works off the rebuild queued by setting the sprite, so that the marks seen after the atlas
    // arrives can only come from the atlas.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_FALSE(image->GeometryDirty());
        Texture2D* sheet = CreateObjectOfType<Texture2D>();
        sheet->Reset();
        sheet->InitTexture(64, 64, 4, 0, 1, -1, nullptr, 2);
        // An atlas without the sprite leaves the image waiting.
        SpriteAtlas* other = CreateObjectOfType<SpriteAtlas>();
        other->SetTag("ui-other");
        // Registering an atlas is what makes the waiting images try again. This one has no data
        // under the key, so the image must stay in the list.
        GetSpriteAtlasManager()->Register(other->GetInstanceID());
        EXPECT_EQ(1, listed(image));
        SpriteAtlas* atlas = CreateObjectOfType<SpriteAtlas>();
        atlas->SetTag("ui-board");
        SpriteAtlasData data;
        data.texture = sheet;
        data.textureRect = Rectf(0, 0, 16, 16);
        data.settingsRaw = 3;
        // The data goes in before the atlas is registered, since registering is the moment at
        // which the waiting images are tried against it.
        atlas->AddRenderData(key, data);
        GetSpriteAtlasManager()->Register(atlas->GetInstanceID());
        // The atlas that can bind it rebuilds it and ends its wait.
        EXPECT_EQ(0, listed(image));
        EXPECT_TRUE(image->GeometryDirty());
        EXPECT_TRUE(image->MaterialDirty());
        DestroyObjectImmediate(holder);
    }));
}

TEST_F(UIElementsStartup, AnImageWhoseSpriteWasDestroyedDrawsTheDefaultQuadAsWithoutASprite)
{
    ASSERT_TRUE(Harness().Step([&] {
        Texture2D* sheet = CreateObjectOfType<Texture2D>();
        sheet->Reset();
        sheet->InitTexture(16, 16, 4, 0, 1, -1, nullptr, 2);
        ::Sprite* framed = CreateObjectOfType<::Sprite>();
        framed->SetName("DestroyedFrame");
        framed->Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 100.0f, Vector4f(4, 4, 4, 4));
        framed->SetTexture(sheet);
        framed->GenerateRectMesh();
        GameObject& holder = MakeElement("DestroyedSpriteImage", m_Board->GetTransform(), 300, -300, 40, 20);
        Image* image = AddScriptComponent<Image>(holder);
        image->set_sprite(static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(framed)));
        image->set_drawMode(ImageDrawMode::Sliced);
        EXPECT_TRUE(image->get_hasBorder());
        // Nine quads prove that the border was in use, so its loss after the sprite's destruction
        // is a real change.
        EXPECT_EQ(36u, Positions(*image).size());
        // Destroys the native sprite while the image still refers to its script object. From then
        // on the image has to treat that reference as no sprite.
        DestroyObjectImmediate(framed);
        // Gone, the sprite reads as none: the white default quad over the rect, no border, no
        // size of its own, the white texture; and no error.
        EXPECT_EQ(nullptr, image->get_activeSprite());
        EXPECT_FALSE(image->get_hasBorder());
        EXPECT_EQ(0.0f, image->get_preferredWidth());
        EXPECT_EQ(ZizavEngine::UI::Graphic::s_WhiteTexture, image->get_mainTexture());
        // All four modes must fall back to the same quad, as each has its own way of building a
        // mesh from a sprite and could reach for the missing one.
        for (ImageDrawMode mode : {ImageDrawMode::Simple, ImageDrawMode::Sliced, ImageDrawMode::Tiled, ImageDrawMode::Filled})
        {
            image->set_drawMode(mode);
            std::vector<Corner> corners;
            // The assignment stands inside the assertion so that the mesh is built once and its
            // corners are still at hand for the comparison. The rect is 40 x 20, which gives 20
            // and 10 either way.
            EXPECT_NO_THROW(corners = Positions(*image)) << int(mode);
            EXPECT_PRED2(SameCorners, (std::vector<Corner> {{-20, -10}, {-20, 10}, {20, 10}, {20, -10}}), corners) << int(mode) << ": " << Describe(corners);
        }
        DestroyObjectImmediate(&holder);
        DestroyObjectImmediate(sheet);
    }));
}

// A sprite all border (16 pixels with borders of 8) tiled over a rect half its size: the borders
// shrink to fill the rect, leaving an inner area of no size to tile with tiles of no size. The
// image draws its four corners, with no tiles and no complaint about too many of them.
TEST_F(UIElementsStartup, ATiledImageWithNothingInsideItsBordersDrawsOnlyItsCorners)
{
    ASSERT_TRUE(Harness().Step([&] {
        Texture2D* sheet = CreateObjectOfType<Texture2D>();
        sheet->Reset();
        sheet->InitTexture(16, 16, 4, 0, 1, -1, nullptr, 2);
        ::Sprite* frame = CreateObjectOfType<::Sprite>();
        frame->SetName("AllBorderFrame");
        frame->Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 100.0f, Vector4f(8, 8, 8, 8));
        frame->SetTexture(sheet);
        frame->GenerateRectMesh();
        GameObject& holder = MakeElement("AllBorderImage", m_Board->GetTransform(), 300, -300, 8, 8);
        Image* image = AddScriptComponent<Image>(holder);
        image->set_sprite(static_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(frame)));
        image->set_drawMode(ImageDrawMode::Tiled);
        image->set_fillCenter(true);
        ASSERT_TRUE(image->get_hasBorder());
        // Opened just before the mesh is built, so messages from creating the sprite and the
        // texture do not count against the image.
        ScopedLogCapture capture;
        const std::vector<Corner> corners = Positions(*image);
        // The two borders want 8 + 8 = 16 across a rect of 8, so both are scaled by 8/16 to 4 and
        // meet at the centre. The four quads are the lower left, lower right, upper left and upper
        // right corner, each 4 x 4.
        EXPECT_PRED2(SameCorners,
            (std::vector<Corner> {{-4, -4}, {-4, 0}, {0, 0}, {0, -4}, {0, -4}, {0, 0}, {4, 0}, {4, -4}, {-4, 0}, {-4, 4}, {0, 4}, {0, 0}, {0, 0}, {0, 4}, {4, 4}, {4, 0}}),
            corners)
            << Describe(corners);
        EXPECT_TRUE(capture.Messages().empty()) << testing::PrintToString(capture.Messages());
        // The image goes first, then the sprite it shows, then the texture of that sprite, so
        // nothing is destroyed while another of them still uses it.
        DestroyObjectImmediate(&holder);
        DestroyObjectImmediate(frame);
        DestroyObjectImmediate(sheet);
    }));
}

TEST_F(UIElementsStartup, GraphicsMoveToTheCanvasAboveThemWhenACanvasComesOrGoes)
{
    using ZizavEngine::UI::CanvasGraphicTable;
    // Tells whether the canvas's list holds the image. Both canvases are asked after a change,
    // since the image must have left the one as well as joined the other.
    const auto listed = [](ZizavEngine::Canvas* canvas, Image* image) {
        auto* graphics = CanvasGraphicTable::GetGraphicsOfCanvas(canvas);
        return graphics != nullptr && graphics->IndexOf(image) >= 0;
    };
    GameObject* panel = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        auto* board = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        panel = &MakeElement("NestedCanvasPanel", m_Board->GetTransform(), 300, -200, 40, 40);
        Image* image = AddScriptComponent<Image>(MakeElement("InNestedCanvas", panel->GetTransform(), 0, 0, 20, 20));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(board, image->get_canvas());
        EXPECT_TRUE(listed(board, image));
        // A canvas added above the image takes it over.
        auto* nested = AddScriptComponent<ZizavEngine::Canvas>(*panel);
        ASSERT_NE(nullptr, nested);
        // The image changes hands as soon as the canvas component is added, within the step and
        // without a frame. Removing the component has the same immediate effect the other way.
        EXPECT_EQ(nested, image->get_canvas());
        EXPECT_TRUE(listed(nested, image));
        EXPECT_FALSE(listed(board, image));
        // Gone again, the board has it back.
        ZizavEngine::Object::DestroyImmediate(nested);
        EXPECT_EQ(board, image->get_canvas());
        EXPECT_TRUE(listed(board, image));
        DestroyObjectImmediate(panel);
    }));
}

// A graphic's own raycast test asks the filters on its object and above: a group's answer counts
// unless a group nearer the graphic ignores its parents, and a canvas sorting on its own ends the
// walk at its object.
TEST_F(UIElementsStartup, AGraphicsRaycastAsksTheGroupsAboveItUpToACanvasSortingOnItsOwn)
{
    // Each row gives the settings of an outer and an inner group, whether the inner canvas sorts
    // on its own, whether the image is enabled, and the answer wanted. In the second row the outer
    // group refuses and nothing stops the walk before it, so the image is not hit; the fourth
    // differs only in the inner group ignoring its parents, and is.
    const struct
    {
        bool outerBlocks, innerBlocks, innerIgnoresParents, innerSortsOnItsOwn, enabled;
        bool hit;
    } cases[] = {
        {true, true, false, false, true, true},
        {false, true, false, false, true, false},
        {true, false, false, false, true, false},
        // The inner group ignores the outer one's refusal, not its own.
        {false, true, true, false, true, true},
        {true, false, true, false, true, false},
        // A canvas of its own order on the inner object: nothing above it is asked.
        {false, true, false, true, true, true},
        {false, false, false, true, true, false},
        {true, true, false, false, false, false},
    };
    ASSERT_TRUE(Harness().Step([&] {
        // The return type is spelled out because the lambda would otherwise return the object by
        // value instead of the reference.
        const auto group = [](const char* name, Transform& parent) -> GameObject& {
            GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", "CanvasGroup", nullptr);
            object.GetTransform().SetParent(&parent, Transform::kKeepLocalValues);
            return object;
        };
        GameObject& outer = group("RaycastOuterGroup", m_Board->GetTransform());
        GameObject& inner = group("RaycastInnerGroup", outer.GetTransform());
        // The canvas is there in every row; only its flag for sorting on its own changes, so the
        // rows show that a canvas without that flag does not end the walk.
        auto* innerCanvas = AddScriptComponent<ZizavEngine::Canvas>(inner);
        ASSERT_NE(nullptr, innerCanvas);
        Image* image = AddScriptComponent<Image>(MakeElement("RaycastLeaf", inner.GetTransform(), 0, 0, 20, 20));
        ASSERT_NE(nullptr, image);
        for (const auto& c : cases)
        {
            // All five settings are written for each row, so no row depends on what the one before
            // it left behind.
            outer.QueryComponent<::UI::CanvasGroup>()->SetBlocksRaycasts(c.outerBlocks);
            inner.QueryComponent<::UI::CanvasGroup>()->SetBlocksRaycasts(c.innerBlocks);
            inner.QueryComponent<::UI::CanvasGroup>()->SetIgnoreParentGroups(c.innerIgnoresParents);
            innerCanvas->set_overrideSorting(c.innerSortsOnItsOwn);
            image->set_enabled(c.enabled);
            // The point and the camera are the same throughout, so a change in the answer comes
            // from the settings of the row.
            EXPECT_EQ(c.hit, image->Raycast(ZizavEngine::Vector2 {0, 0}, nullptr))
                << "outer " << c.outerBlocks << " inner " << c.innerBlocks << " ignores " << c.innerIgnoresParents << " sorts " << c.innerSortsOnItsOwn
                << " enabled " << c.enabled;
        }
        DestroyObjectImmediate(&outer);
    }));
}

// The graphic pass fills the shared mesh from the rect: a negative size gives an empty mesh, a
// size of 0 still the default quad on a line.
TEST_F(UIElementsStartup, ANegativeRectBuildsAnEmptyMeshAndAZeroWideOneItsQuad)
{
    // The size 0 x 10 still counts as a rect and gives a quad without width, while one negative
    // side is enough for an empty mesh, whichever side it is.
    const struct
    {
        float width, height;
        std::int32_t vertices;
    } cases[] = {
        {20, 10, 4},
        {0, 10, 4},
        {-1, 10, 0},
        {20, -1, 0},
    };
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& element = MakeElement("RectSizeQuad", m_Board->GetTransform(), 300, -100, 20, 10);
        auto* graphic = AddScriptComponent<Image>(element);
        ASSERT_NE(nullptr, graphic);
        for (const auto& c : cases)
        {
            static_cast<UI::RectTransform&>(element.GetTransform()).SetSizeDelta(Vector2f(c.width, c.height));
            // Writes the geometry into the work mesh that all graphics share, so the count is read
            // straight after, before another graphic's pass can overwrite it.
            graphic->ApplyGeometry();
            EXPECT_EQ(c.vertices, ZizavEngine::UI::Graphic::get_workMesh()->get_vertexCount()) << c.width << " x " << c.height;
        }
        DestroyObjectImmediate(&element);
    }));
}

// The default quad snaps to whole pixels only on a pixel-perfect canvas drawn in screen space.
TEST_F(UIElementsStartup, TheDefaultQuadSnapsToPixelsOnlyOnAPixelPerfectScreenCanvas)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* board = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        // The board's canvas is shared with the other tests, so its two settings are remembered
        // here and put back at the end.
        const bool wasPixelPerfect = board->get_pixelPerfect();
        const ZizavEngine::RenderMode wasMode = board->get_renderMode();
        // Place and size both have fractions, so that snapping has something to change; an element
        // already on whole pixels would look the same in every row.
        GameObject& element = MakeElement("SnappedQuad", m_Board->GetTransform(), 300.3f, -60.6f, 20.4f, 10.2f);
        Image* image = AddScriptComponent<Image>(element);
        ASSERT_NE(nullptr, image);
        // The unsnapped rect, taken once before the settings change. It is what the two rows
        // without snapping must give back.
        const ZizavEngine::Rect raw = image->get_rectTransform()->get_rect();
        const struct
        {
            bool pixelPerfect;
            ZizavEngine::RenderMode mode;
            bool snapped;
        } cases[] = {
            {false, ZizavEngine::RenderMode::ScreenSpaceOverlay, false},
            {true, ZizavEngine::RenderMode::ScreenSpaceOverlay, true},
            {true, ZizavEngine::RenderMode::WorldSpace, false},
        };
        for (const auto& c : cases)
        {
            board->set_pixelPerfect(c.pixelPerfect);
            board->set_renderMode(c.mode);
            // Worked out after the canvas has the settings of this row, because the adjustment
            // depends on the canvas. The same function gives the expected rect, so the check is
            // that the image applies it exactly when it should.
            const ZizavEngine::Rect want = c.snapped ? ZizavEngine::RectTransformUtility::PixelAdjustRect(image->get_rectTransform(), board) : raw;
            if (c.snapped)
            {
                // Guards the row itself: if the snapped rect equalled the raw one, the comparison
                // below would pass whether or not the image had snapped.
                EXPECT_NE(raw.m_XMin, want.m_XMin) << "the place is not on a whole pixel";
            }
            const std::vector<Corner> corners = Positions(*image);
            // The corners in the order the quad is built: lower left, upper left, upper right,
            // lower right.
            const std::vector<Corner> quad = {{want.m_XMin, want.m_YMin}, {want.m_XMin, want.m_YMin + want.m_Height},
                {want.m_XMin + want.m_Width, want.m_YMin + want.m_Height}, {want.m_XMin + want.m_Width, want.m_YMin}};
            EXPECT_TRUE(SameCorners(quad, corners)) << c.pixelPerfect << " " << int(c.mode) << ": " << Describe(corners);
        }
        board->set_renderMode(wasMode);
        board->set_pixelPerfect(wasPixelPerfect);
        DestroyObjectImmediate(&element);
    }));
}
}
