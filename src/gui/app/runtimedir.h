#pragma once

#include <QString>

namespace mv {

// Qt warns at every start when XDG_RUNTIME_DIR is unset or not a private folder of the user
// (a session started with su, a plain X server). Points it at a private folder of the user
// before Qt looks; returns the folder in use.
QString prepareRuntimeDir();

} // namespace mv
