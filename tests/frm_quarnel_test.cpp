// SPDX-License-Identifier: MIT
// The main window driven through real key presses and clicks, offscreen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

#include "frm_quarnel.h"

namespace quarnel {

class FrmQuarnelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FrmQuarnel> window;
    QPlainTextEdit* txtMsg = nullptr;
    QLineEdit* txtWidth = nullptr;
    QPushButton* cmdGo = nullptr;

    QWidget* results() const { return window->findChild<QWidget*>("frmDisplay"); }

    // The results' lines, without the line end of each.
    QStringList listing() const {
        QStringList lines;
        const auto* body = results()->findChild<QPlainTextEdit*>("txtBody");
        for (QTextBlock b = body->document()->begin(); b.isValid(); b = b.next()) {
            lines << b.text();
        }
        return lines;
    }

    void translate(const QString& message, const QString& width) {
        txtMsg->setPlainText(message);
        txtWidth->setText(width);
        QTest::mouseClick(cmdGo, Qt::LeftButton);
    }

    static QString line(int x, int y, int code) {
        return QString("1 16 %1 %2 0 1 0 0 0 1 0 0 0 1 N\\%3.dat")
            .arg(x)
            .arg(y)
            .arg(code, 3, 10, QChar('0'));
    }

    QMessageBox* warning() const { return window->findChild<QMessageBox*>("msgBadWidth"); }

private Q_SLOTS:
    void init() {
        window = std::make_unique<FrmQuarnel>();
        txtMsg = window->findChild<QPlainTextEdit*>("txtMsg");
        txtWidth = window->findChild<QLineEdit*>("txtWidth");
        cmdGo = window->findChild<QPushButton*>("cmdGo");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup() { window.reset(); }

    void controlsSitAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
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
        const QList<QLabel*> lbl = window->findChildren<QLabel*>("lbl");
        QCOMPARE(lbl.size(), 2);
        QCOMPARE(lbl[0]->text(), QString("Message:"));
        QCOMPARE(lbl[0]->pos(), QPoint(4, 8));
        QCOMPARE(lbl[1]->text(), QString("Text Width:"));
        QCOMPARE(lbl[1]->pos(), QPoint(0, 104));
        QCOMPARE(txtWidth->text(), QString("640"));
        QCOMPARE(cmdGo->text(), QString("Translate"));
        QVERIFY(!cmdGo->isDefault() && !cmdGo->autoDefault());
    }

    void promptIsSelectedAtStartAndTypingReplacesIt() {
        QVERIFY(txtMsg->hasFocus());
        QCOMPARE(txtMsg->textCursor().selectedText(), QString("<Enter message here>"));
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
        QWidget* from = backwards ? static_cast<QWidget*>(txtWidth) : cmdGo;
        from->setFocus();
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(txtMsg->hasFocus());
        const QTextCursor cursor = txtMsg->textCursor();
        QCOMPARE(cursor.selectionStart(), 0);
        QCOMPARE(cursor.selectionEnd(), txtMsg->document()->characterCount() - 1);
    }

    void clickingIntoTheMessageLeavesTheCaretWhereItFell() {
        txtWidth->setFocus();
        const QRect first = txtMsg->cursorRect(QTextCursor(txtMsg->document()));
        QTest::mouseClick(txtMsg->viewport(), Qt::LeftButton, {}, first.center() + QPoint(30, 0));
        QVERIFY(txtMsg->hasFocus());
        QVERIFY(!txtMsg->textCursor().hasSelection());
        QVERIFY(txtMsg->textCursor().position() > 0);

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
        QTest::addColumn<int>("end");
        QTest::newRow("one long line") << QString(70000, 'a') << 65000;
        QTest::newRow("breaks count two")
            << QString(30000, 'a') + '\n' + QString(40000, 'b') << 30001 + 34998;
        QTest::newRow("never half a break")
            << QString(64999, 'a') + '\n' + QString(10, 'b') << 64999;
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
            document->documentLayout()->blockBoundingRect(b);
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                starts << b.position() + b.layout()->lineAt(i).textStart();
            }
        }
        return starts;
    }

    void longWordsWrapAsAtWordBoundaries_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << QString(3000, 'W');
        QTest::newRow("letters and digits in lines")
            << QString(900, 'm') + '\n' + QString(700, '7') + "\n\nxY9";
        QTest::newRow("with spaces") << QString(900, 'm') + " and " + QString(700, 'i');
        QTest::newRow("with punctuation") << QString(400, 'm') + "-/?" + QString(700, 'i');
    }

    void longWordsWrapAsAtWordBoundaries() {
        QFETCH(QString, text);
        QPlainTextEdit reference;
        reference.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        reference.resize(txtMsg->size());
        reference.setPlainText(text);
        reference.show();
        txtMsg->setPlainText(text);
        QTest::keyClick(txtMsg, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(txtMsg, "Q");
        reference.moveCursor(QTextCursor::End);
        reference.insertPlainText("Q");
        QCOMPARE(lineStarts(txtMsg), lineStarts(&reference));
        QVERIFY(lineStarts(txtMsg).size() > 10);
    }

    void enterStartsANewLineAndTranslatesNothing() {
        QTest::keyClicks(txtMsg, "AB");
        QTest::keyClick(txtMsg, Qt::Key_Return);
        QTest::keyClicks(txtMsg, "C");
        QCOMPARE(txtMsg->toPlainText(), QString("AB\nC"));
        QVERIFY(!results());
    }

    void translateShowsTheListing() {
        QTest::keyClicks(txtMsg, "Hi");
        QTest::keyClick(txtMsg, Qt::Key_Return);
        QTest::keyClicks(txtMsg, "7");
        QTest::mouseClick(cmdGo, Qt::LeftButton);
        QVERIFY(results() && results()->isVisible());
        QCOMPARE(results()->windowTitle(), QString("QUARNEL Results"));
        QCOMPARE(listing(), QStringList({line(0, 0, 72), line(10, 0, 73), line(0, 15, 55), ""}));
        QVERIFY(window->isEnabled());
    }

    void theMessageReachesTheLayoutUnchanged() {
        translate(QString::fromUtf16(u"A\u00a0B\u2028C\tD"), "640");
        QCOMPARE(listing(), QStringList({line(0, 0, 65), line(20, 0, 66), line(40, 0, 67),
                                         line(80, 0, 68), ""}));
    }

    void widthTextIsConverted_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("cellsInFirstRow");
        QTest::newRow("start value") << "640" << 64;
        QTest::newRow("blanks around") << "  320 " << 32;
        QTest::newRow("half to even down") << "100.5" << 10;
        QTest::newRow("half to even up") << "109.5" << 11;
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
        QTest::newRow("too large") << "2147483648";
    }

    void badWidthWarnsAndChangesNothing() {
        QFETCH(QString, width);
        translate("Old", "640");
        const QStringList before = listing();
        translate("New", width);
        QMessageBox* box = warning();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->text().contains(QString("\u201c%1\u201d").arg(width)));
        QVERIFY(box->informativeText().contains("-2147483648 to 2147483647"));
        QCOMPARE(listing(), before);
        QCOMPARE(txtMsg->toPlainText(), QString("New"));

        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!warning());
        QTRY_VERIFY(txtWidth->hasFocus());
        QCOMPARE(txtWidth->selectedText(), width);
    }

    void badWidthMakesNoResultsWindow() {
        translate("Hi", "abc");
        QVERIFY(warning());
        QVERIFY(!results());
    }

    void oneResultsWindowHoldsTheLatestListing() {
        translate("A", "640");
        QWidget* first = results();
        first->move(first->pos() + QPoint(15, 25));
        const QPoint place = first->pos();
        translate("B", "640");
        QCOMPARE(window->findChildren<QWidget*>("frmDisplay").size(), 1);
        QCOMPARE(results(), first);
        QCOMPARE(results()->pos(), place);
        QCOMPARE(listing(), QStringList({line(0, 0, 66), ""}));
    }

    void closedResultsWindowComesBackAfresh() {
        translate("A", "640");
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
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
        QTimer guard;
        guard.callOnTimeout([] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        window.reset();
        QVERIFY(!shown);
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::FrmQuarnelTest)
#include "frm_quarnel_test.moc"
