// One JUCE GUI initialisation for the whole test process: the message
// manager, the desktop and the typefaces are process-wide singletons.
#include "tests/opengl/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class JuceEnvironment final : public testing::Environment
{
public:
    void SetUp() override
    {
        OpenGLTesting::makeWindowManagerAtoms();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace
