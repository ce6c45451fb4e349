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

    # The same sources, include folders and definitions as the plug-in's
    # shared code, with the sanitized voice library in place of the plain one.
    get_target_property(brevanto_fuzz_sources BrevantoX2 SOURCES)
    list(FILTER brevanto_fuzz_sources INCLUDE REGEX "/source/")
    get_target_property(brevanto_fuzz_libraries BrevantoX2 LINK_LIBRARIES)
    list(TRANSFORM brevanto_fuzz_libraries REPLACE "^brevanto_voices$" "brevanto_voices_sanitized")
    # Optimisation is chosen below, per source.
    list(REMOVE_ITEM brevanto_fuzz_libraries juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)

    add_library(brevanto_shared_code_sanitized STATIC ${brevanto_fuzz_sources})
    target_include_directories(brevanto_shared_code_sanitized PUBLIC
        $<TARGET_PROPERTY:BrevantoX2,INCLUDE_DIRECTORIES>)
    target_compile_definitions(brevanto_shared_code_sanitized PUBLIC
        $<TARGET_PROPERTY:BrevantoX2,COMPILE_DEFINITIONS>)
    target_link_libraries(brevanto_shared_code_sanitized PRIVATE ${brevanto_fuzz_libraries})
    target_link_libraries(brevanto_shared_code_sanitized PUBLIC brevanto_voices_sanitized)
    target_compile_options(brevanto_shared_code_sanitized PUBLIC ${BREVANTO_SANITIZER_FLAGS})
    target_link_options(brevanto_shared_code_sanitized PUBLIC ${BREVANTO_SANITIZER_FLAGS})
    set_target_properties(brevanto_shared_code_sanitized PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

    # The JUCE modules are compiled without optimisation and with line tables
    # only: with the sanitizers that halves their compile time on small
    # machines. The plug-in's own sources and the program keep -O1, like the
    # sanitized voice library. (Source options come last on the command line.)
    get_target_property(brevanto_juce_modules_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB brevanto_juce_module_sources "${brevanto_juce_modules_dir}/juce_*/*.cpp")
    set_source_files_properties(${brevanto_juce_module_sources} PROPERTIES COMPILE_OPTIONS "-O0;-g1")
    set_source_files_properties(${brevanto_fuzz_sources} fuzz/StateFuzz.cpp PROPERTIES COMPILE_OPTIONS "-O1;-g")

    add_executable(state_fuzz fuzz/StateFuzz.cpp)
    target_link_libraries(state_fuzz PRIVATE brevanto_shared_code_sanitized ${CMAKE_DL_LIBS})

    add_test(NAME state_fuzz COMMAND state_fuzz)
    set_tests_properties(state_fuzz PROPERTIES
        LABELS "fuzz;sanitized"
        TIMEOUT 300
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
