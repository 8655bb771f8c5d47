/*
 * Tests the parts of PlayableHandle that work from its two fields alone, using invented addresses
 * that are never dereferenced. A table runs each pair through CompareVersion, op_Equality and the
 * boxed Equals, so the three have to agree. A second test covers the hash and the objects Equals
 * must refuse.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/playables/PlayableHandle.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::Playables::PlayableHandle;

PlayableHandle Handle(std::intptr_t pointer, std::int32_t version)
{
    PlayableHandle handle {};
    handle.pointer.m_value = reinterpret_cast<void*>(pointer);
    handle.version = version;
    return handle;
}

TEST(PlayableHandle, HandlesAreEqualWhenPointerAndVersionAre)
{
    struct Case
    {
        PlayableHandle a, b;
        bool equal;
    };
    const Case cases[] = {
        {PlayableHandle::get_Null(), PlayableHandle::get_Null(), true},
        {PlayableHandle::get_Null(), Handle(0, 0), false}, // the null handle has version 10
        {Handle(0x40, 3), Handle(0x40, 3), true},
        {Handle(0x40, 3), Handle(0x40, 4), false}, // the node was reused
        {Handle(0x40, 3), Handle(0x80, 3), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, PlayableHandle::CompareVersion(c.a, c.b));
        EXPECT_EQ(c.equal, PlayableHandle::op_Equality(c.a, c.b));
        // Equals takes an object, so the right-hand handle is boxed under PlayableHandle's own
        // class; the result then depends on the fields.
        PlayableHandle boxed = c.b;
        EXPECT_EQ(c.equal, c.a.Equals(do2rur_value_box(PlayableHandle::StaticClass(), &boxed)));
    }
    EXPECT_EQ(10, PlayableHandle::get_Null().version);
    EXPECT_EQ(nullptr, PlayableHandle::get_Null().pointer.m_value);
}

TEST(PlayableHandle, EqualsIsFalseForAnythingButABoxedHandleAndTheHashMixesPointerAndVersion)
{
    const PlayableHandle handle = Handle(0x40, 3);
    EXPECT_FALSE(handle.Equals(nullptr));
    // The number matches the handle's version, but a boxed integer has another class and must be
    // refused before its payload is read as a handle.
    std::int32_t number = 3;
    EXPECT_FALSE(handle.Equals(plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &number)));
    EXPECT_EQ(0x40 ^ 3, handle.GetHashCode());
}
}
