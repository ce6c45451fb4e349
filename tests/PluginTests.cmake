# Tests that need JUCE: in-process tests against the plug-in's shared code,
# and end-to-end tests that load the built VST3 bundle through a host.
