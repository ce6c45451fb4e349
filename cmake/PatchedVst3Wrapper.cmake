# Builds every VST3 bundle with a patched copy of JUCE's VST3 client.
#
# The client source of the installed JUCE modules is copied into the build
# tree (line ends made plain), cmake/juce-vst3-wrapper.patch is applied to the
# copy without fuzz, and the copy replaces the original among the sources that
# juce::juce_audio_plugin_client_VST3 gives its plug-ins. The patch file says
# what it mends. Configuring stops with an error when the patch does not apply,
# for instance after a JUCE update: then check whether the new JUCE still needs
# it and renew or drop it.

set(BREVANTO_VST3_WRAPPER_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-wrapper.patch")

get_target_property(brevanto_client_modules_dir juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(brevanto_client_dir "${brevanto_client_modules_dir}/juce_audio_plugin_client")
set(brevanto_original_unit "${brevanto_client_dir}/juce_audio_plugin_client_VST3.cpp")
set(brevanto_original_wrapper "${brevanto_client_dir}/VST3/juce_VST3_Wrapper.cpp")

set(brevanto_patched_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
set(brevanto_staging_dir "${CMAKE_BINARY_DIR}/juce-patched/staging")
file(MAKE_DIRECTORY "${brevanto_patched_dir}/VST3" "${brevanto_staging_dir}")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${BREVANTO_VST3_WRAPPER_PATCH}" "${brevanto_original_wrapper}")

if(NOT EXISTS "${brevanto_original_wrapper}")
    message(FATAL_ERROR "JUCE's VST3 client source is missing: ${brevanto_original_wrapper}")
endif()

file(READ "${brevanto_original_wrapper}" brevanto_wrapper_text)
string(REPLACE "\r\n" "\n" brevanto_wrapper_text "${brevanto_wrapper_text}")
file(WRITE "${brevanto_staging_dir}/juce_VST3_Wrapper.cpp" "${brevanto_wrapper_text}")

find_program(BREVANTO_PATCH_PROGRAM patch REQUIRED)
execute_process(
    COMMAND "${BREVANTO_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
            --reject-file=- --input "${BREVANTO_VST3_WRAPPER_PATCH}"
            --output "${brevanto_staging_dir}/juce_VST3_Wrapper.patched.cpp"
            "${brevanto_staging_dir}/juce_VST3_Wrapper.cpp"
    RESULT_VARIABLE brevanto_patch_result
    OUTPUT_VARIABLE brevanto_patch_output
    ERROR_VARIABLE brevanto_patch_output)

if(NOT brevanto_patch_result EQUAL 0)
    message(FATAL_ERROR
        "cmake/juce-vst3-wrapper.patch does not apply to ${brevanto_original_wrapper}.\n"
        "The installed JUCE is not the one the patch was made for. Check whether its VST3 client "
        "still needs the fixes the patch describes, then renew or drop the patch.\n"
        "${brevanto_patch_output}")
endif()

# Written only when the content changes, so reconfiguring does not rebuild it.
configure_file("${brevanto_staging_dir}/juce_VST3_Wrapper.patched.cpp"
               "${brevanto_patched_dir}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
configure_file("${brevanto_original_unit}" "${brevanto_patched_dir}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
# The wrapper includes these by relative path.
file(COPY "${brevanto_client_dir}/utility" DESTINATION "${brevanto_patched_dir}")

get_target_property(brevanto_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND brevanto_client_sources "${brevanto_original_unit}" brevanto_unit_index)
if(brevanto_unit_index LESS 0)
    message(FATAL_ERROR "juce::juce_audio_plugin_client_VST3 does not list ${brevanto_original_unit}")
endif()
list(REMOVE_AT brevanto_client_sources ${brevanto_unit_index})
list(APPEND brevanto_client_sources "${brevanto_patched_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${brevanto_client_sources})
