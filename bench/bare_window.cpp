// SPDX-License-Identifier: MIT
// The least a Qt Widgets program does to show a window: the baseline of the
// start-up benchmark.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    window.resize(351, 265);
    window.show();
    return app.exec();
}
