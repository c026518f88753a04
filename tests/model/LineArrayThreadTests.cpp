/*
 * Checks that the controller's setters never expose a half-applied change to a reader holding its
 * lock. A render thread reads whole frames under the lock and checks total weight, force balance,
 * module angles against splays and the reported largest rear force, while the main thread changes
 * count, splays, aiming angle and mode. The test ends after at least 50 frames and expects none
 * inconsistent.
 */
#include "model/LineArrayController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** What one frame of the views reads of the array, taken the way the render
    thread takes it: the array's lock held around the whole frame. */
struct Frame
{
    int modules = 0;
    int mode = 0;
    float totalWeight = 0.0f;
    float largestRear = 0.0f;
    float reportedLargestRear = 0.0f;
    bool forcesBalance = true;
    bool anglesFollowSplays = true;
};

// Holding the lock across every query makes all values in one frame come from one state of the
// array.
Frame readFrame (const ILineArrayController& controller)
{
    const juce::ScopedLock frameLock (controller.getLock());

    Frame frame;
    frame.modules = controller.getNumberOfModules();
    frame.mode = controller.getRiggingMode();
    frame.totalWeight = controller.getCumulativeWeight (0);
    frame.reportedLargestRear = controller.getMaxRearLinkStress();

    for (int n = 1; n <= frame.modules; ++n)
    {
        Geometry::Vector front, rear;
        controller.getLinkForces (n, front, rear);
        const auto w = controller.getCumulativeWeight (n);

        // The link forces at module n must carry the weight hanging from it: y components sum to
        // the cumulative weight and x components cancel, within 0.1% of that weight.
        if (std::abs (front.y + rear.y - w) > 1.0e-3f * w || std::abs (front.x + rear.x) > 1.0e-3f * w)
            frame.forcesBalance = false;

        frame.largestRear = std::max (frame.largestRear, std::sqrt (rear.x * rear.x + rear.y * rear.y));

        if (n > 1)
        {
            const auto step = controller.getModuleAngle (n - 1) - controller.getModuleAngle (n);
            const auto splay = static_cast<float> (controller.getSplayAngle (n));

            // Adjacent module angles must differ by the lower module's splay, in either sign.
            if (std::abs (std::abs (step) - splay) > 1.0e-3f)
                frame.anglesFollowSplays = false;
        }
    }

    return frame;
}
} // namespace

TEST (LineArrayThreads, AFrameNeverSeesAHalfMadeChange)
{
    auto controller = makeLineArrayController (makeLineArray());
    std::atomic<bool> running { true };
    std::atomic<int> framesRead { 0 }, inconsistentFrames { 0 };

    std::thread renderThread ([&]
                              {
                                  while (running.load())
                                  {
                                      const auto frame = readFrame (*controller);
                                      // Frame weight is 58.519 in ground stack, 35.4 otherwise,
                                      // plus 63.771 per module; 8 hanging modules give 35.4 +
                                      // 510.168 = 545.568.
                                      const auto frameWeight = frame.mode == 4 ? 58.519f : 35.4f;
                                      const auto expectedWeight = frameWeight + 63.771f * static_cast<float> (frame.modules);

                                      // Exact equality: the reported maximum must be the one
                                      // computed from the same frame's forces.
                                      if (std::abs (frame.totalWeight - expectedWeight) > 0.01f
                                          || ! frame.forcesBalance || ! frame.anglesFollowSplays
                                          || frame.largestRear != frame.reportedLargestRear)
                                          ++inconsistentFrames;

                                      ++framesRead;
                                  } });

    // The message thread's side: every kind of change, over and over.
    const int splays[] = { 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 };

    for (int round = 0; round < 300; ++round)
    {
        controller->setNumberOfModules (1 + round % 16);
        controller->setSplayAngle (1 + round % 7, splays[round % 10]);
        controller->setAimingAngle (static_cast<float> (round % 11) - 5.0f);

        // Every 25 rounds the mode cycles 4, 2, 1, 4, 1, 2 as round / 25 runs from 0 to 5.
        if (round % 25 == 0)
            controller->setRiggingMode ((round / 25) % 3 == 0 ? 4 : 1 + (round / 25) % 2);

        const juce::ScopedLock sl (controller->getLock());
        controller->getRiggingMode(); // a message-thread reader may take it too
    }

    // Waiting for 50 frames keeps the check from passing on too few reads.
    while (framesRead.load() < 50)
        std::this_thread::yield();

    running = false;
    renderThread.join();

    EXPECT_EQ (inconsistentFrames.load(), 0);
    EXPECT_GE (framesRead.load(), 50);
}
