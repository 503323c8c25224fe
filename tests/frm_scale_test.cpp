// SPDX-License-Identifier: MIT
// Both windows grow once, never twice, whether Qt scales for a high DPI, the
// DPI is high with Qt's scaling off, or the font is larger, and a font given
// in pixels grows them as the same size in points does. Run offscreen with a
// screen of a given DPI (tests/offscreen-*.json), and told through
// QUARNEL_EXPECTED_SIZE the main window's size in the screen's own pixels at
// Qt's default font of 9 points.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

#include "frm_display.h"
#include "frm_quarnel.h"

namespace quarnel {

class FrmScaleTest : public QObject {
    Q_OBJECT

private:
    QFont defaultFont;
    QSize expected;  // the main window at 9 points, in device pixels

    static QSize devicePixels(const QWidget& window) {
        return (QSizeF(window.size()) * window.devicePixelRatioF()).toSize();
    }

    static bool near(QSize got, QSizeF want) {
        return std::abs(got.width() - want.width()) <= 1 &&
               std::abs(got.height() - want.height()) <= 1;
    }

private Q_SLOTS:
    void initTestCase() {
        defaultFont = QApplication::font();
        const QStringList size = qEnvironmentVariable("QUARNEL_EXPECTED_SIZE").split('x');
        QVERIFY2(size.size() == 2, "QUARNEL_EXPECTED_SIZE=WIDTHxHEIGHT is not set");
        expected = QSize(size[0].toInt(), size[1].toInt());
    }

    void cleanup() { QApplication::setFont(defaultFont); }

    void windowsGrowOnceWithTheDrawnFont_data() {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("inPixels");
        for (const qreal points : {9.0, 18.0}) {
            QTest::addRow("%g pt", points) << points << false;
            QTest::addRow("%g pt given in pixels", points) << points << true;
        }
    }

    void windowsGrowOnceWithTheDrawnFont() {
        QFETCH(qreal, points);
        QFETCH(bool, inPixels);
        QFont font = defaultFont;
        if (inPixels) {
            const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
            const qreal pixels = points * dpi / 72;
            QVERIFY2(pixels == std::round(pixels), "the screen's DPI makes no whole pixel size");
            font.setPixelSize(static_cast<int>(pixels));
        } else {
            font.setPointSizeF(points);
        }
        QApplication::setFont(font);
        FrmQuarnel window;
        FrmDisplay results(&window);
        const qreal growth = points / 9;
        QVERIFY2(near(devicePixels(window), QSizeF(expected) * growth),
                 qPrintable(QString("main window %1x%2")
                                .arg(devicePixels(window).width())
                                .arg(devicePixels(window).height())));
        // The results window keeps its proportion to the main window.
        QVERIFY(near(devicePixels(results), QSizeF(334, 290) * expected.width() / 351 * growth));
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::FrmScaleTest)
#include "frm_scale_test.moc"
