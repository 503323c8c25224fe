// SPDX-License-Identifier: MIT
// Quarnel: turns a typed message into LDraw lettering.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#ifdef QUARNEL_X11
#include "display_check.h"
#endif
#include "frm_quarnel.h"

int main(int argc, char** argv) {
#ifdef QUARNEL_X11
    if (const auto problem = quarnel::DisplayProblem(argc, argv)) {
        std::fprintf(stderr, "quarnel: %s\n", problem->c_str());
        return EXIT_FAILURE;
    }
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarnel");
    QApplication::setApplicationVersion(QUARNEL_VERSION);
    // Lets a Wayland compositor find the menu entry, and so the icon.
    QGuiApplication::setDesktopFileName(QUARNEL_APP_ID);
    quarnel::FrmQuarnel window;
    window.show();
    return app.exec();
}
