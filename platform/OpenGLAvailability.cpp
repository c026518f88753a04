#include "platform/OpenGLAvailability.h"

// The framework's own display and its lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <GL/glx.h>
#include <xcb/glx.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace OpenGL
{
namespace
{
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype (&std::free)>;

template <typename Reply>
ReplyPtr<Reply> takeReply (Reply* reply)
{
    return { reply, &std::free };
}

/** Whether one configuration of the server's list, given as its pairs of
    attribute and value, meets the framework's request: a double-buffered
    RGBA window with 8 bits a channel and a 16-bit depth buffer.
*/
bool meetsTheRequest (const std::map<uint32_t, uint32_t>& attributes)
{
    const auto value = [&attributes] (uint32_t attribute)
    {
        const auto found = attributes.find (attribute);
        return found != attributes.end() ? found->second : 0u;
    };

    return (value (GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0 && (value (GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 && value (GLX_VISUAL_ID) != 0 && value (GLX_DOUBLEBUFFER) != 0 && value (GLX_RED_SIZE) >= 8 && value (GLX_GREEN_SIZE) >= 8 && value (GLX_BLUE_SIZE) >= 8 && value (GLX_ALPHA_SIZE) >= 8 && value (GLX_DEPTH_SIZE) >= 16;
}
/** The client's GLX sets up the driver for a display the first time it is
    asked about it, and keeps it until the display is closed.
*/
void loadDriver (::Display* display)
{
    if (! isOpenGLAvailable())
        return;

    // Without the framework's X lock, which would hold its window back while
    // it is being made: no context of the framework exists yet whose GLX
    // calls this one could come between, and Xlib, made safe for threads,
    // locks the display for each request.
    const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None };
    auto count = 0;

    if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        XFree (configs);
}
} // namespace

bool canCreateOpenGLContext (const char* displayName)
{
    // This may be the process's first Xlib call, before JUCE makes Xlib
    // thread-safe for its render thread; it must come first for that.
    XInitThreads();

    // Asked of the server alone, in the GLX protocol: the client's GLX
    // library would load and start the OpenGL driver for the answer, which
    // costs tens of milliseconds of a start that the framework's context
    // then spends once more.
    auto screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype (&xcb_disconnect)> connection (xcb_connect (displayName, &screenNumber), &xcb_disconnect);

    if (connection == nullptr || xcb_connection_has_error (connection.get()))
        return false;

    const auto* glx = xcb_get_extension_data (connection.get(), &xcb_glx_id);

    if (glx == nullptr || ! glx->present)
        return false;

    // Configurations are listed by servers of GLX 1.3 or later, as the
    // framework needs them.
    const auto version = takeReply (xcb_glx_query_version_reply (connection.get(), xcb_glx_query_version (connection.get(), 1, 4), nullptr));

    if (version == nullptr || (version->major_version == 1 && version->minor_version < 3))
        return false;

    const auto configs = takeReply (xcb_glx_get_fb_configs_reply (connection.get(), xcb_glx_get_fb_configs (connection.get(), (uint32_t) screenNumber), nullptr));

    if (configs == nullptr)
        return false;

    const auto* properties = xcb_glx_get_fb_configs_property_list (configs.get());
    const auto length = (uint32_t) xcb_glx_get_fb_configs_property_list_length (configs.get());

    // Each configuration is num_properties pairs of attribute and value.
    const auto perConfig = configs->num_properties * 2;

    for (uint32_t config = 0; perConfig > 0 && (config + 1) * perConfig <= length && config < configs->num_FB_configs; ++config)
    {
        std::map<uint32_t, uint32_t> attributes;

        for (uint32_t i = config * perConfig; i + 1 < (config + 1) * perConfig; i += 2)
            attributes[properties[i]] = properties[i + 1];

        if (meetsTheRequest (attributes))
            return true;
    }

    return false;
}

bool isOpenGLAvailable()
{
    static std::once_flag asked;
    static bool available = false;
    std::call_once (asked, []
                    { available = canCreateOpenGLContext (nullptr); });
    return available;
}

OpenGLDriverLoader::OpenGLDriverLoader()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The framework opened its display, after making Xlib safe for threads,
    // when it made its desktop; the display is had here, on its thread.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    loading = std::thread (loadDriver, display);
}

OpenGLDriverLoader::~OpenGLDriverLoader()
{
    waitUntilLoaded();
}

void OpenGLDriverLoader::waitUntilLoaded()
{
    if (loading.joinable())
        loading.join();
}

} // namespace OpenGL
