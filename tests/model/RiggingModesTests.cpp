/*
 * Checks the stored rigging-mode numbers 1, 2 and 4, which numbers isValid accepts, which frame
 * type FrameType::forMode gives for each, and that each created frame reports its type.
 */
#include "model/FrameAssembly.h"
#include "model/RiggingModes.h"

#include <gtest/gtest.h>

#include <memory>

TEST (RiggingModes, KeepTheStoredNumbersAndTheirFrames)
{
    struct Case
    {
        int mode;
        bool valid;
        int frame;
    };

    // Every invalid mode, including 0, 3 and negative numbers, falls back to the hanging frame.
    // Modes 1 and 2 share frame 1, and mode 4 has frame 2.
    const Case cases[] = {
        { -1, false, FrameType::hanging },
        { 0, false, FrameType::hanging },
        { 1, true, 1 },
        { 2, true, 1 },
        { 3, false, FrameType::hanging },
        { 4, true, 2 },
        { 5, false, FrameType::hanging },
    };

    EXPECT_EQ (RiggingMode::singlePickPoint, 1);
    EXPECT_EQ (RiggingMode::frontBack, 2);
    EXPECT_EQ (RiggingMode::groundStack, 4);

    for (const auto& c : cases)
    {
        EXPECT_EQ (RiggingMode::isValid (c.mode), c.valid) << c.mode;
        EXPECT_EQ (FrameType::forMode (c.mode), c.frame) << c.mode;
    }

    const std::unique_ptr<IFrameAssembly> hanging (createFrameAssembly (FrameType::hanging)), ground (createFrameAssembly (FrameType::groundStack));
    EXPECT_EQ (hanging->getFrameType(), 1);
    EXPECT_EQ (ground->getFrameType(), 2);
}
