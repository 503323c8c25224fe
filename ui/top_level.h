// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace quarnel {

// The program's icon, the same artwork at every size the desktop may ask for.
inline QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/quarnel/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace quarnel
