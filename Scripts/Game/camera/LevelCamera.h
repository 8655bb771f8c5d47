#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Camera;
} // namespace ZizavEngine

// The level's orthographic camera: it holds the building view while the machine is built, zooms
// out to an overview on a pinch, follows the running machine while the player may drag and
// fling the view, faces the results screen once the goal is reached, and always keeps the view
// inside the level's bounds. It reads the level's game state each frame.
namespace Cobblecart
{
class CameraPath;
class ContraptionController;
class LevelManager;

class LevelCamera : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCamera, ZizavEngine::NuboBehaviour)
public:
    // The level's bounds: left x, top y, width, height.
    DO2RUR_FIELD(Private, float, boundsX)
    DO2RUR_FIELD(Private, float, boundsY)
    DO2RUR_FIELD(Private, float, boundsWidth)
    DO2RUR_FIELD(Private, float, boundsHeight)
    DO2RUR_FIELD(Private, CameraPath*, path)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, camera)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, position)
    // The player's drags and zooms move the view this far from the followed machine.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, dragOffset)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, float, zoomVelocity)
    DO2RUR_FIELD(Private, float, keyZoom)
    DO2RUR_FIELD(Private, float, pinchAccumulator)
    // The current drag went more than kDragThreshold pixels from where it began.
    DO2RUR_FIELD(Private, bool, dragActive)
    DO2RUR_FIELD(Private, float, size)
    DO2RUR_FIELD(Private, float, frameZoom)
    DO2RUR_FIELD(Private, bool, autoFrame)
    DO2RUR_FIELD(Private, float, targetSize)
    DO2RUR_FIELD(Private, float, maxSize)
    DO2RUR_FIELD(Private, float, defaultSize)
    // 0 follow, 3 timed hold, 4 building view, 5 overview.
    DO2RUR_FIELD(Private, std::int32_t, mode)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, dragStart)
    DO2RUR_FIELD(Private, std::int32_t, dragFinger)
    DO2RUR_FIELD(Private, float, holdTime)
    DO2RUR_FIELD(Private, bool, tracking)
    DO2RUR_FIELD(Private, bool, zoomRunning)
    DO2RUR_FIELD(Private, float, dragTime)
    DO2RUR_FIELD(Private, float, panSpeed)
    // The pointer's recent world movements and their times, oldest first (a fling's measure).
    DO2RUR_FIELD(Private, plat::do2rur::Array<float>*, sampleTimes)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, sampleMoves)
    DO2RUR_FIELD(Private, std::int32_t, sampleCount)
    DO2RUR_FIELD(Private, float, flingSpeed)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, flingDirection)
    DO2RUR_FIELD(Private, bool, recentring)
    // The objects the framing keeps in view besides the machine, looked up on first need.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, taggedObjects)
    DO2RUR_FIELD(Private, bool, taggedLookedUp)
    // The pointer's screen position of the previous frame, for its world movement.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastPointer)
    // The level's bounds and the path are set up (once the level object is there).
    DO2RUR_FIELD(Private, bool, setUp)

    static constexpr float kDefaultSize = 7.0f;
    // The building size under the configuration's tenth switch, below and from three to two.
    static constexpr float kTallScreenSize = 8.4f;
    static constexpr float kWideScreenSize = 7.7f;
    static constexpr float kOverviewSize = 9.0f;
    static constexpr float kDragThreshold = 30.0f;
    static constexpr float kDepth = -15.0f;
    // How far inside the screen's edge the building view keeps the run button.
    static constexpr float kInterfaceMargin = 0.3f;
    // The zoom axis: the mouse wheel's turn this frame, a tenth per notch.
    static constexpr float kWheelAxisScale = 0.1f;
    static constexpr std::int32_t kModeFollow = 0;
    static constexpr std::int32_t kModeHold = 3;
    static constexpr std::int32_t kModeBuilding = 4;
    static constexpr std::int32_t kModeOverview = 5;

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // The level's camera while one is alive and set up for its level, or null.
    static LevelCamera* Current();
    // The level's bounds as (left x, top y, width, height).
    ZizavEngine::Vector4 get_Bounds() { return ZizavEngine::Vector4 {boundsX, boundsY, boundsWidth, boundsHeight}; }
    // The world point shown at a screen point (pixels from the bottom left) of a screen of the
    // size; z = 0.
    ZizavEngine::Vector3 ScreenToWorld(ZizavEngine::Vector3 screen, float screenWidth, float screenHeight);
    // In the building view, within the tolerance of the path's last point and its size.
    bool IsSettled(float tolerance);
    LevelCamera* ResumeAutoFrame();
    void OnKey(std::int32_t keyCode);
    // Shrinks the size to what the bounds can show, then keeps the view inside them.
    void ClampToBounds(ZizavEngine::Vector3& at, float& atSize);
    float ReadZoomInput();
    static float ZoomAxis();
    std::int32_t GetMode() { return mode; }
    bool IsDragging() { return dragging; }
    bool IsDragActive() { return dragActive; }
    bool IsRecentring() { return recentring; }
    bool IsAutoFrame() { return autoFrame; }
    float GetFrameZoom() { return frameZoom; }
    ZizavEngine::Vector3 GetDragOffset() { return dragOffset; }
    float GetMaxSize() { return maxSize; }
    float GetDefaultSize() { return defaultSize; }
    DO2RUR_END

private:
    void UpdateCamera();
    void UpdatePinch();
    void StepBuilding();
    // The building view's point: the path's last one, moved sideways only as far as keeps the
    // build screen's run button on a screen of this size (the interface stands in the level,
    // laid out for the level's own building view).
    ZizavEngine::Vector3 BuildingTarget(float atSize);
    void StepOverview(float deltaTime);
    void StepFollow(float deltaTime, ContraptionController* machine);
    // The overview's zoom, one frame of it while `zoomRunning`: the size eases out to the overview's.
    void ZoomToOverview(float deltaTime);
    void TrackPointer();
    // The world point of the pointer's previous screen position less that of its current one.
    ZizavEngine::Vector3 GetPointerWorldDelta();
    void MoveByDrag();
    void Fling(float deltaTime);
    void TakeBackOffset(float deltaTime);
    void FrameContraption(float deltaTime, ContraptionController* machine);
    // Widens the rectangle by the tagged objects near the view whose marker is active.
    void FrameTaggedObjects(float& left, float& right, float& bottom, float& top);
    void ZoomTowardsPointer(float oldSize);
    void SetUp(LevelManager* level);
    void SetUpBounds(LevelManager* level);
    float Aspect();
};
}
