#pragma once

#include "ZorvMultimediaInterface.h"

// Movies, sound output, MP3 decoding and the camera, a module loaded on first use, so that the
// program starts without the media libraries.
namespace ZorvMultimedia {

// The module's engine, loaded when not yet tried; null when it cannot be loaded, logged once per
// try. Main thread only.
ZorvMultimediaEngine *engine();
// The engine when engine() has loaded it, else null, without loading. Any thread.
ZorvMultimediaEngine *loadedEngine();
// Why the module cannot be loaded, empty when it can. Loads it when not yet tried. Main thread.
QString unavailableReason();
// Tests: the module file to load in place of the one built with the program (empty: that one).
// The next engine() tries again with it; a module already loaded stays loaded.
void setPluginFile(const QString &path);

} // namespace ZorvMultimedia
