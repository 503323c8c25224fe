// SPDX-License-Identifier: MIT
// The main window driven through real key presses and clicks, offscreen.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <optional>

#include "frm_quarnel.h"

namespace quarnel {

// Builds a fresh FrmQuarnel for each test, works it with simulated keys and clicks, and reads the
// outcome from the widgets it finds by object name. init() goes through makeWindow(), which also
// refills the cached control pointers; cleanup() destroys the window and puts back the font a test
// may have changed. The common path is translate() to enter a message and a width and press the
// button, then listing() to read the results window, compared with lines built by line(). A slot
// whose name ends in _data supplies the rows for the test of the same name.
class FrmQuarnelTest : public QObject {
    Q_OBJECT

private:
    // Taken once before the first test, so that cleanup() can undo any application font a test
    // sets. Font tests derive their sizes from it.
    QFont defaultFont;
    // Owns the main window. The results window and the warning are looked up beneath it, so
    // resetting this destroys them too.
    std::unique_ptr<FrmQuarnel> window;
    // The three control pointers belong to the window and dangle once it is reset. makeWindow()
    // must refill them whenever it replaces the window.
    QPlainTextEdit* txtMsg = nullptr;
    QLineEdit* txtWidth = nullptr;
    QPushButton* cmdGo = nullptr;

    // Null until a Translate has succeeded, and null again once a closed results window has been
    // deleted. It is searched for at each call, so no stale pointer is kept.
    QWidget* results() const { return window->findChild<QWidget*>("frmDisplay"); }

    // The results' lines, without the line end of each.
    QStringList listing() const {
        // Needs an open results window, as results() is used without a null test. A listing that
        // ends in a line break leaves an empty last block, which is why the expected lists end
        // with "".
        QStringList lines;
        const auto* body = results()->findChild<QPlainTextEdit*>("txtBody");
        for (QTextBlock b = body->document()->begin(); b.isValid(); b = b.next()) {
            lines << b.text();
        }
        return lines;
    }

    // Sets both texts directly, without key presses, so whatever was selected or focused before
    // has no influence. The click is delivered at once: when this returns, the button's handler
    // has run.
    void translate(const QString& message, const QString& width) {
        txtMsg->setPlainText(message);
        txtWidth->setText(width);
        QTest::mouseClick(cmdGo, Qt::LeftButton);
    }

    // The listing's line for one character: cells are 10 apart across and 15 apart down, and the
    // code is padded to three digits. line(10, 15, 68) gives "1 16 10 15 0 1 0 0 0 1 0 0 0 1
    // N\068.dat".
    static QString line(int x, int y, int code) {
        return QString("1 16 %1 %2 0 1 0 0 0 1 0 0 0 1 N\\%3.dat")
            .arg(x)
            .arg(y)
            .arg(code, 3, 10, QChar('0'));
    }

    // The label array, lbl0 and lbl1, in its order.
    QList<QLabel*> labels() const {
        return {window->findChild<QLabel*>("lbl0"), window->findChild<QLabel*>("lbl1")};
    }

    // Null while no warning is open. The box is deleted after it is dismissed, so tests wait for
    // this to become null again.
    QMessageBox* warning() const { return window->findChild<QMessageBox*>("msgBadWidth"); }

    QPlainTextEdit* body() const { return results()->findChild<QPlainTextEdit*>("txtBody"); }

    // Can be called again within a test: the assignment deletes the earlier window, and the
    // pointers are then looked up in the new one. Waiting for activation matters because focus and
    // keyboard tests need an active window.
    void makeWindow() {
        window = std::make_unique<FrmQuarnel>();
        txtMsg = window->findChild<QPlainTextEdit*>("txtMsg");
        txtWidth = window->findChild<QLineEdit*>("txtWidth");
        cmdGo = window->findChild<QPushButton*>("cmdGo");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // What a larger font must leave usable: every label whole and uncovered,
    // every control inside the window, the width's digits and the button's
    // caption whole, and three lines of message in view.
    void checkFitsItsFont() const {
        // Overwrites the message on its way, so a test that calls this cannot count on its earlier
        // text afterwards.
        const QList<QWidget*> controls = {txtMsg, txtWidth, cmdGo};
        for (const QLabel* label : labels()) {
            QVERIFY(label->width() >= label->sizeHint().width());
            QVERIFY(label->height() >= label->sizeHint().height());
            QVERIFY(window->rect().contains(label->geometry()));
            for (const QWidget* control : controls) {
                QVERIFY2(!label->geometry().intersects(control->geometry()),
                         qPrintable(label->text() + " meets " + control->objectName()));
            }
        }
        for (const QWidget* control : controls) {
            QVERIFY2(window->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
        const QFontMetrics metrics(txtWidth->font());
        const int frame = txtWidth->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // The frame is drawn on both sides of the text, so it counts twice in height and in width.
        QVERIFY(txtWidth->height() >= metrics.height() + 2 * frame);
        QVERIFY(txtWidth->width() >= metrics.horizontalAdvance("10000") + 2 * frame);
        QVERIFY(cmdGo->width() >= cmdGo->sizeHint().width());
        QVERIFY(cmdGo->height() >= cmdGo->sizeHint().height());
        // The scroll bar's maximum is 0 just when nothing is left to scroll to, which means that
        // the three lines are in view together.
        txtMsg->setPlainText("one\ntwo\nthree");
        QCOMPARE(txtMsg->verticalScrollBar()->maximum(), 0);
    }

private Q_SLOTS:
    void initTestCase() { defaultFont = QApplication::font(); }

    void init() { makeWindow(); }

    void cleanup() {
        // The window goes before the font is restored, so it does not have to lay itself out again
        // for a change nobody looks at.
        window.reset();
        QApplication::setFont(defaultFont);
    }

    void controlsSitAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Position first, then size: the message box spans x from 12 to 341 in a window 351 wide,
        // leaving 10 pixels at its right. These exact places hold for the default font or a
        // smaller one; larger fonts are judged by checkFitsItsFont().
        QTest::newRow("message") << "txtMsg" << QRect(12, 24, 329, 69);
        QTest::newRow("width") << "txtWidth" << QRect(12, 120, 69, 19);
        QTest::newRow("translate") << "cmdGo" << QRect(28, 160, 109, 49);
    }

    void controlsSitAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QCOMPARE(window->findChild<QWidget*>(name)->geometry(), rect);
        QCOMPARE(window->size(), QSize(351, 265));
        QCOMPARE(window->windowTitle(), QString("Quarnel"));
        QVERIFY(!window->windowIcon().isNull());
    }

    void labelsAndTexts() {
        const QList<QLabel*> lbl = labels();
        // Checked before anything else, as labels() returns a null entry for a label it does not
        // find.
        QVERIFY(lbl[0] && lbl[1]);
        QCOMPARE(window->findChildren<QLabel*>().size(), 2);
        QCOMPARE(lbl[0]->property("index"), QVariant(0));
        QCOMPARE(lbl[1]->property("index"), QVariant(1));
        QCOMPARE(lbl[0]->text(), QString("Message:"));
        QCOMPARE(lbl[0]->pos(), QPoint(4, 8));
        QCOMPARE(lbl[1]->text(), QString("Text Width:"));
        QCOMPARE(lbl[1]->pos(), QPoint(0, 104));
        QCOMPARE(txtWidth->text(), QString("640"));
        QCOMPARE(cmdGo->text(), QString("Translate"));
        // A default or auto-default button in a dialog is pressed by Enter from another field.
        // Enter in the width box must translate nothing, as enterOnTheFocusedButtonTranslates()
        // checks.
        QVERIFY(!cmdGo->isDefault() && !cmdGo->autoDefault());
    }

    void largerFontsKeepEverythingUsable_data() {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("whileRunning");
        // Three sizes in two modes make six rows: the font is set either before the window is
        // built or while it is already open.
        for (const qreal points : {12.0, 14.0, 18.0}) {
            QTest::addRow("%g pt at start", points) << points << false;
            QTest::addRow("%g pt while running", points) << points << true;
        }
    }

    void largerFontsKeepEverythingUsable() {
        QFETCH(qreal, points);
        QFETCH(bool, whileRunning);
        QFont font = defaultFont;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        // A running window hears of the new font through a posted event.
        if (whileRunning) QCoreApplication::processEvents();
        // init() has already built a window under the default font. For the "at start" rows it is
        // replaced by one constructed after the larger font was set.
        if (!whileRunning) makeWindow();
        QCOMPARE(txtMsg->font().pointSizeF(), points);
        checkFitsItsFont();
    }

    // The designed geometry is a lower limit: a font two points smaller than the default must not
    // shrink the window or move the message box.
    void smallerFontKeepsTheDesignedPlaces() {
        QFont font = defaultFont;
        font.setPointSizeF(defaultFont.pointSizeF() - 2);
        QApplication::setFont(font);
        makeWindow();
        QCOMPARE(txtMsg->geometry(), QRect(12, 24, 329, 69));
        QCOMPARE(window->size(), QSize(351, 265));
    }

    void promptIsSelectedAtStartAndTypingReplacesIt() {
        QVERIFY(txtMsg->hasFocus());
        QCOMPARE(txtMsg->textCursor().selectedText(), QString("<Enter message here>"));
        // The "H" replaces the selected prompt and the "i" follows it. Had the selection been
        // missing, the prompt would still be in the text.
        QTest::keyClicks(txtMsg, "Hi");
        QCOMPARE(txtMsg->toPlainText(), QString("Hi"));
    }

    void tabCyclesTheControls() {
        QTest::keyClick(txtMsg, Qt::Key_Tab);
        QVERIFY(txtWidth->hasFocus());
        QTest::keyClick(txtWidth, Qt::Key_Tab);
        QVERIFY(cmdGo->hasFocus());
        QTest::keyClick(cmdGo, Qt::Key_Tab);
        QVERIFY(txtMsg->hasFocus());
        // Tab must move the focus out of the message box and not type a tab character, which would
        // have replaced the selected prompt.
        QCOMPARE(txtMsg->toPlainText(), QString("<Enter message here>"));
    }

    void keyboardFocusSelectsTheWholeMessage_data() {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("tab from the button") << false;
        QTest::newRow("shift+tab from the width") << true;
    }

    void keyboardFocusSelectsTheWholeMessage() {
        QFETCH(bool, backwards);
        txtMsg->setPlainText("first line\nsecond");
        // The message box is reached from either neighbour in the tab order. The cast gives both
        // branches one type, since the two control pointers have no common one of their own.
        QWidget* from = backwards ? static_cast<QWidget*>(txtWidth) : cmdGo;
        from->setFocus();
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(txtMsg->hasFocus());
        const QTextCursor cursor = txtMsg->textCursor();
        QCOMPARE(cursor.selectionStart(), 0);
        // characterCount() includes the final paragraph end, so the last cursor position is one
        // less. Here 10 letters and blanks, a break and 6 letters make 17 positions, while the
        // count is 18.
        QCOMPARE(cursor.selectionEnd(), txtMsg->document()->characterCount() - 1);
    }

    void clickingIntoTheMessageLeavesTheCaretWhereItFell() {
        txtWidth->setFocus();
        // The rectangle of a cursor at position 0, in the viewport's coordinates. A click 30
        // pixels further right falls inside the prompt, so a caret left at 0 would show that the
        // click was not honoured.
        const QRect first = txtMsg->cursorRect(QTextCursor(txtMsg->document()));
        QTest::mouseClick(txtMsg->viewport(), Qt::LeftButton, {}, first.center() + QPoint(30, 0));
        QVERIFY(txtMsg->hasFocus());
        QVERIFY(!txtMsg->textCursor().hasSelection());
        QVERIFY(txtMsg->textCursor().position() > 0);

        // After a click has placed the caret, leaving and coming back by keyboard must still
        // select the whole text.
        QTest::keyClick(txtMsg, Qt::Key_Tab);
        QTest::keyClick(txtWidth, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(txtMsg->textCursor().selectedText(), QString("<Enter message here>"));
    }

    void returningToTheWindowKeepsTheSelection() {
        QTest::mouseClick(txtMsg->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
        const int caret = txtMsg->textCursor().position();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Activating the window gives the focus back to the message box without a Tab. That must
        // not count as keyboard entry, or the caret would be lost to a full selection.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(txtMsg->hasFocus());
        QVERIFY(!txtMsg->textCursor().hasSelection());
        QCOMPARE(txtMsg->textCursor().position(), caret);
    }

    // The selection covers 65000 code units of the message as Translate passes
    // it on, where each line break counts two.
    void keyboardSelectionStopsAfter65000CodeUnits_data() {
        QTest::addColumn<QString>("text");
        // The end is a position in the document, where a line break takes one place, although it
        // uses two of the 65000 units.
        QTest::addColumn<int>("end");
        QTest::newRow("one long line") << QString(70000, 'a') << 65000;
        // 30000 letters and a break use 30002 units, which leaves 34998 for the second line. That
        // line starts at position 30001, so the selection ends at 64999.
        QTest::newRow("breaks count two")
            << QString(30000, 'a') + '\n' + QString(40000, 'b') << 30001 + 34998;
        // After 64999 letters one unit is left, too few for the break's two, so the selection
        // stops before the break.
        QTest::newRow("never half a break")
            << QString(64999, 'a') + '\n' + QString(10, 'b') << 64999;
        // 64998 letters and a two-unit break make exactly 65000, so the break is included and the
        // end is position 64999.
        QTest::newRow("exactly to the end") << QString(64998, 'a') + '\n' << 64999;
    }

    void keyboardSelectionStopsAfter65000CodeUnits() {
        QFETCH(QString, text);
        QFETCH(int, end);
        txtMsg->setPlainText(text);
        cmdGo->setFocus();
        QTest::keyClick(cmdGo, Qt::Key_Tab);
        QCOMPARE(txtMsg->textCursor().selectionStart(), 0);
        QCOMPARE(txtMsg->textCursor().selectionEnd(), end);
    }

    // Where each line of the message box starts, as drawn.
    static QList<int> lineStarts(QPlainTextEdit* box) {
        QList<int> starts;
        QTextDocument* document = box->document();
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            // Called for its side effect: a plain text box lays out its blocks on demand, and a
            // block that has not been drawn may have no lines yet. Asking for its rectangle forces
            // the layout.
            document->documentLayout()->blockBoundingRect(b);
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                // textStart() counts from the start of the block, so the block's own position is
                // added to get a place in the document.
                starts << b.position() + b.layout()->lineAt(i).textStart();
            }
        }
        return starts;
    }

    void longWordsWrapAsAtWordBoundaries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("letters") << QString(3000, 'W') << false;
        QTest::newRow("letters and digits in lines")
            << QString(900, 'm') + '\n' + QString(700, '7') + "\n\nxY9" << false;
        QTest::newRow("with spaces") << QString(900, 'm') + " and " + QString(700, 'i') << false;
        QTest::newRow("with punctuation") << QString(400, 'm') + "-/?" + QString(700, 'i') << false;
        QTest::newRow("CJK inside a long word")
            << QString(900, 'm') + QString::fromUtf16(u"\u65e5\u672c\u8a9e\u6587\u5b57") +
                   QString(700, 'i')
            << false;
        QTest::newRow("accented letters inside a long word")
            << QString(900, 'm') + QString::fromUtf16(u"\u00e9\u00e8\u00fc") + QString(700, 'i')
            << false;
        QTest::newRow("CJK alone") << QString(3000, QChar(0x6f22)) << false;
        const QString mixed = QString(300, 'w') + " a few words " + QString(2000, 'R');
        QTest::newRow("words and a long word, pasted") << mixed << true;
        QTest::newRow("a long word, pasted") << QString(2000, 'R') << true;
    }

    void longWordsWrapAsAtWordBoundaries() {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QPlainTextEdit reference;
        // The reference box wraps by Qt's own rule, and the message box must break its lines at
        // the same positions. It takes the same size, and its scroll bar is fixed on so that the
        // room for text does not depend on the text's length.
        reference.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        reference.resize(txtMsg->size());
        reference.setPlainText(text);
        reference.show();
        if (pasted) {
            // Pasting goes through the clipboard and Ctrl+V, so the text enters as an edit and not
            // through setPlainText().
            QGuiApplication::clipboard()->setText(text);
            txtMsg->clear();
            QTest::keyClick(txtMsg, Qt::Key_V, Qt::ControlModifier);
        } else {
            txtMsg->setPlainText(text);
        }
        QTest::keyClick(txtMsg, Qt::Key_End, Qt::ControlModifier);
        // One more letter edits text that already has its line breaks, so the comparison also
        // covers wrapping after a change. The reference gets the same letter.
        QTest::keyClicks(txtMsg, "Q");
        reference.moveCursor(QTextCursor::End);
        reference.insertPlainText("Q");
        QCOMPARE(lineStarts(txtMsg), lineStarts(&reference));
        // Guards against an empty success: two boxes that did not wrap at all would agree as well.
        QVERIFY(lineStarts(txtMsg).size() > 10);
    }

    // Rows shared by the two Enter tests. The ending _data keeps QtTest from running this slot as
    // a test.
    void enterKeys_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    // Shift+Enter too starts a new line, not a line separator that shows as a
    // break but is laid out as a blank.
    void enterStartsANewLineAndTranslatesNothing_data() {
        enterKeys_data();
        QTest::newRow("Shift+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Shift+keypad Enter")
            << Qt::Key_Enter << (Qt::ShiftModifier | Qt::KeypadModifier);
    }

    void enterStartsANewLineAndTranslatesNothing() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QTest::keyClicks(txtMsg, "ab");
        QTest::keyClick(txtMsg, key, modifiers);
        QTest::keyClicks(txtMsg, "cd");
        QCOMPARE(txtMsg->document()->blockCount(), 2);
        QVERIFY(!results());
        QTest::mouseClick(cmdGo, Qt::LeftButton);
        // The listing holds capitals: a typed "a" comes out as 65, the code of "A". The Enter puts
        // "C" and "D" into the second row, at y = 15.
        QCOMPARE(listing(), QStringList({line(0, 0, 65), line(10, 0, 66), line(0, 15, 67),
                                         line(10, 15, 68), ""}));
    }

    void enterOnTheFocusedButtonTranslates_data() { enterKeys_data(); }

    void enterOnTheFocusedButtonTranslates() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        txtMsg->setPlainText("Go");
        txtWidth->setFocus();
        // The same key is first pressed in the width box, where it must do nothing. The results
        // window appears just when the button has the focus.
        QTest::keyClick(txtWidth, key, modifiers);
        QVERIFY(!results());
        QTest::keyClick(txtWidth, Qt::Key_Tab);
        QVERIFY(cmdGo->hasFocus());
        QTest::keyClick(cmdGo, key, modifiers);
        QVERIFY(results() && results()->isVisible());
        QCOMPARE(listing(), QStringList({line(0, 0, 71), line(10, 0, 79), ""}));
    }

    // The results window comes forward with the caret at the start of the
    // listing, on the first Translate and on every later one.
    void translateBringsTheListingToTheKeyboard() {
        translate("First", "640");
        // Activation arrives through the event loop, so it is polled for and not tested at once.
        QTRY_COMPARE(QApplication::activeWindow(), results());
        QVERIFY(body()->hasFocus());
        QCOMPARE(body()->textCursor().position(), 0);

        // Moves the caret away from the start, so that the later check passes only if the second
        // Translate puts it back.
        body()->moveCursor(QTextCursor::End);
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        translate("Second", "640");
        QTRY_COMPARE(QApplication::activeWindow(), results());
        QVERIFY(body()->hasFocus());
        QCOMPARE(body()->textCursor().position(), 0);
        QCOMPARE(listing().first(), line(0, 0, 83));
    }

    // The results window is modeless: the user goes back, types and
    // translates again while it stays open. The events go through the main
    // window as the platform delivers them, where a modal window would block
    // them.
    void mainWindowStaysUsableWhileResultsAreOpen() {
        translate("One", "640");
        QTRY_COMPARE(QApplication::activeWindow(), results());
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QWindow* main = window->windowHandle();
        QTest::mouseClick(main, Qt::LeftButton, {}, txtMsg->geometry().center());
        // Selects the old message, so the letters typed next replace it.
        QTest::keyClick(main, Qt::Key_A, Qt::ControlModifier);
        for (const char c : {'T', 'w', 'o'}) QTest::keyClick(main, c);
        QCOMPARE(txtMsg->toPlainText(), QString("Two"));
        // Two Tabs lead from the message past the width to the button, which Space then presses.
        QTest::keyClick(main, Qt::Key_Tab);
        QTest::keyClick(main, Qt::Key_Tab);
        QTest::keyClick(main, Qt::Key_Space);
        QCOMPARE(listing(), QStringList({line(0, 0, 84), line(10, 0, 87), line(20, 0, 79), ""}));
    }

    void translateShowsTheListing() {
        QTest::keyClicks(txtMsg, "Hi");
        QTest::keyClick(txtMsg, Qt::Key_Return);
        QTest::keyClicks(txtMsg, "7");
        QTest::mouseClick(cmdGo, Qt::LeftButton);
        QVERIFY(results() && results()->isVisible());
        QCOMPARE(results()->windowTitle(), QString("QUARNEL Results"));
        QCOMPARE(listing(), QStringList({line(0, 0, 72), line(10, 0, 73), line(0, 15, 55), ""}));
    }

    void theMessageReachesTheLayoutUnchanged() {
        // The no-break space and U+2028 each fill one blank cell, so B stands at 20 and C at 40 in
        // the same row; the tab moves D on to 80. QPlainTextEdit's toPlainText() would turn U+2028
        // into a line break and put C in the next row.
        translate(QString::fromUtf16(u"A\u00a0B\u2028C\tD"), "640");
        QCOMPARE(listing(), QStringList({line(0, 0, 65), line(20, 0, 66), line(40, 0, 67),
                                         line(80, 0, 68), ""}));
    }

    void widthTextIsConverted_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("cellsInFirstRow");
        QTest::newRow("start value") << "640" << 64;
        QTest::newRow("blanks around") << "  320 " << 32;
        QTest::newRow("copied with its line break") << "320\r\n" << 32;
        QTest::newRow("no-break spaces around") << "\u00a0320\u00a0" << 32;
        // A half goes to the even neighbour: 100.5 becomes 100 and gives ten cells, while 109.5
        // becomes 110 and gives eleven.
        QTest::newRow("half to even down") << "100.5" << 10;
        QTest::newRow("half to even up") << "109.5" << 11;
        // A width too small for a cell still places one character in each row.
        QTest::newRow("below one cell") << "-3" << 1;
    }

    void widthTextIsConverted() {
        QFETCH(QString, width);
        QFETCH(int, cellsInFirstRow);
        translate(QString(100, 'W'), width);
        const QStringList lines = listing();
        QCOMPARE(lines.at(cellsInFirstRow - 1), line((cellsInFirstRow - 1) * 10, 0, 87));
        QCOMPARE(lines.at(cellsInFirstRow), line(0, 15, 87));
    }

    void badWidthWarnsAndChangesNothing_data() {
        QTest::addColumn<QString>("width");
        QTest::newRow("letters") << "wide";
        QTest::newRow("empty") << "";
        // One more than 2147483647, the largest 32-bit signed value.
        QTest::newRow("too large") << "2147483648";
    }

    void badWidthWarnsAndChangesNothing() {
        QFETCH(QString, width);
        // Puts a listing in place first, so that the refused width has something it could wrongly
        // change.
        translate("Old", "640");
        const QStringList before = listing();
        translate("New", width);
        QMessageBox* box = warning();
        QVERIFY(box);
        // translate() has returned while the warning is still open, so the box does not hold up
        // its caller. Its appearance is waited for.
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->text().contains(QString("\u201c%1\u201d").arg(width)));
        QVERIFY(box->informativeText().contains("-2147483648 to 2147483647"));
        QCOMPARE(listing(), before);
        QCOMPARE(txtMsg->toPlainText(), QString("New"));

        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!warning());
        // Dismissing the warning leads back to the width with its text selected, ready to be typed
        // over. For the empty width the selection is empty too.
        QTRY_VERIFY(txtWidth->hasFocus());
        QCOMPARE(txtWidth->selectedText(), width);
    }

    // The warning quotes the width as typed: markup stays literal, and a long
    // width is cut after 40 characters.
    void warningQuotesTheWidthAsTyped_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("markup") << "<b>x</b>"
                                << "<b>x</b>";
        // 36 nines and 4 letters make exactly 40 characters, and the letters keep the text from
        // being a number.
        const QString forty = QString(36, '9') + "wide";
        // Anything after the fortieth character is replaced by one ellipsis. The next row shows
        // that a width of exactly 40 gets none.
        QTest::newRow("long") << forty + "NOTSHOWN" << forty + QChar(0x2026);
        QTest::newRow("exactly forty") << forty << forty;
    }

    void warningQuotesTheWidthAsTyped() {
        QFETCH(QString, width);
        QFETCH(QString, quoted);
        translate("Hi", width);
        QMessageBox* box = warning();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // Select the label's text as a user could, and read what it shows.
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setSelection(0, int(label->text().size()));
        QCOMPARE(label->selectedText(),
                 QString("Quarnel cannot use \u201c%1\u201d as the text width.").arg(quoted));
    }

    void badWidthMakesNoResultsWindow() {
        translate("Hi", "abc");
        QVERIFY(warning());
        QVERIFY(!results());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The cursor is busy while the listing goes into the box, the long part of
    // a long Translate, and only then.
    void translateShowsTheBusyCursorWhileItWorks() {
        translate("A", "640");
        QVERIFY(!QApplication::overrideCursor());
        // Stays empty if the text is never set, so a missing signal fails the comparison just as a
        // wrong cursor does.
        std::optional<Qt::CursorShape> whileSetting;
        // Connected after a first Translate, because the results box does not exist before it. The
        // lambda runs inside the second Translate, at the moment the listing changes.
        connect(body(), &QPlainTextEdit::textChanged, this, [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            whileSetting = cursor ? cursor->shape() : Qt::ArrowCursor;
        });
        translate("B", "640");
        QCOMPARE(whileSetting, std::optional(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
    }

    void oneResultsWindowHoldsTheLatestListing() {
        translate("A", "640");
        QWidget* first = results();
        // Moves the window off the place it was opened at, so that a second Translate that placed
        // it again would be noticed.
        first->move(first->pos() + QPoint(15, 25));
        const QPoint place = first->pos();
        translate("B", "640");
        QCOMPARE(window->findChildren<QWidget*>("frmDisplay").size(), 1);
        QCOMPARE(results(), first);
        QCOMPARE(results()->pos(), place);
        QCOMPARE(listing(), QStringList({line(0, 0, 66), ""}));
    }

    // Where the window manager lets the results window be minimised on its
    // own, as Windows does, Translate brings it back.
    void translateRestoresAMinimisedResultsWindow() {
        translate("A", "640");
        results()->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(results()->isMinimized());
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        translate("B", "640");
        QVERIFY(!results()->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), results());
        // The text box must fill the restored window, not keep a size from before or during the
        // minimised state.
        QCOMPARE(body()->geometry(), results()->rect());
        QCOMPARE(listing(), QStringList({line(0, 0, 66), ""}));
    }

    // The results window, which stays above the main window, opens beside it
    // wherever the screen has room: to the right, the left, below or above.
    void resultsWindowOpensBesideTheMainWindow_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("side");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("room to the right") << screen.topLeft() << "right";
        QTest::newRow("at the right edge")
            << QPoint(screen.right() + 1 - 351, screen.top()) << "left";
        // On the 800-pixel screen, x = 230 leaves 230 pixels at the left and at most 219 at the
        // right, too few for the results window on either side.
        QTest::newRow("in the middle at the top") << QPoint(230, screen.top()) << "below";
        QTest::newRow("in the middle at the bottom")
            << QPoint(230, screen.bottom() + 1 - 265) << "above";
        // Offscreen, the screen is 800 x 800: above, kept on the screen, the
        // results window covers 27 rows of the main window, its least.
        QTest::newRow("in the middle of a screen too small")
            << screen.center() - QPoint(175, 132) << "above, covering least";
    }

    void resultsWindowOpensBesideTheMainWindow() {
        QFETCH(QPoint, at);
        QFETCH(QString, side);
        window->move(at);
        translate("A", "640");
        const QRect main = window->frameGeometry();
        const QRect shown = results()->frameGeometry();
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(shown));
        if (side == "above, covering least") {
            QCOMPARE(shown.top(), 0);
            QCOMPARE(shown.intersected(main).height(), 27);
            return;
        }
        QVERIFY2(!shown.intersects(main), qPrintable(side));
        // right() and bottom() name the last column and row covered, so a strict comparison means
        // that the two frames share none.
        const bool beside = side == "right"   ? shown.left() > main.right()
                            : side == "left"  ? shown.right() < main.left()
                            : side == "below" ? shown.top() > main.bottom()
                                              : shown.bottom() < main.top();
        QVERIFY2(beside, qPrintable(side));
    }

    void closedResultsWindowComesBackAfresh() {
        translate("A", "640");
        // A QPointer turns null when its window is destroyed, so the deletion can be watched
        // without touching freed memory. The deletion waits for the event loop, hence the polling.
        QPointer<QWidget> first = results();
        first->close();
        QTRY_VERIFY(!first);
        translate("C", "640");
        QCOMPARE(window->findChildren<QWidget*>("frmDisplay").size(), 1);
        QVERIFY(results()->isVisible());
        QCOMPARE(listing(), QStringList({line(0, 0, 67), ""}));
    }

    void closingTheMainWindowEndsTheProgram() {
        translate("A", "640");
        QPointer<QWidget> shown = results();
        QVERIFY(shown->isVisible());
        // Fires once exec() is running, so the close happens inside the event loop that it has to
        // end. The results window is still open then and must not keep the program alive.
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
        QTimer guard;
        // If closing the window does not end the loop, this ends it after five seconds with code
        // 1, so the test fails and does not hang.
        guard.callOnTimeout([] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        window.reset();
        QVERIFY(!shown);
    }
};

}  // namespace quarnel

// Supplies a main() that creates the QApplication and runs the test slots. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(quarnel::FrmQuarnelTest)
#include "frm_quarnel_test.moc"
