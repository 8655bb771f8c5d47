/*
 * Resolves a dotted field path such as "pose.y" to a type code and a byte offset, and later writes
 * floats through that pair. BindScriptFieldPath splits the path, searches the class for each part
 * and adds up the offsets; ApplyScriptFieldValue then needs no class lookup. The address given to
 * it must be that of an object of the class the path was resolved on, since nothing checks it.
 */
#include "Runtime/Nubo/fields/ScriptFieldBinding.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Empty parts are dropped: "..speed.." gives one part, "pose.y" two, and "" or ".." none.
std::vector<std::string> SplitPath(const char* path)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c != '.')
        {
            current += *c;
            continue;
        }
        if (!current.empty())
            parts.push_back(current);
        current.clear();
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// The field of the name in the class or its bases, stopping before the playable and
// script-data bases.
ScriptingFieldPtr FindBindableField(ScriptingClassPtr klass, const std::string& name)
{
    static ScriptingClassPtr const playableBehaviour = FindClass("ZizavEngine.dll", "ZizavEngine.Playables", "PlayableBehaviour");
    ScriptingClassPtr scriptableObject = GetCoreScriptingClasses().scriptableObject;
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        // Tested before the fields are listed, so the fields of these two classes stay out as well
        // as those above them.
        if (klass == playableBehaviour || klass == scriptableObject)
            return nullptr;
        std::vector<ScriptingFieldPtr> fields;
        scripting_class_get_fields(klass, fields);
        // The most derived class is searched first, so a field that hides a base field of the same
        // name wins.
        for (ScriptingFieldPtr field : fields)
            if (name == scripting_field_get_name(field))
                return field;
    }
    return nullptr;
}
}

bool BindScriptFieldPath(const char* path, ScriptingObjectPtr instance, ScriptFieldBinding& binding)
{
    if (path == nullptr || instance == nullptr)
        return false;
    const std::vector<std::string> parts = SplitPath(path);
    if (parts.empty())
        return false;
    ScriptingClassPtr klass = scripting_object_get_class(instance);
    // For example, with a 16-byte header, pose at 32 and y reported at 20, the total is 32 + 20 -
    // 16 = 36.
    int32_t offset = 0;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ScriptingFieldPtr field = FindBindableField(klass, parts[i]);
        if (field == nullptr)
            return false;
        const uint32_t flags = static_cast<uint32_t>(scripting_field_get_flags(field));
        ScriptingTypePtr type = scripting_field_get_type(field);
        const int32_t code = scripting_type_get_type(type);
        // Only storage inside the instance binds: no statics, and only structs are walked into.
        if ((flags & plat::do2rur::kFieldStatic) != 0 || (i + 1 < parts.size() && code != plat::do2rur::kTypeValueType))
            return false;
        // Fields of an embedded struct are counted from a header the struct does not have.
        offset += scripting_field_get_offset(field) - (i > 0 ? static_cast<int32_t>(plat::do2rur::layout::kObjectHeaderSize) : 0);
        if (i + 1 == parts.size())
        {
            // Filled before the type is judged, so a field such as an integer leaves its code and
            // offset behind although the result is false.
            binding.typeCode = code;
            binding.offset = offset;
            binding.reserved = 0;
            return code == plat::do2rur::kTypeBoolean || code == plat::do2rur::kTypeR4 || code == plat::do2rur::kTypeR8;
        }
        klass = scripting_class_from_type(type);
    }
    return false;
}

void ApplyScriptFieldValue(const ScriptFieldBinding& binding, void* objectAddress, float value)
{
    uint8_t* address = static_cast<uint8_t*>(objectAddress) + binding.offset;
    switch (binding.typeCode)
    {
    case plat::do2rur::kTypeR4: std::memcpy(address, &value, sizeof(value)); break;
    case plat::do2rur::kTypeR8:
    {
        const double wide = value;
        std::memcpy(address, &wide, sizeof(wide));
        break;
    }
    // Values within 0.001 of zero count as false: 0.0005 stores 0 and -0.002 stores 1.
    case plat::do2rur::kTypeBoolean: *address = value > 0.001f || value < -0.001f ? 1 : 0; break;
    // A binding that was not filled has type code 0 and writes nothing.
    default: break;
    }
}
