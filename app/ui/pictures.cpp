/*
 * Paints the program's pictures in code and wraps its SVG drawings as icons. The globe is computed
 * pixel by pixel: a point on the disc is turned into latitude and longitude, the ground there
 * gives a pair of palette colours, and the light decides how the two are dithered. Flags come from
 * a table, built once, that maps a country name to a caption and a painting function, and the same
 * names serve for listing and for drawing. Icons hold just their file names at first and render a
 * drawing when a look is first requested, remembering that they have tried.
 */
#include "ui/pictures.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>
#include <QSvgRenderer>
#include <QtMath>
#include <cmath>
#include <functional>

namespace cko::pictures {
namespace {

// The sixteen colours, in their classic order.
enum Pal { Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver, Gray, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White };

// The order must match the enumerators of Pal, because earth() stores those as pixel values and
// this list is its colour table.
QList<QRgb> palette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Ordered dithering: mixes two palette colours in the proportion v (0..1).
double bayer(int x, int y)
{
    // The sixteen thresholds run from 0.5/16 to 15.5/16 and repeat every four pixels both ways.
    // None is 0 or 1, so a proportion of 0 gives purely the dark colour and 1 purely the light
    // one.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

uchar mix(Pal dark, Pal light, double v, int x, int y)
{
    // With v = 0.5 the entries 0 to 7 of the matrix lie below v and the entries 8 to 15 above it,
    // so half the pixels of a 4 by 4 tile turn light.
    return static_cast<uchar>(v > bayer(x, y) ? light : dark);
}

// A repeatable pseudo-random number from 0 up to but not including 1. It depends on the position
// alone, so the star field is the same each time it is painted. The unsigned arithmetic is meant
// to wrap.
double hash01(int x, int y)
{
    quint32 h = static_cast<quint32>(x) * 374761393u + static_cast<quint32>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65536.0;
}

// An ellipse on the map: its centre in longitude and latitude, then its half-widths along the two
// axes, all in degrees. The half-widths are divisors in isLand() and must not be 0.
struct Blob {
    double lon, lat, rx, ry;
};

// Very rough continents as blobs of longitude and latitude (degrees).
const Blob kLand[] = {
    {-100, 48, 26, 14}, {-115, 62, 28, 9},  {-85, 36, 11, 9},  {-78, 45, 9, 7},   {-150, 64, 12, 6},
    {-100, 25, 8, 7},   {-90, 16, 6, 4},    {-82, 9, 4, 3},    {-42, 72, 13, 8},  {-60, -8, 17, 14},
    {-68, -28, 9, 12},  {-70, -45, 4, 9},   {-45, -12, 8, 9},  {-74, 4, 6, 6},    {18, 6, 18, 16},
    {8, 17, 20, 9},     {28, -18, 11, 14},  {40, 6, 8, 6},     {15, 50, 16, 7},   {-5, 40, 5, 4},
    {-3, 54, 3, 4},     {25, 62, 10, 7},    {46, -19, 2, 6},   {-8, 53, 2, 2}};

bool isLand(double lon, double lat)
{
    // Shifts the edge of the ellipses by up to 0.22 either way, so that coasts look ragged instead
    // of smoothly round.
    const double wobble = 0.22 * std::sin(lon * 0.35 + lat * 0.21) * std::cos(lat * 0.29 - lon * 0.13);
    for (const Blob& b : kLand) {
        // Takes the shorter way round the globe. Longitude -200 against a centre at 150 differs by
        // -350, which becomes 10, so a blob can reach across the 180 degree line.
        double dlon = std::remainder(lon - b.lon, 360.0);
        const double q = (dlon / b.rx) * (dlon / b.rx) + ((lat - b.lat) / b.ry) * ((lat - b.lat) / b.ry);
        if (q < 1.0 + wobble)
            return true;
    }
    return false;
}

bool isDesert(double lon, double lat)
{
    // Two plain boxes, with no wrapping of the longitude: earth() passes values from -215 to 145,
    // and within that span a place in either box has just one longitude. It is asked only about
    // points already found to be land.
    return (lon > -12 && lon < 35 && lat > 14 && lat < 30) || (lon > -115 && lon < -105 && lat > 28 && lat < 38);
}

bool isCloud(double lon, double lat)
{
    const double s = std::sin(lon * 0.09 + lat * 0.11) * std::cos(lat * 0.16 - lon * 0.03)
        + 0.4 * std::sin(lon * 0.37 - lat * 0.23);
    // The first wave reaches at most 1 and the second 0.4, so the sum passes 1.02 only where the
    // first is above 0.62 and the second is positive. That keeps the clouds to scattered patches.
    return s > 1.02;
}

// ---- flags ----

void unionJack(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(0, 36, 125));
    // The thick diagonal pens reach beyond the rectangle, so drawing is clipped to it. Saving and
    // restoring keeps the clip and the pen from affecting what the caller paints next.
    p.save();
    p.setClipRect(r);
    const double h = r.height();
    QPen white(Qt::white, h / 5.0);
    QPen red(QColor(207, 20, 43), h / 12.0);
    // White goes first and the narrower red over it, which leaves white edges. The upright cross
    // follows in the same order and covers the middle of the diagonals.
    for (const QPen& pen : {white, red}) {
        p.setPen(pen);
        // The bottom and right of a QRect are its last pixels inside, so one is added to reach the
        // outer corner.
        p.drawLine(r.topLeft(), r.bottomRight() + QPoint(1, 1));
        p.drawLine(r.bottomLeft() + QPoint(0, 1), r.topRight() + QPoint(1, 0));
    }
    // The lower limits keep both crosses visible on a small flag. In a canton 10 pixels high the
    // white bar is 3 wide and the red one 2.
    const int cw = qMax(2, r.height() / 3);
    const int rw = qMax(1, r.height() / 5);
    p.fillRect(QRect(r.center().x() - cw / 2 + 1, r.top(), cw, r.height()), Qt::white);
    p.fillRect(QRect(r.left(), r.center().y() - cw / 2 + 1, r.width(), cw), Qt::white);
    p.fillRect(QRect(r.center().x() - rw / 2 + 1, r.top(), rw, r.height()), QColor(207, 20, 43));
    p.fillRect(QRect(r.left(), r.center().y() - rw / 2 + 1, r.width(), rw), QColor(207, 20, 43));
    p.restore();
}

void vertical3(QPainter& p, const QRect& r, QColor a, QColor b, QColor c)
{
    // The middle band takes what the division leaves over, so no gap opens: a width of 32 gives
    // bands of 10, 12 and 10.
    const int w = r.width() / 3;
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), a);
    p.fillRect(QRect(r.left() + w, r.top(), r.width() - 2 * w, r.height()), b);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), c);
}

void star(QPainter& p, QPointF c, double radius, QColor colour)
{
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The
        // start at -90 degrees points the first tip upwards, since y grows downwards. The pen and
        // brush set below stay changed for the caller.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = (i % 2) ? radius * 0.45 : radius;
        poly << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(poly);
}

using FlagPainter = std::function<void(QPainter&, const QRect&)>;

// The caption drawn under the flag, which may be shorter than the table's key, and the function
// that paints the flag into a rectangle.
struct FlagInfo {
    QString shortName;
    FlagPainter paint;
};

const QHash<QString, FlagInfo>& flags()
{
    // Built on the first call and kept until the program ends, so iterators and references into it
    // stay valid. The painters capture the shared colours by value because they run long after
    // these locals are gone. Many of their offsets are fixed pixels chosen for the 32 by 21 area
    // that flag() passes; another size would need them reworked.
    static const QHash<QString, FlagInfo> table = [] {
        QHash<QString, FlagInfo> t;
        const QColor red(207, 20, 43), blue(0, 36, 125), green(0, 122, 61), white(Qt::white);
        const QColor gold(255, 204, 0);
        t.insert(QStringLiteral("Australia"), {QStringLiteral("Australia"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, blue);
                     unionJack(p, QRect(r.left(), r.top(), r.width() / 2, r.height() / 2));
                     star(p, QPointF(r.left() + 8, r.top() + 15), 2.5, white);
                     star(p, QPointF(r.left() + 24, r.top() + 5), 1.5, white);
                     star(p, QPointF(r.left() + 21, r.top() + 11), 1.5, white);
                     star(p, QPointF(r.left() + 27, r.top() + 10), 1.5, white);
                     star(p, QPointF(r.left() + 24, r.top() + 16), 1.5, white);
                 }});
        t.insert(QStringLiteral("England"), {QStringLiteral("England"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, white);
                     p.fillRect(QRect(r.center().x() - 1, r.top(), 4, r.height()), red);
                     p.fillRect(QRect(r.left(), r.center().y() - 1, r.width(), 4), red);
                 }});
        t.insert(QStringLiteral("United States"), {QStringLiteral("USA"), [=](QPainter& p, const QRect& r) {
                     for (int i = 0; i < 7; ++i) {
                         // Both edges come from the same formula, so neighbouring stripes meet
                         // without a gap even if the height is not a multiple of 7. At 21 pixels
                         // each stripe is 3 high.
                         const int y0 = r.top() + i * r.height() / 7;
                         const int y1 = r.top() + (i + 1) * r.height() / 7;
                         p.fillRect(QRect(r.left(), y0, r.width(), y1 - y0), (i % 2) ? white : red);
                     }
                     // Four sevenths of the height ends the canton on a stripe's edge: 12 of 21
                     // pixels, or four stripes.
                     const QRect canton(r.left(), r.top(), 14, r.height() * 4 / 7);
                     p.fillRect(canton, QColor(60, 59, 110));
                     // Dots stand 3 pixels apart, and y / 3 changes parity from one row to the
                     // next, which shifts every second row by one pixel.
                     for (int y = canton.top() + 1; y < canton.bottom(); y += 3)
                         for (int x = canton.left() + 1 + (y / 3) % 2; x < canton.right(); x += 3)
                             p.fillRect(QRect(x, y, 1, 1), white);
                 }});
        t.insert(QStringLiteral("Japan"), {QStringLiteral("Japan"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, white);
                     p.setPen(Qt::NoPen);
                     p.setBrush(QColor(188, 0, 45));
                     p.drawEllipse(QPointF(r.center()) + QPointF(0.5, 0.5), 6, 6);
                 }});
        t.insert(QStringLiteral("Wales"), {QStringLiteral("Wales"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 2), white);
                     // The lower part takes the remainder, so an odd height is fully covered: 21
                     // rows split into 10 and 11.
                     p.fillRect(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2), green);
                     // The dragon, much simplified: body, head, wing, tail.
                     p.setPen(Qt::NoPen);
                     p.setBrush(red);
                     p.drawEllipse(QRect(r.left() + 9, r.top() + 7, 14, 7));
                     p.drawRect(QRect(r.left() + 21, r.top() + 4, 4, 4));
                     p.drawPolygon(QPolygon({QPoint(r.left() + 12, r.top() + 8), QPoint(r.left() + 15, r.top() + 2),
                                             QPoint(r.left() + 19, r.top() + 8)}));
                     p.drawPolygon(QPolygon({QPoint(r.left() + 10, r.top() + 10), QPoint(r.left() + 5, r.top() + 6),
                                             QPoint(r.left() + 6, r.top() + 10)}));
                     p.fillRect(QRect(r.left() + 11, r.top() + 13, 2, 4), red);
                     p.fillRect(QRect(r.left() + 19, r.top() + 13, 2, 4), red);
                 }});
        t.insert(QStringLiteral("Ireland"), {QStringLiteral("Ireland"), [=](QPainter& p, const QRect& r) {
                     vertical3(p, r, QColor(22, 155, 98), white, QColor(255, 136, 62));
                 }});
        t.insert(QStringLiteral("Canada"), {QStringLiteral("Canada"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, white);
                     p.fillRect(QRect(r.left(), r.top(), 8, r.height()), red);
                     p.fillRect(QRect(r.right() - 7, r.top(), 8, r.height()), red);
                     const QPointF c(r.center().x() + 0.5, r.center().y());
                     QPolygonF leaf;
                     // Offsets from the centre, with negative y upwards. The outline runs from the
                     // top tip down the right side to the stem and back up the left. The left side
                     // mirrors the right, so a changed point needs its partner changed too.
                     const double pts[][2] = {{0, -7}, {1.5, -4}, {3.5, -5}, {3, -1}, {6, -3}, {5, 1}, {6.5, 1.5},
                                              {3, 4}, {0.8, 4}, {0.8, 7}, {-0.8, 7}, {-0.8, 4}, {-3, 4}, {-6.5, 1.5},
                                              {-5, 1}, {-6, -3}, {-3, -1}, {-3.5, -5}, {-1.5, -4}};
                     for (const auto& pt : pts)
                         leaf << c + QPointF(pt[0], pt[1]);
                     p.setPen(Qt::NoPen);
                     p.setBrush(red);
                     p.drawPolygon(leaf);
                 }});
        t.insert(QStringLiteral("Tonga"), {QStringLiteral("Tonga"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, QColor(193, 0, 0));
                     const QRect canton(r.left(), r.top(), 14, r.height() / 2);
                     p.fillRect(canton, white);
                     p.fillRect(QRect(canton.left() + 6, canton.top() + 2, 2, 6), QColor(193, 0, 0));
                     p.fillRect(QRect(canton.left() + 4, canton.top() + 4, 6, 2), QColor(193, 0, 0));
                 }});
        t.insert(QStringLiteral("New Zealand"), {QStringLiteral("N.Zealand"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, blue);
                     unionJack(p, QRect(r.left(), r.top(), r.width() / 2, r.height() / 2));
                     for (QPointF c : {QPointF(24, 5), QPointF(20, 10), QPointF(27, 10), QPointF(24, 16)}) {
                         // The smaller red star goes over the white one and leaves a white rim.
                         star(p, c + QPointF(r.left(), r.top()), 2.2, white);
                         star(p, c + QPointF(r.left(), r.top()), 1.4, red);
                     }
                 }});
        t.insert(QStringLiteral("Italy"), {QStringLiteral("Italy"), [=](QPainter& p, const QRect& r) {
                     vertical3(p, r, QColor(0, 146, 70), white, QColor(206, 43, 55));
                 }});
        t.insert(QStringLiteral("Argentina"), {QStringLiteral("Argentina"), [=](QPainter& p, const QRect& r) {
                     const QColor sky(116, 172, 223);
                     const int h = r.height() / 3;
                     p.fillRect(QRect(r.left(), r.top(), r.width(), h), sky);
                     p.fillRect(QRect(r.left(), r.top() + h, r.width(), r.height() - 2 * h), white);
                     p.fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), sky);
                     p.setPen(Qt::NoPen);
                     p.setBrush(QColor(246, 180, 14));
                     p.drawEllipse(QPointF(r.center()) + QPointF(0.5, 0.5), 2.5, 2.5);
                 }});
        t.insert(QStringLiteral("Fiji"), {QStringLiteral("Fiji"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, QColor(104, 191, 229));
                     unionJack(p, QRect(r.left(), r.top(), r.width() / 2, r.height() / 2));
                     const QRect shield(r.left() + 20, r.top() + 6, 8, 10);
                     p.fillRect(shield, white);
                     p.fillRect(QRect(shield.left(), shield.top(), shield.width(), 3), red);
                     p.fillRect(QRect(shield.left() + 3, shield.top() + 3, 2, 7), red);
                     p.fillRect(QRect(shield.left(), shield.top() + 6, shield.width(), 1), red);
                 }});
        t.insert(QStringLiteral("France"), {QStringLiteral("France"), [=](QPainter& p, const QRect& r) {
                     vertical3(p, r, QColor(0, 35, 149), white, QColor(237, 41, 57));
                 }});
        t.insert(QStringLiteral("Scotland"), {QStringLiteral("Scotland"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, QColor(0, 94, 184));
                     p.save();
                     p.setClipRect(r);
                     p.setPen(QPen(white, 3.5));
                     p.drawLine(r.topLeft(), r.bottomRight() + QPoint(1, 1));
                     p.drawLine(r.bottomLeft() + QPoint(0, 1), r.topRight() + QPoint(1, 0));
                     p.restore();
                 }});
        t.insert(QStringLiteral("Romania"), {QStringLiteral("Romania"), [=](QPainter& p, const QRect& r) {
                     vertical3(p, r, QColor(0, 43, 127), QColor(252, 209, 22), QColor(206, 17, 38));
                 }});
        t.insert(QStringLiteral("Zimbabwe"), {QStringLiteral("Zimbabwe"), [=](QPainter& p, const QRect& r) {
                     const QColor stripes[7] = {QColor(0, 146, 63), gold, QColor(210, 16, 52), Qt::black,
                                                QColor(210, 16, 52), gold, QColor(0, 146, 63)};
                     for (int i = 0; i < 7; ++i) {
                         const int y0 = r.top() + i * r.height() / 7;
                         const int y1 = r.top() + (i + 1) * r.height() / 7;
                         p.fillRect(QRect(r.left(), y0, r.width(), y1 - y0), stripes[i]);
                     }
                     // The triangle covers the left ends of the stripes and the star lies on top
                     // of it, so this order matters.
                     p.setPen(QPen(Qt::black, 1));
                     p.setBrush(white);
                     p.drawPolygon(QPolygon({r.topLeft(), QPoint(r.left() + 12, r.center().y()), r.bottomLeft()}));
                     star(p, QPointF(r.left() + 4, r.center().y() + 0.5), 2.5, QColor(210, 16, 52));
                 }});
        t.insert(QStringLiteral("Western Samoa"), {QStringLiteral("W.Samoa"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(r, QColor(206, 17, 38));
                     const QRect canton(r.left(), r.top(), r.width() / 2, r.height() / 2);
                     p.fillRect(canton, QColor(0, 43, 127));
                     for (QPointF c : {QPointF(8, 2.5), QPointF(5, 5), QPointF(11, 5), QPointF(8, 8)})
                         star(p, c + QPointF(r.left(), r.top()), 1.6, white);
                 }});
        t.insert(QStringLiteral("South Africa"), {QStringLiteral("S.Africa"), [=](QPainter& p, const QRect& r) {
                     p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 2), QColor(222, 56, 49));
                     p.fillRect(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2),
                                QColor(0, 35, 149));
                     const int cy = r.center().y();
                     p.setPen(Qt::NoPen);
                     // The shapes are laid over one another from the widest to the narrowest:
                     // white, green, gold, black. Each leaves a rim of the one beneath. With cy at
                     // 10 the white bar spans y from 7 to 14 and the green one from 8 to 13, which
                     // leaves one pixel of white above and below.
                     p.setBrush(white);
                     p.drawPolygon(QPolygon({r.topLeft(), QPoint(r.left() + 6, r.top()), QPoint(r.left() + 14, cy - 3),
                                             QPoint(r.right() + 1, cy - 3), QPoint(r.right() + 1, cy + 4),
                                             QPoint(r.left() + 14, cy + 4), QPoint(r.left() + 6, r.bottom() + 1),
                                             r.bottomLeft() + QPoint(0, 1)}));
                     p.setBrush(QColor(0, 122, 77));
                     p.drawPolygon(QPolygon({r.topLeft(), QPoint(r.left() + 3, r.top()), QPoint(r.left() + 13, cy - 2),
                                             QPoint(r.right() + 1, cy - 2), QPoint(r.right() + 1, cy + 3),
                                             QPoint(r.left() + 13, cy + 3), QPoint(r.left() + 3, r.bottom() + 1),
                                             r.bottomLeft() + QPoint(0, 1)}));
                     p.setBrush(gold);
                     p.drawPolygon(QPolygon({QPoint(r.left(), r.top() + 3), QPoint(r.left() + 9, cy + 0),
                                             QPoint(r.left(), r.bottom() - 2)}));
                     p.setBrush(Qt::black);
                     p.drawPolygon(QPolygon({QPoint(r.left(), r.top() + 5), QPoint(r.left() + 7, cy + 0),
                                             QPoint(r.left(), r.bottom() - 4)}));
                 }});
        t.insert(QStringLiteral("Ivory Coast"), {QStringLiteral("Ivory C."), [=](QPainter& p, const QRect& r) {
                     vertical3(p, r, QColor(247, 127, 0), white, QColor(0, 158, 96));
                 }});
        return t;
    }();
    return table;
}

} // namespace

// Paints the globe on a starry sky as an image of 240 by 180 pixels with 16 colours. Pixels hold
// palette indices, so shades can only come from dithering two entries.
QImage earth()
{
    const int W = 240, H = 180;
    QImage img(W, H, QImage::Format_Indexed8);
    img.setColorTable(palette16());
    const double cx = 120.0, cy = 90.0, radius = 80.0;
    const double lat0 = qDegreesToRadians(18.0), lon0 = -35.0;
    // Light from the upper left, a little in front.
    const double lx = -0.55, ly = 0.45, lz = 0.70;
    for (int y = 0; y < H; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < W; ++x) {
            // The pixel's centre measured in ball radii, so the disc is the unit circle and the
            // sphere formulas below need no further scaling.
            const double dx = (x + 0.5 - cx) / radius;
            const double dy = -(y + 0.5 - cy) / radius; // up is positive
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) {
                const double d = std::sqrt(d2);
                // A thin haze around the lit side. It is full navy at the ball's edge and fades to
                // black at 1.035 radii, not quite 3 pixels further out.
                if (d < 1.035 && dx * lx + dy * ly > -0.2) {
                    row[x] = mix(Black, Navy, (1.035 - d) / 0.035, x, y);
                    continue;
                }
                const double s = hash01(x, y);
                // The limits are cumulative: 0.4 percent of the sky pixels become white stars, 0.6
                // percent gray and 0.2 percent silver. The rest stay black.
                row[x] = s < 0.004 ? White : s < 0.010 ? Gray : s < 0.012 ? Silver : Black;
                continue;
            }
            const double dz = std::sqrt(1.0 - d2);
            // The cosine, nearly, of the angle between the surface and the light, as the light's
            // direction has almost unit length. Negative values face away from it.
            const double light = dx * lx + dy * ly + dz * lz;
            // Tilts the ball about its horizontal axis. At the disc's centre dx and dy are 0 and
            // dz is 1, which gives latitude 18 and longitude -35, the place facing the viewer.
            const double wy = dy * std::cos(lat0) + dz * std::sin(lat0);
            const double wz = -dy * std::sin(lat0) + dz * std::cos(lat0);
            // Rounding could push the value just past 1, where asin gives no number; the bound
            // prevents that.
            const double lat = qRadiansToDegrees(std::asin(qBound(-1.0, wy, 1.0)));
            const double lon = lon0 + qRadiansToDegrees(std::atan2(dx, wz));

            // The day side's brightness: 0 at a light of 0.05 and full from 0.80 upwards.
            const double v = qBound(0.0, (light - 0.05) / 0.75, 1.0);
            Pal dark = Navy, bright = Blue;
            // The order of these tests decides what covers what: polar ice first, then clouds,
            // then land, with sea as the default. The ice edge wavers between 66 and 74 degrees of
            // latitude.
            if (std::abs(lat) > 70.0 + 4.0 * std::sin(lon * 0.1)) {
                dark = Silver;
                bright = White;
            } else if (isCloud(lon, lat)) {
                dark = Silver;
                bright = White;
            } else if (isLand(lon, lat)) {
                if (isDesert(lon, lat)) {
                    dark = Olive;
                    bright = Yellow;
                } else {
                    dark = Green;
                    bright = Lime;
                }
            }
            if (light < 0.12) {
                // The night side fades to black.
                const Pal night = (dark == Silver) ? Gray : (dark == Navy ? Navy : dark);
                // The share of the night colour falls from 1 at a light of 0.12 to 0 at -0.35. At
                // a light of 0 it is about 0.74, so 12 of 16 pixels keep the colour and 4 are
                // black. At 0.12 the day side starts almost wholly in its dark colour, so the two
                // meet without a hard edge.
                row[x] = mix(Black, night, qBound(0.0, (light + 0.35) / 0.47, 1.0), x, y);
            } else {
                row[x] = mix(dark, bright, v, x, y);
            }
        }
    }
    return img;
}

QStringList flagCountries()
{
    // A QHash has no fixed order, so the names are sorted to give a stable list. They are the full
    // names that flag() looks up, not the captions.
    QStringList names = flags().keys();
    names.sort();
    return names;
}

// The flag fills the top 21 rows of a transparent square, row 21 stays free and the name takes the
// last 10. A country not in the table gets a silver field with its name as given.
QImage flag(const QString& country)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QRect area(0, 0, 32, 21);
    const auto it = flags().constFind(country);
    if (it != flags().constEnd())
        it->paint(p, area);
    else
        p.fillRect(area, QColor(192, 192, 192));
    p.setPen(QColor(64, 64, 64));
    // The flag painters leave their last brush set, and drawRect() would fill the flag with it.
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel beyond the rectangle's size at the right and bottom,
    // so the rectangle is shrunk to keep the frame on the flag's own edge.
    p.drawRect(area.adjusted(0, 0, -1, -1));

    const QString name = it != flags().constEnd() ? it->shortName : country;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    const int width = QFontMetrics(font).horizontalAdvance(name);
    p.setPen(Qt::black);
    if (width > 32) {
        p.translate(0, 0);
        // Squeezes a long name sideways only. A name 40 pixels wide is scaled by 0.8, and the text
        // box, 40 wide before scaling, lands exactly on the 32 pixels of the image.
        p.scale(32.0 / width, 1.0);
        p.drawText(QRect(0, 22, width, 10), Qt::AlignHCenter | Qt::AlignVCenter, name);
    } else {
        p.drawText(QRect(0, 22, 32, 10), Qt::AlignHCenter | Qt::AlignVCenter, name);
    }
    return img;
}

namespace {

// A drawing of the program's own as an icon, painted only when a look is
// first asked for: the enabled look at 16 and 32 pixels, or the disabled
// look from its own drawing. Until then no drawing is read; from then on
// the icon answers as one made of those two sizes does. A window's first
// paint thus paints only the looks its buttons show.
class DrawingEngine final : public QIconEngine {
public:
    DrawingEngine(const QString& normal, const QString& disabled) : normal_(normal), disabled_(disabled) {}

    // A copy takes the finished pixmaps together with the flags that say which looks were tried,
    // so it does not render those again.
    QIconEngine* clone() const override { return new DrawingEngine(*this); }
    QString key() const override { return QStringLiteral("cko::pictures::DrawingEngine"); }
    // Answered without reading a drawing. drawing() creates an engine only after it has found the
    // enabled file.
    bool isNull() override { return false; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made(mode).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made(mode).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size comes in device pixels, while QIcon::pixmap() multiplies by the ratio itself.
        // Dividing first keeps it right: 32 pixels at scale 2 become a request for 16 at ratio 2,
        // which is 32 pixels again.
        return made(mode).pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made(mode).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made(mode).availableSizes(mode, state);
    }

private:
    // The icon with the look `mode` is shown in: the disabled drawing for
    // the disabled look, when there is one, else the enabled drawing (from
    // which Qt makes the other looks).
    const QIcon& made(QIcon::Mode mode)
    {
        const bool own = mode == QIcon::Disabled && !disabled_.isEmpty();
        // A reference, so that setting it below marks the look that was chosen. A disabled look
        // without its own file shares the flag and the drawing of the enabled one.
        bool& done = own ? disabledMade_ : normalMade_;
        if (!done) {
            // Set before the attempt and whatever its result, so a file that cannot be rendered is
            // not read again at each paint.
            done = true;
            addDrawing(own ? disabled_ : normal_, own ? QIcon::Disabled : QIcon::Normal);
        }
        return icon_;
    }

    void addDrawing(const QString& file, QIcon::Mode mode)
    {
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return;
        for (int side : {16, 32}) {
            QPixmap pm(side, side);
            // A new pixmap has undefined contents, and the drawing need not cover all of it.
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            renderer.render(&p);
            // Painting must be finished before the icon takes its copy of the pixmap.
            p.end();
            icon_.addPixmap(pm, mode);
        }
    }

    QString normal_;
    QString disabled_; // empty when there is no disabled drawing
    QIcon icon_;
    // True once the look has been tried, even if the file gave no picture.
    bool normalMade_ = false;
    bool disabledMade_ = false;
};

} // namespace

// Gives a null icon if there is no enabled drawing of that name. Here the files are only checked
// for existence; they are parsed when the icon is first shown.
QIcon drawing(const QString& name)
{
    const QString normal = QStringLiteral(":/ui/images/%1.svg").arg(name);
    if (!QFile::exists(normal))
        return QIcon();
    const QString disabled = QStringLiteral(":/ui/images/%1-disabled.svg").arg(name);
    // The icon takes ownership of the engine. An empty second name tells it to use the enabled
    // drawing for the disabled look as well.
    return QIcon(new DrawingEngine(normal, QFile::exists(disabled) ? disabled : QString()));
}

} // namespace cko::pictures
