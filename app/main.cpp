// SPDX-License-Identifier: MIT
// Quarnel: turns a typed message into LDraw lettering.
#include <QApplication>

#include "frm_quarnel.h"
#include "program_icon.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarnel");
    QApplication::setApplicationVersion(QUARNEL_VERSION);
    QApplication::setWindowIcon(quarnel::ProgramIcon());
    quarnel::FrmQuarnel window;
    window.show();
    return app.exec();
}
