// The OpenGL driver loaded on a thread of its own while the message thread
// builds the panel and puts it on the desktop, as the application starts.
#include "tests/support/PanelOnDesktop.h"
#include "tests/support/SceneDrawCounter.h"

#include "app/RiggingCalcComponent.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "platform/OpenGLAvailability.h"

#include <gtest/gtest.h>

#include <atomic>

TEST (OpenGLDriverLoading, GoesOnWhileThePanelIsBuiltAndItsContextThenDraws)
{
    {
        // Let go at once: it waits for its thread.
        const OpenGL::OpenGLDriverLoader unused;
    }

    OpenGL::OpenGLDriverLoader driver;

    auto panel = std::make_unique<RiggingCalcComponent> (std::make_shared<LineArrayController> (std::make_shared<LineArray>()));
    const OpenGLTesting::SceneDrawCounter gridDrawn { panel->getGridView() };
    ThreadTesting::FrameCounter counter { *panel };
    auto& frames = counter.frames;

    ThreadTesting::PanelCloser closer { *panel };
    panel->setBounds (0, 0, 900, 600);
    panel->addToDesktop (0);

    driver.waitUntilLoaded();
    driver.waitUntilLoaded();
    EXPECT_TRUE (panel->isOpenGLAvailable());

    panel->setVisible (true);
    EXPECT_TRUE (OpenGLTesting::pumpUntil ([&frames]
                                           { return frames.load() > 0; },
                                           60000));
    EXPECT_GT (gridDrawn.getSceneRenderCount(), 0);
}
