#pragma once

// The texts of the object text format that level data assets use to adjust a prefab instance:
// kind keywords, member names with their own handling, and the message sent once applied.
namespace Manifest
{
namespace ObjectText
{
inline constexpr const char* GameObjectKeyword = "GameObject";
inline constexpr const char* ComponentKeyword = "Component";
inline constexpr const char* IntKeyword = "int";
inline constexpr const char* IntKeyword2 = "SInt32";
inline constexpr const char* FloatKeyword = "float";
inline constexpr const char* StringKeyword = "string";
inline constexpr const char* BoolKeyword = "bool";
inline constexpr const char* BoundsKeyword = "Bounds";
inline constexpr const char* ReferenceKeyword = "PPtr";
inline constexpr const char* ListKeyword = "List";
inline constexpr const char* ArrayKeyword = "Array";
inline constexpr const char* ElementKeyword = "Element";
// The first names a structure of any type; the others name the engine value type read.
inline constexpr const char* StructKeyword = "Struct";
inline constexpr const char* StructKeywords[] = {StructKeyword, "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
inline constexpr const char* AssignToken = "=";
inline constexpr const char* NameJoiner = "_";
inline constexpr const char* NamespaceSeparator = ".";
inline constexpr const char* TrueText = "True";
inline constexpr const char* AxisX = "x";
inline constexpr const char* AxisY = "y";
inline constexpr const char* AxisZ = "z";

inline constexpr const char* CameraRectName = "m_NormalizedViewPortRect";
inline constexpr const char* BoxCenterName = "m_Center";
inline constexpr const char* BoxSizeName = "m_Size";
inline constexpr const char* LocalRotationName = "m_LocalRotation";
inline constexpr const char* LocalPositionName = "m_LocalPosition";
inline constexpr const char* LocalScaleName = "m_LocalScale";
inline constexpr const char* EnabledName = "m_Enabled";
inline constexpr const char* OrthoSizeName = "m_OrthographicSize";
inline constexpr const char* RigidbodyAlias = "m_Mass";
inline constexpr const char* RigidbodyAliasTarget = "mass";
// The aliased component's (the area effect's) serialized names and the fields they stand for.
inline constexpr const char* AliasedComponentAliases[3][2] = {{"m_Range", "range"}, {"m_Angle", "angle"}, {"m_Active", "active"}};
inline constexpr const char* ArrayPropertyName = "Items";

inline constexpr const char* MainModuleName = "InitialModule";
inline constexpr const char* EmissionModuleName = "EmissionModule";
inline constexpr const char* ThirdModuleName = "ShapeModule";
inline constexpr const char* StartLifetimeName = "startLifetime";
inline constexpr const char* StartSpeedName = "startSpeed";
inline constexpr const char* RateOverTimeName = "rateOverTime";

// The level whose bump takes its shape from its object text: its name, and the bump's depth.
inline constexpr const char* kShapedLevelName = "Hollow";
inline constexpr const char* kShapedObjectName = "Bump";
inline constexpr float kShapedObjectDepth = 4.0f;

// Sent to the target (no receiver required) once its text was applied.
inline constexpr const char* kAppliedMessage = "OnObjectTextApplied";
}
} // namespace Manifest
