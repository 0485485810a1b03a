#pragma once
// Text printed the way a line printer would get it: characters flow from
// the top left corner of the printable area, lines advance by their own
// height, pages end when the next line would not fit. The engine knows
// nothing of the printing system; it draws on a small canvas that the
// windows bind to the printer (and tests to a fake).

#include <QString>

namespace cko {

// A surface in device units with one font set. Any member may throw a
// CommandError when the printing system fails; the engine lets it pass.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;

    // Extent of a run of text in the current font.
    virtual int textWidth(const QString& text) = 0;
    virtual int textHeight(const QString& text) = 0;
    // The font's full character cell height and its average character width.
    virtual int fontHeight() = 0;
    virtual int averageCharWidth() = 0;

    // The printable area.
    virtual int pageWidth() = 0;
    virtual int pageHeight() = 0;

    // Draws `text` with the top left corner of its cell at x, y.
    virtual void drawText(int x, int y, const QString& text) = 0;
    // Ends the current page and starts the next.
    virtual void newPage() = 0;
};

class PageWriter {
public:
    explicit PageWriter(PrintCanvas& canvas) : canvas_(canvas) {}

    // Writes text, acting on tab (9), line feed (10), form feed (12) and
    // carriage return (13); every other character is drawn.
    void write(const QString& text);
    // The text followed by a carriage return and a line feed.
    void writeLine(const QString& text);

    // Ends the page and continues at the top of the next.
    void newPage();

    int x() const { return x_; }
    int y() const { return y_; }

private:
    void drawRun(QStringView run);
    void newLine();

    PrintCanvas& canvas_;
    int x_ = 0;
    int y_ = 0;
    int lineHeight_ = 0; // tallest text drawn on this line plus 2; 0 while nothing was drawn
};

} // namespace cko
