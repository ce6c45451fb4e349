# Editor tests: every *.cpp under tests/editor, in-process against the
# plug-in's shared code. They run under a virtual X server, all in one process
# (one server start instead of one per case).
file(GLOB BREVANTO_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp")
# Windows opened without a window manager meet X errors that must not end the
# process: the tests install the host's non-fatal handler.
add_executable(editor_tests ${BREVANTO_EDITOR_TEST_SOURCES} support/TestMain.cpp
    "${CMAKE_SOURCE_DIR}/tools/host/BrevantoXErrors.cpp")
target_include_directories(editor_tests PRIVATE support editor "${CMAKE_SOURCE_DIR}/tools/host")
target_link_libraries(editor_tests PRIVATE BrevantoX2 GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(editor_tests PRIVATE
    BREVANTO_TEST_INITIALISE_JUCE=1
    BREVANTO_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")

add_test(NAME editor_tests COMMAND ${BREVANTO_WITH_XVFB} $<TARGET_FILE:editor_tests>)
set_tests_properties(editor_tests PROPERTIES LABELS "editor;gui")

# The single-module plug-in's embedded resources: the resource tests once more,
# linked with that plug-in's code and its own table.
add_executable(single_module_resources_tests editor/ResourcesTest.cpp support/TestMain.cpp)
target_include_directories(single_module_resources_tests PRIVATE support editor)
target_link_libraries(single_module_resources_tests PRIVATE Brevanto GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(single_module_resources_tests PRIVATE
    BREVANTO_TEST_INITIALISE_JUCE=1
    BREVANTO_SINGLE_MODULE_RESOURCES=1
    BREVANTO_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
add_test(NAME single_module_resources_tests COMMAND single_module_resources_tests)
set_tests_properties(single_module_resources_tests PROPERTIES LABELS editor)
