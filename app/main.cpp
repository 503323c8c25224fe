// SPDX-License-Identifier: MIT
// Quarnel: turns a typed message into LDraw lettering.
#include <QApplication>

#include "frm_quarnel.h"
#include "program_icon.h"

int main(int argc, char** argv) {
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
