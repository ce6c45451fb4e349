# Embedded resources: each deliverable embeds its own set of fonts and images
# as a generated BinaryData table (namespace BinaryData, header BinaryData.h).
#
#   brevanto_add_resources(<plugin target> FILES <file>...)
#
# The files are embedded in the order given; that order is the order of
# BinaryData::namedResourceList. The set is linked into the plug-in's shared
# code, so tests that link the shared code see the same table.
function(brevanto_add_resources target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})

    set(resource_target ${target}_Resources)
    juce_add_binary_data(${resource_target} SOURCES ${ARG_FILES})
    set_target_properties(${resource_target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

    # The generator only depends on its list of inputs; re-configuring when a
    # resource changes rewrites that list, so edited artwork is re-embedded.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})

    target_link_libraries(${target} PUBLIC ${resource_target})
endfunction()
