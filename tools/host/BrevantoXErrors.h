#pragma once

// Xlib's default error handler ends the process on any X error. A program
// that opens windows without being a JUCE application (a host with a plug-in
// inside, a test) installs this one instead, which ignores them; it does so
// again after a plug-in that may have restored the default went away.
namespace brevanto::host
{
void keepXErrorsNonFatal();
}
