/*
 * Declares the instancing flags, the setup and reset calls and the getters; setup resets first, so
 * a repeated call starts from the unsupported state, which the getters also report before setup.
 */
#pragma once

#include <cstdint>

struct GraphicsCaps;

// Instancing capability state, decided once the graphics capabilities are final.
enum InstancingFlags : uint32_t
{
    kInstancingSupported = 1u << 0,
    kInstancingRuntimeSizedArrays = 1u << 1,
    kInstancingRoundCountTo32 = 1u << 2,
    kInstancingExactBufferSize = 1u << 3,
};

void InitializeInstancingCaps(const GraphicsCaps& caps, int rendererCode);
void ResetInstancingCaps();

uint32_t GetInstancingFlags();
uint32_t GetInstancingConstantBufferBudget();
uint32_t GetInstancingMaxDynamicInstances();
bool IsInstancingSupported();
bool IsInstancingArrayPathSupported();
