#pragma once

namespace Manifest
{
// The area effects (circles and cones a toggle switches), their batch, and the drive wheel and
// pulse thruster parts.
namespace AreaEffects
{
// The trigger spheres sit on the layer taps do not reach.
inline constexpr const char* EffectLayerName = "NoTap";
inline constexpr const char* TriggerObjectSuffix = " Triggers";
inline constexpr const char* MissingTriggerWarning = ": the area effect has no trigger to size";
inline constexpr const char* ContainerObjectName = "EffectSegments";
inline constexpr const char* SkinnedObjectName = "EffectShapes";
inline constexpr const char* MergedMeshName = "EffectShapesMesh";
inline constexpr const char* kDiscMeshName = "EffectDisc";
inline constexpr const char* kConeMeshName = "EffectCone";
inline constexpr const char* DiscSegmentNamePrefix = "EffectDisc";
inline constexpr const char* ConeSegmentNamePrefix = "EffectCone";
inline constexpr const char* ConeBaseNamePrefix = "EffectConeBase";
inline constexpr const char* OutlineNamePrefix = "EffectOutline";
// The level's batch and its prefabs.
inline constexpr const char* kBatcherObject = "EffectBatch";
inline constexpr const char* kDiscPrefab = "EffectDiscSegment";
inline constexpr const char* kConePrefab = "EffectConeSegment";
inline constexpr const char* kOutlinePrefab = "EffectOutline";
inline constexpr const char* kSegmentMaterial = "EffectArea";
inline constexpr const char* kOutlineMaterial = "EffectRim";
// The toggle's looks.
inline constexpr const char* kToggleOnChild = "On";
inline constexpr const char* kToggleOffChild = "Off";
// The level that brings them in.
inline constexpr const char* kLevelName = "Switchyard";
}
} // namespace Manifest
