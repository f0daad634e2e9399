#pragma once

#include "ZorvKeychainInterface.h"

// The desktop's secret store, a module loaded on first use, so that a start with nothing remembered
// never loads it. Main thread only.
namespace ZorvKeychain {

// The module's store; null when it cannot be loaded, logged once per try.
ZorvKeychainBackend *backend();
// Why the module cannot be loaded, empty when it can. Loads it when not yet tried.
QString unavailableReason();
// Tests: the module file to load in place of the one built with the program (empty: that one).
// The next backend() tries again with it; a module already loaded stays loaded.
void setPluginFile(const QString &path);

} // namespace ZorvKeychain
