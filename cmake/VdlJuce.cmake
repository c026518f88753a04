# JUCE's modules, compiled once per build into one static library that every
# executable of the project links. The module targets are linked privately, so
# their sources are compiled here only; their include paths and settings are
# passed on to whoever links vdl_juce.

add_library (vdl_juce STATIC)

# JUCE 7.0.5 closes the read end of a child process's pipe twice when the
# process's output has been read: fclose on the stream made over it, then
# close on the number again. In between, any other thread can be given that
# number for a file, a socket or a pipe of its own, and the second close takes
# it away. The framework reads the desktop's theme and scale from gsettings in
# this way on the message thread, at start and again when the desktop's
# settings change, while the OpenGL driver, the log, the part models and the
# import helper open and close files and connections on other threads; an X
# connection lost that way ends the program.
#
# juce_core is therefore compiled from a copy of its one source file, beside a
# copy of the one header of it that holds the fault, mended: the stream's
# fclose is the only close when there is a stream. Every other file of the
# module is still read from the installed framework: the copy's includes find
# the corrected header next to it and everything else through the module's
# folder. The configure step fails when the faulty lines are not found
# exactly as expected, so that a different framework is looked at again
# rather than compiled with a correction that no longer fits.
set (vdlJuceCoreFolder "${JUCE_MODULES_DIR}/juce_core")
set (vdlCorrectedCoreFolder "${CMAKE_CURRENT_BINARY_DIR}/juce_core_corrected")

file (READ "${vdlJuceCoreFolder}/native/juce_posix_SharedCode.h" vdlPosixSharedCode)
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${vdlJuceCoreFolder}/native/juce_posix_SharedCode.h")
string (JOIN "\n" vdlDoubleClose
    "        if (readHandle != nullptr)"
    "            fclose (readHandle);"
    ""
    "        if (pipeHandle != 0)"
    "            close (pipeHandle);")
string (JOIN "\n" vdlSingleClose
    "        // fclose closes pipeHandle too: closing it again could close a"
    "        // descriptor that another thread has been given meanwhile."
    "        if (readHandle != nullptr)"
    "            fclose (readHandle);"
    "        else if (pipeHandle != 0)"
    "            close (pipeHandle);")

string (REPLACE "${vdlDoubleClose}" "" vdlWithoutDoubleClose "${vdlPosixSharedCode}")
string (LENGTH "${vdlPosixSharedCode}" vdlLengthBefore)
string (LENGTH "${vdlWithoutDoubleClose}" vdlLengthAfter)
string (LENGTH "${vdlDoubleClose}" vdlLengthOfFault)
math (EXPR vdlFaults "(${vdlLengthBefore} - ${vdlLengthAfter}) / ${vdlLengthOfFault}")

if (NOT vdlFaults EQUAL 1)
    message (FATAL_ERROR "juce_core's ChildProcess no longer closes its pipe as JUCE 7.0.5 does (found ${vdlFaults} times): "
                         "check ${vdlJuceCoreFolder}/native/juce_posix_SharedCode.h and the correction in ${CMAKE_CURRENT_LIST_FILE}")
endif()

string (REPLACE "${vdlDoubleClose}" "${vdlSingleClose}" vdlPosixSharedCode "${vdlPosixSharedCode}")
# Put in place only when it changes, so that configuring again rebuilds
# nothing.
file (WRITE "${CMAKE_CURRENT_BINARY_DIR}/juce_posix_SharedCode.h.new" "${vdlPosixSharedCode}")
file (MAKE_DIRECTORY "${vdlCorrectedCoreFolder}/native")
file (COPY_FILE "${CMAKE_CURRENT_BINARY_DIR}/juce_posix_SharedCode.h.new" "${vdlCorrectedCoreFolder}/native/juce_posix_SharedCode.h" ONLY_IF_DIFFERENT)
configure_file ("${vdlJuceCoreFolder}/juce_core.cpp" "${vdlCorrectedCoreFolder}/juce_core.cpp" COPYONLY)

get_target_property (vdlCoreSources juce_core INTERFACE_SOURCES)
list (TRANSFORM vdlCoreSources REPLACE "^${vdlJuceCoreFolder}/juce_core\\.cpp$" "${vdlCorrectedCoreFolder}/juce_core.cpp")

if (NOT "${vdlCorrectedCoreFolder}/juce_core.cpp" IN_LIST vdlCoreSources)
    message (FATAL_ERROR "juce_core's source is not ${vdlJuceCoreFolder}/juce_core.cpp: check the correction in ${CMAKE_CURRENT_LIST_FILE}")
endif()

set_property (TARGET juce_core PROPERTY INTERFACE_SOURCES ${vdlCoreSources})
set_source_files_properties ("${vdlCorrectedCoreFolder}/juce_core.cpp" PROPERTIES
    COMPILE_OPTIONS "-iquote;${vdlJuceCoreFolder}")

target_link_libraries (vdl_juce
    PRIVATE
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
        # Debian's JUCE uses the system's image libraries instead of its own copies.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions (vdl_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        "JUCE_APPLICATION_NAME_STRING=\"KT460V Rigging Calculator\""
        "JUCE_APPLICATION_VERSION_STRING=\"1.0.0\""
    INTERFACE
        $<TARGET_PROPERTY:vdl_juce,COMPILE_DEFINITIONS>)

target_include_directories (vdl_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:vdl_juce,INCLUDE_DIRECTORIES>)

set_target_properties (vdl_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
