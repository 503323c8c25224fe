// SPDX-License-Identifier: MIT
#include "frm_display.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>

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

// No Qt window flag keeps an X11 window out of the taskbar, so the state is
// set on the native window before it is first mapped; Qt adds its own states
// to what it finds there.
void SkipTaskbar(WId window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}
#else
// Elsewhere a tool window owned by another already has no taskbar button.
void SkipTaskbar(WId) {}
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

}  // namespace

FrmDisplay::FrmDisplay(QWidget* owner) : QWidget(owner, Qt::Tool), txtBody(new ListingEdit(this)) {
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
    SkipTaskbar(internalWinId());
}

void FrmDisplay::setListing(const QString& listing) { txtBody->setPlainText(listing); }

// Brings the listing to the user: the window shown, in front and active. Its
// one control takes the focus, with the caret at the start of the new listing,
// ready for Ctrl+A, Ctrl+C or a screen reader.
void FrmDisplay::present() {
    show();
    raise();
    activateWindow();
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
