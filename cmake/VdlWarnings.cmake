# Warnings for the project's own code; JUCE's headers come in as system headers.
add_library (vdl_warnings INTERFACE)
target_compile_options (vdl_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wfloat-conversion -Wdouble-promotion -Wunused -Wcast-align)
