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
    // How long the window manager may take to stack and activate, on a busy
    // machine; each check waits for its state only until it holds.
    static constexpr int kPatience = 20'000;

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

    // The X window of a shown window. QWidget::winId() would make native
    // windows of the controls of its parent, which the program must not have.
    static xcb_window_t xid(const QWidget* w) {
        return static_cast<xcb_window_t>(w->windowHandle()->winId());
    }

    std::vector<std::uint32_t> property(const QWidget* w, const char* name) const {
        return property(xid(w), name);
    }

    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) const {
        auto cookie = xcb_get_property(connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY,
                                       0, 1 << 20);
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

    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    // Whether the window manager stacks `upper` above `lower`.
    bool isAbove(const QWidget* upper, const QWidget* lower) const {
        const std::vector<std::uint32_t> stack = property(root(), "_NET_CLIENT_LIST_STACKING");
        const auto at = [&](const QWidget* w) {
            return std::find(stack.begin(), stack.end(), xid(w));
        };
        return at(upper) != stack.end() && at(lower) != stack.end() && at(upper) > at(lower);
    }

    void translate() {
        QTest::mouseClick(window->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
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
        QVERIFY(QTest::qWaitForWindowActive(window.get(), kPatience));
        window->findChild<QPlainTextEdit*>("txtMsg")->setPlainText("Hi");
        translate();
        results = window->findChild<QWidget*>("frmDisplay");
        QVERIFY(results);
        QVERIFY(QTest::qWaitForWindowExposed(results, kPatience));
    }

    void cleanupTestCase() { window.reset(); }

    // Making the results window must not make native windows of the main
    // window's controls, as QWidget::winId() on an owned window would.
    void mainWindowHasNoNativeChildWindows() {
        const auto cookie = xcb_query_tree(connection, xid(window.get()));
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, cookie, nullptr), &std::free);
        QVERIFY(tree);
        QCOMPARE(xcb_query_tree_children_length(tree.get()), 0);
        for (const QWidget* child : window->findChildren<QWidget*>()) {
            if (!child->isWindow())
                QVERIFY2(!child->internalWinId(), qPrintable(child->objectName()));
        }
    }

    void resultsWindowBelongsToTheMainWindow() {
        QCOMPARE(property(results, "WM_TRANSIENT_FOR"),
                 std::vector<std::uint32_t>{xid(window.get())});
    }

    void onlyTheMainWindowIsInTheTaskbar() {
        QTRY_VERIFY(hasState(results, "_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(!hasState(window.get(), "_NET_WM_STATE_SKIP_TASKBAR"));
    }

    void bothWindowsCarryTheIcon() {
        for (const QWidget* w : {static_cast<QWidget*>(window.get()), results}) {
            const std::vector<std::uint32_t> sizes = iconSizes(w);
            for (const std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
                QVERIFY2(std::find(sizes.begin(), sizes.end(), size) != sizes.end(),
                         qPrintable(w->objectName()));
            }
        }
    }

    void translateActivatesTheResultsWindow() {
        QTRY_COMPARE_WITH_TIMEOUT(property(root(), "_NET_ACTIVE_WINDOW"),
                                  std::vector<std::uint32_t>{xid(results)}, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(results->findChild<QPlainTextEdit*>("txtBody")->hasFocus(),
                                 kPatience);
    }

    void translateBringsTheResultsWindowToTheFront() {
        QWidget cover;
        cover.setWindowTitle("Cover");
        cover.setGeometry(results->frameGeometry().adjusted(-20, -20, 20, 20));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        cover.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(isAbove(&cover, results), kPatience);
        translate();
        QTRY_VERIFY_WITH_TIMEOUT(isAbove(results, &cover), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), results, kPatience);
    }

    // The user goes back with the window manager's Alt+Tab, which leaves the
    // results window open; a click in the message then selects nothing. Alt is
    // held as a person holds it, not pressed and released with Tab within a
    // few milliseconds, which openbox on a loaded machine now and then let
    // through to the program as a plain Tab.
    void altTabGoesBackToTheMainWindow() {
        auto* message = window->findChild<QPlainTextEdit*>("txtMsg");
        translate();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), results, kPatience);
        // Through the C library rather than QProcess, which qemu's user
        // emulation, as in the arm64 test run, cannot start.
        QCOMPARE(std::system("xdotool keydown alt sleep 0.2 key Tab sleep 0.2 keyup alt"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window.get(), kPatience);
        QVERIFY(results->isVisible());
        QTest::mouseClick(message->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(message->hasFocus());
        QVERIFY(!message->textCursor().hasSelection());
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
