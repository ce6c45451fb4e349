# Definitions every JUCE target of this project carries.
set(BREVANTO_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(BREVANTO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../source")
set(BREVANTO_PLUGIN_EXPORTS_MAP "${CMAKE_CURRENT_LIST_DIR}/plugin-exports.map")

# JUCE's own module sources are third-party code: their warnings are not ours
# to fix, so they are compiled without any. Source properties belong to a
# directory: call this in every directory that compiles JUCE modules.
function(brevanto_silence_juce_sources)
    get_target_property(modules_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB juce_sources "${modules_dir}/juce_*/*.cpp")
    set_property(SOURCE ${juce_sources} APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()

# A static library of the JUCE modules the deliverables use, compiled once.
# Its users see the modules' headers (as system headers) and definitions.
function(brevanto_add_juce_library target)
    brevanto_silence_juce_sources()
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_processors
            juce::juce_gui_extra
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PUBLIC
            juce::juce_recommended_config_flags)
    target_compile_definitions(${target} PUBLIC
        ${BREVANTO_JUCE_DEFINITIONS}
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0)
    target_include_directories(${target} SYSTEM INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# Adds one VST3 deliverable: the shared core and editor, and the entry point
# compiled with the deliverable's edition setting (TwoModule or SingleModule),
# which binds its edition and its window.
#   brevanto_add_plugin(<target> PLUGIN_CODE <code> EDITION <setting>)
# The target name is also the product name. The target keeps the name for the
# deliverable's own code (entry point, resources) and links the core and the
# editor; the VST3 bundle target is <target>_VST3.
function(brevanto_add_plugin target)
    cmake_parse_arguments(ARG "" "PLUGIN_CODE;EDITION" "" ${ARGN})
    if(NOT ARG_EDITION MATCHES "^(TwoModule|SingleModule)$")
        message(FATAL_ERROR "brevanto_add_plugin(${target}): EDITION must be TwoModule or SingleModule")
    endif()

    # One target that builds every deliverable's bundle.
    if(NOT TARGET brevanto_plugins)
        add_custom_target(brevanto_plugins)
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${target}"
        COMPANY_NAME "DelvanneDSP"
        PLUGIN_MANUFACTURER_CODE DlVn
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        VERSION ${PROJECT_VERSION}
        FORMATS VST3
        IS_SYNTH TRUE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST3_CATEGORIES Instrument Synth
        COPY_PLUGIN_AFTER_BUILD FALSE)

    # The editor looks up the deliverable's embedded resources by name (see
    # brevanto_add_resources), so one build of it serves every deliverable.
    # The one entry point is compiled in every deliverable, each time with that
    # deliverable's setting; the definition stays with that one file.
    set(entry "${BREVANTO_SOURCE_DIR}/plugin/BrevantoEntry.cpp")
    target_sources(${target} PRIVATE "${entry}")
    set_target_properties(${target} PROPERTIES BREVANTO_EDITION ${ARG_EDITION})
    set_property(SOURCE "${entry}" PROPERTY COMPILE_DEFINITIONS "BREVANTO_EDITION=$<TARGET_PROPERTY:BREVANTO_EDITION>")
    target_link_libraries(${target}
        PUBLIC
            brevanto_editor
            brevanto_core
        PRIVATE
            juce::juce_recommended_warning_flags)

    # JUCE's plug-in client sources: the utilities in the shared code and the
    # VST3 client in the bundle.
    get_target_property(modules_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    set_property(SOURCE "${modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp"
                 APPEND PROPERTY COMPILE_OPTIONS -w)
    target_compile_options(${target}_VST3 PRIVATE -w)
    target_link_options(${target}_VST3 PRIVATE "-Wl,--version-script=${BREVANTO_PLUGIN_EXPORTS_MAP}")
    set_property(TARGET ${target}_VST3 APPEND PROPERTY LINK_DEPENDS "${BREVANTO_PLUGIN_EXPORTS_MAP}")

    add_dependencies(brevanto_plugins ${target}_VST3)

    # Tests that link the deliverable's code see JUCE as the plug-in does.
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()
