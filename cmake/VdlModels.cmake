# The part models are read at run time from the folder "Models" beside the
# executable, so every executable that draws them gets a copy of the folder.
# The copy is a step of its own that runs on every build, so models made
# anew with tools/make-models.py reach the executables even when nothing
# has to be relinked.
function (vdl_copy_models target)
    # One copy a folder: the executables of one test folder sit side by side,
    # and two copies into the same folder at once (a parallel build) fail.
    get_target_property (folder ${target} RUNTIME_OUTPUT_DIRECTORY)

    if (NOT folder)
        set (folder "${CMAKE_CURRENT_BINARY_DIR}")
    endif()

    string (MD5 key "${folder}")
    set (copy "vdl_models_${key}")

    if (NOT TARGET ${copy})
        add_custom_target (${copy}
            COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/Models" "${folder}/Models"
            COMMENT "Copying the part models into ${folder}"
            VERBATIM)
    endif()

    add_dependencies (${target} ${copy})
endfunction()

# The manifest of the models folder: every file's name, size and SHA-256,
# written into a generated source of the library made here, so that the
# program loads only the model files it was built with. The list of files is
# looked at again on every build, and the manifest is written anew whenever
# one of them changes. Call it from the directory that defines the library.
function (vdl_add_model_manifest_library name)
    cmake_parse_arguments (ARG "" "" "SOURCES" ${ARGN})
    file (GLOB_RECURSE model_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${CMAKE_SOURCE_DIR}/Models/*")
    set (generated "${CMAKE_CURRENT_BINARY_DIR}/generated/ModelManifestEntries.cpp")

    add_custom_command (OUTPUT "${generated}"
        COMMAND ${CMAKE_COMMAND} "-DMODELS_DIR=${CMAKE_SOURCE_DIR}/Models" "-DOUTPUT=${generated}"
            -P "${CMAKE_SOURCE_DIR}/cmake/WriteModelManifest.cmake"
        DEPENDS ${model_files} "${CMAKE_SOURCE_DIR}/cmake/WriteModelManifest.cmake"
        COMMENT "Writing the manifest of the part models"
        VERBATIM)

    add_library (${name} STATIC ${ARG_SOURCES} "${generated}")
endfunction()

# The import helper beside an executable that imports model files of unknown
# origin; copied on every build, like the models.
function (vdl_copy_model_importer target)
    add_custom_target (${target}_importer
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
            "$<TARGET_FILE:vdl_model_import>" "$<TARGET_FILE_DIR:${target}>/"
        COMMENT "Copying the model import helper beside ${target}"
        VERBATIM)
    add_dependencies (${target}_importer vdl_model_import)
    add_dependencies (${target} ${target}_importer)
endfunction()
