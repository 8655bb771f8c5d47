/*
 * Keeps the list of lights that callers add and remove, and sorts their shared states into
 * directional and local lists for a camera's culling mask. The list holds plain pointers, so a
 * light must be removed before it is destroyed.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

LightManager& GetLightManager()
{
    static LightManager s_Manager;
    return s_Manager;
}

void LightManager::AddLight(Light& light)
{
    if (std::find(m_Lights.begin(), m_Lights.end(), &light) == m_Lights.end())
        m_Lights.push_back(&light);
}

void LightManager::RemoveLight(Light& light)
{
    m_Lights.erase(std::remove(m_Lights.begin(), m_Lights.end(), &light), m_Lights.end());
}

void LightManager::CollectVisibleLights(uint32_t cullingMask, VisibleLightInput& out) const
{
    // Clearing lets a caller reuse one struct across calls. The states go in without AddRef, so
    // they are borrowed from their lights.
    out.directional.clear();
    out.local.clear();
    out.spheres.clear();
    for (Light* light : m_Lights)
    {
        SharedLightData* state = light->GetSharedState();
        if (!IsLightRenderable(*state, cullingMask))
            continue;
        switch (state->type)
        {
        case kLightDirectional:
            out.directional.push_back(state);
            break;
        case kLightPoint:
        case kLightSpot:
            out.local.push_back(state);
            // Pushed together with the state above, so spheres[i] belongs to local[i].
            out.spheres.emplace_back(state->position.x, state->position.y, state->position.z, state->range);
            break;
        default:
            LogString("Unsupported light type", 0, __FILE__, __LINE__, 1, state->instanceID);
            break;
        }
    }
    // Runs after the loop, so hook lights follow the scene lights.
    if (m_ExtraLights != nullptr)
        for (int type : {kLightDirectional, kLightPoint, kLightSpot})
            m_ExtraLights(cullingMask, type, out);
}
