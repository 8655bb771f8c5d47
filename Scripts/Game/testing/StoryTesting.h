#pragma once

// The story the game plays before the first level a player opens, passed as a player does.

#include <gtest/gtest.h>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Story.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/credits/StorySlideshow.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"

// Once a level's press has been made: when the story comes up instead of the level, a tap on
// the screen shows its continue button and a tap on that goes on to the level. Success at once
// when the level's own load comes instead.
template<class Harness>
::testing::AssertionResult PassTheStoryIfShown(Harness& harness)
{
    for (int frame = 0; frame < 600 && ActiveScene() != Manifest::StoryScene::kScene; ++frame)
    {
        if (ActiveScene() == Manifest::Level::kSceneName || !harness.Frames(1))
            return ::testing::AssertionSuccess();
    }
    Cobblecart::StorySlideshow* show = nullptr;
    for (int frame = 0; frame < 600 && show == nullptr; ++frame)
    {
        show = FirstOf<Cobblecart::StorySlideshow>();
        if (show == nullptr && !harness.Frames(1))
            return ::testing::AssertionFailure() << "frames stopped";
    }
    if (show == nullptr)
        return ::testing::AssertionFailure() << "the story scene has no slideshow";
    PointerTesting::PressPointer(PointerTesting::GuiScreenOf(0.0f, 0.0f));
    if (!harness.Frames(1))
        return ::testing::AssertionFailure() << "frames stopped";
    PointerTesting::ReleasePointer();
    if (!harness.Frames(2))
        return ::testing::AssertionFailure() << "frames stopped";
    return PointerTesting::TapShownObject(harness, show->continueButton, 2);
}
