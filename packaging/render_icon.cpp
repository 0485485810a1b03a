// Renders an SVG drawing of an icon into the PNG sizes of the hicolor icon
// theme: OUTDIR/<N>x<N>/apps/NAME.png for every size named, or
// OUTDIR/<N>x<N>/CONTEXT/NAME.png for a NAME written CONTEXT/NAME (the icon
// of a file type is "mimetypes/...").
// A size written "22@24" is drawn at 24 x 24 and cut to its centre 22 x 22,
// for drawings that keep their outer pixels empty.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

struct IconSize {
    int size = 0;
    int drawn = 0;
};

IconSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('@'));
    bool sizeOk = false;
    bool drawnOk = true;
    IconSize icon;
    icon.size = parts.value(0).toInt(&sizeOk);
    icon.drawn = parts.size() == 2 ? parts[1].toInt(&drawnOk) : icon.size;
    if (!sizeOk || !drawnOk || parts.size() > 2 || icon.size <= 0 || icon.drawn < icon.size)
        return {};
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s NAME ICON.svg OUTDIR SIZE[@DRAWN]...\n", argv[0]);
        return 2;
    }
    QString name = QString::fromLocal8Bit(argv[1]);
    QString context = QStringLiteral("apps");
    if (name.contains(QLatin1Char('/'))) {
        context = name.section(QLatin1Char('/'), 0, -2);
        name = name.section(QLatin1Char('/'), -1);
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[2]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[3]));
    for (int i = 4; i < argc; ++i) {
        const IconSize icon = parseSize(QString::fromLocal8Bit(argv[i]));
        if (icon.size == 0) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage drawn(icon.drawn, icon.drawn, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, icon.drawn, icon.drawn));
        }
        const int margin = (icon.drawn - icon.size) / 2;
        const QImage image = drawn.copy(margin, margin, icon.size, icon.size);
        const QString dir = QStringLiteral("%1x%1/").arg(icon.size) + context;
        const QString file = out.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!out.mkpath(dir) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
