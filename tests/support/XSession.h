#pragma once

#include "tests/support/SpawnedProcess.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** A private X server with a window manager on it, through which a test uses
    the application's windows as a user would: it sees the windows that the
    window manager shows, resizes them and asks them to close through the
    window manager.

    Every session has its own server, so tests can run side by side. Its
    display number comes from VDL_TEST_DISPLAYS="FIRST LAST" when that is
    set (tools/run-tests sets it), else it is any free one. The
    window manager is needed for more than looks: without one, nobody creates
    the atoms of the close request, and the application never hears it.
*/
class XSession
{
public:
    using WindowId = unsigned long;

    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
        int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;

        int outerWidth() const noexcept { return width + frameLeft + frameRight; }
        int outerHeight() const noexcept { return height + frameTop + frameBottom; }
    };

    /** Starts the server and the window manager; the window manager's files
        go into the given home folder. */
    explicit XSession (const std::string& homeFolder, const std::string& logFolder);
    ~XSession();

    XSession (const XSession&) = delete;
    XSession& operator= (const XSession&) = delete;

    /** How long a server may take to accept connections: seconds on a
        loaded machine with two cores, not milliseconds. */
    static constexpr std::chrono::seconds serverStartTimeout { 60 };

    /** Empty when the session could not be started; the text tells why. */
    const std::string& getStartError() const noexcept { return startError; }

    /** ":N". */
    const std::string& getDisplayName() const noexcept { return displayName; }

    int getScreenWidth() const;
    int getScreenHeight() const;

    /** The windows that the window manager shows, in the order of mapping. */
    std::vector<WindowId> getManagedWindows() const;

    /** The shown windows that belong to the process. */
    std::vector<WindowId> getWindowsOf (int pid) const;

    /** Waits until the process has a window that is shown and framed. */
    std::optional<WindowId> waitForWindowOf (int pid, std::chrono::milliseconds timeout) const;

    std::string getTitle (WindowId window) const;
    std::optional<Geometry> getGeometry (WindowId window) const;

    /** The smallest size that the window asks the window manager to allow. */
    std::optional<std::pair<int, int>> getMinimumSizeHint (WindowId window) const;

    /** The window's geometry once its client area has the size; nothing
        when it does not get it before the timeout. */
    std::optional<Geometry> waitForSize (WindowId window, int width, int height, std::chrono::milliseconds timeout) const;

    /** Asks the window manager to resize the window's client area, as a
        user dragging the frame would; the window manager applies the window's
        size limits. */
    void requestSize (WindowId window, int width, int height) const;

    /** Sends the window the close request that the window manager's close
        button sends. */
    void requestClose (WindowId window) const;

    /** Moves the pointer a little, near the window's bottom-right corner, as
        a hand on the mouse does. See ApplicationEndToEnd for why a test needs
        this. */
    void movePointerWithin (WindowId window);

    /** Real input through the X server's test extension, by xdotool: a left
        click at a point of the window's client area, keys by their X names
        ("Down", "Return", "Escape") and typed text, which go to the window
        that has the keyboard focus. False when xdotool failed. */
    bool clickAt (WindowId window, int x, int y, int clicks = 1) const;
    bool pressKeys (const std::vector<std::string>& keys) const;
    bool typeText (const std::string& text) const;

    /** Holds the left button down at a point for a while, as a user who
        keeps a button pressed to make it repeat. */
    bool holdAt (WindowId window, int x, int y, std::chrono::milliseconds duration) const;

    /** Turns the mouse wheel at a point, a number of notches away from the
        user (the content scrolls up, a view zooms in) or towards the user. */
    bool turnWheelAt (WindowId window, int x, int y, int notches, bool awayFromUser) const;

    /** Presses a button (1 left, 2 middle, 3 right) at one point, moves the
        pointer to another in small steps and releases it there. */
    bool dragWith (WindowId window, int button, int fromX, int fromY, int toX, int toY) const;

    /** The colour of one pixel of the window's client area, 0xRRGGBB. */
    std::optional<unsigned long> getPixel (WindowId window, int x, int y) const;

    /** Pixels of the window as the screen shows them, child windows (an
        OpenGL surface) included, row by row, each 0xRRGGBB. */
    struct Image
    {
        int width = 0, height = 0;
        std::vector<unsigned long> pixels;

        unsigned long getPixel (int x, int y) const { return pixels[static_cast<size_t> (y * width + x)]; }
    };

    /** A rectangle of the window's client area; nothing when it is not all
        inside the window. */
    std::optional<Image> grabImage (WindowId window, int x, int y, int width, int height) const;

    /** How many windows are shown that the window manager leaves alone, such
        as the framework's open menus and drop-down lists. */
    int countShownPopups() const;

    /** The shown windows of the process with that title, in mapping order. */
    std::vector<WindowId> findWindowsOf (int pid, const std::string& title) const;

    /** The first shown window of the process with that title. */
    std::optional<WindowId> findWindowOf (int pid, const std::string& title) const;

    /** Ends the X server, as a server that crashes or is shut down ends: the
        connections of every client break. The session's own connection is
        closed first; nothing else may be asked of the session afterwards. */
    void killServer();

private:
    struct DisplayDeleter
    {
        void operator() (void* display) const;
    };

    void* getDisplay() const noexcept { return display.get(); }
    bool startServer (const std::string& logFolder);
    bool startServerOn (std::optional<int> number, const std::string& logFolder);
    static std::optional<std::pair<int, int>> getDisplayRange();
    static bool isDisplayInUse (int number);
    bool startWindowManager (const std::string& homeFolder, const std::string& logFolder);
    bool hasWindowManager() const;
    bool runXdotool (const std::vector<std::string>& arguments) const;

    SpawnedProcess server, windowManager;
    std::unique_ptr<void, DisplayDeleter> display;
    std::string displayName, startError, xdotoolLog;
    int pointerMoves = 0;
};
