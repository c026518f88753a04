#pragma once

#include "opengl/IPath.h"
#include "opengl/TexturedVertex.h"

#include <memory>

namespace OpenGL
{

/** A path whose geometry is uploaded only when it changed, into buffers that
    are made once per context and refilled.

    Every OpenGL object of the path goes in openGLContextClosing, which its
    owner calls with the context current before the context or the path goes
    away; the geometry stays, and is uploaded again in the next context.
*/
class Path final : public IPath
{
public:
    /** Vertices of one filled ellipse or pie segment: its centre and its rim. */
    static constexpr int fanSize = 102;
    static constexpr int rimVertexCount = 100;

    Path();
    ~Path() override;

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void setShader (std::shared_ptr<IBasicShader> newShader) override;
    void releaseGLBuffers() override;

    bool isEmpty() override;
    void startNewSubPath (float x, float y, float z) override;
    void lineTo (float x, float y, float z) override;
    void arrowTo (float x, float y, float z, float headLength, float headWidth) override;
    void addEllipse (float centreX, float centreY, float radiusX, float radiusY) override;
    void addPieSegment (float centreX, float centreY, float radiusX, float radiusY, float startAngle, float sweepAngle) override;
    void addRectangle (float x1, float y1, float x2, float y2) override;
    void addTriangle (Point p1, Point p2, Point p3) override;
    void clear() override;
    void setColour (const juce::Colour& colour) override;

    juce::Array<TexturedVertex> getVertices() const;
    juce::Array<GLuint> getLineIndices() const;
    juce::Array<GLuint> getFanIndices() const;
    juce::Array<GLuint> getTriangleIndices() const;
    juce::Array<GLuint> getStripIndices() const;

private:
    static constexpr GLuint none = 0xFFFFFFFF;

    void upload (juce::OpenGLExtensionFunctions& gl);
    void appendVertex (const TexturedVertex& vertex);

    juce::CriticalSection lock;
    GLuint vertexArray = none;
    GLuint vertexBuffer = none;
    GLuint lineIndexBuffer = none;
    GLuint fanIndexBuffer = none;
    GLuint triangleIndexBuffer = none;
    GLuint stripIndexBuffer = none;
    juce::Array<TexturedVertex> vertices;
    juce::Array<GLuint> lineIndices;
    juce::Array<GLuint> fanIndices;
    juce::Array<GLuint> triangleIndices;
    juce::Array<GLuint> stripIndices;
    juce::Colour colour { 0x00000000 };
    bool dirty = false;
    juce::Array<GLuint> buffersToDelete;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Path)
};

/** A new, empty path owned by the caller. */
std::unique_ptr<IPath> createPath();

} // namespace OpenGL
