// SPDX-License-Identifier: MIT
// What only an X server and a window manager show: the results window's owner
// and taskbar state, and both windows' icons. Run through with_x_server.sh.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "frm_quarnel.h"

namespace quarnel {

class X11Test : public QObject {
    Q_OBJECT

private:
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<FrmQuarnel> window;
    QWidget* results = nullptr;

    xcb_atom_t atom(const char* name) const {
        auto cookie =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<std::uint32_t> property(const QWidget* w, const char* name) const {
        auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(w->winId()),
                                       atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32) return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {data, data + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The sizes of the images in a window's _NET_WM_ICON.
    std::vector<std::uint32_t> iconSizes(const QWidget* w) const {
        const std::vector<std::uint32_t> icon = property(w, "_NET_WM_ICON");
        std::vector<std::uint32_t> sizes;
        for (std::size_t i = 0; i + 1 < icon.size(); i += 2 + icon[i] * icon[i + 1]) {
            sizes.push_back(icon[i]);
        }
        return sizes;
    }

    bool hasState(const QWidget* w, const char* state) const {
        const std::vector<std::uint32_t> states = property(w, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), atom(state)) != states.end();
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        window = std::make_unique<FrmQuarnel>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->findChild<QPlainTextEdit*>("txtMsg")->setPlainText("Hi");
        QTest::mouseClick(window->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        results = window->findChild<QWidget*>("frmDisplay");
        QVERIFY(results);
        QVERIFY(QTest::qWaitForWindowExposed(results));
    }

    void cleanupTestCase() { window.reset(); }

    void resultsWindowBelongsToTheMainWindow() {
        QCOMPARE(property(results, "WM_TRANSIENT_FOR"),
                 std::vector<std::uint32_t>{static_cast<std::uint32_t>(window->winId())});
    }

    void onlyTheMainWindowIsInTheTaskbar() {
        QTRY_VERIFY(hasState(results, "_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(!hasState(window.get(), "_NET_WM_STATE_SKIP_TASKBAR"));
    }

    void bothWindowsCarryTheIcon() {
        for (const QWidget* w : {static_cast<QWidget*>(window.get()), results}) {
            const std::vector<std::uint32_t> sizes = iconSizes(w);
            for (const std::uint32_t size : {16u, 32u, 48u}) {
                QVERIFY2(std::find(sizes.begin(), sizes.end(), size) != sizes.end(),
                         qPrintable(w->objectName()));
            }
        }
    }

    void primarySelectionKeepsCrLf() {
        auto* body = results->findChild<QPlainTextEdit*>("txtBody");
        body->moveCursor(QTextCursor::Start);
        QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection),
                     QString("1 16 0 0 0 1 0 0 0 1 0 0 0 1 N\\072.dat\r\n"
                             "1 16 10 0 0 1 0 0 0 1 0 0 0 1 N\\073.dat\r\n"));
    }

    void resultsWindowFillsItsClientAreaOnScreen() {
        const auto* body = results->findChild<QPlainTextEdit*>("txtBody");
        QTRY_COMPARE(body->geometry(), results->rect());
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::X11Test)
#include "x11_test.moc"
