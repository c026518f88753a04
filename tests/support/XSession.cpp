#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace
{
// Windows come and go while a test looks at them; an error about a window
// that has just gone is an answer, not a reason to end the test process.
int ignoreXErrors (::Display*, XErrorEvent*)
{
    return 0;
}

::Display* asDisplay (void* display)
{
    return static_cast<::Display*> (display);
}

std::vector<unsigned long> getCardinals (::Display* display, ::Window window, const char* propertyName, Atom type)
{
    std::vector<unsigned long> result;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    const auto property = XInternAtom (display, propertyName, False);

    if (XGetWindowProperty (display, window, property, 0, 4096, False, type,
                            &actualType, &actualFormat, &count, &remaining, &data) == Success &&
        data != nullptr)
    {
        if (actualFormat == 32)
        {
            // Format 32 comes as longs, whatever the size of a long.
            const auto* values = reinterpret_cast<const unsigned long*> (data);
            result.assign (values, values + count);
        }

        XFree (data);
    }

    return result;
}

template <typename Condition>
bool waitUntil (std::chrono::milliseconds timeout, Condition&& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        if (condition())
            return true;

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

void XSession::DisplayDeleter::operator() (void* d) const
{
    XCloseDisplay (asDisplay (d));
}

XSession::XSession (const std::string& homeFolder, const std::string& logFolder)
{
    XSetErrorHandler (ignoreXErrors);

    if (startServer (logFolder))
        startWindowManager (homeFolder, logFolder);
}

XSession::~XSession()
{
    display.reset();
    windowManager.kill();

    // Ended as a server is shut down, so that it removes its lock file and
    // its socket, which would otherwise stay behind in /tmp.
    server.stop (std::chrono::seconds (10));
}

void XSession::killServer()
{
    // Xlib's default IO error handler would end the test at the next request
    // over a broken connection, and closing a display makes one.
    display.reset();
    server.kill();
    windowManager.kill();
}

bool XSession::startServer (const std::string& logFolder)
{
    // Two runs of the tests at once (a developer's beside the CI's) must not
    // contend for numbers: the servers take theirs from the range that the
    // run was given, where one is. A number that looked free may be taken by
    // another server before this one gets it; that server ends at once and
    // the next number is tried. Without a range the server picks a free
    // number itself.
    const auto range = getDisplayRange();

    if (! range.has_value())
        return startServerOn (std::nullopt, logFolder);

    const auto [first, last] = *range;
    const auto count = last - first + 1;

    // Tests that start at the same moment begin their search at different
    // numbers, so that they seldom try the same one.
    const auto offset = static_cast<int> (getpid()) % count;

    for (int i = 0; i < count; ++i)
    {
        const auto number = first + (offset + i) % count;

        if (isDisplayInUse (number))
            continue;

        if (startServerOn (number, logFolder))
            return true;

        // A server that started but cannot be reached is not a lost race.
        if (! displayName.empty())
            return false;
    }

    if (startError.empty())
        startError = "no free display from " + std::to_string (first) + " to " + std::to_string (last);

    return false;
}

bool XSession::isDisplayInUse (int number)
{
    // A server that was killed leaves its lock file and its socket behind;
    // only a lock of a live process counts (as the server itself judges).
    std::ifstream lock ("/tmp/.X" + std::to_string (number) + "-lock");
    long pid = 0;

    if (! (lock >> pid) || pid <= 0)
        return false;

    return ::kill (static_cast<pid_t> (pid), 0) == 0 || errno == EPERM;
}

std::optional<std::pair<int, int>> XSession::getDisplayRange()
{
    const auto* text = std::getenv ("VDL_TEST_DISPLAYS");
    int first = 0, last = 0;

    if (text == nullptr || std::sscanf (text, "%d %d", &first, &last) != 2 || first < 0 || last < first)
        return std::nullopt;

    return std::make_pair (first, last);
}

bool XSession::startServerOn (std::optional<int> number, const std::string& logFolder)
{
    // The server tells its number through the pipe once it accepts
    // connections.
    int fds[2];

    if (pipe (fds) != 0)
    {
        startError = "no pipe for the X server";
        return false;
    }

    std::vector<std::string> arguments { "Xvfb" };

    if (number.has_value())
        arguments.push_back (":" + std::to_string (*number));

    arguments.insert (arguments.end(), { "-displayfd", std::to_string (fds[1]),
                                         "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset" });

    const auto started = server.start (arguments, SpawnedProcess::currentEnvironment(), logFolder + "/Xvfb.log", { fds[1] });
    close (fds[1]);

    std::string told;
    bool ended = false;

    if (started)
    {
        // A loaded machine with two cores may take many seconds to start a
        // server; one that cannot take its number ends, which closes the
        // pipe.
        const auto deadline = std::chrono::steady_clock::now() + serverStartTimeout;
        char c = 0;

        while (! ended)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

            if (left.count() <= 0)
                break;

            pollfd p { fds[0], POLLIN, 0 };

            if (poll (&p, 1, static_cast<int> (left.count())) != 1)
                break;

            if (read (fds[0], &c, 1) != 1)
                ended = true;
            else if (c == '\n')
                break;
            else
                told += c;
        }
    }

    close (fds[0]);

    if (told.empty() || ended)
    {
        server.kill();
        startError = ended ? "Xvfb could not take a display (see Xvfb.log)"
                           : "Xvfb did not start (see Xvfb.log)";
        return false;
    }

    displayName = ":" + told;
    display.reset (XOpenDisplay (displayName.c_str()));

    if (display == nullptr)
    {
        startError = "cannot connect to " + displayName;
        return false;
    }

    startError.clear();
    return true;
}

bool XSession::startWindowManager (const std::string& homeFolder, const std::string& logFolder)
{
    xdotoolLog = logFolder + "/xdotool.log";

    auto environment = SpawnedProcess::currentEnvironment();
    environment["DISPLAY"] = displayName;
    environment["HOME"] = homeFolder;

    if (! windowManager.start ({ "openbox" }, environment, logFolder + "/openbox.log"))
    {
        startError = "openbox did not start";
        return false;
    }

    if (! waitUntil (serverStartTimeout, [this]
                     { return hasWindowManager(); }))
    {
        startError = "openbox did not take over the screen (see openbox.log)";
        return false;
    }

    return true;
}

bool XSession::hasWindowManager() const
{
    auto* d = asDisplay (getDisplay());
    const auto check = getCardinals (d, DefaultRootWindow (d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return ! check.empty() && check.front() != 0;
}

int XSession::getScreenWidth() const
{
    return DisplayWidth (asDisplay (getDisplay()), 0);
}

int XSession::getScreenHeight() const
{
    return DisplayHeight (asDisplay (getDisplay()), 0);
}

std::vector<XSession::WindowId> XSession::getManagedWindows() const
{
    auto* d = asDisplay (getDisplay());
    return getCardinals (d, DefaultRootWindow (d), "_NET_CLIENT_LIST", XA_WINDOW);
}

std::vector<XSession::WindowId> XSession::getWindowsOf (int pid) const
{
    auto* d = asDisplay (getDisplay());
    std::vector<WindowId> result;

    for (auto w : getManagedWindows())
    {
        const auto pids = getCardinals (d, w, "_NET_WM_PID", XA_CARDINAL);
        XWindowAttributes attributes;

        if (! pids.empty() && static_cast<int> (pids.front()) == pid && XGetWindowAttributes (d, w, &attributes) != 0 && attributes.map_state == IsViewable)
            result.push_back (w);
    }

    return result;
}

int XSession::countShownPopups() const
{
    auto* d = asDisplay (getDisplay());
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return 0;

    int popups = 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.override_redirect && attributes.map_state == IsViewable)
            ++popups;
    }

    if (children != nullptr)
        XFree (children);

    return popups;
}

std::optional<XSession::WindowId> XSession::waitForWindowOf (int pid, std::chrono::milliseconds timeout) const
{
    std::optional<WindowId> found;

    waitUntil (timeout, [&]
               {
                   const auto windows = getWindowsOf (pid);

                   // Framed: the window manager has put its decoration round it
                   // and told the window, so sizes read from now on are final.
                   if (! windows.empty()
                       && ! getCardinals (asDisplay (getDisplay()), windows.front(), "_NET_FRAME_EXTENTS", XA_CARDINAL).empty())
                       found = windows.front();

                   return found.has_value(); });

    return found;
}

std::string XSession::getTitle (WindowId window) const
{
    auto* d = asDisplay (getDisplay());
    std::string result;

    for (const auto* propertyName : { "_NET_WM_NAME", "WM_NAME" })
    {
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (d, window, XInternAtom (d, propertyName, False), 0, 1024, False, AnyPropertyType,
                                &actualType, &actualFormat, &count, &remaining, &data) == Success &&
            data != nullptr)
        {
            if (actualFormat == 8)
                result.assign (reinterpret_cast<const char*> (data), count);

            XFree (data);
        }

        if (! result.empty())
            break;
    }

    return result;
}

std::optional<XSession::Geometry> XSession::getGeometry (WindowId window) const
{
    auto* d = asDisplay (getDisplay());
    XWindowAttributes attributes;

    if (XGetWindowAttributes (d, window, &attributes) == 0)
        return std::nullopt;

    Geometry g;
    g.width = attributes.width;
    g.height = attributes.height;

    ::Window child = 0;
    XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &g.x, &g.y, &child);

    const auto extents = getCardinals (d, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);

    if (extents.size() == 4)
    {
        g.frameLeft = static_cast<int> (extents[0]);
        g.frameRight = static_cast<int> (extents[1]);
        g.frameTop = static_cast<int> (extents[2]);
        g.frameBottom = static_cast<int> (extents[3]);
    }

    return g;
}

std::optional<std::pair<int, int>> XSession::getMinimumSizeHint (WindowId window) const
{
    XSizeHints hints;
    long supplied = 0;

    if (XGetWMNormalHints (asDisplay (getDisplay()), window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0)
        return std::nullopt;

    return std::make_pair (hints.min_width, hints.min_height);
}

std::optional<XSession::Geometry> XSession::waitForSize (WindowId window, int width, int height, std::chrono::milliseconds timeout) const
{
    std::optional<Geometry> last;

    if (waitUntil (timeout, [&]
                   {
                       last = getGeometry (window);
                       return last.has_value() && last->width == width && last->height == height; }))
        return last;

    return std::nullopt;
}

void XSession::requestSize (WindowId window, int width, int height) const
{
    // A configure request: the window manager intercepts it and applies the
    // window's size limits before anything changes, as it does for a drag.
    // (Openbox may drop a pager's _NET_MOVERESIZE_WINDOW for a window that
    // it has only just framed.)
    auto* d = asDisplay (getDisplay());
    XResizeWindow (d, window, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
    XFlush (d);
}

void XSession::requestClose (WindowId window) const
{
    // The window manager's close button sends the window WM_DELETE_WINDOW
    // through WM_PROTOCOLS; this sends the same message. (Openbox does not
    // reliably act on a pager's _NET_CLOSE_WINDOW for a window it has only
    // just framed.)
    auto* d = asDisplay (getDisplay());

    XEvent event;
    std::memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;

    XSendEvent (d, window, False, NoEventMask, &event);
    XFlush (d);
}

void XSession::movePointerWithin (WindowId window)
{
    auto* d = asDisplay (getDisplay());
    const auto offset = (pointerMoves++ % 2) * 8;

    // Near the bottom-right corner, away from the menu bar and from the menus
    // and drop-downs that open below it: a menu highlights the item under the
    // pointer, and a busy application may see the pointer there before it
    // reads the keys sent to the menu.
    XWindowAttributes attributes;
    const auto known = XGetWindowAttributes (d, window, &attributes) != 0;
    const auto x = known ? std::max (40, attributes.width - 40) : 40;
    const auto y = known ? std::max (40, attributes.height - 40) : 40;

    XWarpPointer (d, None, window, 0, 0, 0, 0, x - offset, y - offset);
    XFlush (d);
}

bool XSession::runXdotool (const std::vector<std::string>& arguments) const
{
    auto environment = SpawnedProcess::currentEnvironment();
    environment["DISPLAY"] = displayName;

    std::vector<std::string> command { "xdotool" };
    command.insert (command.end(), arguments.begin(), arguments.end());

    SpawnedProcess xdotool;

    if (! xdotool.start (command, environment, xdotoolLog))
        return false;

    const auto status = xdotool.waitForExit (std::chrono::seconds (10));
    return status.has_value() && *status == 0;
}

bool XSession::clickAt (WindowId window, int x, int y, int clicks) const
{
    // Pointer first, then a moment, then the button: a toolkit that decides
    // what is under the pointer from its motion events needs to see it come.
    const auto id = std::to_string (window);

    if (! runXdotool ({ "mousemove", "--window", id, std::to_string (x + 1), std::to_string (y + 1) }))
        return false;

    std::this_thread::sleep_for (std::chrono::milliseconds (150));

    return runXdotool ({ "mousemove", "--window", id, std::to_string (x), std::to_string (y) }) && runXdotool ({ "sleep", "0.15", "click", "--repeat", std::to_string (clicks), "--delay", "80", "1" });
}

bool XSession::holdAt (WindowId window, int x, int y, std::chrono::milliseconds duration) const
{
    const auto id = std::to_string (window);
    const auto seconds = std::to_string (static_cast<double> (duration.count()) / 1000.0);

    return runXdotool ({ "mousemove", "--window", id, std::to_string (x + 1), std::to_string (y + 1) }) && runXdotool ({ "sleep", "0.15", "mousemove", "--window", id, std::to_string (x), std::to_string (y),
                                                                                                                         "sleep", "0.15", "mousedown", "1", "sleep", seconds, "mouseup", "1" });
}

bool XSession::turnWheelAt (WindowId window, int x, int y, int notches, bool awayFromUser) const
{
    const auto id = std::to_string (window);

    // X has no wheel as such: each notch is a click of button 4 (away) or 5.
    return runXdotool ({ "mousemove", "--window", id, std::to_string (x + 1), std::to_string (y + 1) }) && runXdotool ({ "sleep", "0.15", "mousemove", "--window", id, std::to_string (x), std::to_string (y),
                                                                                                                         "sleep", "0.15", "click", "--repeat", std::to_string (notches), "--delay", "120",
                                                                                                                         awayFromUser ? "4" : "5" });
}

bool XSession::dragWith (WindowId window, int button, int fromX, int fromY, int toX, int toY) const
{
    const auto id = std::to_string (window);

    if (! runXdotool ({ "mousemove", "--window", id, std::to_string (fromX + 1), std::to_string (fromY + 1) }))
        return false;

    std::vector<std::string> arguments { "sleep", "0.15", "mousemove", "--window", id, std::to_string (fromX), std::to_string (fromY),
                                         "sleep", "0.15", "mousedown", std::to_string (button) };

    // A drag is seen as a series of motion events; one jump could be taken
    // for a click somewhere else.
    constexpr int steps = 10;

    for (int i = 1; i <= steps; ++i)
    {
        arguments.insert (arguments.end(), { "sleep", "0.04", "mousemove", "--window", id,
                                             std::to_string (fromX + (toX - fromX) * i / steps),
                                             std::to_string (fromY + (toY - fromY) * i / steps) });
    }

    arguments.insert (arguments.end(), { "sleep", "0.15", "mouseup", std::to_string (button) });
    return runXdotool (arguments);
}

bool XSession::pressKeys (const std::vector<std::string>& keys) const
{
    std::vector<std::string> arguments { "key", "--delay", "80" };
    arguments.insert (arguments.end(), keys.begin(), keys.end());
    return runXdotool (arguments);
}

bool XSession::typeText (const std::string& text) const
{
    return runXdotool ({ "type", "--delay", "30", text });
}

std::vector<XSession::WindowId> XSession::findWindowsOf (int pid, const std::string& title) const
{
    std::vector<WindowId> result;

    for (auto w : getWindowsOf (pid))
        if (getTitle (w) == title)
            result.push_back (w);

    return result;
}

std::optional<XSession::WindowId> XSession::findWindowOf (int pid, const std::string& title) const
{
    const auto windows = findWindowsOf (pid, title);

    if (windows.empty())
        return std::nullopt;

    return windows.front();
}

std::optional<unsigned long> XSession::getPixel (WindowId window, int x, int y) const
{
    auto* d = asDisplay (getDisplay());
    auto* image = XGetImage (d, window, x, y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return std::nullopt;

    const auto pixel = XGetPixel (image, 0, 0) & 0xffffff;
    XDestroyImage (image);
    return pixel;
}

std::optional<XSession::Image> XSession::grabImage (WindowId window, int x, int y, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return std::nullopt;

    auto* d = asDisplay (getDisplay());
    auto* image = XGetImage (d, window, x, y, static_cast<unsigned int> (width), static_cast<unsigned int> (height), AllPlanes, ZPixmap);

    if (image == nullptr)
        return std::nullopt;

    Image result;
    result.width = width;
    result.height = height;
    result.pixels.reserve (static_cast<size_t> (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            result.pixels.push_back (XGetPixel (image, column, row) & 0xffffff);

    XDestroyImage (image);
    return result;
}
