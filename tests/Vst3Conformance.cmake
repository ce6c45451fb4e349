# Raw VST3 conformance: loads the built bundle with dlopen and talks to it only
# through the VST3 interfaces, as third-party hosts and validators do. The host
# side does not link JUCE; it uses the interface headers of the VST3 SDK copy
# that ships with JUCE, plus the few SDK sources that define the interface ids.

set(BREVANTO_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
set(BREVANTO_VST3_SDK_SOURCES
    "${BREVANTO_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp"
    "${BREVANTO_VST3_SDK_DIR}/pluginterfaces/base/coreiids.cpp"
    "${BREVANTO_VST3_SDK_DIR}/public.sdk/source/vst/vstinitiids.cpp")
# Third-party code: its warnings are not ours to fix.
set_source_files_properties(${BREVANTO_VST3_SDK_SOURCES} PROPERTIES COMPILE_OPTIONS "-w")

file(GLOB BREVANTO_VST3_CONFORMANCE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/vst3/*.cpp")
add_executable(vst3_conformance_tests
    ${BREVANTO_VST3_CONFORMANCE_SOURCES}
    support/TestMain.cpp
    ${BREVANTO_VST3_SDK_SOURCES})
target_include_directories(vst3_conformance_tests SYSTEM PRIVATE "${BREVANTO_VST3_SDK_DIR}")
target_include_directories(vst3_conformance_tests PRIVATE vst3)
target_compile_definitions(vst3_conformance_tests PRIVATE
    BREVANTO_TEST_INITIALISE_JUCE=0
    ${BREVANTO_TEST_BUNDLE_DEFINITIONS})
target_link_libraries(vst3_conformance_tests PRIVATE GTest::gtest ${CMAKE_DL_LIBS})
add_dependencies(vst3_conformance_tests ${BREVANTO_TEST_BUNDLE_TARGETS})
# One program, run once per deliverable: the variable chooses the bundle.
foreach(edition IN LISTS BREVANTO_TEST_EDITIONS)
    gtest_discover_tests(vst3_conformance_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "${edition}:"
        PROPERTIES LABELS e2e ENVIRONMENT "BREVANTO_VST3_EDITION=${edition}")
endforeach()
