#pragma once

#include "Runtime/Graphics/renderer/LODGroup.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Fade words of a record.
enum LODFadeWord : uint32_t
{
    kLODFadeNone = 0,
    kLODFadeBeforeCrossFadeStart = 0x80000000u,
    kLODFadeAnimatedFirst = 0x80000001u,
    kLODFadeAnimatedLater = 0x80000003u,
};

struct LODGroupRecord
{
    Vector3f worldReferencePoint = Vector3f::zero;
    float worldSize = 0.0f;
    float maxDistance = 0.0f;
    int32_t lodCount = 0;
    float distances[8] = {};
    // 0, a fade band width (float bits) or one of the special words.
    uint32_t fadeWords[8] = {};
    const LODGroup* group = nullptr;
    uint8_t forcedMask = 0;
};

struct LODCullingParameters
{
    bool orthographic = false;
    Vector3f position = Vector3f::zero;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

struct CameraLODData
{
    int32_t cameraInstanceID = 0;
    double lastComputation = -1.0;
    dynamic_array<uint8_t> masks = dynamic_array<uint8_t>(kMemRenderer);
    dynamic_array<float> fades = dynamic_array<float>(kMemRenderer);
};

// Per camera and LOD group: which LODs are drawn (bit k for LOD k; bit lodCount for a group
// fading out to culled; 0 culled) and how two neighbours fade.
class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();

    // Record 0 stands for no group. Adding and removing keep every camera's slots in step.
    int AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void RemoveLODGroup(LODGroup& group);
    void UpdateLODGroupParameters(int index, const LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void SetForcedMask(int index, uint8_t mask) { m_Records[index].forcedMask = mask; }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[index]; }
    int GetRecordCount() const { return static_cast<int>(m_Records.size()); }

    const CameraLODData& GetCameraLODData(int32_t cameraInstanceID, const LODCullingParameters& culling, float timeStep);
    void ComputeLODs(const LODCullingParameters& culling, float timeStep, uint8_t* masks, float* fades) const;
    void RemoveCameraLODData(int32_t cameraInstanceID);
    // Appends every manager that exists (there is one, once created).
    static void FillManagerList(dynamic_array<LODGroupManager*>& out);
    void ExpireCameraLODData();
    int GetCameraCount() const { return static_cast<int>(m_Cameras.size()); }

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    float GetCrossFadeTime() const { return m_CrossFadeTime; }
    // Seconds since start-up; replaceable for tests.
    void SetClock(double (*clock)()) { m_Clock = clock; }

private:
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias;
    int32_t m_MaximumLODLevel;
    float m_CrossFadeTime;
    dynamic_array<CameraLODData*> m_Cameras;
    double (*m_Clock)();
};

LODGroupManager& GetLODGroupManager();
// Null until the manager is created.
LODGroupManager* GetLODGroupManagerPtr();
void CreateLODGroupManager();
void DestroyLODGroupManager();

// The fade a renderer of membership mask r draws with under its group's mask m and fade f.
float ComputeRendererLODFade(uint8_t rendererMask, uint8_t groupMask, float groupFade);
