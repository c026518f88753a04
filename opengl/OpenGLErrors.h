#pragma once

namespace OpenGL
{

/** Writes one line to the current juce::Logger for every pending OpenGL
    error, naming the checkpoint at which it was found. Call it on the render
    thread with the context current.
*/
void logOpenGLErrors (const char* where);

} // namespace OpenGL
