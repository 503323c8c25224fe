// SPDX-License-Identifier: MIT
#include "frm_display.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>

#ifdef QUARNEL_X11
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#endif

#include "top_level.h"

namespace quarnel {
namespace {

#ifdef QUARNEL_X11

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// On X11 Qt makes a window transient for its owner only if it is a dialog or
// a tool window, and types it so; no Qt window flag keeps a window out of the
// taskbar. So the results window is a dialog to Qt, and its native window,
// before it is first mapped, is typed as an ordinary window and kept out of
// the taskbar: GNOME gives a dialog neither minimise nor maximise. Qt adds
// its own states to what it finds there.
void MakeOrdinary(WId window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const auto native = static_cast<xcb_window_t>(window);
    const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = InternAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (type != XCB_ATOM_NONE && normal != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, type, XCB_ATOM_ATOM, 32, 1,
                            &normal);
    }
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state != XCB_ATOM_NONE && skip != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, native, state, XCB_ATOM_ATOM, 32, 1,
                            &skip);
    }
    xcb_flush(connection);
}
#else
// On Windows a window that another owns has no taskbar button of its own.
void MakeOrdinary(WId) {}
#endif

// The copied text as Qt's plain text of the selection would be, each line
// break as CR LF. It is read straight from the document: Qt's own copy goes
// through a document fragment of the selection, which for a long listing
// costs four times as much.
QString CopiedText(const QString& selected) {
    QString text;
    text.reserve(selected.size() + selected.size() / 16);
    for (const QChar c : selected) {
        switch (c.unicode()) {
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                text += QLatin1String("\r\n");
                break;
            case QChar::Nbsp:
                text += QLatin1Char(' ');
                break;
            default:
                text += c;
        }
    }
    return text;
}

// Where a window of `size`, frame included, first goes: beside its owner's
// frame, to the right, the left, below or above it, the first place that the
// screen's free area holds whole; where none does, the one of them that,
// kept on the screen, covers least of the owner. An owned window stays above
// its owner, so where it covered the owner it would hide the message.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen) {
    constexpr int kGap = 8;
    const QPoint last = screen.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1);
    const auto on_screen = [&](QPoint place) {
        return QPoint(std::clamp(place.x(), screen.left(), std::max(screen.left(), last.x())),
                      std::clamp(place.y(), screen.top(), std::max(screen.top(), last.y())));
    };
    const auto covered = [&](QPoint place) {
        const QRect both = owner.intersected(QRect(place, size));
        return both.isEmpty() ? 0 : both.width() * both.height();
    };
    const QPoint places[] = {
        {owner.right() + 1 + kGap, owner.top()},
        {owner.left() - kGap - size.width(), owner.top()},
        {owner.left(), owner.bottom() + 1 + kGap},
        {owner.left(), owner.top() - kGap - size.height()},
    };
    for (const QPoint& place : places) {
        if (screen.contains(QRect(place, size))) return place;
    }
    QPoint best = on_screen(places[0]);
    for (const QPoint& place : places) {
        if (covered(on_screen(place)) < covered(best)) best = on_screen(place);
    }
    return best;
}

}  // namespace

// An ordinary window with the program's icon, a minimise button and a sizable
// frame, owned by the main window. It is no tool window: Windows draws one
// with neither icon nor minimise button, GNOME gives one neither minimise nor
// maximise, and KDE hides one while the user works in another program, such
// as the editor the listing is copied into.
FrmDisplay::FrmDisplay(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint),
      txtBody(new ListingEdit(this)) {
    QAccessible::installFactory(&AccessibleAsWindow<FrmDisplay>);
    setObjectName("frmDisplay");
    setWindowTitle("QUARNEL Results");
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // The starting size grows with the font, as the main window does.
    const qreal scale = FontScale(*this);
    resize(QSize(334, 290) * scale);

    txtBody->setObjectName("txtBody");
    txtBody->setAccessibleName("Listing");
    txtBody->setGeometry(Scaled({8, 8, 321, 277}, scale));
    txtBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The native window is made as show() would make it: winId() would also
    // make native windows of every control of the main window, its owner.
    create();
    MakeOrdinary(internalWinId());
    placeBesideOwner();
}

void FrmDisplay::setListing(const QString& listing) { txtBody->setPlainText(listing); }

// Brings the listing to the user: the window shown, restored if minimised, in
// front and active. Its one control takes the focus, with the caret at the
// start of the new listing, ready for Ctrl+A, Ctrl+C or a screen reader.
void FrmDisplay::present() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Its frame is as Windows will draw it; where the window manager draws it once
// the window is shown, as on X11, it is taken to be as its owner's. The place
// is given for the window without its frame, which every platform puts
// exactly where it is asked to.
void FrmDisplay::placeBesideOwner() {
    const QWidget& owner = *parentWidget();
    const QRect outer = owner.frameGeometry();
    const QRect inner = owner.geometry();
    QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) {
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QSize framed = size().grownBy(frame);
    const QPoint place = PlaceBeside(outer, framed, owner.screen()->availableGeometry());
    setGeometry(QRect(place + QPoint(frame.left(), frame.top()), size()));
}

void FrmDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBody();
}

// A window restored at the size it had when minimised gets no resize event.
void FrmDisplay::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) fitBody();
}

void FrmDisplay::fitBody() {
    if (!isMinimized()) txtBody->setGeometry(rect());
}

QMimeData* ListingEdit::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(CopiedText(textCursor().selectedText()));
    return data;
}

}  // namespace quarnel
