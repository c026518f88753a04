#include "platform/WorkArea.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace
{
/** The CARDINAL values of a property of the root window. */
std::vector<long> readRootCardinals (Display* display, const char* name)
{
    std::vector<long> values;
    const auto property = XInternAtom (display, name, True);

    if (property == None)
        return values;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // At most 64 desktops of four values each.
    if (XGetWindowProperty (display, DefaultRootWindow (display), property, 0, 256, False, XA_CARDINAL,
                            &type, &format, &count, &remaining, &data) == Success)
    {
        // Format 32 comes back as longs, whatever their size.
        if (type == XA_CARDINAL && format == 32 && data != nullptr)
        {
            const auto* longs = reinterpret_cast<const long*> (data);
            values.assign (longs, longs + count);
        }
    }

    if (data != nullptr)
        XFree (data);

    return values;
}

/** The window manager's work area of the current desktop, in the screen's
    physical pixels. */
std::optional<juce::Rectangle<int>> readNetWorkArea()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    const auto areas = readRootCardinals (display, "_NET_WORKAREA");
    const auto current = readRootCardinals (display, "_NET_CURRENT_DESKTOP");
    XCloseDisplay (display);

    auto desktop = current.empty() ? 0 : (size_t) current.front();

    if ((desktop + 1) * 4 > areas.size())
        desktop = 0;

    if (areas.size() < 4)
        return std::nullopt;

    const auto* area = areas.data() + desktop * 4;

    // A window manager's values, not to be trusted to fit an int.
    const auto toInt = [] (long v)
    { return (int) juce::jlimit ((long) -32768, (long) 65535, v); };

    const juce::Rectangle<int> result (toInt (area[0]), toInt (area[1]), toInt (area[2]), toInt (area[3]));

    if (result.isEmpty())
        return std::nullopt;

    return result;
}
} // namespace

juce::Rectangle<int> WorkArea::ofDisplay (const juce::Displays::Display& display)
{
    const auto workArea = readNetWorkArea();

    if (! workArea.has_value() || display.scale <= 0.0)
        return display.userArea;

    // The property covers every screen at once; each display keeps its part.
    const auto physical = workArea->toDouble() / display.scale;
    const auto onDisplay = display.userArea.getIntersection (physical.toNearestIntEdges());

    return onDisplay.isEmpty() ? display.userArea : onDisplay;
}
