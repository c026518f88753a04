/*
 * Helpers for the array-view tests. ViewFixture builds a default LineArray, its controller and one
 * LineArrayComponent with a given size and rigging mode. The free functions make mouse events and
 * wheel details as the framework's dispatch would, and turn string arrays and path geometry into
 * plain values for assertions. findPixelOnItem searches the view for a screen pixel over a given
 * array item.
 */
#pragma once

#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "opengl/Path.h"
#include "renderers/LineArrayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ArrayViewTesting
{
// These numbers are passed as the view type to the LineArrayComponent constructor.
constexpr int gridViewType = 0;
constexpr int closeUpViewType = 1;

/** A line array with its defaults, its controller and one view on it. */
struct ViewFixture
{
    ViewFixture (bool showGrid, int viewType, int width, int height, int riggingMode = 1)
    {
        // The members' initialisers have already run, so controller exists here; setting the mode
        // before building the view makes the view start in that mode.
        controller->setRiggingMode (riggingMode);
        view = std::make_shared<LineArrayComponent> (controller, showGrid, viewType);
        view->setSize (width, height);
    }

    static ViewFixture gridView (int width = 600, int height = 400, int riggingMode = 1)
    {
        return { true, gridViewType, width, height, riggingMode };
    }

    static ViewFixture closeUp (int width = 300, int height = 500, int riggingMode = 1)
    {
        return { false, closeUpViewType, width, height, riggingMode };
    }

    // The view is told explicitly with updateRiggingMode after the controller's mode changes.
    void switchMode (int mode)
    {
        controller->setRiggingMode (mode);
        view->updateRiggingMode();
    }

    // array is declared before controller because the controller's initialiser uses it.
    std::shared_ptr<LineArray> array = std::make_shared<LineArray>();
    std::shared_ptr<ILineArrayController> controller = std::make_shared<LineArrayController> (array);
    std::shared_ptr<LineArrayComponent> view;
};

inline std::vector<std::string> toStrings (const juce::StringArray& strings)
{
    std::vector<std::string> result;

    for (const auto& s : strings)
        result.push_back (s.toStdString());

    return result;
}

struct Segment
{
    float x1, y1, x2, y2;
};

/** The line segments of a path, in the order they were added. */
inline std::vector<Segment> segmentsOf (const OpenGL::IPath* path)
{
    std::vector<Segment> segments;
    // Any path that is not an OpenGL::Path gives an empty list.
    const auto* concrete = dynamic_cast<const OpenGL::Path*> (path);

    if (concrete == nullptr)
        return segments;

    const auto vertices = concrete->getVertices();
    const auto indices = concrete->getLineIndices();

    // Indices are taken in pairs, one pair per segment, and a trailing unpaired index is ignored.
    for (int i = 0; i + 1 < indices.size(); i += 2)
    {
        const auto& a = vertices.getReference ((int) indices[i]);
        const auto& b = vertices.getReference ((int) indices[i + 1]);
        segments.push_back ({ a.x, a.y, b.x, b.y });
    }

    return segments;
}

/** A mouse event on the component as the framework's dispatch makes one. */
inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::ModifierKeys mods,
                                    std::optional<juce::Point<float>> downPosition = {},
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // Without a down position the press is at the event's own position, and the last argument
    // marks the event as dragged only when the two differ.
    const auto down = downPosition.value_or (position);

    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             down,
             now,
             clicks,
             down != position };
}

inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false)
{
    // Only the vertical delta is set; for example the tests zoom with 0.2.
    juce::MouseWheelDetails details {};
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

/** A screen pixel of the view under which the array has the item (as the
    renderer's hit test sees it), searched on a coarse raster.
*/
inline std::optional<juce::Point<int>> findPixelOnItem (const LineArrayComponent& view, const ILineArrayController& controller, int item)
{
    // Degrees are turned into radians, pi / 180 per degree.
    const auto angle = controller.getFrameAngle() * 0.017453292f;
    const auto pickPoint = controller.getPickPointPosition (-1);
    // Applied to a point, this rotates it back by the frame angle and then shifts it by the pick
    // point's x, which puts screen points into the frame the controller's hit test uses.
    const auto unturn = glm::translate (glm::mat4 (1.0f), glm::vec3 (pickPoint, 0.0f, 0.0f)) * glm::rotate (glm::mat4 (1.0f), -angle, glm::vec3 (0.0f, 0.0f, 1.0f));

    // The raster starts at 2 and steps by 3 pixels in each direction, so an item narrower than the
    // step may be missed.
    for (int y = 2; y < view.getHeight(); y += 3)
    {
        for (int x = 2; x < view.getWidth(); x += 3)
        {
            const auto world = view.screenToWorld ({ x, y });
            const auto q = unturn * glm::vec4 (world.x, world.y, 0.0f, 1.0f);

            // The neighbours too, so that the point is well inside the item.
            if (controller.hitTest ({ q.x, q.y }) == item && controller.hitTest ({ q.x + 0.5f, q.y + 0.5f }) == item && controller.hitTest ({ q.x - 0.5f, q.y - 0.5f }) == item)
                return juce::Point<int> { x, y };
        }
    }

    // If no raster point is well inside the item, the result is empty.
    return {};
}
} // namespace ArrayViewTesting
