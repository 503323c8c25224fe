// SPDX-License-Identifier: MIT
// Quarnel: turns a typed message into LDraw lettering.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frm_quarnel.h"
#include "top_level.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt aborts with advice to reinstall; the user should hear
// what is really missing. A platform chosen by hand is left to Qt.
bool FindsNoDisplay(int argc, char** argv) {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (FindsNoDisplay(argc, argv)) {
        std::fputs(
            "quarnel: Quarnel needs a graphical desktop and found no display "
            "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n",
            stderr);
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarnel");
    QApplication::setApplicationVersion(QUARNEL_VERSION);
    // Lets a Wayland compositor find the menu entry, and so the icon.
    QGuiApplication::setDesktopFileName(QUARNEL_APP_ID);
    QApplication::setWindowIcon(quarnel::ProgramIcon());
    quarnel::FrmQuarnel window;
    window.show();
    return app.exec();
}
