# Randomised robustness test of host state restore and user preset loading,
# built with the address and undefined-behaviour sanitizers: a static library
# of the plug-in's shared code (its own sources and the JUCE modules it uses,
# all instrumented) and the state_fuzz program, run by CTest with a fixed
# seed and a fixed number of iterations.

option(BREVANTO_FUZZ "Build and run the sanitized state and preset fuzz test" ON)

if(BREVANTO_FUZZ)
    if(NOT TARGET brevanto_voices_sanitized)
        brevanto_add_voice_library(brevanto_voices_sanitized SANITIZE)
    endif()

    # The shared core's own source list, with JUCE and the voices compiled
    # again under the sanitizers.
    add_library(brevanto_shared_code_sanitized STATIC ${BREVANTO_CORE_SOURCES})
    target_include_directories(brevanto_shared_code_sanitized PUBLIC ${BREVANTO_CORE_INCLUDE_DIRS})
    target_compile_definitions(brevanto_shared_code_sanitized PUBLIC
        ${BREVANTO_JUCE_DEFINITIONS}
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0)
    target_link_libraries(brevanto_shared_code_sanitized PRIVATE
        juce::juce_audio_processors juce::juce_gui_extra juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(brevanto_shared_code_sanitized PUBLIC brevanto_voices_sanitized)
    target_include_directories(brevanto_shared_code_sanitized SYSTEM INTERFACE
        $<TARGET_PROPERTY:brevanto_shared_code_sanitized,INCLUDE_DIRECTORIES>)
    target_compile_definitions(brevanto_shared_code_sanitized INTERFACE
        $<TARGET_PROPERTY:brevanto_shared_code_sanitized,COMPILE_DEFINITIONS>)
    target_compile_options(brevanto_shared_code_sanitized PUBLIC ${BREVANTO_SANITIZER_FLAGS})
    target_link_options(brevanto_shared_code_sanitized PUBLIC ${BREVANTO_SANITIZER_FLAGS})
    set_target_properties(brevanto_shared_code_sanitized PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

    # The JUCE modules are compiled without optimisation, with line tables
    # only and without warnings (third-party code): with the sanitizers that
    # halves their compile time on small machines. The plug-in's own sources
    # and the program keep -O1, like the sanitized voice library. (Source
    # options come last on the command line.)
    get_target_property(brevanto_juce_modules_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB brevanto_juce_module_sources "${brevanto_juce_modules_dir}/juce_*/*.cpp")
    set_source_files_properties(${brevanto_juce_module_sources} PROPERTIES COMPILE_OPTIONS "-O0;-g1;-w")
    set_source_files_properties(${BREVANTO_CORE_SOURCES} fuzz/StateFuzz.cpp PROPERTIES COMPILE_OPTIONS "-O1;-g")

    add_executable(state_fuzz fuzz/StateFuzz.cpp)
    target_link_libraries(state_fuzz PRIVATE brevanto_shared_code_sanitized ${CMAKE_DL_LIBS})

    add_test(NAME state_fuzz COMMAND state_fuzz)
    set_tests_properties(state_fuzz PROPERTIES
        LABELS "fuzz;sanitized"
        TIMEOUT 300
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

    # The editor window opened and closed many times in one processor's life,
    # with dialogs still open: the editor's sources compiled again under the
    # sanitizers, on the sanitized core.
    file(GLOB brevanto_editor_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/source/editor/*.cpp")
    add_executable(editor_tests_sanitized editor/EditorLifecycleTest.cpp support/TestMain.cpp
        "${CMAKE_SOURCE_DIR}/tools/host/BrevantoXErrors.cpp" ${brevanto_editor_sources})
    target_include_directories(editor_tests_sanitized PRIVATE
        support editor "${CMAKE_SOURCE_DIR}/tools/host" "${CMAKE_SOURCE_DIR}/source/editor")
    target_link_libraries(editor_tests_sanitized PRIVATE
        brevanto_shared_code_sanitized BrevantoX2_Resources GTest::gtest ${CMAKE_DL_LIBS})
    target_compile_definitions(editor_tests_sanitized PRIVATE
        BREVANTO_TEST_INITIALISE_JUCE=1
        JucePlugin_VersionString="${PROJECT_VERSION}")
    set_source_files_properties(editor/EditorLifecycleTest.cpp ${brevanto_editor_sources} PROPERTIES COMPILE_OPTIONS "-O1;-g")

    add_test(NAME editor_tests_sanitized
        COMMAND ${BREVANTO_WITH_XVFB} $<TARGET_FILE:editor_tests_sanitized>)
    set_tests_properties(editor_tests_sanitized PROPERTIES
        LABELS "editor;gui;sanitized"
        TIMEOUT 600
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
