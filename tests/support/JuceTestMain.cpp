// The entry point of the test executables that show windows: one JUCE GUI
// initialisation for the whole process, since the message manager, the
// desktop and the typefaces are process-wide singletons. Link vdl_test_main
// in place of GoogleTest's own main.
#include "tests/support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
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
} // namespace

// Mesa's software renderer is not built for ThreadSanitizer; its own
// threads synchronise in ways the sanitizer cannot see. Only the
// ThreadSanitizer build reads this.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n"
           "race:libGLX_mesa.so.0\n"
           "race:libglapi.so.0\n";
}

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
