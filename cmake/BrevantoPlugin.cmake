# Definitions every JUCE target of this project carries.
set(BREVANTO_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(BREVANTO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../source")

# Adds one VST3 deliverable built from the shared source tree.
#   brevanto_add_plugin(<target> PLUGIN_CODE <code> EDITION <TwoModule|SingleModule>)
# The target name is also the product name. The shared-code static library
# keeps the target name; the VST3 bundle target is <target>_VST3.
function(brevanto_add_plugin target)
    cmake_parse_arguments(ARG "" "PLUGIN_CODE;EDITION" "" ${ARGN})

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

    file(GLOB core_sources CONFIGURE_DEPENDS
        "${BREVANTO_SOURCE_DIR}/core/*.cpp"
        "${BREVANTO_SOURCE_DIR}/editor/*.cpp"
        "${BREVANTO_SOURCE_DIR}/editions/*.cpp")
    target_sources(${target} PRIVATE ${core_sources})

    if(ARG_EDITION STREQUAL "SingleModule")
        set(edition_value 1)
    else()
        set(edition_value 0)
    endif()

    target_include_directories(${target} PUBLIC
        "${BREVANTO_SOURCE_DIR}/core"
        "${BREVANTO_SOURCE_DIR}/editor"
        "${BREVANTO_SOURCE_DIR}/editions")

    target_compile_definitions(${target}
        PUBLIC
            ${BREVANTO_JUCE_DEFINITIONS}
            JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
            BREVANTO_EDITION_SINGLE_MODULE=${edition_value}
            BREVANTO_PRODUCT_NAME="${target}")

    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_processors
            juce::juce_gui_extra
        PUBLIC
            brevanto_voices
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)

    add_dependencies(brevanto_plugins ${target}_VST3)

    # In-process tests link the shared code and see JUCE as the plug-in does.
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()
