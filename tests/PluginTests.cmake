# Tests that need JUCE: in-process tests against the plug-in's shared code,
# and end-to-end tests that load the built VST3 bundle through a host.

set(BREVANTO_X2_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:BrevantoX2_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(BREVANTO_SINGLE_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:Brevanto_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
# Tests that open windows run on a virtual X server of their own; the wrapper
# starts one on a free display, so several such tests start at once.
find_program(BREVANTO_XVFB Xvfb REQUIRED)
set(BREVANTO_WITH_XVFB "${CMAKE_CURRENT_SOURCE_DIR}/support/run-with-xvfb.sh")

# The four-letter plug-in code each deliverable is built with, so tests check
# its edition description and its VST3 class ids against the build's own.
set(BREVANTO_PLUGIN_CODE_DEFINITIONS
    BREVANTO_X2_PLUGIN_CODE="$<TARGET_PROPERTY:BrevantoX2,JUCE_PLUGIN_CODE>"
    BREVANTO_SINGLE_PLUGIN_CODE="$<TARGET_PROPERTY:Brevanto,JUCE_PLUGIN_CODE>")

# The deliverables the end-to-end and conformance tests load (product names),
# their bundle targets and the definitions that tell the tests where each
# bundle is (see support/Editions.h).
set(BREVANTO_TEST_EDITIONS BrevantoX2 Brevanto)
set(BREVANTO_TEST_BUNDLE_TARGETS BrevantoX2_VST3 Brevanto_VST3)
set(BREVANTO_TEST_BUNDLE_DEFINITIONS
    BREVANTO_X2_BUNDLE_PATH="${BREVANTO_X2_BUNDLE}"
    BREVANTO_SINGLE_BUNDLE_PATH="${BREVANTO_SINGLE_BUNDLE}"
    ${BREVANTO_PLUGIN_CODE_DEFINITIONS})
# Recorded fingerprints of the rendered sound (see tests/support/RenderHash.h),
# one table per deliverable.
set(BREVANTO_X2_RENDER_HASHES "${CMAKE_CURRENT_SOURCE_DIR}/data/render-hashes-BrevantoX2.txt")
set(BREVANTO_SINGLE_RENDER_HASHES "${CMAKE_CURRENT_SOURCE_DIR}/data/render-hashes-Brevanto.txt")
set(BREVANTO_RENDER_HASH_DEFINITIONS
    BREVANTO_X2_RENDER_HASHES="${BREVANTO_X2_RENDER_HASHES}"
    BREVANTO_SINGLE_RENDER_HASHES="${BREVANTO_SINGLE_RENDER_HASHES}")

# In-process: every *.cpp under tests/core, linked with the shared core. The
# tests under tests/editor have their own program (EditorTests.cmake).
file(GLOB BREVANTO_CORE_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp")
add_executable(core_tests ${BREVANTO_CORE_TEST_SOURCES} support/TestMain.cpp)
target_include_directories(core_tests PRIVATE support)
target_link_libraries(core_tests PRIVATE brevanto_core GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(core_tests PRIVATE
    BREVANTO_TEST_INITIALISE_JUCE=1
    ${BREVANTO_RENDER_HASH_DEFINITIONS}
    ${BREVANTO_PLUGIN_CODE_DEFINITIONS})
gtest_discover_tests(core_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS core)

# A program of every *.cpp under a folder, hosting the built bundles.
function(brevanto_add_hosting_tests target folder)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    add_executable(${target} ${sources} support/TestMain.cpp)
    target_include_directories(${target} PRIVATE support)
    target_link_libraries(${target} PRIVATE brevanto_vst3_host GTest::gtest)
    target_compile_definitions(${target} PRIVATE
        BREVANTO_TEST_INITIALISE_JUCE=1
        ${BREVANTO_TEST_BUNDLE_DEFINITIONS}
        ${BREVANTO_RENDER_HASH_DEFINITIONS}
        BREVANTO_HOST_TOOL_PATH="$<TARGET_FILE:brevanto-host>")
    add_dependencies(${target} ${BREVANTO_TEST_BUNDLE_TARGETS} brevanto-host)
endfunction()

# End to end: tests/e2e, one CTest case per test.
brevanto_add_hosting_tests(e2e_tests e2e)
# Those that open windows run apart, each suite and deliverable in one process.
set(BREVANTO_GUI_E2E_TESTS EditorDuringAutomation)
list(JOIN BREVANTO_GUI_E2E_TESTS "*:*" gui_filter)
gtest_discover_tests(e2e_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "-*${gui_filter}*" PROPERTIES LABELS e2e)
foreach(suite IN LISTS BREVANTO_GUI_E2E_TESTS)
    foreach(edition IN LISTS BREVANTO_TEST_EDITIONS)
        add_test(NAME ${suite}:${edition}
            COMMAND ${BREVANTO_WITH_XVFB} $<TARGET_FILE:e2e_tests> --gtest_filter=*${suite}.*/${edition})
        set_tests_properties(${suite}:${edition} PROPERTIES
            LABELS "e2e;gui" TIMEOUT 600 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    endforeach()
endforeach()

# End to end with the plug-in's window: tests/gui_e2e, all in one process on a
# virtual X server of its own.
brevanto_add_hosting_tests(editor_e2e_tests gui_e2e)
add_test(NAME editor_e2e_tests COMMAND ${BREVANTO_WITH_XVFB} $<TARGET_FILE:editor_e2e_tests>)
set_tests_properties(editor_e2e_tests PROPERTIES LABELS "e2e;gui")

include(${CMAKE_CURRENT_SOURCE_DIR}/EditorTests.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/Fuzz.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/Vst3Conformance.cmake)
