# The part models are read at run time from the folder "Models" beside the
# executable, so every executable that draws them gets a copy of the folder.
# The copy is a step of its own that runs on every build, so models made
# anew with tools/make-models.py reach the executables even when nothing
# has to be relinked.
function (vdl_copy_models target)
    add_custom_target (${target}_models
        COMMAND ${CMAKE_COMMAND} -E copy_directory
            "${CMAKE_SOURCE_DIR}/Models" "$<TARGET_FILE_DIR:${target}>/Models"
        COMMENT "Copying the part models beside ${target}"
        VERBATIM)
    add_dependencies (${target} ${target}_models)
endfunction()
