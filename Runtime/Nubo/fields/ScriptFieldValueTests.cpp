// Fields that move as the engine's own values: curves, styles, integer vectors, matrices, masks,
// names, offsets, gradients and fixed buffers.
#include "Runtime/Nubo/fields/ScriptFieldSerializationTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/Transform.h"

using namespace fieldtest;

namespace
{
using ScriptCurve = ZizavEngine::AnimationCurve;

// Copies the keys out one by one through the script curve's own accessors, so a test can check
// them by index. The curve must not be null, since its length is read without a check.
std::vector<ZizavEngine::Keyframe> KeysOf(ScriptCurve* curve)
{
    std::vector<ZizavEngine::Keyframe> keys;
    for (std::int32_t i = 0; i < curve->get_length(); ++i)
        keys.push_back(curve->get_Item(i));
    return keys;
}

// Frees the engine curves of the script curves of a Curved instance.
void FreeCurves(Curved* curved)
{
    // Null fields, a null array and null elements are skipped, so an instance that was only partly
    // filled can be passed. Every non-null slot gets its own Cleanup call, so a curve should sit
    // in just one slot of the instance.
    for (ScriptCurve* curve : {curved->curve, curved->missing})
        if (curve != nullptr)
            curve->Cleanup();
    if (curved->curves != nullptr)
        for (std::int32_t i = 0; i < curved->curves->Length(); ++i)
            if ((*curved->curves)[i] != nullptr)
                (*curved->curves)[i]->Cleanup();
}

// Three reads of the same bytes are compared: into a new behaviour, again into that behaviour, and
// into it once more after its array was swapped for a shorter one. Curves are compared by address
// to tell kept ones from new ones, and by evaluation to tell that their content arrived.
TEST_F(ScriptFieldSerializationTests, CurveFieldsMoveAsEngineCurvesAndNullOnesAsTheDefaultCurve)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Curved"));
    Curved* curved = InstanceOf<Curved>(source);
    ASSERT_NE(curved, nullptr);
    // The line runs from (0, 0) to (2, 4), a slope of 2, which is why the copy is expected to give
    // 2 at time 1.
    curved->curve = ScriptCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    curved->curve->set_postWrapMode(2);
    // Only the first of the two slots is filled, so a null array element is covered along with the
    // null field.
    curved->curves = plat::do2rur::NewArray<ScriptCurve*>(2);
    (*curved->curves)[0] = ScriptCurve::Constant(0.0f, 1.0f, 5.0f);
    curved->after = 3;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // Writing a null curve leaves the field null.
    EXPECT_EQ(curved->missing, nullptr);
    EXPECT_EQ((*curved->curves)[1], nullptr);
    NuboBehaviour& copy = ReadCopy(bytes);
    Curved* read = InstanceOf<Curved>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->curve, nullptr);
    // A different address shows that the read gave the copy a curve of its own and does not share
    // the source's.
    EXPECT_NE(read->curve, curved->curve);
    const std::vector<ZizavEngine::Keyframe> keys = KeysOf(read->curve);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].get_time(), 2.0f);
    EXPECT_EQ(read->curve->get_postWrapMode(), 2);
    EXPECT_EQ(read->curve->Evaluate(1.0f), 2.0f);
    // A null field was stored as the default curve and reads as one.
    ASSERT_NE(read->missing, nullptr);
    // The default curve is recognised by having no keys and a wrap mode of 8; the null array
    // element below is held to the same empty key list.
    EXPECT_EQ(read->missing->get_length(), 0);
    EXPECT_EQ(read->missing->get_preWrapMode(), 8);
    ASSERT_NE(read->curves, nullptr);
    ASSERT_EQ(read->curves->Length(), 2);
    EXPECT_EQ((*read->curves)[0]->Evaluate(0.5f), 5.0f);
    ASSERT_NE((*read->curves)[1], nullptr);
    EXPECT_EQ((*read->curves)[1]->get_length(), 0);
    // The field after the curves is where the curves' bytes end.
    EXPECT_EQ(read->after, 3);

    // Read again into the same instance: the array of the same count and its curves are kept.
    Array<ScriptCurve*>* kept = read->curves;
    // The array and its first curve are remembered before the second read, because the instance's
    // own pointers are what that read could replace.
    ScriptCurve* first = (*kept)[0];
    ReadObjectFromBytes(copy, bytes, 0);
    EXPECT_EQ(InstanceOf<Curved>(copy)->curves, kept);
    EXPECT_EQ((*kept)[0], first);
    // Into an array of another count: a new array whose elements are all new curves.
    Array<ScriptCurve*>* shorter = plat::do2rur::NewArray<ScriptCurve*>(1);
    (*shorter)[0] = first;
    // The stored count is 2 and this array has 1 slot, so it can't be filled in place. It holds a
    // curve that could have been carried over, which lets the check below show that it was not.
    InstanceOf<Curved>(copy)->curves = shorter;
    ReadObjectFromBytes(copy, bytes, 0);
    Array<ScriptCurve*>* renewed = InstanceOf<Curved>(copy)->curves;
    ASSERT_NE(renewed, shorter);
    ASSERT_EQ(renewed->Length(), 2);
    EXPECT_NE((*renewed)[0], first);
    EXPECT_EQ((*renewed)[0]->Evaluate(0.5f), 5.0f);
    // These two curves belonged to arrays the instance no longer points to, so FreeCurves on the
    // copy can't reach them. The first one sat in both the kept and the shorter array and is
    // cleaned up once.
    first->Cleanup();
    (*kept)[1]->Cleanup();
    FreeCurves(curved);
    FreeCurves(InstanceOf<Curved>(copy));
}

TEST_F(ScriptFieldSerializationTests, CurveFieldsAreDescribedAndCheckedReadLikeEngineCurves)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Curved");
    NuboBehaviour& source = Attach(cart, script);
    Curved* curved = InstanceOf<Curved>(source);
    // From (0, 1) to (1, 3) the curve passes through 2 at time 0.5, the value expected after the
    // checked read.
    curved->curve = ScriptCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    TypeTree stored(kMemTempAlloc);
    // The tree is used twice: its nodes are inspected here, and it later serves as the stored
    // layout that the checked read matches against.
    BuildTypeTreeOfObject(source, stored, 0);
    const int node = stored.FindChild(0, "curve");
    ASSERT_GE(node, 0);
    EXPECT_STREQ(stored.Type(node), "AnimationCurve");
    EXPECT_EQ(stored.Node(node).m_Version, 2);
    for (const char* child : {"m_Curve", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
        EXPECT_GE(stored.FindChild(node, child), 0) << child;
    const int list = stored.FindChild(0, "curves");
    ASSERT_GE(list, 0);
    EXPECT_STREQ(stored.Type(list), "vector");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    copy->SetScript(PPtr<NuboScript>(&script), nullptr);
    MemoryCacheReader reader(bytes);
    // The checked read gets the tree together with the bytes and the range from 0 to their full
    // size. Tree and bytes come from the same source object, so they agree on the layout.
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    Curved* read = InstanceOf<Curved>(*copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->curve, nullptr);
    EXPECT_EQ(read->curve->Evaluate(0.5f), 2.0f);
    EXPECT_EQ(read->curve->get_length(), 2);
    FreeCurves(curved);
    FreeCurves(read);
}
} // namespace

namespace
{
// Makes a style whose record differs from the default one by its name, which is also what
// identifies it in the StyleReads log. The caller has to call Free on it, in these tests through
// FreeStyles.
StyleScript* NewStyle(const char* name)
{
    StyleScript* style = plat::do2rur::New<StyleScript>();
    style->Record().m_Name = name;
    return style;
}

// Frees what the two single fields and the array refer to, skipping nulls. Each slot is freed on
// its own, so a style should not be placed in two of them.
void FreeStyles(Styled* styled)
{
    for (StyleScript* style : {styled->style, styled->missing})
        if (style != nullptr)
            style->Free();
    if (styled->styles != nullptr)
        for (std::int32_t i = 0; i < styled->styles->Length(); ++i)
            if ((*styled->styles)[i] != nullptr)
                (*styled->styles)[i]->Free();
}

TEST_F(ScriptFieldSerializationTests, StyleFieldsMoveTheirNativeRecordAndAreToldAfterEachRead)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Styled"));
    Styled* styled = InstanceOf<Styled>(source);
    ASSERT_NE(styled, nullptr);
    styled->style = NewStyle("title");
    GUIStyle& record = styled->style->Record();
    // The changed members are spread from a late text state to the last flags of the record, so a
    // member skipped or moved along the way shows up. The flags are the opposite of the defaults
    // checked further down: rich text is on by default and is turned off here, stretch height the
    // other way round.
    record.m_OnFocused.m_TextColor = ColorRGBAf {1.0f, 0.5f, 0.25f, 0.75f};
    record.m_Padding.m_Bottom = -3;
    record.m_FontSize = 14;
    record.m_RichText = false;
    record.m_StretchHeight = true;
    record.m_ContentOffset = Vector2f {1.5f, -2.0f};
    record.m_FixedHeight = 40.0f;
    // The middle slot stays null, so a default record has to be written between two real ones
    // without shifting the third.
    styled->styles = plat::do2rur::NewArray<StyleScript*>(3);
    (*styled->styles)[0] = NewStyle("a");
    (*styled->styles)[2] = NewStyle("c");
    styled->after = 77;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // A null style is written as the default record and stays null.
    EXPECT_EQ(styled->missing, nullptr);
    EXPECT_EQ((*styled->styles)[1], nullptr);

    // The log outlives a single read, so it is emptied right before the one under test; entries
    // from earlier reads would break the exact comparison at the end.
    StyleReads().clear();
    NuboBehaviour& copy = ReadCopy(bytes);
    Styled* read = InstanceOf<Styled>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->style, nullptr);
    const GUIStyle& back = read->style->Record();
    EXPECT_STREQ(back.m_Name.c_str(), "title");
    EXPECT_EQ(back.m_OnFocused.m_TextColor.g, 0.5f);
    EXPECT_EQ(back.m_OnFocused.m_TextColor.a, 0.75f);
    EXPECT_EQ(back.m_Padding.m_Bottom, -3);
    EXPECT_EQ(back.m_FontSize, 14);
    EXPECT_FALSE(back.m_RichText);
    EXPECT_TRUE(back.m_StretchHeight);
    EXPECT_EQ(back.m_ContentOffset.y, -2.0f);
    EXPECT_EQ(back.m_FixedHeight, 40.0f);
    // The default record: rich text and stretch width on, opaque black text in every state.
    ASSERT_NE(read->missing, nullptr);
    const GUIStyle& plain = read->missing->Record();
    EXPECT_TRUE(plain.m_RichText);
    EXPECT_TRUE(plain.m_StretchWidth);
    EXPECT_FALSE(plain.m_StretchHeight);
    EXPECT_EQ(plain.m_Hover.m_TextColor.a, 1.0f);
    EXPECT_EQ(plain.m_Hover.m_TextColor.r, 0.0f);
    EXPECT_EQ(plain.m_Font.instanceID, 0);
    ASSERT_NE(read->styles, nullptr);
    ASSERT_EQ(read->styles->Length(), 3);
    EXPECT_STREQ((*read->styles)[2]->Record().m_Name.c_str(), "c");
    EXPECT_EQ(read->after, 77);
    // Each read style once; the array's elements in index order after all of them were read.
    EXPECT_EQ(read->style->afterDeserialize, 1);
    EXPECT_EQ(read->missing->afterDeserialize, 1);
    // Five entries for five styles: the two single fields first, then the three elements. The null
    // field and the null element appear too, since they were read as default records. The counters
    // above show how often a style was told, this list shows the order.
    EXPECT_EQ(StyleReads(), (std::vector<std::string> {"title", "", "a", "", "c"}));
    FreeStyles(styled);
    FreeStyles(read);
}

// The description is checked first and then used for a checked read of bytes written from the same
// object.
TEST_F(ScriptFieldSerializationTests, StyleFieldsAreDescribedFieldByFieldAndCheckedReadOnlyWhenPresent)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Styled");
    NuboBehaviour& source = Attach(cart, script);
    Styled* styled = InstanceOf<Styled>(source);
    styled->style = NewStyle("body");
    styled->style->Record().m_Alignment = 4;
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    const int node = stored.FindChild(0, "style");
    ASSERT_GE(node, 0);
    EXPECT_STREQ(stored.Type(node), "GUIStyle");
    // A selection of the record's children in their stored order. Some are left out, for example
    // those between the normal and the last focused state, so the loop asks only for rising
    // positions and not for adjacent ones.
    const char* const order[] = {"m_Name", "m_Normal", "m_OnFocused", "m_Border", "m_Overflow", "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment", "m_WordWrap", "m_RichText", "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth", "m_StretchHeight"};
    // Starting at the style node itself makes the first child lie behind its parent. A child that
    // isn't found fails the same comparison, because its index is negative.
    int previous = node;
    for (const char* child : order)
    {
        const int at = stored.FindChild(node, child);
        ASSERT_GT(at, previous) << child;
        previous = at;
    }
    const int state = stored.FindChild(node, "m_Hover");
    EXPECT_STREQ(stored.Type(state), "GUIStyleState");
    EXPECT_STREQ(stored.Type(stored.FindChild(state, "m_Background")), "PPtr<Texture2D>");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_Font")), "PPtr<Font>");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_Border")), "RectOffset");
    EXPECT_STREQ(stored.Type(stored.FindChild(node, "m_RichText")), "bool");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    copy->SetScript(PPtr<NuboScript>(&script), nullptr);
    Styled* read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read, nullptr);
    // Emptied after the script is set and directly before the transfer, so only styles told by
    // this read are counted.
    StyleReads().clear();
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    // The instance is fetched again after the transfer, so the checks don't depend on the pointer
    // taken before it.
    read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read->style, nullptr);
    EXPECT_EQ(read->style->Record().m_Alignment, 4);
    EXPECT_EQ(read->style->afterDeserialize, 1);
    // Only the named style is counted, as the log can also hold entries for the other style field.
    EXPECT_EQ(std::count(StyleReads().begin(), StyleReads().end(), std::string("body")), 1);
    FreeStyles(styled);
    FreeStyles(read);
}

// A child the stored style lacks takes the default record's value, not the one the object held.
TEST_F(ScriptFieldSerializationTests, AStyleChildMissingFromTheStoredTreeReadsAsTheDefault)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Styled");
    NuboBehaviour& source = Attach(cart, script);
    Styled* styled = InstanceOf<Styled>(source);
    styled->style = NewStyle("body");
    // The alignment is the control value: its node keeps its name, so 4 must still arrive while
    // the renamed neighbour is not matched.
    styled->style->Record().m_Alignment = 4;
    styled->style->Record().m_RichText = false;
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    const int node = stored.FindChild(0, "style");
    ASSERT_GE(node, 0);
    // The node is renamed and not removed because the bytes are written from the object and still
    // contain the flag. Its place in the tree keeps the children after it lined up with their
    // data.
    const int richText = stored.FindChild(node, "m_RichText");
    ASSERT_GE(richText, 0);
    // Same place and size, another name: the stored data has no rich-text child.
    stored.SetNodeNames(richText, "bool", "m_FormerFlag");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    copy->SetScript(PPtr<NuboScript>(&script), nullptr);
    Styled* read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read, nullptr);
    // Both the held style and the stored data have rich text off. The true expected below can
    // therefore come only from the default record, neither from the old object nor from the
    // unmatched bytes.
    read->style = NewStyle("held");
    read->style->Record().m_RichText = false;
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    read = InstanceOf<Styled>(*copy);
    ASSERT_NE(read->style, nullptr);
    EXPECT_EQ(read->style->Record().m_Alignment, 4);
    EXPECT_STREQ(read->style->Record().m_Name.c_str(), "body");
    EXPECT_TRUE(read->style->Record().m_RichText);
    FreeStyles(styled);
    FreeStyles(read);
}

// Records each id it is given, in call order, and answers with that id plus 100. Whether the
// answer is written back is decided by the transfer it is handed to, so the same class serves for
// looking and for replacing.
class AddHundred : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID + 100;
    }
    std::vector<int32_t> seen;
};

// The remap runs twice over the same style, first only to report the ids and then to replace them.
// The order can be checked in the first pass because the ids were numbered in the order expected.
TEST_F(ScriptFieldSerializationTests, ARemapPassesTheNineStyleReferencesInOrderAndReplacesOnlyThem)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = Attach(cart, FieldScript("Styled"));
    Styled* styled = InstanceOf<Styled>(behaviour);
    styled->style = NewStyle("refs");
    GUIStyle& record = styled->style->Record();
    // This order is the one under test: the four plain states, then their four "on" counterparts.
    // The backgrounds get ids 1 to 8 from it and the font gets 9.
    GUIStyleState* states[] = {&record.m_Normal, &record.m_Hover, &record.m_Active, &record.m_Focused, &record.m_OnNormal, &record.m_OnHover, &record.m_OnActive, &record.m_OnFocused};
    for (int i = 0; i < 8; ++i)
        states[i]->m_Background.instanceID = i + 1;
    record.m_Font.instanceID = 9;
    record.m_FontSize = 12;

    AddHundred look;
    // With false the ids are passed to the functor but its answers are not stored, so the font
    // still has id 9 afterwards.
    RemapPPtrTransfer peek(0, false, &look);
    behaviour.TransferRemapPPtr(peek);
    std::vector<int32_t> styleIDs;
    // The behaviour may pass references of its own besides those of the style. They are dropped by
    // range, which relies on their ids lying outside 1 to 9.
    for (int32_t id : look.seen)
        if (id >= 1 && id <= 9)
            styleIDs.push_back(id);
    EXPECT_EQ(styleIDs, (std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(styled->style->Record().m_Font.instanceID, 9);

    AddHundred write;
    // With true the answers replace the ids: 1 becomes 101, 8 becomes 108 and the font's 9 becomes
    // 109. The font size and the name are no references and have to stay.
    RemapPPtrTransfer change(0, true, &write);
    behaviour.TransferRemapPPtr(change);
    const GUIStyle& after = styled->style->Record();
    EXPECT_EQ(after.m_Normal.m_Background.instanceID, 101);
    EXPECT_EQ(after.m_OnFocused.m_Background.instanceID, 108);
    EXPECT_EQ(after.m_Font.instanceID, 109);
    EXPECT_EQ(after.m_FontSize, 12);
    EXPECT_STREQ(after.m_Name.c_str(), "refs");
    // A remap is not a read, so the style must not be told that it was deserialized.
    EXPECT_EQ(styled->style->afterDeserialize, 0);
    FreeStyles(styled);
}
} // namespace

namespace
{
// Gives the four integers behind a script offset. The pointer leads into the offset's own native
// block, so writes through it change the offset, and it is not to be used after Cleanup.
int32_t* OffsetBlockOf(ZizavEngine::RectOffset* offset)
{
    return static_cast<int32_t*>(offset->nativeOffsets.m_value);
}

::Gradient& NativeGradientOf(ZizavEngine::Gradient* gradient)
{
    // The script gradient only holds a pointer to the engine's gradient, which is the global type
    // of the same name. The reference gives direct access to it, and the script object must not be
    // null.
    return *static_cast<::Gradient*>(gradient->m_Ptr.m_value);
}

// The bytes of the value-type fields, which lie before the offset's reference.
size_t ValueBytes(const EngineValues& values)
{
    // Measured from the first field to the reference, so it holds only as long as the value types
    // are declared together between the two. A reference placed among them would make a byte
    // comparison compare addresses.
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(&values.padding) - reinterpret_cast<const uint8_t*>(&values.cell));
}

// Nearly every component gets a number of its own, with a few negative ones, so swapped or skipped
// components show up in the byte comparison.
void FillEngineValues(EngineValues& values)
{
    values.cell.m_X = 3;
    values.cell.m_Y = -4;
    values.voxel.m_X = 5;
    values.voxel.m_Y = 6;
    values.voxel.m_Z = -7;
    values.area.m_XMin = 8;
    values.area.m_YMin = 9;
    values.area.m_Width = 10;
    values.area.m_Height = 11;
    values.box.m_Position.m_X = 12;
    values.box.m_Position.m_Y = 13;
    values.box.m_Position.m_Z = 14;
    values.box.m_Size.m_X = 15;
    values.box.m_Size.m_Y = 16;
    values.box.m_Size.m_Z = 17;
    // Column by column in memory: element (row R, column C) holds R * 10 + C.
    float* pose = &values.pose.m00;
    // For column 1 and row 2 the index is 1 * 4 + 2 = 6 and the value 2 * 10 + 1 = 21. The loop
    // treats the matrix as sixteen floats in a row starting at m00.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            pose[column * 4 + row] = static_cast<float>(row * 10 + column);
    values.mask.mask = 0x00F0F001;
    values.property.id = 77;
    values.padding = plat::do2rur::New<ZizavEngine::RectOffset>();
    int32_t* block = OffsetBlockOf(values.padding);
    block[0] = 1;
    block[1] = 2;
    block[2] = 3;
    block[3] = 4;
    // Only the X of the first element and the Z of the second are set; the other components are
    // expected as zeros, which gives 20, 0, 0, 0, 0, 21 in the stream.
    values.voxels = plat::do2rur::NewArray<ZizavEngine::Vector3Int>(2);
    (*values.voxels)[0].m_X = 20;
    (*values.voxels)[1].m_Z = 21;
}

TEST_F(ScriptFieldSerializationTests, IntegerVectorsMatricesMasksNamesAndOffsetsMoveAsTheirEngineValues)
{
    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("EngineValues");
    NuboBehaviour& source = Attach(cart, script);
    EngineValues* values = InstanceOf<EngineValues>(source);
    ASSERT_NE(values, nullptr);
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    // One operation is expected for each field in declaration order, eight single ones and the
    // array last. They are looked up for the same kind of transfer that the commands are built
    // for.
    EXPECT_EQ(Ops(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(values)), {kScriptTransferBinaryRead, 0}),
        (std::vector<ScriptCommandOperation> {readOps.Single("Vector2Int"), readOps.Single("Vector3Int"), readOps.Single("RectInt"), readOps.Single("BoundsInt"),
            readOps.Single("Matrix4x4"), readOps.Single("LayerMask"), readOps.Single("PropertyName"), readOps.Single("RectOffset"), readOps.Array()}));
    FillEngineValues(*values);

    std::vector<uint8_t> expected;
    // Fifteen integers: two for the cell, three for the voxel, four for the area and six for the
    // box, with its position before its size.
    for (int32_t value : {3, -4, 5, 6, -7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        AppendInt(expected, value);
    // The matrix is stored row by row.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            AppendFloat(expected, static_cast<float>(row * 10 + column));
    // The mask, the property's id and the four offset values come first. Then follows the array:
    // its count of 2 and three integers for each element.
    for (int32_t value : {0x00F0F001, 77, 1, 2, 3, 4, 2, 20, 0, 0, 0, 0, 21})
        AppendInt(expected, value);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    ASSERT_GE(bytes.size(), expected.size());
    // Only the end of the stream is compared, because the behaviour's own data comes before the
    // script's fields. The size is checked first, since the subtraction would otherwise go before
    // the start of the buffer.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(expected.size()), bytes.end()), expected);

    EngineValues* read = InstanceOf<EngineValues>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(&read->cell, &values->cell, ValueBytes(*values)), 0);
    // Row 1, column 0 holds 10, while its mirror element holds 1, so a read that forgot to turn
    // the rows back into columns would fail here.
    EXPECT_EQ(read->pose.m10, 10.0f);
    EXPECT_EQ(read->box.m_Size.m_Z, 17);
    EXPECT_EQ(read->mask.mask, 0x00F0F001);
    ASSERT_NE(read->padding, nullptr);
    EXPECT_NE(read->padding, values->padding);
    EXPECT_EQ(std::vector<int32_t>(OffsetBlockOf(read->padding), OffsetBlockOf(read->padding) + 4), (std::vector<int32_t> {1, 2, 3, 4}));
    ASSERT_NE(read->voxels, nullptr);
    ASSERT_EQ(read->voxels->Length(), 2);
    EXPECT_EQ((*read->voxels)[1].m_Z, 21);

    // Described as the engine's own values, so a checked read fills them by name.
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(source, stored, 0);
    struct Expected
    {
        const char* field;
        const char* type;
        int version;
    };
    // Each row names a field with the type and version its node must have. The versions are
    // checked too, and the mask is the one with version 2.
    for (const Expected& row : std::initializer_list<Expected> {{"cell", "int2_storage", 1}, {"voxel", "int3_storage", 1}, {"area", "RectInt", 1},
             {"box", "BoundsInt", 1}, {"pose", "Matrix4x4f", 1}, {"mask", "BitField", 2}, {"property", "string", 1}, {"padding", "RectOffset", 1}})
    {
        const int node = stored.FindChild(0, row.field);
        ASSERT_GE(node, 0) << row.field;
        EXPECT_STREQ(stored.Type(node), row.type) << row.field;
        EXPECT_EQ(stored.Node(node).m_Version, row.version) << row.field;
    }
    EXPECT_GE(stored.FindChild(stored.FindChild(0, "pose"), "e13"), 0);
    EXPECT_GE(stored.FindChild(stored.FindChild(0, "box"), "m_Position"), 0);
    NuboBehaviour* checked = CreateObjectOfType<NuboBehaviour>();
    checked->SetScript(PPtr<NuboScript>(&script), nullptr);
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    checked->TransferSafeRead(transfer);
    transfer.Finish();
    EngineValues* safe = InstanceOf<EngineValues>(*checked);
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(std::memcmp(&safe->cell, &values->cell, ValueBytes(*values)), 0);
    ASSERT_NE(safe->padding, nullptr);
    EXPECT_EQ(OffsetBlockOf(safe->padding)[3], 4);
    // The source and the two copies each own an offset, so all three need their Cleanup. The
    // voxels are plain values in the array and need none.
    for (EngineValues* owner : {values, read, safe})
        owner->padding->Cleanup();
}

TEST_F(ScriptFieldSerializationTests, GradientFieldsMoveAsEngineGradientsAndNullOnesAsTheDefault)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& source = Attach(cart, FieldScript("Shaded"));
    Shaded* shaded = InstanceOf<Shaded>(source);
    ASSERT_NE(shaded, nullptr);
    shaded->gradient = plat::do2rur::New<ZizavEngine::Gradient>();
    // Red, blue and green at 0, 0.5 and 1. The middle key is the one checked, by its blue part and
    // its time, because it lies between the two ends.
    const GradientColorKey keys[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 0.5f}, {ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f}};
    NativeGradientOf(shaded->gradient).SetColorKeys(keys, 3);
    NativeGradientOf(shaded->gradient).m_Mode = ::Gradient::kModeFixed;
    // The first slot stays null and the second refers to the same gradient as the single field.
    // This sharing has to be minded in the cleanup at the end.
    shaded->gradients = plat::do2rur::NewArray<ZizavEngine::Gradient*>(2);
    (*shaded->gradients)[1] = shaded->gradient;
    shaded->after = 9;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    EXPECT_EQ(shaded->missing, nullptr);
    EXPECT_EQ((*shaded->gradients)[0], nullptr);
    Shaded* read = InstanceOf<Shaded>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->gradient, nullptr);
    EXPECT_NE(read->gradient, shaded->gradient);
    const ::Gradient& gradient = NativeGradientOf(read->gradient);
    EXPECT_EQ(gradient.m_NumColorKeys, 3);
    EXPECT_EQ(gradient.m_Keys[1].b, 1.0f);
    EXPECT_EQ(gradient.m_Mode, ::Gradient::kModeFixed);
    ASSERT_NE(read->missing, nullptr);
    // Compared with a freshly made engine gradient and not with a fixed number, so the test
    // follows the engine's default if that changes.
    EXPECT_EQ(NativeGradientOf(read->missing).m_NumColorKeys, ::Gradient().m_NumColorKeys);
    ASSERT_NE(read->gradients, nullptr);
    ASSERT_EQ(read->gradients->Length(), 2);
    ASSERT_NE((*read->gradients)[0], nullptr);
    EXPECT_EQ(NativeGradientOf((*read->gradients)[1]).m_ColorTimes[1], gradient.m_ColorTimes[1]);
    // The bytes after the gradients are the next field's.
    EXPECT_EQ(read->after, 9);
    for (Shaded* owner : {shaded, read})
    {
        for (ZizavEngine::Gradient* each : {owner->gradient, owner->missing})
            if (each != nullptr)
                each->Cleanup();
        // In the source the second element is the field's own gradient, which was cleaned up just
        // above, so it is skipped here. The copy's elements are cleaned up unless they too are the
        // field's gradient.
        for (std::int32_t i = 0; i < owner->gradients->Length(); ++i)
            if ((*owner->gradients)[i] != nullptr && (*owner->gradients)[i] != owner->gradient)
                (*owner->gradients)[i]->Cleanup();
    }
}
} // namespace

TEST_F(ScriptFieldSerializationTests, AFixedBufferMovesAsAnArrayAndAReadFillsAtMostItsCapacity)
{
    const KindOperations readOps = OperationsOf({kScriptTransferBinaryRead, 0});
    const KindOperations remapOps = OperationsOf({kScriptTransferRemap, 1});
    // Three commands are expected: one for the nested struct, one for the buffer as a whole and
    // one for the integer after it. In the remap list below the plain integer is dropped while the
    // buffer stays.
    EXPECT_EQ(Ops(Timed::StaticClass(), {kScriptTransferBinaryRead, 0}), (std::vector<ScriptCommandOperation> {readOps.Nested(), readOps.Fixed("Int32"), readOps.Single("Int32")}));
    // Kept in the references-only list too.
    EXPECT_EQ(Ops(Timed::StaticClass(), {kScriptTransferRemap, 1}), (std::vector<ScriptCommandOperation> {remapOps.Nested(), remapOps.Fixed("Int32")}));
    SerializationCommandList list;
    BuildSerializationCommands(MakeScriptBuildContext(Timed::StaticClass(), {kScriptTransferBinaryRead, 0}), list, false, nullptr);
    ASSERT_EQ(list.commands.size(), 3u);
    // The second command is the buffer's. It carries no operation for its elements, and the single
    // bit tested below has to be set, whatever other flags are there.
    EXPECT_EQ(list.commands[1].elementOperation, nullptr);
    EXPECT_EQ(list.commands[1].metaFlags & 0x8000000u, 0x8000000u);

    GameObject& cart = MakeObject("Cart");
    NuboScript& script = FieldScript("Timed");
    NuboBehaviour& source = Attach(cart, script);
    Timed* timed = InstanceOf<Timed>(source);
    ASSERT_NE(timed, nullptr);
    const std::int32_t laps[4] = {1, 2, 3, 4};
    std::memcpy(&timed->timing.laps, laps, sizeof(laps));
    timed->timing.after = 7;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    std::vector<uint8_t> tail;
    // The buffer is stored like an array, the count of 4 before its elements, and the 7 is the
    // field that follows it.
    for (std::int32_t value : {4, 1, 2, 3, 4, 7})
        AppendInt(tail, value);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);

    // A case gives the elements put into the stream and what the four slots must hold after the
    // read. The two lists differ in length when the stream has more or fewer elements than the
    // buffer.
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> stored;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"the full buffer", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"more than it holds", {10, 11, 12, 13, 14, 15}, {10, 11, 12, 13}},
        {"fewer: the rest is kept", {20, 21}, {20, 21, 9, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        // Everything before the script's fields is taken from the real stream, and only the tail
        // is built anew. A case can thus change the stored count without touching the behaviour's
        // own data.
        stored.assign(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(tail.size()));
        std::vector<uint8_t> values;
        // The count is that of the stored elements, not the buffer's capacity. The second case
        // writes 6, then 10 to 15, then the 7 of the next field.
        AppendInt(values, static_cast<std::int32_t>(c.stored.size()));
        for (std::int32_t value : c.stored)
            AppendInt(values, value);
        AppendInt(values, 7);
        stored.insert(stored.end(), values.begin(), values.end());
        NuboBehaviour& target = Attach(MakeObject("Target"), script);
        Timed* into = InstanceOf<Timed>(target);
        // The slots are filled with nines beforehand so that untouched ones can be recognised: two
        // stored elements give 20, 21, 9, 9.
        const std::int32_t nines[4] = {9, 9, 9, 9};
        std::memcpy(&into->timing.laps, nines, sizeof(nines));
        ReadObjectFromBytes(target, stored, 0);
        into = InstanceOf<Timed>(target);
        std::vector<std::int32_t> read(4);
        std::memcpy(read.data(), &into->timing.laps, sizeof(laps));
        EXPECT_EQ(read, c.expected);
        // This holds only if the read passes over the elements that don't fit. In the second case
        // 14 and 15 are left over, and without skipping them this field would get 14 and not 7.
        EXPECT_EQ(into->timing.after, 7);
    }
}
