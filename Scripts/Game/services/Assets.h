#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"

// The cloud content service's assets, as the game calls them: named assets downloaded to local
// files, and their hashes. Each answer reaches the target on the main thread; a null callback is
// not called. A service that cannot download answers every request with a failure.
namespace Cobblecart
{
class Assets
{
public:
    using Names = plat::do2rur::Array<System::String*>;
    // The names asked for and the local file path of each.
    using FilesLoaded = void (*)(System::Object* target, Names* names, Names* paths);
    // Two lists of names, a code (-1 for assets that do not exist, -100 for other failures) and
    // a message.
    using AssetsFailed = void (*)(System::Object* target, Names* names, Names* moreNames, std::int32_t code, System::String* message);
    // How far a download got: the files in so far, the names asked for, two progress values.
    using AssetsProgress = void (*)(System::Object* target, Names* resultNames, Names* resultPaths, Names* names, double progress, double progress2);
    // The service's hash of each named asset (lower-case hex MD5).
    using MetadataLoaded = void (*)(System::Object* target, Names* names, Names* hashes);

    virtual ~Assets() = default;
    virtual void Load(Names* names, System::Object* target, FilesLoaded, AssetsFailed failed, AssetsProgress)
    {
        if (failed != nullptr)
            failed(target, names, nullptr, -1, nullptr);
    }
    virtual void LoadMetadata(Names* names, System::Object* target, MetadataLoaded, AssetsFailed failed)
    {
        if (failed != nullptr)
            failed(target, names, nullptr, -1, nullptr);
    }
};
}
