/*
 * Checks the message definitions against a table of names, option values and whether a parameter
 * exists. For each table row the test scans the whole registered list, so it catches missing,
 * doubled and misplaced messages in one pass.
 */
#include "Runtime/Modules/ModuleMessages.h"

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ModuleMessages, RegisteredInOrderWithTheirOptions)
{
    // Initialisations run before the list is read, and the cleanups at the end are their
    // counterpart.
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    struct Expected
    {
        const char* name;
        uint32_t options;
        bool hasParameter;
    };
    // The options are plain numbers, so a changed bit value in MessageIdentifier fails here just
    // as a changed option set does: 9 is 1 | 8, 12 is 4 | 8, 13 is 1 | 4 | 8.
    const Expected expected[] = {
        {"OnAnimatorMove", 13, false},
        {"OnAnimatorMoveBuiltin", 0, true},
        {"OnAnimatorIK", 13, true},
        {"OnParticleCollision", 1, true},
        {"OnParticleTrigger", 1, false},
        {"OnParticleSystemStopped", 1, false},
        {"OnTriggerEnter", 1, true},
        {"OnTriggerExit", 1, true},
        {"OnTriggerStay", 9, true},
        {"OnCollisionEnter", 9, true},
        {"OnCollisionExit", 9, true},
        {"OnCollisionStay", 9, true},
        {"OnJointBreak", 1, true},
        {"OnDidVelocityChange", 12, true},
        {"OnGridDimensionsChanged", 0, false},
        {"OnTerrainChanged", 1, true},
        {"OnTilemapChanged", 0, true},
        {"kOnTilemapTilePreChange", 0, true},
        {"kOnTilemapTileChanged", 0, true},
    };
    // Starts below the first valid position, so a message at position 0 passes the order check.
    int previousPosition = -1;
    for (const Expected& e : expected)
    {
        const MessageIdentifier* found = nullptr;
        int position = 0, foundPosition = -1;
        // The scan goes on after a hit, since a second registration would otherwise go unnoticed.
        for (const MessageIdentifier* message : GetRegisteredMessages())
        {
            if (std::string(e.name) == message->messageName)
            {
                EXPECT_EQ(nullptr, found) << e.name << " registered twice";
                found = message;
                foundPosition = position;
            }
            ++position;
        }
        ASSERT_NE(nullptr, found) << e.name;
        // Positions only have to rise, so other registered messages may stand between two rows of
        // the table.
        EXPECT_LT(previousPosition, foundPosition) << e.name << " registered out of order";
        previousPosition = foundPosition;
        EXPECT_EQ(e.options, found->options) << e.name;
        EXPECT_EQ(e.hasParameter, found->parameterType != nullptr) << e.name;
    }
    // The three trigger messages share one parameter type, as do the three contacts.
    EXPECT_EQ(kEnterTrigger.parameterType, kExitTrigger.parameterType);
    EXPECT_EQ(kEnterTrigger.parameterType, kStayTrigger.parameterType);
    EXPECT_EQ(kEnterContact.parameterType, kStayContact.parameterType);
    EXPECT_EQ(kEnterContact.parameterType, kExitContact.parameterType);
    EXPECT_EQ(kTilemapTilePreChange.parameterType, kTilemapTileChanged.parameterType);
    EXPECT_STREQ(kTerrainChanged.scriptParameterClassName, "TerrainChangedFlags");
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
}
}
