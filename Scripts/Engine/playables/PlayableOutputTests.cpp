/*
 * Exercises output handle equality and hashing on invented addresses that are never followed, with
 * no graph involved. Each table row goes through CompareVersion, op_Equality, the boxed Equals and
 * the PlayableOutput wrapper, so all four must give the same answer. The second test passes Equals
 * the objects it has to refuse and checks the hash.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/playables/PlayableOutput.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using ZizavEngine::Playables::PlayableHandle;
using ZizavEngine::Playables::PlayableOutput;
using ZizavEngine::Playables::PlayableOutputHandle;

PlayableOutputHandle OutputHandle(std::intptr_t pointer, std::int32_t version)
{
    PlayableOutputHandle handle {};
    handle.m_Handle.m_value = reinterpret_cast<void*>(pointer);
    handle.m_Version = version;
    return handle;
}

TEST(PlayableOutputHandle, OutputHandlesAreEqualWhenPointerAndVersionAre)
{
    struct Case
    {
        PlayableOutputHandle a, b;
        bool equal;
    };
    const Case cases[] = {
        {PlayableOutputHandle::get_Null(), PlayableOutputHandle::get_Null(), true},
        {PlayableOutputHandle::get_Null(), OutputHandle(0, 0), false}, // the null handle has the largest version
        {OutputHandle(0x40, 3), OutputHandle(0x40, 3), true},
        {OutputHandle(0x40, 3), OutputHandle(0x40, 4), false},
        {OutputHandle(0x40, 3), OutputHandle(0x80, 3), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, PlayableOutputHandle::CompareVersion(c.a, c.b));
        EXPECT_EQ(c.equal, PlayableOutputHandle::op_Equality(c.a, c.b));
        // Boxed under the output handle's own class, so the class test passes and the fields
        // decide.
        PlayableOutputHandle boxed = c.b;
        EXPECT_EQ(c.equal, c.a.Equals(do2rur_value_box(PlayableOutputHandle::StaticClass(), &boxed)));
        // PlayableOutput compares by its handle alone, so wrapping the pair must not change the
        // expected result.
        PlayableOutput x {}, y {};
        x.Ctor(c.a);
        y.Ctor(c.b);
        EXPECT_EQ(c.equal, x.Equals(y));
    }
    EXPECT_EQ(INT32_MAX, PlayableOutputHandle::get_Null().m_Version);
    EXPECT_TRUE(PlayableOutput::get_Null().Equals(PlayableOutput::get_Null()));
}

TEST(PlayableOutputHandle, EqualsIsFalseForAnythingButABoxedOutputHandle)
{
    const PlayableOutputHandle handle = OutputHandle(0x40, 3);
    // Null has to be refused before the object's class is read.
    EXPECT_FALSE(handle.Equals(nullptr));
    // A playable handle with the same fields is another class.
    PlayableHandle playable {};
    playable.pointer.m_value = reinterpret_cast<void*>(0x40);
    playable.version = 3;
    EXPECT_FALSE(handle.Equals(do2rur_value_box(PlayableHandle::StaticClass(), &playable)));
    // 0x40 and 3 have no bits in common, so the expected hash is 0x43.
    EXPECT_EQ(0x40 ^ 3, handle.GetHashCode());
}
}
