#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Turns embedded SVG bytes into a drawable and logs the outcome under the
// given name ("asset load ok name=...", "asset load failed name=...",
// "asset svg parse failed name=..."). Null on failure.
std::unique_ptr<juce::Drawable> loadSvgDrawable (const void* data, int size, const char* name);
