#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

struct BuiltinShaderParamValues;
struct ShaderKeywordSet;

// The per-camera vectors billboard shaders orient their quads by: a horizontal tangent across
// the view, the matching horizontal normal, and the camera's position with its yaw in
// [0, 2 pi). cameraMatrix is the world-to-camera matrix.
void CalculateBillboardVectors(const Matrix4x4f& cameraMatrix, Vector3f& tangent, Vector3f& normal, float& yaw);
// Sets "BILLBOARD_FACE_CAMERA_POS" and the three built-in vectors; marks the values dirty.
void SetupBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params, bool faceCameraPosition, const Matrix4x4f& cameraMatrix,
    const Vector3f& cameraPosition);

// Kept on the stack while another view (a shadow caster's) is rendered: the state before,
// written back on Restore when the view changed it.
class BillboardCameraState
{
public:
    void Save(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params);
    void SetupCamera(bool faceCameraPosition, const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition);
    void Restore();

private:
    ShaderKeywordSet* m_Keywords = nullptr;
    BuiltinShaderParamValues* m_Params = nullptr;
    float m_Saved[3][4] = {};
    bool m_SavedKeyword = false;
    bool m_Modified = false;
};
