/*
 * Turns the metadata of a serialized file into a text listing. The main function reads a file that
 * is already open and appends section after section to one string: header facts, types with their
 * trees, objects, script types and externals. The path variant opens the file, takes the listing
 * and releases the file again.
 */
#include "Tools/DataGen/writing/SerializedFileDump.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"

namespace
{
void DumpTree(EngineString& out, const TypeTree& tree)
{
    for (int i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.Node(i);
        // The nodes come as a flat list, and the indent alone shows the nesting: level 0 gets 4
        // spaces and level 2 gets 8. The base of 4 sets the tree under its type's line, which has
        // 2.
        out += EngineString(static_cast<size_t>(4 + 2 * node.m_Level), ' ');
        out += Format("%s (%s) size %d index %d flags 0x%x version %d%s\n", tree.Name(i), tree.Type(i), node.m_ByteSize, node.m_Index,
            node.m_MetaFlag, node.m_Version, node.m_IsArray ? " array" : "");
    }
}
}

EngineString DumpSerializedFile(const SerializedFile& file)
{
    EngineString out;
    out += Format("format %u, %s, %s, target platform %d, engine version \"%s\"\n", file.GetFormatVersion(),
        file.IsBigEndian() ? "big-endian" : "little-endian", file.HasTypeTrees() ? "type trees" : "no type trees",
        file.GetTargetPlatform(), file.GetEngineVersion().c_str());
    out += Format("types: %zu\n", file.GetTypes().size());
    for (size_t i = 0; i < file.GetTypes().size(); ++i)
    {
        const TypeRecord& type = file.GetTypes()[i];
        // A record can lack a runtime type, and then the name is printed as (none).
        out += Format("  [%zu] class %d %s, script type %d%s\n", i, ClassIDOf(type.type), type.type != nullptr ? type.type->className : "(none)",
            type.scriptTypeIndex, type.stripped ? ", stripped" : "");
        if (type.tree != nullptr)
            DumpTree(out, *type.tree);
    }
    out += Format("objects: %zu\n", file.GetObjects().size());
    for (const ObjectEntry& entry : file.GetObjects())
        out += Format("  path ID %lld: type %d, %u bytes at %u\n", static_cast<long long>(entry.pathID), entry.typeIndex, entry.byteSize, entry.byteStart);
    out += Format("script types: %zu\n", file.GetScriptTypes().size());
    for (const ScriptTypeRef& script : file.GetScriptTypes())
        out += Format("  file ID %d, path ID %lld\n", script.fileID, static_cast<long long>(script.pathID));
    out += Format("externals: %zu\n", file.GetExternals().size());
    for (size_t i = 0; i < file.GetExternals().size(); ++i)
    {
        const ExternalFileRef& external = file.GetExternals()[i];
        // File IDs of externals start at 1, so the first entry of the list is shown as 1 and not
        // as 0.
        out += Format("  file ID %zu: \"%s\", type %d, GUID %08x%08x%08x%08x\n", i + 1, external.pathName.c_str(), external.type,
            external.guid[0], external.guid[1], external.guid[2], external.guid[3]);
    }
    return out;
}

int DumpSerializedFileAt(const char* path, EngineString& listing)
{
    SerializedFile* file = new SerializedFile();
    const int result = file->OpenForRead(path, nullptr, kBuiltinResourcesFile);
    // Zero means that the file was opened. On another result the caller's listing stays as it was,
    // and the result is passed on.
    if (result == 0)
        listing = DumpSerializedFile(*file);
    // Reached on success and on failure, so the file object is let go either way.
    file->Release();
    return result;
}
