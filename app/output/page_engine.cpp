#include "output/page_engine.h"

#include <algorithm>

namespace cko {

void PageWriter::writeLine(const QString& text)
{
    write(text);
    write(QStringLiteral("\r\n"));
}

void PageWriter::write(const QString& text)
{
    const QStringView all(text);
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        if (end > start)
            drawRun(all.mid(start, end - start));
        start = end + 1;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        switch (all[i].unicode()) {
        case 9: {
            flush(i);
            const int t = std::max(1, canvas_.averageCharWidth() * 8);
            x_ += t - ((x_ + t + 1) % t) + 1;
            if (x_ > canvas_.pageWidth())
                newLine();
            break;
        }
        case 10:
            flush(i);
            newLine();
            break;
        case 12:
            flush(i);
            newPage();
            break;
        case 13:
            flush(i);
            break;
        default:
            break;
        }
    }
    flush(all.size());
}

void PageWriter::drawRun(QStringView run)
{
    while (!run.isEmpty()) {
        // The longest beginning of the run that still fits on this line.
        qsizetype n = run.size();
        QString part = run.toString();
        int width = canvas_.textWidth(part);
        while (n > 0 && x_ + width > canvas_.pageWidth()) {
            --n;
            if (n > 0 && run[n].isLowSurrogate() && run[n - 1].isHighSurrogate())
                --n;
            part = run.left(n).toString();
            width = canvas_.textWidth(part);
        }
        if (n == 0) {
            if (x_ > 0) {
                // Nothing fits behind what is on the line: try a fresh line.
                newLine();
                continue;
            }
            // A character wider than the whole line: it is drawn alone,
            // cut off at the right edge, so the run still moves on.
            n = (run.size() > 1 && run[0].isHighSurrogate() && run[1].isLowSurrogate()) ? 2 : 1;
            part = run.left(n).toString();
            width = canvas_.textWidth(part);
        }
        lineHeight_ = std::max(lineHeight_, canvas_.textHeight(part) + 2);
        canvas_.drawText(x_, y_, part);
        run = run.mid(n);
        if (!run.isEmpty())
            newLine();
        else
            x_ += width;
    }
}

void PageWriter::newLine()
{
    x_ = 0;
    y_ += lineHeight_ > 0 ? lineHeight_ : canvas_.fontHeight();
    if (y_ > canvas_.pageHeight() - 2 * lineHeight_)
        newPage();
    lineHeight_ = 0;
}

void PageWriter::newPage()
{
    canvas_.newPage();
    x_ = 0;
    y_ = 0;
    lineHeight_ = 0;
}

} // namespace cko
