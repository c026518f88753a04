/*
 * Builds outline geometry on the CPU and draws it with OpenGL. Every shape call, under the lock,
 * appends vertices to one shared list, adds indices to one of four lists (lines, triangle fans,
 * triangles, four-index strips) and marks the geometry dirty. The next renderOpenGL uploads all of
 * it into buffers recorded in one vertex array, then draws each list, fans and strips one group at
 * a time. releaseGLBuffers only queues buffer names; openGLContextClosing deletes them while a
 * context is current and keeps the geometry, so that the next context uploads it again.
 */
#include "opengl/Path.h"

#include <cmath>

namespace OpenGL
{
namespace
{
// Byte size of an array's contents, multiplied as size_t before the cast to the GL size type.
template <typename Element>
GLsizeiptr byteSize (const juce::Array<Element>& list)
{
    return (GLsizeiptr) ((size_t) list.size() * sizeof (Element));
}

// Generates a buffer only while the name still holds the value compared below, and otherwise
// reuses it; binds it to the target and replaces its whole contents, leaving it bound.
void fillBuffer (juce::OpenGLExtensionFunctions& gl, GLenum target, GLuint& buffer, GLsizeiptr size, const void* data)
{
    if (buffer == 0xFFFFFFFF)
        gl.glGenBuffers (1, &buffer);

    gl.glBindBuffer (target, buffer);
    gl.glBufferData (target, size, data, juce::gl::GL_DYNAMIC_DRAW);
}
} // namespace

Path::Path() = default;

Path::~Path() = default;

void Path::renderOpenGL()
{
    const juce::ScopedLock sl (lock);

    auto* context = juce::OpenGLContext::getCurrentContext();

    // Nothing is drawn, and no vertex array is created, without a shader, a current context and at
    // least two vertices.
    if (shader == nullptr || vertices.size() < 2 || context == nullptr)
        return;

    using namespace juce::gl;
    auto& gl = context->extensions;

    if (vertexArray == none)
        gl.glGenVertexArrays (1, &vertexArray);

    // Bound before the upload so that the element buffer bindings and attribute setup below are
    // recorded in this vertex array.
    gl.glBindVertexArray (vertexArray);

    if (dirty)
    {
        dirty = false;
        upload (gl);
        // Runs after upload, whose first fill left the vertex buffer bound as the array buffer.
        shader->enableAttributes();
    }

    shader->use();
    shader->setColour (colour);

    // The element buffer is rebound for each list because the vertex array keeps only the last one
    // bound.
    if (! lineIndices.isEmpty())
    {
        gl.glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, lineIndexBuffer);
        glDrawElements (GL_LINES, lineIndices.size(), GL_UNSIGNED_INT, nullptr);
    }

    if (! fanIndices.isEmpty())
    {
        gl.glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, fanIndexBuffer);

        // One draw per fan of fanSize indices, with the offset in bytes: the third fan starts 2 *
        // fanSize * 4 bytes in.
        for (int group = 0; group < fanIndices.size() / fanSize; ++group)
            glDrawElements (GL_TRIANGLE_FAN, fanSize, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*> ((size_t) group * fanSize * sizeof (GLuint)));
    }

    if (! triangleIndices.isEmpty())
    {
        gl.glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, triangleIndexBuffer);
        glDrawElements (GL_TRIANGLES, triangleIndices.size(), GL_UNSIGNED_INT, nullptr);
    }

    if (! stripIndices.isEmpty())
    {
        gl.glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, stripIndexBuffer);

        // Each rectangle is a strip of its own, so the second starts at byte 16; a single strip
        // over all of them would join neighbours.
        for (int group = 0; group < stripIndices.size() / 4; ++group)
            glDrawElements (GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*> ((size_t) group * 4 * sizeof (GLuint)));
    }

    gl.glBindVertexArray (0);
}

void Path::upload (juce::OpenGLExtensionFunctions& gl)
{
    using namespace juce::gl;

    if (vertices.size() < 2)
        return;

    fillBuffer (gl, GL_ARRAY_BUFFER, vertexBuffer, byteSize (vertices), vertices.getRawDataPointer());

    // A list that has become empty keeps its old buffer; it is not drawn.
    const std::pair<const juce::Array<GLuint>*, GLuint*> lists[] = { { &lineIndices, &lineIndexBuffer },
                                                                     { &fanIndices, &fanIndexBuffer },
                                                                     { &triangleIndices, &triangleIndexBuffer },
                                                                     { &stripIndices, &stripIndexBuffer } };

    for (const auto& [list, buffer] : lists)
        if (! list->isEmpty())
            fillBuffer (gl, GL_ELEMENT_ARRAY_BUFFER, *buffer, byteSize (*list), list->getRawDataPointer());
}

void Path::openGLContextClosing()
{
    const juce::ScopedLock sl (lock);

    // Only queues the names; it takes the lock again, which juce::CriticalSection allows.
    releaseGLBuffers();

    // GL objects can be deleted only with a context current; the queue and array name are reset
    // either way.
    if (auto* context = juce::OpenGLContext::getCurrentContext())
    {
        if (! buffersToDelete.isEmpty())
            context->extensions.glDeleteBuffers (buffersToDelete.size(), buffersToDelete.getRawDataPointer());

        if (vertexArray != none)
            context->extensions.glDeleteVertexArrays (1, &vertexArray);
    }

    buffersToDelete.clear();
    vertexArray = none;

    // The geometry outlives the context: a later one gets it uploaded again.
    dirty = true;
}

void Path::setShader (std::shared_ptr<IBasicShader> newShader)
{
    const juce::ScopedLock sl (lock);
    IPath::setShader (std::move (newShader));
}

void Path::releaseGLBuffers()
{
    const juce::ScopedLock sl (lock);

    for (auto* buffer : { &vertexBuffer, &lineIndexBuffer, &fanIndexBuffer, &triangleIndexBuffer, &stripIndexBuffer })
    {
        if (*buffer != none)
        {
            buffersToDelete.add (*buffer);
            *buffer = none;
        }
    }
}

bool Path::isEmpty()
{
    const juce::ScopedLock sl (lock);
    // Empty unless some list holds enough indices for one primitive: two for a line, three for a
    // fan or triangle, four for a strip.
    return ! (lineIndices.size() > 1 || fanIndices.size() > 2 || triangleIndices.size() > 2 || stripIndices.size() > 3);
}

// Takes no lock; every caller already holds it.
void Path::appendVertex (const TexturedVertex& vertex)
{
    vertices.add (vertex);
    dirty = true;
}

void Path::startNewSubPath (float x, float y, float z)
{
    const juce::ScopedLock sl (lock);
    appendVertex ({ x, y, z, 0.0f, 0.0f });
}

void Path::lineTo (float x, float y, float z)
{
    const juce::ScopedLock sl (lock);

    // Joins the last vertex to the new one: after startNewSubPath puts a vertex at index 0, lineTo
    // adds index 1 and the pair 0, 1.
    const auto n = (GLuint) vertices.size();
    appendVertex ({ x, y, z, 0.0f, 0.0f });
    lineIndices.add (n - 1, n);
}

void Path::arrowTo (float x, float y, float z, float headLength, float headWidth)
{
    const juce::ScopedLock sl (lock);

    const auto previous = vertices.isEmpty() ? TexturedVertex() : vertices.getLast();
    const glm::vec3 from { previous.x, previous.y, previous.z };
    const glm::vec3 tip { x, y, z };

    lineTo (x, y, z);
    // The tip's index, which is also the head triangle's first corner.
    const auto n = (GLuint) vertices.size() - 1;
    triangleIndices.add (n);

    // The slanted edge from tip to corner: with headLength 4 and headWidth 6 it is sqrt(9 + 16) =
    // 5 and halfAngle is atan(0.75), so each corner lies 4 back along the shaft and 3 to its side.
    const auto side = std::sqrt (headWidth * headWidth * 0.25f + headLength * headLength);
    const auto back = from - tip;
    const auto s = back / glm::length (back) * side;
    const auto halfAngle = std::atan (headWidth * 0.5f / headLength);

    // Rotates only the x and y parts of the back vector; its z part is kept.
    const auto turned = [&s] (float angle)
    {
        const auto c = std::cos (angle), sn = std::sin (angle);
        return glm::vec3 { s.x * c - s.y * sn, s.x * sn + s.y * c, s.z };
    };

    const auto corner1 = tip + turned (-halfAngle);
    const auto corner2 = tip + turned (halfAngle);

    appendVertex ({ corner1.x, corner1.y, corner1.z, 0.0f, 0.0f });
    appendVertex ({ corner2.x, corner2.y, corner2.z, 0.0f, 0.0f });
    // Completes the head triangle as tip, second corner, first corner.
    triangleIndices.add (n + 2, n + 1);
}

void Path::addEllipse (float centreX, float centreY, float radiusX, float radiusY)
{
    addPieSegment (centreX, centreY, radiusX, radiusY, 0.0f, 6.2831855f);
}

void Path::addPieSegment (float centreX, float centreY, float radiusX, float radiusY, float startAngle, float sweepAngle)
{
    const juce::ScopedLock sl (lock);

    // The rim is walked by turning one unit vector, not by a sine and cosine
    // per point.
    const auto step = sweepAngle / (float) rimVertexCount;
    const auto cosStep = std::cos (step), sinStep = std::sin (step);
    auto c = std::cos (startAngle), s = std::sin (startAngle);
    const auto centre = (GLuint) vertices.size();

    appendVertex ({ centreX, centreY, 1.0f, 0.0f, 0.0f });

    // Each step turns (c, s) by the angle step, using the cosine and sine of a sum.
    for (int i = 0; i < rimVertexCount; ++i)
    {
        appendVertex ({ centreX + c * radiusX, centreY + s * radiusY, 1.0f, 0.0f, 0.0f });
        const auto nextC = c * cosStep - s * sinStep;
        s = c * sinStep + s * cosStep;
        c = nextC;
    }

    // The centre, every rim vertex, then the first rim vertex again to close the fan: with the
    // centre at index 10 and four rim vertices, 10, 11, 12, 13, 14, 11.
    for (GLuint i = 0; i <= (GLuint) rimVertexCount; ++i)
        fanIndices.add (centre + i);

    fanIndices.add (centre + 1);
}

void Path::addRectangle (float x1, float y1, float x2, float y2)
{
    const juce::ScopedLock sl (lock);

    const auto first = (GLuint) vertices.size();

    // In this corner order the strip's two triangles share the diagonal from x1, y2 to x2, y1 and
    // so cover the rectangle.
    for (const auto& [x, y] : { Point { x1, y1 }, Point { x1, y2 }, Point { x2, y1 }, Point { x2, y2 } })
        appendVertex ({ x, y, 1.0f, 0.0f, 0.0f });

    stripIndices.add (first, first + 1, first + 2, first + 3);
}

void Path::addTriangle (Point p1, Point p2, Point p3)
{
    const juce::ScopedLock sl (lock);

    const auto first = (GLuint) vertices.size();

    for (const auto& [x, y] : { p1, p2, p3 })
        appendVertex ({ x, y, 1.0f, 0.0f, 0.0f });

    triangleIndices.add (first, first + 1, first + 2);
}

void Path::clear()
{
    const juce::ScopedLock sl (lock);

    // Frees the storage as well as emptying the lists.
    vertices.clearQuick();
    vertices.minimiseStorageOverheads();

    for (auto* list : { &lineIndices, &fanIndices, &triangleIndices, &stripIndices })
    {
        list->clearQuick();
        list->minimiseStorageOverheads();
    }
}

void Path::setColour (const juce::Colour& newColour)
{
    const juce::ScopedLock sl (lock);
    colour = newColour;
}

// Returns a copy taken under the lock, so a caller on another thread gets a list that is not being
// changed.
juce::Array<TexturedVertex> Path::getVertices() const
{
    const juce::ScopedLock sl (lock);
    return vertices;
}

juce::Array<GLuint> Path::getLineIndices() const
{
    const juce::ScopedLock sl (lock);
    return lineIndices;
}

juce::Array<GLuint> Path::getFanIndices() const
{
    const juce::ScopedLock sl (lock);
    return fanIndices;
}

juce::Array<GLuint> Path::getTriangleIndices() const
{
    const juce::ScopedLock sl (lock);
    return triangleIndices;
}

juce::Array<GLuint> Path::getStripIndices() const
{
    const juce::ScopedLock sl (lock);
    return stripIndices;
}

std::unique_ptr<IPath> createPath()
{
    return std::make_unique<Path>();
}

} // namespace OpenGL
