/*
 * Draws recipes on a QPrinter through a QPainter. Both print functions build a canvas, let
 * writeRecipe fill it through a PageWriter and then call finish(), so a failure that shows only at
 * the end of the job still becomes a CommandError. When an exception leaves earlier, the
 * destructor ends the painter without reporting anything more.
 */
#include "ui/print_canvas.h"

#include "data/errors.h"
#include "data/recipe_record.h"
#include "output/print_layout.h"

#include <QPrinter>

namespace cko {

QString printerTarget(const QPrinter* printer)
{
    if (!printer->outputFileName().isEmpty())
        return printer->outputFileName();
    return printer->printerName();
}

namespace {

CommandError printError(const QPrinter* printer)
{
    return CommandError(QStringLiteral("Unable to print to %1").arg(printerTarget(printer)));
}

} // namespace

PrinterCanvas::PrinterCanvas(QPrinter* printer) : printer_(printer)
{
    if (!painter_.begin(printer_))
        throw printError(printer_);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(14);
    painter_.setFont(font);
    // Measured for the printer, not the screen, so that text widths come in the same device units
    // as pageWidth() and the drawing positions.
    metrics_ = std::make_unique<QFontMetrics>(painter_.font(), printer_);
}

PrinterCanvas::~PrinterCanvas()
{
    if (painter_.isActive())
        painter_.end();
}

void PrinterCanvas::finish()
{
    const bool ended = painter_.end();
    if (!ended || printer_->printerState() == QPrinter::Error)
        throw printError(printer_);
}

void PrinterCanvas::check()
{
    if (printer_->printerState() == QPrinter::Error)
        throw printError(printer_);
}

int PrinterCanvas::textWidth(const QString& text) { return metrics_->horizontalAdvance(text); }
int PrinterCanvas::textHeight(const QString&) { return metrics_->height(); }
int PrinterCanvas::fontHeight() { return metrics_->height(); }
int PrinterCanvas::averageCharWidth() { return metrics_->averageCharWidth(); }
int PrinterCanvas::pageWidth() { return printer_->width(); }
int PrinterCanvas::pageHeight() { return printer_->height(); }

void PrinterCanvas::drawText(int x, int y, const QString& text)
{
    // QPainter places text by its baseline while y is the top of the line: with y 100 and an
    // ascent of 40 the baseline is at 140.
    painter_.drawText(x, y + metrics_->ascent(), text);
    pageHasInk_ = true;
    check();
}

void PrinterCanvas::newPage()
{
    if (!printer_->newPage())
        throw printError(printer_);
    pageHasInk_ = false;
}

void PrintRecipe(QPrinter* printer, const RecipeRecord& recipe)
{
    PrinterCanvas canvas(printer);
    PageWriter writer(canvas);
    writeRecipe(writer, recipe);
    canvas.finish();
}

void PrintRecipes(QPrinter* printer, const std::vector<RecipeRecord*>& recipes)
{
    // An error in the second of three jobs throws at once: the first is already finished and the
    // third is never started. The pointers are dereferenced unchecked, so none may be null.
    if (printer->outputFileName().isEmpty()) {
        for (const RecipeRecord* r : recipes)
            PrintRecipe(printer, *r);
        return;
    }
    PrinterCanvas canvas(printer);
    for (const RecipeRecord* r : recipes) {
        // A recipe whose last line ended a page has left a fresh one.
        if (canvas.pageHasInk())
            canvas.newPage();
        PageWriter writer(canvas);
        writeRecipe(writer, *r);
    }
    canvas.finish();
}

} // namespace cko
