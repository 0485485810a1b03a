#pragma once
// The page engine's canvas on the chosen printer: one job, drawn with
// QPainter in the printer's own device units, "Times New Roman" 14 pt.

#include "output/page_engine.h"

#include <QFontMetrics>
#include <QPainter>
#include <memory>
#include <vector>

class QPrinter;

namespace cko {

struct RecipeRecord;

class PrinterCanvas final : public PrintCanvas {
public:
    // Starts a job; a job that cannot start throws CommandError.
    explicit PrinterCanvas(QPrinter* printer);
    // Ends the job if finish() did not: what was drawn is sent.
    ~PrinterCanvas() override;

    // Ends the job; throws CommandError when the printing system failed.
    void finish();

    // Something was drawn on the current page.
    bool pageHasInk() const { return pageHasInk_; }

    int textWidth(const QString& text) override;
    int textHeight(const QString& text) override;
    int fontHeight() override;
    int averageCharWidth() override;
    int pageWidth() override;
    int pageHeight() override;
    void drawText(int x, int y, const QString& text) override;
    void newPage() override;

private:
    void check();

    QPrinter* printer_;
    QPainter painter_;
    std::unique_ptr<QFontMetrics> metrics_;
    bool pageHasInk_ = false;
};

// Where errors of the printing system are reported: the printer's name or
// the file printed to.
QString printerTarget(const QPrinter* printer);

// Prints one recipe as one job on the printer.
void PrintRecipe(QPrinter* printer, const RecipeRecord& recipe);

// Prints recipes on the printer: a job of their own each, or, printing to a
// file, all in that one file, each from the top of a new page (separate
// jobs would each overwrite the file of the one before).
void PrintRecipes(QPrinter* printer, const std::vector<RecipeRecord*>& recipes);

} // namespace cko
