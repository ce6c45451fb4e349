#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Turns embedded SVG bytes into a drawable and logs the outcome under the
// given name ("asset load ok name=...", "asset load failed name=...",
// "asset svg parse failed name=..."). Null on failure.
std::unique_ptr<juce::Drawable> loadSvgDrawable (const void* data, int size, const char* name);

// An embedded resource of the plug-in this code is linked into, by its
// resource name ("BarlowBold_ttf"); null data and size 0 when it has none.
// Each deliverable links its own table of resources, so the same code finds
// each deliverable's own files.
struct EmbeddedResource
{
    const char* data = nullptr;
    int size = 0;
};

EmbeddedResource embeddedResource (const char* name);
