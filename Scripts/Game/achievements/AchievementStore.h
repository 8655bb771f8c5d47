#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/achievements/AchievementFile.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// How far the player has got with each achievement, kept in the protected achievement file
// under the persistent data folder: every change is written at once, and again when the
// application goes to the background. The first start's table of defaults (what a missing file
// reads as) is written beside the scene load, on a thread of its own; every later read or write
// of the file waits for it first. A file that was altered or cut short is refused (with a
// warning); the table then stays empty until the next change writes the file anew.
namespace ZizavEngine
{
class Animation;
class Renderer;
class SpriteRenderer;
class TextMesh;
}

namespace Cobblecart
{
class LocalizedText;

class AchievementDefinition : public System::Object
{
    DO2RUR_CLASS(AchievementDefinition, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, System::String*, iconName)
    DO2RUR_FIELD(Public, double, releaseId)
    DO2RUR_FIELD(Public, double, debugId)
    DO2RUR_END
};

class AchievementStore : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementStore, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, bool, definitionsIndexed)
    DO2RUR_FIELD(Private, System::String*, filePath)
    DO2RUR_FIELD(Private, bool, protectFile)
    // The cipher's key text; the default one when empty.
    DO2RUR_FIELD(Public, System::String*, keyText)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AchievementDefinition*>*, definitions)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    System::String* get_FilePath() { return filePath; }
    void set_FilePath(System::String* value) { filePath = value; }
    void SetProgress(const std::string& id, double percent, bool isComplete, bool isAnnounced);
    AchievementProgress GetProgress(const std::string& id);
    std::map<std::string, AchievementProgress> GetAllProgress() { return s_Progress; }
    // The definitions by id, as indexes into the definitions.
    const std::map<std::string, std::int32_t>& get_Definitions();
    AchievementDefinition* GetDefinition(const std::string& id);
    // Raises the key-not-found error for an unknown id.
    std::int32_t GetNumericId(const std::string& id);
    bool Save();
    bool Load();
    // Waits for the first start's file, written on a thread of its own, to be on disk.
    static void FinishWriting();
    // Forgets every achievement's progress and saves the empty record.
    void ClearAll();
    // What the last Load found.
    AchievementFile::LoadResult get_LastLoad() { return s_LastLoad; }
    DO2RUR_END

private:
    AchievementFile File();
    // Load from a file already made: making one derives its cipher key, which takes a while.
    bool LoadFrom(const AchievementFile& file);
    void IndexDefinitions();

    // Plain values only: no managed pointer lives in these maps.
    static inline std::map<std::string, AchievementProgress> s_Progress;
    static inline std::map<std::string, std::int32_t> s_ById;
    static inline AchievementFile::LoadResult s_LastLoad = AchievementFile::LoadResult::kMissing;
};

// Announces an achievement on screen: its icon and its translated title on the banner, which
// comes down into view with its clip and goes back up; survives scene loads.
class AchievementBanner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementBanner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bannerRoot)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, iconRenderer)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleText)
    DO2RUR_FIELD(Public, LocalizedText*, titleHelper)
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, iconSprite)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Object*>*, iconSprites)
    DO2RUR_FIELD(Private, std::int32_t, shownCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    static AchievementBanner* get_Instance();
    void Show(System::String* id);
    // Every defined achievement in turn, one each 3 seconds.
    void ShowAll();
    std::int32_t get_ShownCount() { return shownCount; }
    DO2RUR_END

private:
    void FindParts();
    // Once the announcement is over, the icon texture a Show loaded goes.
    plat::do2rur::Iterator CleanUp();
    plat::do2rur::Iterator ShowEach();
};
}
