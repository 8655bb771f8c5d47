/*
 * Implements the default behaviour of playable assets and the copying of playable behaviours. The
 * engine enters through the two static Internal_ functions, which call the asset's virtual methods
 * and write the results as raw bytes to an address the engine supplies. An asset that overrides
 * neither method yields the null playable and an infinite duration.
 */
#include "Scripts/Engine/playables/Playables.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <cstdint>
#include <cstring>

namespace ZizavEngine::Playables
{
namespace
{
// Static data, which the collector scans.
plat::do2rur::Array<PlayableBinding>* s_NoBindings = nullptr;
}

Playable Playable::get_Null()
{
    Playable playable {};
    playable.m_Handle = PlayableHandle::get_Null();
    return playable;
}

plat::do2rur::Array<PlayableBinding>* PlayableBinding::get_None()
{
    // Made on first use and then shared by all callers; as it has no elements, none of them can
    // change what another sees.
    if (s_NoBindings == nullptr)
        s_NoBindings = plat::do2rur::NewArray<PlayableBinding>(0);
    return s_NoBindings;
}

void PlayableAsset::Internal_GetPlayableAssetDuration(PlayableAsset* asset, System::IntPtr destination)
{
    // This is a plain pointer test, not the object equality used in Internal_CreatePlayable, so a
    // destroyed asset that is not a null pointer is still asked for its duration.
    if (asset == nullptr)
        plat::do2rur::RaiseNullReference();
    const double duration = asset->get_duration();
    std::memcpy(destination.m_value, &duration, sizeof(duration));
}

Playable PlayableAsset::CreatePlayable(PlayableGraph, GameObject*)
{
    return Playable::get_Null();
}

void PlayableAsset::Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, System::IntPtr destination)
{
    const Playable playable = ZizavEngine::Object::op_Equality(asset, nullptr) ? Playable::get_Null() : asset->CreatePlayable(graph, owner);
    const PlayableHandle handle = playable.GetHandle();
    auto* out = static_cast<std::uint8_t*>(destination.m_value);
    // The fields are written back to back: with 64-bit pointers the pointer takes bytes 0 to 7 and
    // the version bytes 8 to 11. Padding at the end of the struct is not written.
    std::memcpy(out, &handle.pointer.m_value, sizeof(handle.pointer.m_value));
    std::memcpy(out + sizeof(handle.pointer.m_value), &handle.version, sizeof(handle.version));
}

System::Object* PlayableBehaviour::Clone()
{
    // The object's runtime class decides what is allocated and how much is copied, so fields added
    // by a derived class are included.
    plat::do2rur::Class* klass = do2rurClass;
    System::Object* copy = plat::do2rur::NewObject(klass);
    const std::size_t size = static_cast<std::size_t>(do2rur_class_instance_size(klass));
    // Copying starts after the object header, which NewObject has already set up. References are
    // copied as they are, so the clone shares the objects they point to with the original.
    const std::size_t first = plat::do2rur::layout::kFirstFieldOffset;
    // Guards the unsigned subtraction, which would wrap to a huge length if the size were below
    // the first field's offset.
    if (size > first)
        std::memcpy(reinterpret_cast<char*>(copy) + first, reinterpret_cast<const char*>(this) + first, size - first);
    return copy;
}

void RegisterPlayableScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Playable>().Reg<PlayableBinding>().Reg<PlayableAsset>().Reg<FrameData>().Reg<PlayableBehaviour>();
}
}

DO2RUR_DEFINE(ZizavEngine::Playables::Playable, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "Playable")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableBinding, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableBinding")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableAsset, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableAsset")
DO2RUR_DEFINE(ZizavEngine::Playables::FrameData, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "FrameData")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableBehaviour, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableBehaviour")
