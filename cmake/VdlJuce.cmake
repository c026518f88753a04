# JUCE's modules, compiled once per build into three static libraries, one
# for each layer of the program that may use them:
#
#     vdl_juce_core       juce_core, juce_events, juce_data_structures
#     vdl_juce_graphics   juce_graphics (model/ uses its plain geometry types)
#     vdl_juce_gui        juce_gui_basics, juce_gui_extra, juce_opengl
#
# Each library links the one below it. All of the framework's modules sit in
# one installed folder, so a layer given that folder could include any module
# of it: a library passes on instead a folder of the build tree that holds
# only its own modules, so that model/ and persistence/, which link
# vdl_juce_graphics, cannot include the user interface or OpenGL.
#
# The module targets are not linked: they carry their sources as usage
# requirements, and linking juce_gui_basics would compile juce_core again
# into whoever links it. Their sources, settings and system libraries are
# taken from them instead.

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

# One configuration of the framework for the whole program, as JUCE's own
# project header would give it: every object of the framework and every unit
# that includes it sees the same settings, whatever layer it is in, so that
# the framework's headers mean the same everywhere. Which modules a layer can
# include is decided by its include folder, not by these.
set (vdlJuceModules
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_opengl)

add_library (vdl_juce_settings INTERFACE)

foreach (module IN LISTS vdlJuceModules)
    target_compile_definitions (vdl_juce_settings INTERFACE $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_features (vdl_juce_settings INTERFACE $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_FEATURES>)
endforeach()

target_compile_definitions (vdl_juce_settings INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The application's name, written here only: the window's title, the
    # data folder and the log's folder are named after it.
    "JUCE_APPLICATION_NAME_STRING=\"KT460V Rigging Calculator\""
    "JUCE_APPLICATION_VERSION_STRING=\"1.0.0\"")
target_link_libraries (vdl_juce_settings INTERFACE juce::juce_recommended_config_flags)

# What the framework's own objects are compiled with besides: the whole
# installed folder of modules, and the include folders of the system's font
# and image libraries, the same for every module.
add_library (vdl_juce_objects INTERFACE)
target_include_directories (vdl_juce_objects INTERFACE
    "${JUCE_MODULES_DIR}"
    $<TARGET_PROPERTY:pkgconfig_juce_graphics_LINUX_DEPS,INTERFACE_INCLUDE_DIRECTORIES>
    # Debian's JUCE uses the system's image libraries instead of its own copies.
    $<TARGET_PROPERTY:pkgconfig_JUCE_IMG_LINUX_DEPS,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries (vdl_juce_objects INTERFACE vdl_juce_settings)

# vdl_add_juce_library (NAME MODULES module... [BELOW library] [LIBRARIES library...])
# LIBRARIES are the system libraries the modules need, beside those the
# module targets name themselves.
function (vdl_add_juce_library name)
    cmake_parse_arguments (ARG "" "BELOW" "MODULES;LIBRARIES" ${ARGN})
    # Made anew on every configure, so that a module moved to another
    # library does not stay reachable from this one.
    set (folder "${CMAKE_BINARY_DIR}/juce_modules/${name}")
    file (REMOVE_RECURSE "${folder}")
    file (MAKE_DIRECTORY "${folder}")
    add_library (${name} STATIC)

    foreach (module IN LISTS ARG_MODULES)
        get_target_property (sources ${module} INTERFACE_SOURCES)
        target_sources (${name} PRIVATE ${sources})
        file (CREATE_LINK "${JUCE_MODULES_DIR}/${module}" "${folder}/${module}" SYMBOLIC)

        # The modules it depends on are in this library or below it; what
        # is left are the system's libraries, only linked: no layer includes
        # their headers.
        get_target_property (libraries ${module} INTERFACE_LINK_LIBRARIES)
        list (REMOVE_ITEM libraries ${vdlJuceModules})
        list (APPEND ARG_LIBRARIES ${libraries})
    endforeach()

    foreach (library IN LISTS ARG_LIBRARIES)
        target_link_libraries (${name} INTERFACE $<LINK_ONLY:${library}>)
    endforeach()

    target_link_libraries (${name} PRIVATE vdl_juce_objects INTERFACE vdl_juce_settings ${ARG_BELOW})
    target_include_directories (${name} SYSTEM INTERFACE "${folder}")
    set_target_properties (${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

vdl_add_juce_library (vdl_juce_core
    MODULES juce_core juce_events juce_data_structures)
vdl_add_juce_library (vdl_juce_graphics
    MODULES juce_graphics
    BELOW vdl_juce_core
    LIBRARIES juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
vdl_add_juce_library (vdl_juce_gui
    MODULES juce_gui_basics juce_gui_extra juce_opengl
    BELOW vdl_juce_graphics)
