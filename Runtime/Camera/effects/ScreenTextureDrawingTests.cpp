/*
 * Tests the screen texture helpers and the GUITexture component on top of the render loop fixture.
 * The helper tests run tables of inputs through snapping, index writing and the two property
 * setters, reading results back from a ShaderPropertySheet. The component tests create a game
 * object and check its rectangle, when its sheet is rebuilt, and its stored form. SizedTexture
 * supplies chosen sizes and device support, so padding can be tested without a real image. The
 * master texture limit, the script mapper slot and the cached materials are shared between tests,
 * and TearDown resets them.
 */
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/effects/GUITexture.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A texture of given data and device sizes that the device can or cannot use unpadded.
class SizedTexture : public Texture
{
    // Declares the s_RuntimeTypeInfo defined after the class; RegisterTestClasses must register
    // the type before CreateObjectOfType can make one.
    DECLARE_OBJECT_CLASS(SizedTexture, Texture)
public:
    SizedTexture(MemLabelId label, ObjectCreationMode mode)
        : Texture(label, mode) {}
    void ApplySettings() override {}
    int GetDataWidth() const override { return dataWidth; }
    int GetDataHeight() const override { return dataHeight; }
    int GetGLWidth() const override { return glWidth; }
    int GetGLHeight() const override { return glHeight; }
    bool IsNPOTSupported() const override { return npot; }
    bool HasMipMap() const override { return mipmaps; }
    int GetDimension() const override { return dimension; }

    // The defaults describe a padded image, 100 x 50 held in 128 x 64. Tests change the fields
    // directly, and the next getter call sees the new values.
    int dataWidth = 100, dataHeight = 50, glWidth = 128, glHeight = 64;
    bool npot = false, mipmaps = false;
    int dimension = kTexDim2D;
};
RuntimeTypeInfo SizedTexture::s_RuntimeTypeInfo;

class ScreenTextureDrawingTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        // Texture goes before SizedTexture, which derives from it.
        Texture::RegisterClass();
        RegisterObjectClass<SizedTexture>(5402, "SizedTexture");
        GUIElement::RegisterClass();
        GUITexture::RegisterClass();
        ScriptMapper::RegisterClass();
    }
    void TearDown() override
    {
        // These settings outlive a fixture object. A limit of 1 left behind would change the
        // scales another test expects, and cached IDs would refer to this test's materials. They
        // are reset before the base class tears down its own state.
        Texture::SetMasterTextureLimit(0, false);
        SetGlobalManager(kScriptMapperSlot, nullptr);
        ForgetGUITextureMaterials();
        RenderLoopTests::TearDown();
    }

    // The GUI texture shader by its built-in name: one stand-in pass reading `_MainTex`.
    void MapGUITextureShader()
    {
        using namespace ShaderLab;
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = Manifest::Shaders::kGUITexture;
        // The property has to be declared, because SetTextureWithPaddingScale leaves a sheet
        // without `_MainTex` untouched.
        SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Description = "Texture";
        mainTex.m_Type = kPropertyTexture;
        mainTex.m_DefTexture.m_DefaultName = "white";
        parsed.m_PropInfo.m_Props.push_back(mainTex);
        parsed.m_SubShaders.emplace_back();
        parsed.m_SubShaders.back().m_Passes.push_back(MakeStandInPass());
        // Runs after the parsed form is filled in, since it works from that data.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        ScriptMapper* mapper = CreateObjectOfType<ScriptMapper>();
        mapper->AddShader(shader, EngineString(Manifest::Shaders::kGUITexture));
        // Published last, when the shader can already be found by name; from here on MakeMaterial
        // can build the GUI texture material.
        SetGlobalManager(kScriptMapperSlot, mapper);
    }

    // Copies the values out, as the pointer belongs to the sheet. A property that is absent gives
    // an empty vector, which fails a comparison with expected values instead of crashing.
    static std::vector<float> Vector(const ShaderPropertySheet& sheet, const char* name)
    {
        int count = 0;
        const float* values = sheet.GetFloats(ShaderLab::GetPropertyID(name), &count);
        return values != nullptr ? std::vector<float>(values, values + count) : std::vector<float>();
    }
    // The smallest sheet that SetTextureWithPaddingScale will write to.
    static ShaderPropertySheet SheetWithMainTex()
    {
        ShaderPropertySheet sheet;
        sheet.AddTexture(ShaderLab::GetPropertyID("_MainTex"));
        return sheet;
    }
};

TEST_F(ScreenTextureDrawingTests, RectanglesSnapBothCornersToTheNearestPixel)
{
    struct Case
    {
        Rectf in, out;
    };
    // The first row shows that the size follows the corners: 10.4 + 100.2 = 110.6 rounds to 111,
    // so the width is 101, while 20.6 and 70.6 round to 21 and 71 and keep the height at 50. The
    // last two rows sit on either side of the negative half, where -0.5 goes up to 0 and -0.6 down
    // to -1.
    const Case cases[] = {
        {Rectf(10.4f, 20.6f, 100.2f, 50.0f), Rectf(10, 21, 101, 50)},
        {Rectf(10.5f, 0, 1, 1), Rectf(11, 0, 1, 1)},
        {Rectf(-0.5f, 0, 1, 1), Rectf(0, 0, 1, 1)},
        {Rectf(-0.6f, 0, 1, 1), Rectf(-1, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        const Rectf r = SnapRectToPixels(c.in);
        EXPECT_EQ(c.out.x, r.x) << c.in.x;
        EXPECT_EQ(c.out.y, r.y) << c.in.x;
        EXPECT_EQ(c.out.width, r.width) << c.in.x;
        EXPECT_EQ(c.out.height, r.height) << c.in.x;
    }
}

TEST_F(ScreenTextureDrawingTests, NineSliceIndicesCoverEachCellWithTwoTriangles)
{
    uint16_t indices[kNineSliceIndexCount];
    WriteNineSliceIndices(indices);
    // Six indices per cell, so offset 24 is cell 4, the centre, and offset 48 is cell 8, the last.
    // Together they show both the step within a row and the step between rows.
    const std::vector<uint16_t> first(indices, indices + 6), middle(indices + 24, indices + 30), last(indices + 48, indices + 54);
    EXPECT_EQ((std::vector<uint16_t> {0, 4, 1, 1, 4, 5}), first);
    EXPECT_EQ((std::vector<uint16_t> {5, 9, 6, 6, 9, 10}), middle);
    EXPECT_EQ((std::vector<uint16_t> {10, 14, 11, 11, 14, 15}), last);
}

TEST_F(ScreenTextureDrawingTests, RoundedRectPropertiesAreClampedToTheRectangle)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Rectf rect;
        float borders[4], radii[4];
        std::vector<float> expectedRect, expectedRadii, expectedBorders;
    };
    // In the third row the limits are 40 - 4 = 36 and 20 - 4 = 16, so 50 and 30 are cut, -2
    // becomes 0 and 15 passes. In the last row `_Rect` and the radii are clamped to 0, but with no
    // borders set the widths are copied from the rectangle as they are, so NaN and -5 come
    // through.
    const Case cases[] = {
        {"radii past half the short side", Rectf(1, 2, 40, 20), {5, 5, 5, 5}, {100, 100, 100, 100}, {1, 2, 40, 20}, {10, 10, 10, 10}, {5, 5, 5, 5}},
        {"no borders fill the rectangle", Rectf(0, 0, 40, 20), {0, 0, 0, 0}, {-3, 4, 0, 2}, {0, 0, 40, 20}, {0, 4, 0, 2}, {40, 20, 40, 20}},
        {"borders past the side less its radius", Rectf(0, 0, 40, 20), {50, 30, -2, 15}, {4, 4, 4, 4}, {0, 0, 40, 20}, {4, 4, 4, 4}, {36, 16, 0, 15}},
        {"a NaN or negative size counts as 0", Rectf(0, 0, nan, -5), {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {nan, -5, nan, -5}},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet;
        SetRoundedRectProperties(sheet, c.rect, c.borders, c.radii);
        EXPECT_EQ(c.expectedRect, Vector(sheet, "_Rect")) << c.name;
        EXPECT_EQ(c.expectedRadii, Vector(sheet, "_CornerRadiuses")) << c.name;
        const std::vector<float> borders = Vector(sheet, "_BorderWidths");
        // Checked before indexing, because an absent property would come back as an empty vector.
        ASSERT_EQ(4u, borders.size()) << c.name;
        for (int i = 0; i < 4; ++i)
            if (std::isnan(c.expectedBorders[size_t(i)]))
                EXPECT_TRUE(std::isnan(borders[size_t(i)])) << c.name;
            else
                EXPECT_EQ(c.expectedBorders[size_t(i)], borders[size_t(i)]) << c.name << " " << i;
    }
}

// A non-power-of-two image the device keeps padded samples only its part of the texture.
TEST_F(ScreenTextureDrawingTests, PaddedImagesScaleTheirTextureCoordinates)
{
    struct Case
    {
        const char* name;
        int dataWidth, dataHeight;
        bool npot, mipmaps;
        int usage, dimension, masterLimit;
        float scaleX, scaleY;
    };
    // The first row is padded, and each of the next four changes one condition that turns padding
    // off. The last two set a master limit of 1: with mipmaps both sizes are halved, giving 50 /
    // 64 and 25 / 32, and without them they stay at 100 / 128 and 50 / 64.
    const Case cases[] = {
        {"padded", 100, 50, false, false, 0, kTexDim2D, 0, 100.0f / 128.0f, 50.0f / 64.0f},
        {"power of two", 128, 64, false, false, 0, kTexDim2D, 0, 1, 1},
        {"device takes it unpadded", 100, 50, true, false, 0, kTexDim2D, 0, 1, 1},
        {"usage mode 6", 100, 50, false, false, 6, kTexDim2D, 0, 1, 1},
        {"not 2D", 100, 50, false, false, 0, kTexDim3D, 0, 1, 1},
        {"mipmapped under the master limit", 100, 50, false, true, 0, kTexDim2D, 1, 50.0f / 64.0f, 25.0f / 32.0f},
        {"the limit skips textures without mipmaps", 100, 50, false, false, 0, kTexDim2D, 1, 100.0f / 128.0f, 50.0f / 64.0f},
    };
    for (const Case& c : cases)
    {
        SizedTexture& texture = *CreateObjectOfType<SizedTexture>();
        texture.dataWidth = c.dataWidth;
        texture.dataHeight = c.dataHeight;
        texture.npot = c.npot;
        texture.mipmaps = c.mipmaps;
        texture.dimension = c.dimension;
        texture.SetUsageMode(c.usage);
        // Set on every pass through the loop, so a limit from one row does not carry over to the
        // next.
        Texture::SetMasterTextureLimit(c.masterLimit, false);
        ShaderPropertySheet sheet = SheetWithMainTex();
        SetTextureWithPaddingScale(sheet, texture);
        // An unpadded texture must still get an explicit (1, 1, 0, 0), not an absent property.
        EXPECT_EQ((std::vector<float> {c.scaleX, c.scaleY, 0, 0}), Vector(sheet, "_MainTex_ST")) << c.name;
        const ShaderPropertySheet::TextureBindingRecord* value = sheet.GetTexture(ShaderLab::GetPropertyID("_MainTex"));
        ASSERT_NE(nullptr, value);
        // The texture itself is bound whether or not it is padded.
        EXPECT_EQ(texture.GetTextureID().m_ID, value->texture.m_ID) << c.name;
    }
    // A sheet without the texture property takes nothing.
    ShaderPropertySheet bare;
    SetTextureWithPaddingScale(bare, *CreateObjectOfType<SizedTexture>());
    EXPECT_TRUE(bare.IsEmpty());
}

// Position and scale are fractions of the camera rectangle, the inset is in pixels.
TEST_F(ScreenTextureDrawingTests, AGUITexturesRectangleComesFromItsTransformAndInset)
{
    GameObject& holder = CreateGameObjectWithComponents("Picture", "Transform", "GUITexture", nullptr);
    GUITexture& element = *holder.QueryComponent<GUITexture>();
    // The origin is deliberately not zero: the expected x and y below are 0, so the result is
    // relative to the camera rectangle and not to the screen.
    const Rectf camera(30, 40, 320, 200);
    holder.GetTransform().SetPosition(Vector3f(0.5f, 0.5f, 0));
    // With the scale untouched and the position at the centre, the element spans the full 320 x
    // 200.
    const Rectf whole = element.ComputeScreenRect(camera);
    EXPECT_EQ(0, whole.x);
    EXPECT_EQ(0, whole.y);
    EXPECT_EQ(320, whole.width);
    EXPECT_EQ(200, whole.height);

    // A zero scale takes away the part that grows with the camera, leaving only the inset around
    // the position: 0.5 * 320 - 32 = 128 and 0.5 * 200 - 32 = 68.
    holder.GetTransform().SetLocalScale(Vector3f(0, 0, 1));
    element.SetPixelInset(Rectf(-32, -32, 64, 64));
    const Rectf square = element.ComputeScreenRect(camera);
    EXPECT_EQ(128, square.x);
    EXPECT_EQ(68, square.y);
    EXPECT_EQ(64, square.width);
    EXPECT_EQ(64, square.height);

    // Defaults: half grey at half alpha, no texture, and nothing drawn without one.
    EXPECT_EQ(0.5f, element.GetColor().r);
    EXPECT_EQ(0.5f, element.GetColor().a);
    EXPECT_EQ(nullptr, element.GetTexture());
    element.DrawElement(camera);
    // Still null after a draw, so an element without a texture builds no sheet.
    EXPECT_EQ(nullptr, element.GetPropertySheet());
}

// The sheet follows the global mipmap limit of a mipmapped texture at the next draw.
TEST_F(ScreenTextureDrawingTests, AGUITexturesSheetIsRebuiltWhenTheMipLimitOfItsTextureChanges)
{
    // Has to come first: without a mapped shader there is no GUI texture material to draw with.
    MapGUITextureShader();
    GameObject& holder = CreateGameObjectWithComponents("Picture", "Transform", "GUITexture", nullptr);
    GUITexture& element = *holder.QueryComponent<GUITexture>();
    SizedTexture& texture = *CreateObjectOfType<SizedTexture>();
    // An odd width makes the change visible. 100 / 128 and 50 / 64 are the same number, but 101 /
    // 128 differs from 50 / 64, so a stale sheet would fail the second check.
    texture.dataWidth = 101;
    texture.mipmaps = true;
    element.SetTexture(&texture);
    // The sheet exists as soon as the texture is set, before any draw.
    ASSERT_NE(nullptr, element.GetPropertySheet());
    EXPECT_EQ((std::vector<float> {101.0f / 128.0f, 50.0f / 64.0f, 0, 0}), Vector(*element.GetPropertySheet(), "_MainTex_ST"));
    Texture::SetMasterTextureLimit(1, false);
    // Changing the limit does not notify the element; the draw is what notices it and rebuilds the
    // sheet.
    element.DrawElement(Rectf(0, 0, 320, 200));
    EXPECT_EQ((std::vector<float> {50.0f / 64.0f, 25.0f / 32.0f, 0, 0}), Vector(*element.GetPropertySheet(), "_MainTex_ST"));
    // A new data size is seen at the next draw too.
    texture.dataWidth = 128;
    texture.dataHeight = 64;
    element.DrawElement(Rectf(0, 0, 320, 200));
    // Both sides are now powers of two, so no padding is assumed although the limit is still 1.
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Vector(*element.GetPropertySheet(), "_MainTex_ST"));
}

// The stored form: the behaviour's fields, then texture, colour, inset and the four borders.
TEST_F(ScreenTextureDrawingTests, AGUITextureStoresItsFieldsInOrderAndReadsThemBack)
{
    GameObject& holder = CreateGameObjectWithComponents("Picture", "Transform", "GUITexture", nullptr);
    GUITexture& element = *holder.QueryComponent<GUITexture>();
    // Different values in each field, so two fields swapped in the stored order would show up.
    element.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    element.SetPixelInset(Rectf(-3, -4, 5, 6));
    element.SetBorders(1, 2, 3, 4);
    TypeTree tree;
    BuildTypeTreeOfObject(element, tree, 0);
    std::vector<std::string> fields, types;
    // Walks only the direct children of the root, so the parts of a colour or rectangle are not
    // listed.
    for (int child = tree.FirstChild(0); child != TypeTree::kNoNode; child = tree.NextSibling(child))
    {
        fields.push_back(tree.Name(child));
        types.push_back(tree.Type(child));
    }
    EXPECT_EQ((std::vector<std::string> {"m_GameObject", "m_Enabled", "m_Texture", "m_Color", "m_PixelInset", "m_LeftBorder", "m_RightBorder",
                  "m_TopBorder", "m_BottomBorder"}),
        fields);
    // Indices follow the field list above: 2 is m_Texture, 3 m_Color, 4 m_PixelInset and 5 the
    // first border.
    EXPECT_EQ("PPtr<Texture>", types[2]);
    EXPECT_EQ("ColorRGBA", types[3]);
    EXPECT_EQ("Rectf", types[4]);
    EXPECT_EQ("int", types[5]);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(element, bytes, 0);
    GUITexture& read = *CreateObjectOfType<GUITexture>();
    // Reads the bytes by the tree built from the first object, so the layout written and the
    // layout described have to agree.
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read.TransferSafeRead(transfer);
    // Exact comparison is right here, because a stored float comes back with the same bits.
    EXPECT_EQ(0.3f, read.GetColor().b);
    EXPECT_EQ(0.4f, read.GetColor().a);
    EXPECT_EQ(-4.0f, read.GetPixelInset().y);
    EXPECT_EQ(6.0f, read.GetPixelInset().height);
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBytes(read, again, 0);
    // Writing the copy again covers the fields not checked one by one, such as the borders. The
    // comparison starts at byte 12, so the start of the data, where m_GameObject comes first, is
    // allowed to differ.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.end()), std::vector<uint8_t>(again.begin() + 12, again.end()));
}
}
