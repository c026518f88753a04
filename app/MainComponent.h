#pragma once

#include "persistence/PersistentObjectBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RiggingCalcComponent;

namespace OpenGL
{
class ModelRepository;
}

/** The main window's content, element "MainComponent" (format version 1),
    which stores the content's size as "width" and "height".

    It creates the model side of the application, the line array with its
    defaults and the controller that holds it, and hands the controller to
    the rigging panel, which shows nothing else and takes its whole area.
    It keeps no reference to either: the panel, its tables and views own the
    controller, and the controller owns the array.
*/
class MainComponent final : public juce::Component
    , public PersistentObjectBase
{
public:
    MainComponent();
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;

    /** A stored width or height that no X11 window can have (X11 sizes are
        16-bit and a window is at least one pixel) keeps the current one; one
        larger than every screen is cut to the largest screen's. */
    void restoreAttributes (const juce::XmlElement& element) override;

    static constexpr int largestWindowDimension = 32767;

    static const juce::Identifier widthId;
    static const juce::Identifier heightId;

    RiggingCalcComponent& getRiggingPanel() const noexcept { return *riggingPanel; }

private:
    std::shared_ptr<RiggingCalcComponent> riggingPanel;
    std::shared_ptr<OpenGL::ModelRepository> modelRepository;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
