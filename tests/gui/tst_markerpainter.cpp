// The painter writes small markers' pixels from masks: every pixel must be
// the one drawing the ellipses gives, whatever the size, ring, colours and
// place, the edges of the picture included.
#include "markerpainter.h"
#include "markerset.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <random>

namespace {

// Only the area is painted: the blit cuts markers at its edges, the
// reference's ellipses are clipped there.
QImage paint(const quendril::MarkerSet& markers, const QSize& size, const QRect& area, bool asEllipses)
{
    // On 24-bit pixels the painter draws ellipses: the reference.
    QImage image(size, asEllipses ? QImage::Format_RGB888 : QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        if (asEllipses)
            painter.setClipRect(area);
        MarkerPainter(painter).drawAll(markers, area);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestMarkerPainter : public QObject {
    Q_OBJECT

private slots:
    void masksGiveTheEllipsesPixels_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("largest");
        QTest::addColumn<QRect>("area");
        const QRect whole(0, 0, 200, 200);
        for (unsigned seed : {1u, 2u, 3u})
            QTest::addRow("small markers, seed %u", seed) << seed << 12 << whole;
        QTest::addRow("up to the largest mask and beyond") << 4u << 80 << whole;
        QTest::addRow("a part of the picture") << 5u << 12 << QRect(37, 53, 90, 71);
        QTest::addRow("a part, large markers") << 6u << 80 << QRect(61, 8, 45, 150);
    }

    void masksGiveTheEllipsesPixels()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, largest);
        QFETCH(QRect, area);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> place(-20, 220);
        std::uniform_int_distribution<int> side(1, largest);
        std::uniform_int_distribution<int> ring(0, 6);
        const quendril::Color colours[] = {quendril::kSilver, quendril::kYellow, quendril::kLime,
                                           quendril::MakeColor(12, 200, 77), quendril::MakeColor(255, 128, 0)};
        std::uniform_int_distribution<int> colour(0, 4);
        quendril::MarkerSet markers;
        for (int n = 1; n <= 600; ++n) {
            markers.Create(n);
            const int w = side(rng);
            const int h = rng() % 4 == 0 ? side(rng) : w;
            markers.SetBounds(n, place(rng), place(rng), w, h);
            markers.SetFill(n, colours[colour(rng)]);
            const int r = ring(rng);
            markers.SetOutline(n, rng() % 3 == 0 ? markers.Find(n)->fill : colours[colour(rng)], r == 6 ? w : r);
        }
        QCOMPARE(paint(markers, QSize(200, 200), area, false), paint(markers, QSize(200, 200), area, true));
    }
};

QTEST_MAIN(TestMarkerPainter)
#include "tst_markerpainter.moc"
