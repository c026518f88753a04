#pragma once

#include "app/VandrelApplication.h"

#include "persistence/PersistentObjectBase.h"
#include "platform/X11EventNudge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class MainComponent;

/** The application's one top-level window, element "MainWindow" (format
    version 1) of the document. Its content is the main component, which it
    owns alone; the persistence tree refers to both weakly.

    The window follows its content's size (resize-to-fit), so restoring the
    main component's stored size resizes the window too.
*/
class VandrelApplication::MainWindow final : public juce::DocumentWindow
    , public PersistentObjectBase
    , private juce::Timer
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

    /** Restores the content's size, then holds the window to its limits and
        wholly on the screen it is on. */
    void restoreFromXml (const juce::XmlElement* element) override;

    /** Moves the window, frame included, onto the work area of the screen
        that holds its centre, and makes it smaller where it is larger than
        that area (though never below its limits). A frame that the window
        manager has not told yet counts as none. */
    void keepWhollyOnScreen();

    static constexpr int minimumWidth = 875;
    static constexpr int minimumHeight = 510;

private:
    std::optional<juce::BorderSize<int>> getNativeFrame() const;
    void setViewsKeepZoomAndPan (bool shouldKeep);
    void timerCallback() override;

    static constexpr int framingCheckIntervalMs = 50;
    static constexpr int maximumFramingChecks = 200;

    std::shared_ptr<MainComponent> mainComponent;
    std::unique_ptr<X11EventNudge> eventNudge;
    bool hasBeenPainted = false;
    int framingChecks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
