/*
 * Derives a horizontal tangent, a normal and a yaw from the camera matrix and writes them, with
 * the camera position and a keyword, into shader state the caller owns. BillboardCameraState
 * brackets a temporary view: Save copies the current values, SetupCamera overwrites them and
 * Restore puts the copies back. Reads and writes share one cached index table, so a vector whose
 * index is negative is skipped on both sides.
 */
#include "Runtime/Graphics/BillboardCameraState.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>

namespace
{
struct BillboardIndices
{
    int keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    int vectors[3] = {-1, -1, -1};

    BillboardIndices()
    {
        FindBuiltinVectorParam("zizav_BillboardTangent", &vectors[0]);
        FindBuiltinVectorParam("zizav_BillboardNormal", &vectors[1]);
        FindBuiltinVectorParam("zizav_BillboardCameraParams", &vectors[2]);
    }
};

const BillboardIndices& Indices()
{
    // Looked up once, on the first call, and kept from then on, so the keyword and parameter name
    // tables have to be ready before that call.
    static const BillboardIndices indices;
    return indices;
}

void WriteBillboardVector(BuiltinShaderParamValues& params, int slot, const float value[4])
{
    const int index = Indices().vectors[slot];
    if (index < 0)
        return;
    params.vectors[index] = BuiltinShaderParamValues::Vector {value[0], value[1], value[2], value[3]};
    params.dirty = 1;
}

void SetBillboardKeyword(ShaderKeywordSet& keywords, bool on)
{
    if (on)
        keywords.Enable(Indices().keyword);
    else
        keywords.Disable(Indices().keyword);
}
}

void CalculateBillboardVectors(const Matrix4x4f& m, Vector3f& tangent, Vector3f& normal, float& yaw)
{
    const Vector3f forward(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    const Vector3f up(0, 1, 0);
    // Works out to (-forward.z, 0, forward.x): forward (0, 0, 1) gives tangent (-1, 0, 0), normal
    // (0, 0, 1) and yaw atan2(1, 0), about 1.571.
    tangent = Cross(forward, up);
    const float lengthSquared = Dot(tangent, tangent);
    // When the horizontal part of the view is 0.001 long or less, dividing by it would be unstable
    // or a division by zero, so the camera's right row stands in, unnormalized.
    if (lengthSquared <= 1e-6f)
        tangent = Vector3f(m.Get(0, 0), m.Get(0, 1), m.Get(0, 2));
    else
        tangent = tangent / std::sqrt(lengthSquared);
    normal = Vector3f(tangent.z, 0, -tangent.x);
    // The right row may have a y part, which the normal drops, so the length is measured again.
    const float normalLength = Magnitude(normal);
    if (normalLength > 0.0f)
        normal = normal / normalLength;
    yaw = std::atan2(-tangent.x, tangent.z);
    if (yaw < 0.0f)
        yaw += 6.2831855f;
}

void SetupBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params, bool faceCameraPosition, const Matrix4x4f& cameraMatrix,
    const Vector3f& cameraPosition)
{
    SetBillboardKeyword(keywords, faceCameraPosition);
    Vector3f tangent, normal;
    float yaw;
    CalculateBillboardVectors(cameraMatrix, tangent, normal, yaw);
    const float values[3][4] = {
        {tangent.x, tangent.y, tangent.z, 0}, {normal.x, normal.y, normal.z, 0}, {cameraPosition.x, cameraPosition.y, cameraPosition.z, yaw}};
    for (int slot = 0; slot < 3; ++slot)
        WriteBillboardVector(params, slot, values[slot]);
}

void BillboardCameraState::Save(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params)
{
    // Only addresses are kept, so both objects must outlive the matching Restore.
    m_Keywords = &keywords;
    m_Params = &params;
    for (int slot = 0; slot < 3; ++slot)
    {
        const int index = Indices().vectors[slot];
        if (index < 0)
            continue;
        const BuiltinShaderParamValues::Vector& v = params.vectors[index];
        m_Saved[slot][0] = v.x;
        m_Saved[slot][1] = v.y;
        m_Saved[slot][2] = v.z;
        m_Saved[slot][3] = v.w;
    }
    m_SavedKeyword = keywords.IsEnabled(Indices().keyword);
    m_Modified = false;
}

void BillboardCameraState::SetupCamera(bool faceCameraPosition, const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition)
{
    if (m_Keywords == nullptr || m_Params == nullptr)
        return;
    SetupBillboardCameraParams(*m_Keywords, *m_Params, faceCameraPosition, cameraMatrix, cameraPosition);
    m_Modified = true;
}

void BillboardCameraState::Restore()
{
    // Only SetupCamera sets this, after its null check, so both pointers are non-null below.
    // Clearing it afterwards makes a second Restore do nothing.
    if (!m_Modified)
        return;
    SetBillboardKeyword(*m_Keywords, m_SavedKeyword);
    for (int slot = 0; slot < 3; ++slot)
        WriteBillboardVector(*m_Params, slot, m_Saved[slot]);
    m_Modified = false;
}
