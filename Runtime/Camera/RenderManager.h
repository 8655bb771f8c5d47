#pragma once

#include "Runtime/GameCode/BehaviourManager.h"

#include <cstdint>
#include <vector>

class Camera;
class CameraStackState;
class GfxDevice;

// The registry of cameras and the per-frame camera loop. Cameras are held by instance ID in
// ascending depth, on-screen and off-screen apart; changes made while cameras render wait for
// the end of the loop, removals first.
class RenderManager
{
public:
    // Hands the "OnRenderObject" list to the script behaviours, which link and unlink
    // themselves.
    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Calls "OnRenderObject" of every listed behaviour whose game object is active; called by
    // the camera render after the scene is drawn.
    void InvokeOnRenderObject();
    BehaviourListNode& GetOnRenderObjectList() { return m_OnRenderObject; }

    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);

    // Renders the enabled cameras with a target texture, then those of the display; consecutive
    // cameras sharing a target render as one stack.
    void RenderOffscreenCameras();
    void RenderCameras(int displayIndex);
    // Whether an enabled camera of either list draws motion vectors (its depth-texture mode).
    bool AnyCameraWantsMotionVectors() const;
    // Every registered camera's matrices of this frame become its previous ones.
    void UpdatePreviousViewProjections();
    // Empties every camera's list of intermediate renderers (the lists stay).
    void ClearCameraIntermediateRenderers();
    // Every registered camera whose aspect follows its pixel rectangle takes the rectangle's
    // aspect again; cameras given an aspect keep it. Run when the screen size changes.
    void UpdateAllCameraAspects();

    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    // The state of the camera stack being rendered; null outside rendering.
    CameraStackState* GetCurrentStackState() const { return m_CurrentStackState; }
    void SetCurrent(int32_t cameraID, CameraStackState* state);
    // The registered cameras in render order, dereferenced (destroyed ones left out).
    std::vector<Camera*> GetOnscreenCameras() const;
    std::vector<Camera*> GetOffscreenCameras() const;
    bool IsRendering() const { return m_Rendering; }
    // Device draws issued by the last camera loop.
    int GetLastDrawCount() const { return m_LastDrawCount; }

private:
    void RenderList(std::vector<int32_t>& list, bool offscreen);
    void ApplyPendingCameraChanges();
    static void Insert(std::vector<int32_t>& list, Camera& camera);

    BehaviourListNode m_OnRenderObject;
    std::vector<int32_t> m_Onscreen;
    std::vector<int32_t> m_Offscreen;
    std::vector<int32_t> m_PendingAdd;
    std::vector<int32_t> m_PendingRemove;
    int32_t m_CurrentCamera = 0;
    CameraStackState* m_CurrentStackState = nullptr;
    int m_LastDrawCount = 0;
    bool m_Rendering = false;
};

RenderManager& GetRenderManager();
