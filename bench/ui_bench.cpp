// SPDX-License-Identifier: MIT
// The windows on long messages, offscreen: Translate from the click to the
// listing shown, against setting the same listing into a bare QPlainTextEdit,
// and one keystroke at the end of a long message. Run with
//   QT_QPA_PLATFORM=offscreen build/bench/ui_bench
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

#include "frm_quarnel.h"
#include "make_listing.h"
#include "ratio_reporter.h"

namespace {

QString Letters(qsizetype count) {
    QString text(count, QChar('A'));
    for (qsizetype i = 0; i < count; ++i) text[i] = QChar(static_cast<char16_t>(u'A' + i % 26));
    return text;
}

QString ListingOf(const QString& message) {
    const std::u16string listing =
        quarnel::MakeListing({reinterpret_cast<const char16_t*>(message.utf16()),
                              static_cast<std::size_t>(message.size())},
                             640);
    return QString(reinterpret_cast<const QChar*>(listing.data()),
                   static_cast<qsizetype>(listing.size()));
}

void BM_Translate(benchmark::State& state) {
    quarnel::FrmQuarnel window;
    window.findChild<QPlainTextEdit*>("txtMsg")->setPlainText(Letters(state.range(0)));
    window.show();
    auto* go = window.findChild<QPushButton*>("cmdGo");
    for (auto _ : state) {
        QTest::mouseClick(go, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
}

void BM_BareTextBox(benchmark::State& state) {
    const QString listing = ListingOf(Letters(state.range(0)));
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(334, 290);
    box.show();
    for (auto _ : state) {
        box.setPlainText(listing);
        QCoreApplication::processEvents();
    }
}

void BM_KeystrokeAtEnd(benchmark::State& state) {
    quarnel::FrmQuarnel window;
    auto* message = window.findChild<QPlainTextEdit*>("txtMsg");
    QString text = Letters(state.range(0));
    if (state.range(1) != 0) {
        for (qsizetype i = 7; i < text.size(); i += 8) text[i] = QChar(' ');
    }
    message->setPlainText(text);
    window.show();
    message->setFocus();
    message->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(message, Qt::Key_A);
        QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_Translate)->Arg(65'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTextBox)->Arg(65'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAtEnd)
    ->ArgNames({"letters", "spaces"})
    ->Args({65'000, 0})
    ->Args({65'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return quarnel::bench::RunBenchmarks(
        argc, argv, {"BM_Translate", "BM_BareTextBox", "Translate / bare text box", "letters"});
}
