#include "renderers/LineArrayComponent.h"

#include "renderers/LineArrayRenderer.h"

#include "opengl/BasicShader.h"
#include "opengl/OpenGLErrors.h"
#include "opengl/partmodels/ModelRepository.h"
#include "persistence/AttributeValues.h"
#include "persistence/ShownNumbers.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

const juce::Identifier LineArrayComponent::pixelsPerInchId ("pixelsPerInch");
const juce::Identifier LineArrayComponent::userOffsetId ("userOffset");
const juce::Identifier LineArrayComponent::singlePickPointPpiId ("singlePickPoint_PPI");
const juce::Identifier LineArrayComponent::singlePickPointUserOffsetId ("singlePickPoint_userOffset");
const juce::Identifier LineArrayComponent::frontBackPpiId ("frontBack_PPI");
const juce::Identifier LineArrayComponent::frontBackUserOffsetId ("frontBack_userOffset");
const juce::Identifier LineArrayComponent::groundStackPpiId ("groundStack_PPI");
const juce::Identifier LineArrayComponent::groundStackUserOffsetId ("groundStack_userOffset");

namespace
{
constexpr int formatVersion = 2;
constexpr float smallestPixelsPerInch = 0.1f;

// Beyond this zoom a pixel is no longer several float steps wide at the
// distances the array and the pan reach, and the picture falls apart.
constexpr float largestPixelsPerInch = 1000.0f;

// The farthest the pan takes a view from the array's origin, in inches: far
// beyond the longest array, near enough for the wheel and one drag across
// the view to bring the array back, and where the grid is still drawn.
constexpr float largestPanInches = 10000.0f;

// Beyond this distance from the array (a document can pan a view that far)
// a float no longer resolves the 10-inch grid steps, and the line loops would
// not advance; such a view shows no grid.
constexpr float gridLimit = 1.0e6f;

struct ModeAttributes
{
    int mode;
    const juce::Identifier& pixelsPerInch;
    const juce::Identifier& userOffset;
};

const ModeAttributes& modeAttributes (int index)
{
    static const ModeAttributes attributes[] = {
        { RiggingMode::singlePickPoint, LineArrayComponent::singlePickPointPpiId, LineArrayComponent::singlePickPointUserOffsetId },
        { RiggingMode::frontBack, LineArrayComponent::frontBackPpiId, LineArrayComponent::frontBackUserOffsetId },
        { RiggingMode::groundStack, LineArrayComponent::groundStackPpiId, LineArrayComponent::groundStackUserOffsetId },
    };

    return attributes[index];
}

constexpr int numberOfModes = 3;

// Offsets come from documents as any int; moving one must not overflow.
int addSaturated (int value, juce::int64 amount) noexcept
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               (juce::int64) value + amount);
}

// Rounds to the nearest like juce::roundToInt, but saturates instead of
// overflowing.
int roundSaturated (float value) noexcept
{
    if (! std::isfinite (value))
        return value > 0.0f ? std::numeric_limits<int>::max() : (value < 0.0f ? std::numeric_limits<int>::min() : 0);

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(),
                               std::round ((double) value));
}

// Truncates towards zero like a cast, but saturates instead of overflowing.
int truncateSaturated (float value) noexcept
{
    if (! std::isfinite (value))
        return value > 0.0f ? std::numeric_limits<int>::max() : (value < 0.0f ? std::numeric_limits<int>::min() : 0);

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(),
                               (double) value);
}

// A zoom the projection can divide by and the view can draw at, within the
// limits of the wheel: anything else keeps the old one.
bool isUsableZoom (double value) noexcept
{
    return std::isfinite (value) && value > (double) smallestPixelsPerInch && value <= (double) largestPixelsPerInch;
}

// The largest pan, in pixels, at a zoom.
juce::int64 largestPan (float zoom) noexcept
{
    return (juce::int64) ((double) largestPanInches * (double) zoom);
}

// A pan that the drag could have made at the zoom.
bool isReachablePan (juce::Point<int> offset, float zoom) noexcept
{
    const auto limit = largestPan (zoom);
    return std::abs ((juce::int64) offset.x) <= limit && std::abs ((juce::int64) offset.y) <= limit;
}

/** Moves a world coordinate to the centre of the pixel it falls in, given
    the world coordinate of the view's first pixel edge and the pixels per
    world unit (negative where the pixels count the other way).
*/
auto pixelCentre (float firstEdge, float pixelsPerUnit)
{
    return [firstEdge, pixelsPerUnit] (float value)
    {
        if (! std::isfinite (pixelsPerUnit) || pixelsPerUnit == 0.0f)
            return value;

        const auto pixels = (value - firstEdge) * pixelsPerUnit;
        return firstEdge + (std::floor (pixels) + 0.5f) / pixelsPerUnit;
    };
}

// The component with its sign reversed, rounded away from zero unless it lies
// less than 0.01 above a whole number.
juce::String reversedComponent (float v)
{
    const auto magnitude = std::ceil (std::abs (v) - 0.01f);
    return ShownNumbers::wholeNumber (v > 0.0f ? -magnitude : magnitude);
}

juce::String roundedLength (const glm::vec3& v)
{
    return ShownNumbers::wholeNumber (std::ceil (glm::length (v) - 0.01f));
}
} // namespace

LineArrayComponent::LineArrayComponent (std::shared_ptr<ILineArrayController> controllerToUse, bool shouldShowGrid, int type)
    : PersistentObjectBase (formatVersion)
    , labelFont (17.0f, juce::Font::bold)
    , lineArrayRenderer (std::make_unique<LineArrayRenderer> (controllerToUse))
    , controller (std::move (controllerToUse))
    , showGrid (shouldShowGrid)
    , viewType (type)
    , defaultPixelsPerInch (type == 1 ? 10.0f : 2.0f)
    , pixelsPerInch (defaultPixelsPerInch)
{
    setColour (backgroundColourId, juce::Colours::blanchedalmond);

    // The scene is drawn again only when what it shows changes; every other
    // frame of the host (a caret, a hovered control) copies the kept picture.
    setSceneCaching (true);

    if (showGrid)
    {
        majorGridPath = OpenGL::createPath();
        minorGridPath = OpenGL::createPath();
        majorGridPath->setColour (juce::Colours::black);
        minorGridPath->setColour (juce::Colours::lightblue);
    }

    for (auto mode : { RiggingMode::singlePickPoint, RiggingMode::frontBack, RiggingMode::groundStack })
        viewStates[mode] = { {}, defaultPixelsPerInch };
}

LineArrayComponent::~LineArrayComponent()
{
    // A bubble deletes itself only when it closes; one still open would
    // outlive its parent.
    delete bubble.getComponent();
}

int LineArrayComponent::viewStateKey (int riggingMode) noexcept
{
    // A document can bring any mode; the renderer draws the unknown ones as
    // single pick point, so they share its zoom and pan.
    return RiggingMode::isValid (riggingMode) ? riggingMode : RiggingMode::singlePickPoint;
}

void LineArrayComponent::updateRiggingMode()
{
    const juce::ScopedLock sl (lock);

    const auto mode = viewStateKey (controller->getRiggingMode());

    if (mode != currentRiggingMode)
    {
        viewStates[currentRiggingMode] = { userOffset, pixelsPerInch };
        currentRiggingMode = mode;
        userOffset = viewStates[mode].userOffset;
        pixelsPerInch = viewStates[mode].pixelsPerInch;
    }

    refreshView (false, true);
}

void LineArrayComponent::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    modelRepository = repository;
    lineArrayRenderer->setModelRepository (std::move (repository));
    invalidateScene();
}

void LineArrayComponent::updateProjection (bool fitHeight)
{
    const juce::ScopedLock sl (lock);

    const auto w = (float) width;
    const auto h = (float) height;
    const auto topMargin = viewType == 1 ? 5.0f : 15.0f;

    // The visible height is kept only when there is one: a first projection
    // made while the view had no height leaves nothing to fit.
    const auto visibleHeight = viewTop - viewBottom;

    const auto fitted = visibleHeight > 0.0f ? h / visibleHeight : 0.0f;
    auto keepArea = false;

    if (fitHeight && visibleHeight > 0.0f && isUsableZoom (fitted))
    {
        // The same top at the new zoom, and the pan that puts it there: a
        // drag or a wheel step goes on from the picture on the screen, and
        // what is saved brings that picture back. The top moves by less than
        // half a pixel to the nearest whole pixel of pan.
        pixelsPerInch = fitted;
        const auto newY = roundSaturated ((viewTop - topMargin) * pixelsPerInch);
        dragStartOffset.y = addSaturated (dragStartOffset.y, (juce::int64) newY - userOffset.y);
        userOffset.y = newY;
    }
    else if (fitHeight && visibleHeight > 0.0f && h > 0.0f)
    {
        // A view squeezed below the smallest zoom (a window made a few pixels
        // high) keeps its zoom, as a wheel step there would, and the height
        // it shows, so that it comes back as it was once it grows again. A
        // zoom that small would lay thousands of grid lines and labels
        // across the view's width.
        keepArea = true;
    }

    if (! keepArea)
    {
        // No farther than the wheel and a drag can bring the array back from.
        const auto panLimit = largestPan (pixelsPerInch);
        const auto limitPan = [panLimit] (int& offset, int& dragStart)
        {
            const auto limited = (int) juce::jlimit (-panLimit, panLimit, (juce::int64) offset);
            dragStart = addSaturated (dragStart, (juce::int64) limited - offset);
            offset = limited;
        };

        limitPan (userOffset.x, dragStartOffset.x);
        limitPan (userOffset.y, dragStartOffset.y);

        const auto groundStack = controller->getRiggingMode() == RiggingMode::groundStack;
        const auto bottomLimit = viewType == 1 ? 0.0f : -10.0f;

        auto top = (float) userOffset.y / pixelsPerInch + topMargin;
        auto limited = false;

        if (groundStack && top - h / pixelsPerInch < bottomLimit)
        {
            top = h / pixelsPerInch + bottomLimit;
            limited = true;
        }
        else if (! groundStack && top > 20.0f)
        {
            top = 20.0f;
            limited = true;
        }

        if (limited)
        {
            // A drag in progress continues from the limit instead of first
            // travelling back to it.
            const auto newY = truncateSaturated ((top - topMargin) * pixelsPerInch);
            dragStartOffset.y = addSaturated (dragStartOffset.y, (juce::int64) newY - userOffset.y);
            userOffset.y = newY;
        }

        viewTop = top;
        viewBottom = top - h / pixelsPerInch;
    }

    const auto inches = w / pixelsPerInch;
    viewLeft = (float) userOffset.x / pixelsPerInch - inches * (viewType == 1 ? 0.33333334f : 0.6666667f);
    viewRight = viewLeft + inches;

    modelMatrix = glm::mat4 (1.0f);

    // A view without width or height gets no projection to divide by zero with.
    if (viewRight > viewLeft && viewTop > viewBottom)
        projection = glm::ortho (viewLeft, viewRight, viewBottom, viewTop, -100.0f, 100.0f);

    // The renderer leaves out the modules this rectangle does not reach; the
    // model matrix is the identity, so the world's inches are its own.
    lineArrayRenderer->setVisibleArea (juce::Rectangle<float>::leftTopRightBottom (viewLeft, viewBottom, viewRight, viewTop), pixelsPerInch);

    projectionInitialised = true;
}

void LineArrayComponent::updateGrid()
{
    const juce::ScopedLock sl (lock);

    majorGridPath->clear();
    minorGridPath->clear();
    recycleLabels();

    const auto withinLimit = [] (float v)
    { return std::abs (v) < gridLimit; };

    if (! (withinLimit (viewLeft) && withinLimit (viewRight) && withinLimit (viewTop) && withinLimit (viewBottom)))
        return;

    const auto segment = [] (OpenGL::IPath& path, float x1, float y1, float x2, float y2)
    {
        path.startNewSubPath (x1, y1, 0.0f);
        path.lineTo (x2, y2, 0.0f);
    };

    // A line one pixel wide that lies on the edge between two rows (or
    // columns) of pixels is shared out between them at half strength each;
    // on the centre of the row it starts in, it fills that row at full
    // strength. The labels keep their places.
    const auto pixelScale = (float) juce::Component::getApproximateScaleFactorForComponent (this);
    const auto onColumn = pixelCentre (viewLeft, (float) width * pixelScale / (viewRight - viewLeft));
    const auto onRow = pixelCentre (viewTop, -(float) height * pixelScale / (viewTop - viewBottom));

    segment (*majorGridPath, onColumn (0.0f), viewTop, onColumn (0.0f), viewBottom);

    for (auto x = (int) (viewLeft / 10.0f) * 10; (float) x <= viewRight; x += 10)
        segment (*minorGridPath, onColumn ((float) x), viewTop, onColumn ((float) x), viewBottom);

    for (auto y = 50 * (1 - (int) (viewTop / -50.0f)); (float) y >= viewBottom - 50.0f; y -= 50)
    {
        segment (*majorGridPath, viewLeft, onRow ((float) y), viewRight, onRow ((float) y));
        addGridLabel (juce::String (y), -17.0f, (float) y + 7.0f, -2.0f, (float) y, juce::Justification::bottomRight);
    }

    for (auto y = (int) (viewTop / 10.0f) * 10; (float) y >= viewBottom; y -= 10)
        segment (*minorGridPath, viewLeft, onRow ((float) y), viewRight, onRow ((float) y));

    for (auto x = -50 - 50 * (int) ((viewLeft - 50.0f) / -50.0f) + 30; (float) x <= viewRight + 50.0f; x += 50)
        addGridLabel (juce::String (x), (float) x - 5.0f, 0.0f, (float) x + 5.0f, -7.0f, juce::Justification::centredTop);
}

void LineArrayComponent::recycleLabels()
{
    const juce::ScopedLock sl (lock);

    while (! gridLabels.isEmpty())
    {
        labelPool.add (gridLabels.removeAndReturn (gridLabels.size() - 1));
        pooledLabelTexts.add (gridLabelTexts[gridLabels.size()]);
    }

    gridLabelTexts.clearQuick();
}

void LineArrayComponent::addGridLabel (const juce::String& text, float left, float top, float right, float bottom, juce::Justification justification)
{
    const juce::ScopedLock sl (lock);

    // The label that had this text, if one is in the pool: a zoom or a pan
    // moves the grid by a few labels, and every label that keeps its text
    // keeps its image and its texture. Otherwise the one placed last.
    auto index = labelPool.size() - 1;

    for (auto i = index; i >= 0; --i)
    {
        if (pooledLabelTexts[i] == text)
        {
            index = i;
            break;
        }
    }

    OpenGL::Label* label = nullptr;

    if (index >= 0)
    {
        label = labelPool.removeAndReturn (index);
        pooledLabelTexts.remove (index);
    }

    if (label == nullptr)
    {
        label = new OpenGL::Label();
        label->setShader (basicShader);
        label->setSize (50, 17);
        label->setFont (labelFont);
        label->setColour (juce::Colours::black);
    }

    label->setJustification (justification);
    label->setText (text);
    label->setScale (getLabelScale());
    label->setBounds (left, top, right, bottom);
    label->updateImage();

    gridLabels.add (label);
    gridLabelTexts.add (text);
}

float LineArrayComponent::getLabelScale() const
{
    // Finer text images as the view zooms in, bounded to keep the textures small.
    return (float) (int) juce::jlimit (1.0f, 20.0f, pixelsPerInch / defaultPixelsPerInch);
}

void LineArrayComponent::refreshView (bool fitHeight, bool repaint)
{
    const juce::ScopedLock sl (lock);

    updateProjection (fitHeight);

    if (showGrid)
        updateGrid();

    // Zoom, pan, size, rigging mode or a restore: the scene changed.
    invalidateScene();

    if (repaint)
        juce::Component::repaint();
}

void LineArrayComponent::resized()
{
    OpenGL::OpenGLComponent::resized();

    const juce::ScopedLock sl (lock);

    // While the window fits itself to a restored size, the view keeps the
    // zoom and pan it was given instead of fitting what it showed at an
    // interim size.
    if (width != 0 && height != 0)
        refreshView (projectionInitialised && ! keepZoomAndPanOnResize, false);
}

void LineArrayComponent::setKeepsZoomAndPanOnResize (bool shouldKeep)
{
    keepZoomAndPanOnResize = shouldKeep;
}

void LineArrayComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopedLock sl (lock);

    const auto s = wheel.isReversed ? 1.0f : -1.0f;
    const auto newZoom = (1.0f - s * wheel.deltaY * 0.1f / 0.2f) * pixelsPerInch;

    // Beyond the largest zoom the view could not draw what it shows.
    if (newZoom <= smallestPixelsPerInch || newZoom > largestPixelsPerInch || ! std::isfinite (newZoom))
        return;

    const auto oldZoom = pixelsPerInch;
    const auto oldLeft = viewLeft;
    const auto oldTop = viewTop;
    const auto mx = e.x;
    const auto my = e.y;

    pixelsPerInch = newZoom;
    updateProjection (false);

    const auto px = juce::roundToInt (((float) mx / oldZoom + oldLeft - viewLeft) * newZoom);
    const auto py = juce::roundToInt ((viewTop - (oldTop - (float) my / oldZoom)) * newZoom);

    const auto dx = -((juce::int64) mx - px);
    const auto dy = (juce::int64) my - py;

    userOffset = { addSaturated (userOffset.x, dx), addSaturated (userOffset.y, dy) };
    dragStartOffset = { addSaturated (dragStartOffset.x, dx), addSaturated (dragStartOffset.y, dy) };

    refreshView (false, true);
}

void LineArrayComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        const juce::ScopedLock sl (lock);
        dragStartOffset = userOffset;
    }

    if (! developerMode || ! e.mods.isLeftButtonDown())
        return;

    auto point = juce::Point<float> (e.position.x / pixelsPerInch + viewLeft, viewTop - e.position.y / pixelsPerInch);
    const auto module = lineArrayRenderer->hitTest (point);

    if (module < 1)
        return;

    glm::vec3 front {}, rear {};
    controller->getLinkForces (module, front, rear);

    showBubble (makeBubbleText (module, controller->getCumulativeWeight (module), front, rear), e.position);
}

juce::String LineArrayComponent::makeBubbleText (int module, float weight, const glm::vec3& front, const glm::vec3& rear)
{
    const auto forceLine = [] (const char* name, const glm::vec3& force)
    {
        return juce::String (name) + " [" + reversedComponent (force.x) + ", " + reversedComponent (force.y) + "]=" + roundedLength (force);
    };

    return "Module " + juce::String (module) + " " + ShownNumbers::wholeNumber (std::ceil (weight)) + " lbs\n" + forceLine ("Front", front) + "\n" + forceLine ("Rear", rear);
}

void LineArrayComponent::showBubble (const juce::String& text, juce::Point<float> position)
{
    auto* newBubble = new juce::BubbleMessageComponent (150);
    newBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::lightslategrey);
    addChildComponent (newBubble);

    juce::AttributedString message;
    message.append (text);

    bubble = newBubble;
    bubbleText = text;
    invalidateScene();

    const auto corner = juce::Point<int> (truncateSaturated (position.x), truncateSaturated (position.y));
    newBubble->showAt (juce::Rectangle<int> (corner.x, corner.y, 1, 1), message, 0, true, true);
}

void LineArrayComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    const juce::ScopedLock sl (lock);

    const auto d = e.getOffsetFromDragStart();
    userOffset = { addSaturated (dragStartOffset.x, -(juce::int64) d.x), addSaturated (dragStartOffset.y, d.y) };

    refreshView (false, true);
}

void LineArrayComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! (e.mods.isShiftDown() && e.mods.isCtrlDown() && e.mods.isLeftButtonDown()))
        return;

    developerMode = ! developerMode;
    lineArrayRenderer->setDebugMode (developerMode);
    invalidateScene();
}

void LineArrayComponent::performOpenGLInitialization()
{
    OpenGL::logOpenGLErrors ("LineArrayComponent::performOpenGLInitialization entrance");

    auto* currentContext = juce::OpenGLContext::getCurrentContext();

    if (currentContext == nullptr)
        return;

    basicShader = std::shared_ptr<OpenGL::IBasicShader> (OpenGL::createBasicShader (*currentContext));

    if (showGrid)
    {
        for (auto* path : { majorGridPath.get(), minorGridPath.get() })
        {
            path->setShader (basicShader);
            path->newOpenGLContextCreated();
        }

        for (auto* labels : { &gridLabels, &labelPool })
        {
            for (auto* label : *labels)
            {
                label->setShader (basicShader);
                label->newOpenGLContextCreated();
            }
        }
    }

    lineArrayRenderer->setShader (shader);
    lineArrayRenderer->setBasicShader (basicShader);
    lineArrayRenderer->newOpenGLContextCreated();

    basicShader->use();
    basicShader->setProjection (projection);

    OpenGL::logOpenGLErrors ("LineArrayComponent::performOpenGLInitialization exit");
}

void LineArrayComponent::performOpenGLRendering()
{
    OpenGL::logOpenGLErrors ("LineArrayComponent::performOpenGLRendering entrance");

    if (basicShader == nullptr)
        return;

    using namespace juce::gl;

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable (GL_MULTISAMPLE);
    glDisable (GL_DEPTH_TEST);

    basicShader->use();
    basicShader->setModelMatrix (modelMatrix);
    basicShader->setProjection (projection);

    if (showGrid)
    {
        // Black over light blue, the labels over both.
        minorGridPath->renderOpenGL();
        majorGridPath->renderOpenGL();

        for (auto* label : gridLabels)
            label->renderOpenGL();
    }

    lineArrayRenderer->renderOpenGL();

    OpenGL::logOpenGLErrors ("LineArrayComponent::performOpenGLRendering exit");
}

void LineArrayComponent::performOpenGLShutdown()
{
    basicShader = nullptr;

    if (showGrid)
    {
        for (auto* path : { majorGridPath.get(), minorGridPath.get() })
        {
            path->openGLContextClosing();
            path->setShader ({});
        }

        for (auto* labels : { &gridLabels, &labelPool })
        {
            for (auto* label : *labels)
            {
                label->openGLContextClosing();
                label->setShader ({});
            }
        }
    }

    lineArrayRenderer->openGLContextClosing();
    lineArrayRenderer->setShader ({});

    // The part models' objects belong to this context; a new one makes its own.
    if (modelRepository != nullptr)
        modelRepository->releaseGLObjects();
}

juce::String LineArrayComponent::getTypeName() const
{
    return "LineArrayComponent";
}

void LineArrayComponent::saveAttributes (juce::XmlElement& element) const
{
    AttributeValues::setDouble (element, pixelsPerInchId, pixelsPerInch);
    AttributeValues::setPoint (element, userOffsetId, userOffset);

    // The current mode's pair as its entry stands: its live values are the two above.
    for (auto i = 0; i < numberOfModes; ++i)
    {
        const auto& names = modeAttributes (i);
        const auto& state = viewStates.at (names.mode);
        AttributeValues::setDouble (element, names.pixelsPerInch, state.pixelsPerInch);
        AttributeValues::setPoint (element, names.userOffset, state.userOffset);
    }
}

void LineArrayComponent::restoreAttributes (const juce::XmlElement& element)
{
    // A zoom or a pan that the wheel and the drag could not have made keeps
    // the one it would replace: the view could not draw there, or the user
    // could not bring the array back into it.
    const auto readZoom = [&element] (const juce::Identifier& name, float fallback)
    {
        const auto value = AttributeValues::getDouble (element, name, fallback);
        return isUsableZoom (value) ? (float) value : fallback;
    };

    const auto readPan = [&element] (const juce::Identifier& name, juce::Point<int> fallback, float atZoom)
    {
        const auto value = AttributeValues::getPoint (element, name, fallback);
        return isReachablePan (value, atZoom) ? value : fallback;
    };

    pixelsPerInch = readZoom (pixelsPerInchId, pixelsPerInch);
    userOffset = readPan (userOffsetId, userOffset, pixelsPerInch);

    for (auto i = 0; i < numberOfModes; ++i)
    {
        const auto& names = modeAttributes (i);
        auto& state = viewStates[names.mode];
        state.pixelsPerInch = readZoom (names.pixelsPerInch, pixelsPerInch);
        state.userOffset = readPan (names.userOffset, userOffset, state.pixelsPerInch);
    }

    refreshView (false, true);
}

float LineArrayComponent::getPixelsPerInch() const
{
    return pixelsPerInch;
}

juce::Point<int> LineArrayComponent::getUserOffset() const
{
    return userOffset;
}

juce::Point<int> LineArrayComponent::getDragStartOffset() const
{
    return dragStartOffset;
}

LineArrayComponent::ViewState LineArrayComponent::getViewState (int riggingMode) const
{
    const auto found = viewStates.find (riggingMode);
    return found != viewStates.end() ? found->second : ViewState {};
}

int LineArrayComponent::getCurrentRiggingMode() const
{
    return currentRiggingMode;
}

bool LineArrayComponent::isDeveloperMode() const
{
    return developerMode;
}

LineArrayComponent::VisibleArea LineArrayComponent::getVisibleArea() const
{
    const juce::ScopedLock sl (lock);
    return { viewLeft, viewRight, viewTop, viewBottom };
}

glm::mat4 LineArrayComponent::getProjection() const
{
    const juce::ScopedLock sl (lock);
    return projection;
}

juce::Point<float> LineArrayComponent::screenToWorld (juce::Point<int> p) const
{
    const juce::ScopedLock sl (lock);
    return { (float) p.x / pixelsPerInch + viewLeft, viewTop - (float) p.y / pixelsPerInch };
}

juce::Point<int> LineArrayComponent::worldToScreen (juce::Point<float> p) const
{
    const juce::ScopedLock sl (lock);
    return { juce::roundToInt ((p.x - viewLeft) * pixelsPerInch), juce::roundToInt ((viewTop - p.y) * pixelsPerInch) };
}

const OpenGL::IPath* LineArrayComponent::getMajorGridPath() const
{
    return majorGridPath.get();
}

const OpenGL::IPath* LineArrayComponent::getMinorGridPath() const
{
    return minorGridPath.get();
}

juce::StringArray LineArrayComponent::getGridLabelTexts() const
{
    const juce::ScopedLock sl (lock);
    return gridLabelTexts;
}

juce::Array<const OpenGL::Label*> LineArrayComponent::getGridLabels() const
{
    const juce::ScopedLock sl (lock);

    juce::Array<const OpenGL::Label*> labels;

    for (auto* label : gridLabels)
        labels.add (label);

    return labels;
}

int LineArrayComponent::getNumberOfPooledLabels() const
{
    const juce::ScopedLock sl (lock);
    return labelPool.size();
}

juce::BubbleMessageComponent* LineArrayComponent::getBubble() const
{
    return bubble.getComponent();
}

juce::String LineArrayComponent::getBubbleText() const
{
    return bubbleText;
}
