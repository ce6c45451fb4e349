# Raw VST3 conformance: loads the built bundle with dlopen and talks to it only
# through the VST3 interfaces, as third-party hosts and validators do. The host
# side does not link JUCE; it uses the VST3 SDK copy of cmake/Vst3Sdk.cmake.

file(GLOB BREVANTO_VST3_CONFORMANCE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/vst3/*.cpp")
add_executable(vst3_conformance_tests
    ${BREVANTO_VST3_CONFORMANCE_SOURCES}
    support/TestMain.cpp)
target_include_directories(vst3_conformance_tests PRIVATE vst3)
target_compile_definitions(vst3_conformance_tests PRIVATE
    BREVANTO_TEST_INITIALISE_JUCE=0
    ${BREVANTO_TEST_BUNDLE_DEFINITIONS})
target_link_libraries(vst3_conformance_tests PRIVATE brevanto_vst3_sdk GTest::gtest ${CMAKE_DL_LIBS})
add_dependencies(vst3_conformance_tests ${BREVANTO_TEST_BUNDLE_TARGETS})
# One program, run once per deliverable: the variable chooses the bundle.
foreach(edition IN LISTS BREVANTO_TEST_EDITIONS)
    gtest_discover_tests(vst3_conformance_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "${edition}:"
        PROPERTIES LABELS e2e ENVIRONMENT "BREVANTO_VST3_EDITION=${edition}")
endforeach()
