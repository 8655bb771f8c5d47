#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

class PersistentManager;
struct FontContent;
namespace Cobblecart
{
class ContentBundleManager;
}

// The downloadable content as the app ships it: the manager's entries in the boot scene, the
// two missing-content dialogs and the game's notice among the resources (a drawn plate, the
// message and a button),
// and one bundle file per entry in the streaming-assets folder, each holding a drawn picture.
void FillContentBundleManager(Cobblecart::ContentBundleManager& manager);
void MakeContentBundleDialogs(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
// False with a message when a file cannot be written.
bool WriteContentBundles(PersistentManager& writer, const EngineString& folder, EngineString* error);
