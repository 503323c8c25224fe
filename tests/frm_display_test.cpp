// SPDX-License-Identifier: MIT
// The results window, offscreen: its text box fills it and copies the listing
// byte for byte.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>

#include "frm_display.h"

namespace quarnel {

// Builds the results window under a plain owner widget, gives it a two-line listing and tests its
// size, layout, scrolling, copying and closing. init() makes a new pair before each test and
// cleanup() destroys it, so a test may resize, refill or close the window without touching the
// next one. init() leaves the window hidden; a test that needs it on screen shows it and waits for
// it to be exposed.
class FrmDisplayTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> owner;
    // Owned by `owner` through Qt's parent link. The QPointer turns null once the window is
    // destroyed, which closingDiscardsTheWindow() relies on.
    QPointer<FrmDisplay> display;
    QPlainTextEdit* txtBody = nullptr;

    const QString kListing = QStringLiteral(
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 N\\072.dat\r\n"
        "1 16 10 0 0 1 0 0 0 1 0 0 0 1 N\\073.dat\r\n");

private Q_SLOTS:
    void init() {
        owner = std::make_unique<QWidget>();
        owner->show();
        display = new FrmDisplay(owner.get());
        txtBody = display->findChild<QPlainTextEdit*>("txtBody");
        display->setListing(kListing);
    }

    void cleanup() { owner.reset(); }

    void isAnOwnedResizableWindow() {
        QVERIFY(!display->isVisible());
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        QVERIFY(display->isWindow());
        QCOMPARE(display->parentWidget(), owner.get());
        QCOMPARE(display->objectName(), QString("frmDisplay"));
        QCOMPARE(display->windowTitle(), QString("QUARNEL Results"));
        QVERIFY(!display->windowIcon().isNull());
        QCOMPARE(display->size(), QSize(334, 290));
        QVERIFY(display->minimumSize() != display->maximumSize());
        QVERIFY(!txtBody->isReadOnly());
    }

    void startingSizeGrowsWithTheFont() {
        const QFont normal = QApplication::font();
        QFont large = normal;
        large.setPointSizeF(normal.pointSizeF() * 2);
        QApplication::setFont(large);
        FrmDisplay grown(owner.get());
        // Put back before the check, because a failing QCOMPARE returns at once and would leave
        // the large font to later tests. Twice the point size doubles 334 by 290 to 668 by 580.
        QApplication::setFont(normal);
        QCOMPARE(grown.size(), QSize(668, 580));
    }

    void textBoxFillsTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first showing") << QSize();
        QTest::newRow("grown") << QSize(800, 600);
        QTest::newRow("shrunk") << QSize(120, 90);
    }

    void textBoxFillsTheWindow() {
        QFETCH(QSize, size);
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        // A default QSize is invalid, so the first row checks the layout at the first showing,
        // with no resize.
        if (size.isValid()) display->resize(size);
        QTRY_COMPARE(txtBody->geometry(), display->rect());
    }

    void minimisedWindowLeavesTheTextBoxAlone() {
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        const QRect before = txtBody->geometry();
        display->setWindowState(Qt::WindowMinimized);
        // A resize while minimised must not reach the text box; it follows the window again once
        // that is restored.
        display->resize(500, 400);
        QCOMPARE(txtBody->geometry(), before);
        display->setWindowState(Qt::WindowNoState);
        QCOMPARE(txtBody->geometry(), display->rect());
    }

    void longLinesScrollInsteadOfWrapping() {
        display->setListing(QString(2000, 'X') + "\r\n");
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        // The line end after the 2000 letters opens an empty second line, so a count of 2 means
        // the long line was not wrapped.
        QCOMPARE(txtBody->document()->lineCount(), 2);
        QVERIFY(txtBody->horizontalScrollBar()->maximum() > 0);
    }

    void copyingGivesTheListingByteForByte() {
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        txtBody->setFocus();
        txtBody->selectAll();
        QTest::keyClick(txtBody, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), kListing);
        QVERIFY(!copied->hasHtml());
    }

    // The box is editable: what a user types into it is copied as Qt's own
    // plain text of the selection, with CR LF line ends.
    void copyingEditedTextGivesQtsPlainText() {
        // Replaces the listing set by init(), so a copy that still gave the old listing would fail
        // here.
        txtBody->setPlainText(QString::fromUtf16(u"a\u00a0b\u2028c\td\n\ne\u2029"));
        txtBody->selectAll();
        const QString plain = txtBody->textCursor().selection().toPlainText();
        QTest::keyClick(txtBody, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(plain).replace("\n", "\r\n"));
    }

    void closingDiscardsTheWindow() {
        display->show();
        display->close();
        // Retries with events running, since the deletion need not have happened when close()
        // returns.
        QTRY_VERIFY(!display);
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::FrmDisplayTest)
#include "frm_display_test.moc"
