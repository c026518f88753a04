#pragma once

#include "VandrelApplication.h"
#include "X11EventNudge.h"

#include <PersistentObjectBase.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainComponent;

/** The application's one top-level window, element "MainWindow" (format
    version 1) of the document. Its content is the main component, which it
    owns alone; the persistence tree refers to both weakly.

    The window follows its content's size (resize-to-fit), so restoring the
    main component's stored size resizes the window too.
*/
class VandrelApplication::MainWindow final : public juce::DocumentWindow
    , public PersistentObjectBase
{
public:
    explicit MainWindow (juce::String name);
    ~MainWindow() override;

    void closeButtonPressed() override;

    /** Paints the window once before it is first shown; see the definition
        for why. */
    void setVisible (bool shouldBeVisible) override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;

    /** Restores the content's size, then holds the window to its limits. */
    void restoreFromXml (const juce::XmlElement* element) override;

    static constexpr int minimumWidth = 875;
    static constexpr int minimumHeight = 510;

private:
    std::shared_ptr<MainComponent> mainComponent;
    std::unique_ptr<X11EventNudge> eventNudge;
    bool hasBeenPainted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
