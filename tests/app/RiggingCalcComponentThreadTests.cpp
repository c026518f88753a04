#include "tests/support/PanelOnDesktop.h"
#include "tests/support/SceneDrawCounter.h"

#include "app/RiggingCalcComponent.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::shared_ptr<ILineArrayController> makeController()
{
    return std::make_shared<LineArrayController> (std::make_shared<LineArray>());
}

// The panel is the host of both views: its frames draw the views and, through
// the framework, paint the tables, while the message thread changes the
// array through the panel's own controls. Built with ThreadSanitizer, this
// finds any read of the array outside the array's lock or the framework's
// message-thread lock (which the framework holds only for frames that
// repaint components).
TEST (RiggingPanelThreads, FramesRunWhileTheControlsChangeTheArray)
{
    auto panel = std::make_unique<RiggingCalcComponent> (makeController());
    auto& grid = panel->getGridView();
    auto& closeUp = panel->getCloseUpView();
    const OpenGLTesting::SceneDrawCounter gridDrawn { grid }, closeUpDrawn { closeUp };

    ThreadTesting::FrameCounter counter { *panel };
    auto& frames = counter.frames;

    ThreadTesting::PanelCloser closer { *panel };
    panel->setBounds (0, 0, 1000, 700);
    panel->addToDesktop (0);
    panel->setVisible (true);
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&frames]
                                           { return frames.load() > 0; },
                                           60000));

    // The views keep their scenes: the changes below mark them changed on the
    // message thread while frames take the marks on the render thread, and a
    // third thread asks for them to be drawn again as a benchmark would.
    const auto rendersBefore = gridDrawn.getSceneRenderCount() + closeUpDrawn.getSceneRenderCount();
    std::atomic<bool> stop { false };
    std::thread invalidator ([&]
                             {
                                 while (! stop.load())
                                 {
                                     closeUp.invalidateScene();
                                     std::this_thread::sleep_for (std::chrono::milliseconds (3));
                                 } });

    auto& modules = panel->getNumberOfModulesEditor();
    auto& mode = panel->getRiggingModeComboBox();
    auto& splays = panel->getSplayAngleTable();
    const int modes[] = { 1, 2, 4 };
    const auto framesBefore = frames.load();

    for (int i = 0; i < 45; ++i)
    {
        // A frame asked for this way, before the change repaints anything,
        // runs without the framework's message-thread lock.
        panel->triggerRepaint();

        modules.setText (juce::String (3 + i % 14), true);

        if (i % 5 == 0)
            mode.setSelectedId (modes[(i / 5) % 3], juce::sendNotificationSync);

        splays.setCellValue (SplayAngleTable::splayAngleColumn, 1 + i % 2, juce::String ((i * 2) % 22));
        splays.setCellValue (SplayAngleTable::aimingAngleColumn, 0, juce::String (-2.0 + (i % 9)));

        if (i % 9 == 0)
            panel->setSize (1000 - i, 700 - i);

        OpenGLTesting::pumpUntil ([]
                                  { return false; },
                                  10);
    }

    EXPECT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return frames.load() > framesBefore + 5; }));

    stop = true;
    invalidator.join();
    EXPECT_GT (gridDrawn.getSceneRenderCount() + closeUpDrawn.getSceneRenderCount(), rendersBefore + 5);
}
} // namespace
