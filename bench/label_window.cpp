// SPDX-License-Identifier: MIT
// The least a Qt Widgets program does to show a window with something in it:
// one label in a window of the main window's size. The start-up benchmarks'
// baseline.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window("Message:");
    window.setWindowTitle("One label");
    window.resize(351, 265);
    window.show();
    return app.exec();
}
