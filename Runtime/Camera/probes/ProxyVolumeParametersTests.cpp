/*
 * Checks the proxy-volume values against a fake per-draw target that keeps the builtins, the sheet
 * and a flush count for inspection. The tests cover the enum's indices, the default record and its
 * lookup, and then one record applied several times with a changed mode, volume flag or extent. In
 * that last test the order counts, because every apply overwrites the builtins of the one before.
 */
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTargetTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The enum's numbers are written by hand, so looking each one up by name catches a table whose
// order has shifted.
TEST(ProxyVolumeParametersTests, IndicesAreThoseOfTheBuiltinNameTables)
{
    BuildBuiltinParamNameTables();
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_ProbeVolumeMin", &index));
    EXPECT_EQ(kBuiltinVecProbeVolumeMin, index);
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_ProbeVolumeSizeInv", &index));
    EXPECT_EQ(kBuiltinVecProbeVolumeSizeInv, index);
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_ProbeVolumeParams", &index));
    EXPECT_EQ(kBuiltinVecProbeVolumeParams, index);
    EXPECT_TRUE(FindBuiltinMatrixParam("zizav_ProbeVolumeWorldToObject", &index));
    EXPECT_EQ(kBuiltinMatProbeVolumeWorldToObject, index);
    EXPECT_TRUE(FindBuiltinTextureParam("zizav_ProbeVolumeSH", &index));
    EXPECT_EQ(kBuiltinTexProbeVolumeSH, index);
}

TEST(ProxyVolumeParametersTests, TheDefaultVolumeIsUnboundedAndTakesNoSize)
{
    FakePerDrawTarget target;
    SetDefaultProxyVolume(target);
    // The corner is centre minus extent, here 0 - infinity.
    EXPECT_EQ(-INFINITY, target.Vector(kBuiltinVecProbeVolumeMin).x);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeSizeInv), 1, 1, 1, 0);
    // x is 0 for no volume, y is the record's flag of 1 and z the texel size of 1.
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeParams), 0, 1, 1, 0);
    EXPECT_EQ(kTexDim3D, target.builtins.textures[kBuiltinTexProbeVolumeSH][1]);
    ProxyVolumeRecord record;
    // Differs from the default's 1, so the lookups below show which record came back.
    record.texelSize = 5.0f;
    ProxyVolumeRecord out;
    GetProxyVolume(&record, 1, -1, out);
    EXPECT_EQ(1.0f, out.texelSize);
    EXPECT_EQ(INFINITY, out.boundsExtent.y);
    GetProxyVolume(&record, 1, 0, out);
    EXPECT_EQ(5.0f, out.texelSize);
}

TEST(ProxyVolumeParametersTests, AnObjectsVolumeGoesToTheDeviceAndTheDrawSheet)
{
    FakePerDrawTarget target;
    ProxyVolumeRecord record;
    record.textures[0] = TextureID(3);
    record.textures[1] = TextureID(4);
    record.texelSize = 0.5f;
    record.boundsCenter = Vector3f(1, 1, 1);
    record.boundsExtent = Vector3f(2, 4, 8);
    record.worldToVolume.SetTranslate(Vector3f(7, 0, 0));
    record.flag = 0;
    // Gives the apply a draw to flush; without it the count below would prove nothing.
    target.pending = true;
    ApplyProxyVolume(target, record, 4, true);
    EXPECT_EQ(1, target.flushes);
    // Centre (1, 1, 1) minus extent (2, 4, 8).
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeMin), -1, -3, -7, 0);
    // Half over the extent: 0.5 / 2, 0.5 / 4 and 0.5 / 8.
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeSizeInv), 0.25f, 0.125f, 0.0625f, 0);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeParams), 1, 0, 0.5f, 0);
    // Mode 4 takes the second texture, id 4; the applies with mode 2 further down take the first,
    // id 3.
    EXPECT_EQ(4, target.builtins.textures[kBuiltinTexProbeVolumeSH][0]);
    EXPECT_EQ(7.0f, target.builtins.matrices[kBuiltinMatProbeVolumeWorldToObject].GetPosition().x);
    const ShaderPropertySheet::TextureBindingRecord* volume = target.sheet.GetTexture(int(ShaderLab::kBuiltinTagTexture | uint32_t(kBuiltinTexProbeVolumeSH)));
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ(4u, volume->texture.m_ID);
    // Proves only that the sheet has the matrix; its value is checked in the builtins above.
    EXPECT_GE(target.sheet.FindPropertyIndex(int(ShaderLab::kBuiltinTagMatrix | uint32_t(kBuiltinMatProbeVolumeWorldToObject)), ShaderPropertySheet::kKindMatrix),
        0);
    // Without a volume, or with one of no size, the size inverse stays neutral.
    ApplyProxyVolume(target, record, 2, false);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeSizeInv), 1, 1, 1, 0);
    EXPECT_EQ(3, target.builtins.textures[kBuiltinTexProbeVolumeSH][0]);
    record.boundsExtent = Vector3f(0, 0, 0);
    // The volume flag is true here, so the zero extent alone must keep the inverse neutral.
    ApplyProxyVolume(target, record, 2, true);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeSizeInv), 1, 1, 1, 0);
    // A flat volume divides only along its sized axes.
    record.boundsExtent = Vector3f(2, 4, 0);
    ApplyProxyVolume(target, record, 2, true);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbeVolumeSizeInv), 0.25f, 0.125f, 1, 0);
}
}
