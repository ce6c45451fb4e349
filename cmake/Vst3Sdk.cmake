# The VST3 SDK copy that ships with JUCE, for the project's own bare VST3 hosts
# (the raw conformance tests and the benchmark), which talk to bundles only
# through the interface headers and link no JUCE. The few SDK sources define
# the interface ids; linking this library gives both.
set(BREVANTO_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
add_library(brevanto_vst3_sdk OBJECT
    "${BREVANTO_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp"
    "${BREVANTO_VST3_SDK_DIR}/pluginterfaces/base/coreiids.cpp"
    "${BREVANTO_VST3_SDK_DIR}/public.sdk/source/vst/vstinitiids.cpp")
# Third-party code: its warnings are not ours to fix.
target_compile_options(brevanto_vst3_sdk PRIVATE -w)
target_include_directories(brevanto_vst3_sdk SYSTEM PUBLIC "${BREVANTO_VST3_SDK_DIR}")
