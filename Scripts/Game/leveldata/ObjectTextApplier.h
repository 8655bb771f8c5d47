#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// Writes an object text onto a game object: the components it names (added when missing) get
// their members by name, field or property, through the script object model; child objects
// get their own blocks. A line deeper than its block ends the application, and so does every
// error: a line that is no entry, a bad number, an object reference outside the table, a list
// element index below zero, a child the object lacks, or a value of a type its member
// cannot hold. A member name no member has is ignored; a component type that cannot be added,
// a structure, list or array member the target lacks, or a particle module member other than
// those it reads, leaves its nested lines deeper than the block, which ends the text.
namespace ZizavEngine
{
class GameObject;
class Object;
class ParticleSystem;
struct Bounds;
struct Vector3;
}

namespace plat::do2rur
{
class Class;
}

namespace Cobblecart
{
class ObjectTextReader;

class ObjectTextApplier
{
public:
    // Applies the text when its first line names the target's own object; otherwise nothing.
    static void Apply(ZizavEngine::GameObject* target, ObjectTextReader* reader);
    // What level construction does with an object text of its level data (UTF-8 bytes): reads
    // it with the level's object table, applies it to the target and sends the target the
    // applied message (no receiver required).
    static void ApplyLevelText(ZizavEngine::GameObject* target, const std::string& utf8,
        System::Collections::Generic::List<ZizavEngine::Object*>* objectTable);

    // A member of the object by name: a field, else a property setter, else the few members
    // with their own handling. A name no member has is ignored.
    static void SetMember(System::Object* target, System::String* name, System::Object* value);
    // Three lines at depth (a line at another depth is not read but counts) naming x, y and z.
    static ZizavEngine::Vector3 ReadVector3(ObjectTextReader* reader, std::int32_t depth);
    // A header line, the centre's block one deeper, a second header, the extents' block.
    static ZizavEngine::Bounds ReadBounds(ObjectTextReader* reader, std::int32_t depth);
    // One line at depth converted by its kind (null at another depth); a structure starts from
    // zeros of the value type its keyword names, or of the element type for the generic one.
    static System::Object* ReadValue(ObjectTextReader* reader, std::int32_t depth, plat::do2rur::Class* elementClass);
    // What a list of the element type is padded with: zeros, or the empty text for strings.
    static void DefaultValueOf(plat::do2rur::Class* elementClass, void* slot);

private:
    static void ApplyGameObjectBlock(ZizavEngine::GameObject* object, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyMembers(System::Object* target, ObjectTextReader* reader, std::int32_t depth);
    static void FillObject(System::Object* target, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyStructMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyListMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyArrayMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyParticleBlock(ZizavEngine::ParticleSystem* system, ObjectTextReader* reader, std::int32_t depth);
    static void ApplyParticleModule(ZizavEngine::ParticleSystem* system, const char* module, ObjectTextReader* reader, std::int32_t depth);
};
}
