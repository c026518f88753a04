# JUCE's modules, compiled once per build into one static library that every
# executable of the project links. The module targets are linked privately, so
# their sources are compiled here only; their include paths and settings are
# passed on to whoever links vdl_juce.

add_library (vdl_juce STATIC)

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
