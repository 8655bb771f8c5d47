#pragma once

// The texts of the object text format that level data assets use to adjust a prefab instance:
// kind keywords, member names with their own handling, and the message sent once applied.
namespace Manifest
{
namespace ObjectText
{
inline constexpr const char* kGameObjectKeyword = "GameObject";
inline constexpr const char* kComponentKeyword = "Component";
inline constexpr const char* kIntKeyword = "int";
inline constexpr const char* kIntKeyword2 = "SInt32";
inline constexpr const char* kFloatKeyword = "float";
inline constexpr const char* kStringKeyword = "string";
inline constexpr const char* kBoolKeyword = "bool";
inline constexpr const char* kBoundsKeyword = "Bounds";
inline constexpr const char* kReferenceKeyword = "PPtr";
inline constexpr const char* kListKeyword = "List";
inline constexpr const char* kArrayKeyword = "Array";
inline constexpr const char* kElementKeyword = "Element";
// The first names a structure of any type; the others name the engine value type read.
inline constexpr const char* kStructKeyword = "Struct";
inline constexpr const char* kStructKeywords[] = {kStructKeyword, "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
inline constexpr const char* kAssignToken = "=";
inline constexpr const char* kNameJoiner = "_";
inline constexpr const char* kNamespaceSeparator = ".";
inline constexpr const char* kTrueText = "True";
inline constexpr const char* kAxisX = "x";
inline constexpr const char* kAxisY = "y";
inline constexpr const char* kAxisZ = "z";

inline constexpr const char* kCameraRectName = "m_NormalizedViewPortRect";
inline constexpr const char* kBoxCenterName = "m_Center";
inline constexpr const char* kBoxSizeName = "m_Size";
inline constexpr const char* kLocalRotationName = "m_LocalRotation";
inline constexpr const char* kLocalPositionName = "m_LocalPosition";
inline constexpr const char* kLocalScaleName = "m_LocalScale";
inline constexpr const char* kEnabledName = "m_Enabled";
inline constexpr const char* kOrthoSizeName = "m_OrthographicSize";
inline constexpr const char* kRigidbodyAlias = "m_Mass";
inline constexpr const char* kRigidbodyAliasTarget = "mass";
// The area effect's serialized names and the fields they stand for.
inline constexpr const char* kAreaEffectAliases[3][2] = {{"m_Range", "range"}, {"m_Angle", "angle"}, {"m_Active", "active"}};
inline constexpr const char* kArrayPropertyName = "Items";

inline constexpr const char* kMainModuleName = "InitialModule";
inline constexpr const char* kEmissionModuleName = "EmissionModule";
inline constexpr const char* kThirdModuleName = "ShapeModule";
inline constexpr const char* kStartLifetimeName = "startLifetime";
inline constexpr const char* kStartSpeedName = "startSpeed";
inline constexpr const char* kRateOverTimeName = "rateOverTime";

// The level whose bump takes its shape from its object text: its name, and the bump's depth.
inline constexpr const char* kShapedLevelName = "Hollow";
inline constexpr const char* kShapedObjectName = "Bump";
inline constexpr float kShapedObjectDepth = 4.0f;

// Sent to the target (no receiver required) once its text was applied.
inline constexpr const char* kAppliedMessage = "OnObjectTextApplied";
}
} // namespace Manifest
