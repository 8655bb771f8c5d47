#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <vector>

class CustomRenderTexture;
class Material;
struct DeviceDepthState;

// Keeps the custom render textures and, once per frame, initializes and updates them in the
// order their reads of each other ask for.
class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    void Register(CustomRenderTexture& texture);
    void Unregister(CustomRenderTexture& texture);
    // Asks for one update (not for continuous textures, which update by their period).
    void QueueUpdate(CustomRenderTexture& texture);
    void QueueInitialization(CustomRenderTexture& texture);

    // At most once per engine frame unless forced.
    void Update(bool force);
    // Prepares every texture after loading: zone arrays, initialization, one update.
    void OnTexturesLoaded();

    // Textures ordered so that each follows the custom render textures it reads (transitively);
    // those reading none come first.
    static std::vector<CustomRenderTexture*> SortByDependencies(const std::vector<CustomRenderTexture*>& textures);

    int GetRegisteredCount() const { return int(m_Textures.size()); }
    bool IsQueuedForUpdate(const CustomRenderTexture& texture) const;

private:
    void MakeSharedState();
    void InitializeTexture(CustomRenderTexture& texture);
    void UpdateTextures(std::vector<CustomRenderTexture*>& textures, bool sort);
    void UpdateTexture(CustomRenderTexture& texture);
    void DrawUpdate(CustomRenderTexture& texture, Material& material, int face, int slice);
    void SetInitialZoneArrays(Material& material);

    std::vector<CustomRenderTexture*> m_Textures;
    std::vector<CustomRenderTexture*> m_Initialize;
    std::vector<CustomRenderTexture*> m_InitializeSecond;
    std::vector<CustomRenderTexture*> m_Continuous;
    std::vector<CustomRenderTexture*> m_OneShot;
    // Held by ID: shut-down may have destroyed it already.
    PPtr<Material> m_BlitMaterial;
    const DeviceDepthState* m_DepthState = nullptr;
    bool m_Made = false;
    bool m_Resort = true;
    int m_LastFrame = -1;
    int m_CentersID;
    int m_SizesAndRotationsID;
    int m_PrimitiveIDsID;
    int m_ParametersID;
    int m_InfoID;
    int m_Self2DID;
    int m_Self3DID;
    int m_SelfCubeID;
};

// Created on first use; null after destruction.
CustomRenderTextureManager& GetCustomRenderTextureManager();
CustomRenderTextureManager* GetCustomRenderTextureManagerPtr();
void DestroyCustomRenderTextureManager();
