// SPDX-License-Identifier: MIT
// What the program's two windows share: the icon, how they grow with the
// desktop's font, and how a screen reader hears them.
#pragma once

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace quarnel {

// The program's icon, the same artwork at every size the desktop may ask for,
// made once, as the application's icon, which its message boxes show too.
// Each image is read as the PNG it is: a reader left to find the format asks
// every image plugin, and so loads them all.
inline QIcon ProgramIcon() {
    if (QGuiApplication::windowIcon().isNull()) {
        QIcon icon;
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            QImageReader reader(QStringLiteral(":/quarnel/icons/%1.png").arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        QGuiApplication::setWindowIcon(icon);
    }
    return QGuiApplication::windowIcon();
}

// The windows are drawn for Qt's default font, 9 points at 96 dpi: 12 pixels.
// A font drawn larger in the window's own pixels, from a larger size or from a
// higher DPI that Qt does not scale for, scales every place and size alike; a
// smaller one keeps them. Where Qt scales for the DPI, the font keeps its
// 12 pixels here and Qt grows the window, so it grows once, never twice.
inline qreal FontScale(const QWidget& window) {
    const QFont font = window.font();
    const qreal pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * window.logicalDpiY() / 72.0;
    return std::max<qreal>(1.0, pixels / 12.0);
}

inline QRect Scaled(const QRect& rect, qreal scale) {
    return {rect.topLeft() * scale, rect.size() * scale};
}

// Qt presents any plain QWidget to a screen reader as a filler, even a window;
// installed as a factory, this presents `Window` as a window, which the reader
// announces by its caption.
template <typename Window>
QAccessibleInterface* AccessibleAsWindow(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String(Window::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace quarnel
