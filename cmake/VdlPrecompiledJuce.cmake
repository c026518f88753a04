# The framework's headers, parsed once per build for each layer that uses them
# instead of once for each of the program's source files: most of the time of
# compiling one of our files went into reading juce_gui_basics and its kin.
#
# One small library per layer holds the precompiled headers, compiled with
# the settings every target of the program has (the framework's definitions,
# the sanitizers of the build); each of the program's own libraries and
# executables reuses the one of the highest layer it links, so that a file in
# model/ or persistence/ is never handed the user interface or OpenGL (their
# layer tests compile with the layer's own options, which hold no
# precompiled header). A file that must set one of the framework's options
# before including it (platform/OpenGLAvailability.cpp) says so with
# SKIP_PRECOMPILE_HEADERS.
# VDL_PRECOMPILE_JUCE=OFF leaves every file to read the headers itself (to
# compare, or for a tool that cannot use precompiled headers).
option (VDL_PRECOMPILE_JUCE "Compile the framework's headers once per layer" ON)

set (vdlCoreHeaders
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>)
set (vdlGraphicsHeaders ${vdlCoreHeaders} <juce_graphics/juce_graphics.h>)
set (vdlGuiHeaders ${vdlGraphicsHeaders}
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_opengl/juce_opengl.h>)

foreach (layer core graphics gui)
    if (NOT VDL_PRECOMPILE_JUCE)
        break()
    endif()

    add_library (vdl_precompiled_juce_${layer} STATIC "${CMAKE_CURRENT_LIST_DIR}/pch/PrecompiledJuce.cpp")
    # With our warnings too: -Wpedantic changes what the compiler predefines,
    # and a header precompiled without it would be passed over.
    target_link_libraries (vdl_precompiled_juce_${layer} PRIVATE vdl_juce_${layer} vdl_warnings)
endforeach()

if (VDL_PRECOMPILE_JUCE)
    target_precompile_headers (vdl_precompiled_juce_core PRIVATE ${vdlCoreHeaders})
    target_precompile_headers (vdl_precompiled_juce_graphics PRIVATE ${vdlGraphicsHeaders})
    target_precompile_headers (vdl_precompiled_juce_gui PRIVATE ${vdlGuiHeaders})
endif()

# The highest of the framework's libraries that a target reaches through
# what it links (gui, graphics, core or none), remembered per target.
function (vdl_juce_layer_reached target result)
    get_property (known GLOBAL PROPERTY vdl_juce_layer_of_${target} SET)

    if (known)
        get_property (layer GLOBAL PROPERTY vdl_juce_layer_of_${target})
        set (${result} "${layer}" PARENT_SCOPE)
        return()
    endif()

    # Marked before the walk, so that a cycle of interface libraries ends.
    set_property (GLOBAL PROPERTY vdl_juce_layer_of_${target} "")
    set (layer "")

    if (target MATCHES "^vdl_juce_(core|graphics|gui)$")
        set (layer ${CMAKE_MATCH_1})
    else()
        get_target_property (type ${target} TYPE)
        set (links "")

        if (NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property (direct ${target} LINK_LIBRARIES)

            if (direct)
                list (APPEND links ${direct})
            endif()
        endif()

        get_target_property (usage ${target} INTERFACE_LINK_LIBRARIES)

        if (usage)
            list (APPEND links ${usage})
        endif()

        foreach (link IN LISTS links)
            string (REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")

            if (TARGET "${link}")
                vdl_juce_layer_reached ("${link}" reached)

                if (reached STREQUAL "gui")
                    set (layer gui)
                    break()
                elseif (reached STREQUAL "graphics" OR (reached STREQUAL "core" AND layer STREQUAL ""))
                    set (layer ${reached})
                endif()
            endif()
        endforeach()
    endif()

    set_property (GLOBAL PROPERTY vdl_juce_layer_of_${target} "${layer}")
    set (${result} "${layer}" PARENT_SCOPE)
endfunction()

function (vdl_targets_below folder result)
    get_property (targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property (folders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)

    foreach (child IN LISTS folders)
        vdl_targets_below ("${child}" below)
        list (APPEND targets ${below})
    endforeach()

    set (${result} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is made.
function (vdl_precompile_juce_headers)
    if (NOT VDL_PRECOMPILE_JUCE)
        return()
    endif()

    vdl_targets_below ("${PROJECT_SOURCE_DIR}" targets)

    foreach (target IN LISTS targets)
        get_target_property (type ${target} TYPE)
        get_target_property (position_independent ${target} POSITION_INDEPENDENT_CODE)

        # The framework's own libraries are compiled position-independent
        # and with hidden symbols; object libraries are the layer tests'
        # probes, modules and shared libraries have other options too.
        if (NOT (type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY")
            OR position_independent
            OR target MATCHES "^vdl_(juce|precompiled_juce)_")
            continue()
        endif()

        vdl_juce_layer_reached (${target} layer)

        if (layer)
            target_precompile_headers (${target} REUSE_FROM vdl_precompiled_juce_${layer})
        endif()
    endforeach()
endfunction()
