// SPDX-License-Identifier: MIT
// The windows on long messages, offscreen, each against a bare QPlainTextEdit
// doing the same: the first Translate, which makes the results window, and a
// repeated one, from the click to the listing shown; a keystroke at the end of
// a long message; pasting a long message; and Ctrl+A and Ctrl+C on a long
// listing. Run with
//   QT_QPA_PLATFORM=offscreen build/bench/ui_bench
// and, for Ctrl+A and Ctrl+C on X11, where selecting offers the primary
// selection, on Xvfb:
//   tests/with_x_server.sh build/bench/ui_bench --benchmark_filter='SelectAll|Copy'
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frm_quarnel.h"
#include "make_listing.h"
#include "ratio_reporter.h"

namespace {

// Drives real widgets with simulated clicks and keys, and times the main window and a plain text
// box at the same task. Where both can take the same steps, one helper, such as TypeAtEnd or
// PasteInto, runs the loop on either box, so that only the widget differs. Each timed step ends in
// processEvents(), which counts the queued layout and paint work with the input that caused it.
// main() pairs the benchmarks by name for the reporter's ratios.
constexpr qsizetype kLong = 65'000;

// Runs through the alphabet over and over: index 25 is Z and index 26 is A again.
QString Letters(qsizetype count) {
    QString text(count, QChar('A'));
    for (qsizetype i = 0; i < count; ++i) text[i] = QChar(static_cast<char16_t>(u'A' + i % 26));
    return text;
}

// What a message holds, for the keystroke and paste cases.
enum Kind : std::int64_t {
    // The kind is passed as a benchmark argument, so it is part of the key by which the reporter
    // matches a subject to its baseline.
    kOneWord,  // letters only, no space
    kWords,    // a space after every seven letters
    kMixed,    // words, then a long unbroken run of letters
};

QString Message(qsizetype count, std::int64_t kind) {
    QString text = Letters(count);
    // For 65,000 units, kMixed has spaces within the first 32,500 only, kWords throughout, and
    // kOneWord none, as the loop below ends before it starts.
    const qsizetype words_end = kind == kMixed ? count / 2 : kind == kWords ? count : 0;
    // Spaces replace letters at 7, 15, 23 and so on rather than being added, so the three kinds
    // have the same length.
    for (qsizetype i = 7; i < words_end; i += 8) text[i] = QChar(' ');
    return text;
}

QString ListingOf(const QString& message) {
    const std::u16string listing =
        quarnel::MakeListing({reinterpret_cast<const char16_t*>(message.utf16()),
                              static_cast<std::size_t>(message.size())},
                             640);
    // This constructor copies the text, so the result outlives the local listing.
    return QString(reinterpret_cast<const QChar*>(listing.data()),
                   static_cast<qsizetype>(listing.size()));
}

// A bare box laid out as the message box is, before its wrap mode is tuned.
std::unique_ptr<QPlainTextEdit> BareMessageBox() {
    auto box = std::make_unique<QPlainTextEdit>();
    // A run of letters too long for a line is broken anywhere, so kOneWord wraps too instead of
    // staying one wide line.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->resize(329, 69);
    box->show();
    return box;
}

// A bare box laid out as the results window's listing box is, not yet shown.
std::unique_ptr<QPlainTextEdit> BareListingBox() {
    auto box = std::make_unique<QPlainTextEdit>();
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->resize(334, 290);
    return box;
}

std::unique_ptr<quarnel::FrmQuarnel> MainWindow(const QString& message) {
    auto window = std::make_unique<quarnel::FrmQuarnel>();
    // The lookup goes by object name and the result is used unchecked, so renaming the box in the
    // window means renaming it here. The text is set before the window is shown, so its first
    // layout and painting are over before a caller starts timing.
    window->findChild<QPlainTextEdit*>("txtMsg")->setPlainText(message);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Clicks the real button, so the window's own handler runs, then handles the events the click has
// queued.
void Translate(quarnel::FrmQuarnel& window) {
    QTest::mouseClick(window.findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void BM_FirstTranslate(benchmark::State& state) {
    const QString message = Letters(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Only a window's first Translate makes the results window, so each iteration needs a new
        // main window, made and destroyed with the clock stopped.
        auto window = MainWindow(message);
        state.ResumeTiming();
        Translate(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_NewBareBox(benchmark::State& state) {
    // The listing is made ahead of the loop, so this baseline pays for the box and its text but
    // not for MakeListing.
    const QString listing = ListingOf(Letters(state.range(0)));
    for (auto _ : state) {
        // Making the box is timed, because the first Translate it is compared with also makes its
        // window.
        auto box = BareListingBox();
        box->setPlainText(listing);
        box->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Translate(benchmark::State& state) {
    auto window = MainWindow(Letters(state.range(0)));
    // This untimed click makes the results window, leaving only repeated translations in the loop.
    Translate(*window);
    for (auto _ : state) Translate(*window);
}

void BM_BareTextBox(benchmark::State& state) {
    const QString listing = ListingOf(Letters(state.range(0)));
    const auto box = BareListingBox();
    box->show();
    for (auto _ : state) {
        box->setPlainText(listing);
        QCoreApplication::processEvents();
    }
}

void TypeAtEnd(benchmark::State& state, QPlainTextEdit* box) {
    box->setPlainText(Message(state.range(0), state.range(1)));
    box->setFocus();
    // Setting the text leaves the cursor at the start, so it has to be moved before typing.
    box->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The letters typed are not taken out again: after 100 iterations a message of 65,000
        // units has 65,100, which hardly changes the cost of a keystroke.
        QTest::keyClick(box, Qt::Key_A);
        QCoreApplication::processEvents();
    }
}

void BM_KeystrokeAtEnd(benchmark::State& state) {
    auto window = MainWindow({});
    TypeAtEnd(state, window->findChild<QPlainTextEdit*>("txtMsg"));
}

// The temporary box lives until the whole expression ends, and so through all of TypeAtEnd.
void BM_BareKeystrokeAtEnd(benchmark::State& state) { TypeAtEnd(state, BareMessageBox().get()); }

void PasteInto(benchmark::State& state, QPlainTextEdit* box) {
    // The clipboard is filled once, outside the loop, so that the timing covers the paste and not
    // the making of the text.
    QGuiApplication::clipboard()->setText(Message(state.range(0), state.range(1)));
    box->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the box keeps every paste the same size; otherwise each would land behind the
        // ones before it.
        box->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}

void BM_Paste(benchmark::State& state) {
    auto window = MainWindow({});
    PasteInto(state, window->findChild<QPlainTextEdit*>("txtMsg"));
}

void BM_BarePaste(benchmark::State& state) { PasteInto(state, BareMessageBox().get()); }

// Ctrl+A on the listing, which on X11 also offers it as the primary
// selection, and Ctrl+C once it is selected.
void SelectAllIn(benchmark::State& state, QPlainTextEdit* box) {
    box->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        // Moving the cursor drops the selection, so the next Ctrl+A has to select everything anew.
        box->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}

void CopyFrom(benchmark::State& state, QPlainTextEdit* box) {
    box->setFocus();
    // Copying leaves the selection in place, so selecting once serves every iteration.
    box->selectAll();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}

// Translates first, because the listing box comes with the results window. The window owns the
// box, so the caller must keep the window alive while using the pointer.
QPlainTextEdit* ListingOfWindow(quarnel::FrmQuarnel& window) {
    Translate(window);
    return window.findChild<QPlainTextEdit*>("txtBody");
}

// The count is the length of the message, not of the listing made from it.
std::unique_ptr<QPlainTextEdit> ShownBareListing(qsizetype letters) {
    auto box = BareListingBox();
    box->setPlainText(ListingOf(Letters(letters)));
    box->show();
    QCoreApplication::processEvents();
    return box;
}

void BM_SelectAll(benchmark::State& state) {
    auto window = MainWindow(Letters(state.range(0)));
    SelectAllIn(state, ListingOfWindow(*window));
}

void BM_BareSelectAll(benchmark::State& state) {
    SelectAllIn(state, ShownBareListing(state.range(0)).get());
}

void BM_Copy(benchmark::State& state) {
    auto window = MainWindow(Letters(state.range(0)));
    CopyFrom(state, ListingOfWindow(*window));
}

void BM_BareCopy(benchmark::State& state) {
    CopyFrom(state, ShownBareListing(state.range(0)).get());
}

void LongOnly(benchmark::internal::Benchmark* b) {
    b->Arg(kLong)->Unit(benchmark::kMillisecond);
    // Without this statistic the reporter's minimums stay 0, and its ratio of minimums would be 0
    // / 0.
    quarnel::bench::WithMinimum(b);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(kLong)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
    quarnel::bench::WithMinimum(b);
}

void Messages(benchmark::internal::Benchmark* b) {
    b->ArgNames({"units", "kind"})->Unit(benchmark::kMillisecond);
    // One length in three kinds gives three runs for each benchmark, such as units 65,000 with
    // kind 0.
    for (const std::int64_t kind : {kOneWord, kWords, kMixed}) b->Args({kLong, kind});
    quarnel::bench::WithMinimum(b);
}

// A subject and its baseline need the same argument set: the reporter leaves out a ratio where the
// baseline has no run with equal arguments.
BENCHMARK(BM_FirstTranslate)->Apply(LongOnly);
BENCHMARK(BM_NewBareBox)->Apply(LongOnly);
BENCHMARK(BM_Translate)->Apply(Sizes);
BENCHMARK(BM_BareTextBox)->Apply(Sizes);
BENCHMARK(BM_KeystrokeAtEnd)->Apply(Messages);
BENCHMARK(BM_BareKeystrokeAtEnd)->Apply(Messages);
BENCHMARK(BM_Paste)->Apply(Messages);
BENCHMARK(BM_BarePaste)->Apply(Messages);
BENCHMARK(BM_SelectAll)->Apply(Sizes);
BENCHMARK(BM_BareSelectAll)->Apply(Sizes);
BENCHMARK(BM_Copy)->Apply(Sizes);
BENCHMARK(BM_BareCopy)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // Widgets need the application object, so it comes before any benchmark. It also takes Qt's
    // own options, such as -platform, out of argc and argv, which RunBenchmarks would otherwise
    // reject as unrecognized.
    QApplication app(argc, argv);
    // The names must match the registered functions letter for letter, or the ratio is silently
    // missing. The last field is true for the two Translate pairs, which make the listing besides
    // showing it: a median ratio of 0.97 is marked as noise there, but printed unmarked for a
    // paste.
    return quarnel::bench::RunBenchmarks(
        argc, argv,
        {{"BM_FirstTranslate", "BM_NewBareBox", "first Translate / new bare text box", true},
         {"BM_Translate", "BM_BareTextBox", "Translate / bare text box", true},
         {"BM_KeystrokeAtEnd", "BM_BareKeystrokeAtEnd", "keystroke / bare text box", false},
         {"BM_Paste", "BM_BarePaste", "paste / bare text box", false},
         {"BM_SelectAll", "BM_BareSelectAll", "Ctrl+A on the listing / bare text box", false},
         {"BM_Copy", "BM_BareCopy", "Ctrl+C of the listing / bare text box", false}});
}
