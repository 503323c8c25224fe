// SPDX-License-Identifier: MIT
// Whether a Linux desktop's display can be opened, asked before Qt asks: where
// Qt finds none it aborts, with advice to reinstall the program.
#pragma once

#include <optional>
#include <string>

namespace quarnel {

// Why no window can be shown: no display is set, or none of those set can be
// opened. Nothing when one opens, or when a platform was chosen by hand
// (QT_QPA_PLATFORM, -platform), which is left to Qt.
std::optional<std::string> DisplayProblem(int argc, char** argv);

}  // namespace quarnel
