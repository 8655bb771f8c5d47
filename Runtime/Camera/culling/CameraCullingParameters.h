#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Camera;

// The level-of-detail inputs of a camera.
struct LODParameters
{
    int32_t orthographic = 0;
    Vector3f cameraPosition;
    float fieldOfView = 0.0f;
    float orthographicSize = 0.0f;
    int32_t cameraPixelHeight = 0;
};

// The key of a camera's level-of-detail data.
struct CameraLODKey
{
    uint32_t cullingMask = 0;
    int32_t cameraInstanceID = 0;
    int32_t zero = 0;
};

// A camera's state condensed for culling: planes, masks, layer distances, matrices, axes, the
// level-of-detail inputs and the shadow-culling frustum.
struct CameraCullingParameters
{
    enum CullingFlags : uint32_t
    {
        kCullingAlways = 4,
        kCullingOcclusion = 2,
        kCullingStereo = 8,
    };
    static constexpr int kLayerCount = 32;
    enum LayerCullMode : int32_t
    {
        kLayerCullPlanar = 1,
        kLayerCullSpherical = 2,
    };

    LODParameters lodParameters;
    Plane cullingPlanes[10];
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    uint64_t sceneCullingMask = 0;
    float layerFarCullDistances[kLayerCount] = {};
    int32_t layerCullMode = 1;
    Matrix4x4f cullingMatrix;
    Vector3f position;
    float farClipDistance = 0.0f;
    uint32_t cullingFlags = 0;
    uint32_t reserved = 0;
    Rectf pixelRect;
    Vector3f viewDirection;
    float projectionNear = 0.0f, projectionFar = 0.0f;
    float nearClip = 0.0f, farClip = 0.0f, aspect = 0.0f;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowCullingMatrix;
    Matrix4x4f regularProjection;
    Matrix4x4f eyeWorldToClip[2];
    Matrix4x4f worldToCamera;
    Vector3f up, right, forward, rotation, velocity;
    float farPlaneWidth = 0.0f;
    Plane shadowCullingPlanes[6];
    Plane shadowCullingPlanesCopy[6];
    float shadowFarBase = 0.0f;
    float layerCullDistances[kLayerCount] = {};
    int32_t layerCullSpherical = 0;
    CameraLODKey lodKey;
    int32_t cameraType = 1;
    // Written only by a stereo cull, which needs a stereo module.
    Matrix4x4f stereoView;
    Matrix4x4f stereoProjection;
    int32_t stereoCullingValue = 0;
};

// The base part of the record: the culling matrix, position, the six culling planes, the
// level-of-detail inputs, the masks and the layer far cull distances with their mode.
void CalculateBaseCullingParameters(const Camera& camera, CameraCullingParameters& out);
// The six planes of a matrix; when rebuild is asked or the view follows the transform, the near
// and far planes lie along the camera's view axis at its near clip and at distance. base is the
// far plane's offset at the camera's position along that axis.
void CalculateFrustumPlanes(const Camera& camera, const Matrix4x4f& matrix, float distance, bool rebuild, Plane planes[6], float& base);
// How far shadows reach for a camera whose far plane lies at farClip: the far plane, or the
// quality level's distance when it is nearer and no script pipeline decides.
float CameraShadowDistance(float farClip);
