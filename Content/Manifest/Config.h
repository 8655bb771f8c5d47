#pragma once

namespace Manifest
{
namespace Config
{
// The build configuration: its text asset among the resources, the object that reads it in the
// boot scene, the line it logs and the two fixed texts its tests compare with.
inline constexpr const char* kResourcePath = "Config/GameConfig";
inline constexpr const char* kObject = "GameConfig";
inline constexpr const char* kLogLiteral = "### ";
inline constexpr const char* kText1FixedValue = "review";
inline constexpr const char* kText2FixedValue = "kiosk";
// The configuration path of the tuned tables: its first dotted part names their section.
inline constexpr const char* kTablesPath = "tables.data";
inline constexpr const char* kTablesObject = "GameDataTable";
// What the data set's asset holds.
inline constexpr const char* kAssetText = R"({
  "Flag1": false,
  "Flag2": false,
  "AnalyticsEnabled": true,
  "Flag4": false,
  "Flag5": false,
  "Flag6": false,
  "Flag7": true,
  "Text1": "store",
  "ServerEnvironment": "test",
  "BuildId": "cobblecart-local",
  "ClientVersion": "1.0.0",
  "Text2": "default",
  "Flag8": false,
  "Flag9": false,
  "Flag10": false,
  "Flag11": false,
  "Flag12": false,
  "Flag13": false
}
)";
}
} // namespace Manifest
