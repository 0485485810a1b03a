// The main window: layout, menu, tool bar, hints, resizing, command groups,
// browsing, the display of one recipe and the memo's capacity.
#include "data/errors.h"
#include "data/field_text.h"
#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "ui/help_access.h"
#include "ui/hints.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/memo.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// Searches the main window's whole object tree, at any depth, and returns null when no widget has
// that name. NameEdit exists both here and in the Add dialog, so dialogHint looks its targets up
// in the dialog itself instead of through this helper.
QWidget* control(const QString& name)
{
    return RecipeForm->findChild<QWidget*>(name);
}

// Counterpart of control() for menu items. The result is null for an unknown name, which menuItems
// checks before it uses the action.
QAction* action(const QString& name)
{
    return RecipeForm->findChild<QAction*>(name);
}

// Fills RecipeList with recipes of the given names and shows them all.
void displayAll(const QStringList& names)
{
    // The recipes go straight into the program's list, behind whatever it holds already, and
    // without an update of the count in the status bar. clearDisplayKeepsStates relies on this
    // when it expects the count to read 0 with two recipes listed.
    RecipeState& s = RecipeForm->state();
    for (const QString& n : names)
        s.RecipeList.append(makeRecipe(n));
    // The Display All button is disabled at start-up, and click() on a disabled button does
    // nothing. Without this call the recipes would be listed but not shown.
    RecipeForm->setRecipeListCommands(true);
    part<QToolButton>(RecipeForm, "DisplayAllBtn")->click();
}

// Moves the pointer onto `w` as a user would.
void pointAt(QWidget* w)
{
    // The middle of the widget is taken, so that the pointer lands clear of its edges. This
    // matters on the tool bar, where neighbouring buttons share a pixel column.
    QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
    // Lets events that the move has queued be handled before the caller reads the hint line.
    QCoreApplication::processEvents();
}

} // namespace

// Each test runs against a newly started program: init() puts the scripted seam in place and
// starts the program, and cleanup() takes both down again. The tests then act on the global
// RecipeForm through its named child widgets and actions, and read the results back from the same
// widgets or from RecipeForm->state(). Messages and modal dialogs go through the seam, which
// records or answers them. The slots ending in _data supply the rows for the test of the same
// name.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAtFirstShowing();
    void captionLabels_data();
    void captionLabels();
    void labelsStandApart();
    void resize_data();
    void resize();
    void recipeCount_data();
    void recipeCount();
    void recipeCountReadsApartFromCaption_data();
    void recipeCountReadsApartFromCaption();
    void menuItems_data();
    void menuItems();
    void menuOrder();
    void toolBar_data();
    void toolBar();
    void hintLine_data();
    void hintLine();
    void dialogHint_data();
    void dialogHint();
    void menuHighlightHint();
    void commandGroups();
    void clearDisplayKeepsStates();
    void browse_data();
    void browse();
    void displayAllOnEmptyListChangesNothing();
    void displayInfoClampsDamagedRecord();
    void displayInfoShowsTextAsStored();
    void displayInfoNullPointer();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void memoCapacity_data();
    void memoCapacity();
    void memoAppendLines_data();
    void memoAppendLines();
    void memoTypingAndPasting();
    void memoLinesAsShown();

private:
    // Made anew by init() and ended by cleanup(), so the messages recorded in one test or data row
    // are not seen by the next.
    std::unique_ptr<ScriptedSeam> seam_;
};

// Qt Test calls this before each test function, and again for each data row, so rows do not
// inherit window sizes, lists or enabled states from one another. The warning check and the seam
// come first so that they are already in force while the program starts.
void TestMainWindow::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(startProgram());
}

// Runs after each test and data row, also after a failed one. The order matters: QCOMPARE leaves
// the function when it fails, so the check on unanswered dialogs stands last, when the windows are
// already gone. Placed earlier, a failure would leave this row's windows to the next one.
void TestMainWindow::cleanup()
{
    // The outcome is kept in a local, because the seam has ended by the time the count is
    // compared.
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    QCOMPARE(ended.unanswered, 0);
}

// Checks the state straight after start-up, before anything is resized, loaded or shown. The size
// 664 x 481 is also the first row of resize_data, so a change of the initial size affects both
// tests.
void TestMainWindow::windowAtFirstShowing()
{
    QCOMPARE(RecipeForm->windowTitle(), QStringLiteral("The Cookorum"));
    QCOMPARE(RecipeForm->size(), QSize(664, 481));
    QCOMPARE(RecipeForm->minimumSize(), QSize(500, 275));
    QCOMPARE(helpContextOf(RecipeForm), 1100);
    QCOMPARE(RecipeForm->font().pixelSize(), 13);
    QCOMPARE(part<QLabel>(RecipeForm, "NumberEdit")->text(), QStringLiteral("0"));
    QCOMPARE(part<QLabel>(RecipeForm, "Label1")->text(), QStringLiteral("Number of Recipes"));
    QCOMPARE(part<QWidget>(RecipeForm, "StatusBar")->height(), 25);
    QCOMPARE(part<QWidget>(RecipeForm, "SpeedPanel")->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(part<QWidget>(RecipeForm, "SpeedPanel")->height(), 30);
    QVERIFY(!part<Memo>(RecipeForm, "IngredientMemo")->isVisible() || part<Memo>(RecipeForm, "IngredientMemo")->isReadOnly());
    // Both memos only display text here: they are read-only, are skipped by the Tab key and have
    // the background colour of a button rather than of an input field. The vertical scroll bar is
    // there even for short text, so the text area keeps its width.
    for (Memo* m : {part<Memo>(RecipeForm, "IngredientMemo"), part<Memo>(RecipeForm, "DirectionMemo")}) {
        QVERIFY(m->isReadOnly());
        QVERIFY(!(m->focusPolicy() & Qt::TabFocus));
        QCOMPARE(m->palette().color(QPalette::Base), m->palette().color(QPalette::Button));
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // Ingredients stay one to a line, while directions wrap at the width of the memo. A long
    // direction therefore takes several shown rows; memoLinesAsShown covers how those are counted.
    QCOMPARE(part<Memo>(RecipeForm, "IngredientMemo")->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(part<Memo>(RecipeForm, "DirectionMemo")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The pictures given after the first paint: the window's icon, and the
    // style's own for the menu bar's extension button.
    QVERIFY(!RecipeForm->windowIcon().isNull());
    // This is the object name Qt itself gives to the button that appears when a menu bar is too
    // narrow for its menus. It is internal to Qt, so a Qt release that renames it would make the
    // next check fail.
    auto* extension = RecipeForm->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(extension);
    QVERIFY(!extension->icon().isNull());
    // The status bar stands along the bottom edge of the client area.
    QCOMPARE(part<QWidget>(RecipeForm, "StatusBar")->geometry().bottom(), RecipeForm->centralWidget()->height() - 1);
}

void TestMainWindow::captionLabels_data()
{
    // The texts of every caption and value label; the places of a few, one
    // of each column and kind (the layout's properties are checked for all
    // of them in labelsStandApart).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("place"); // (-1, -1): not checked here
    QTest::addColumn<bool>("bold");
    const QPoint any(-1, -1);
    QTest::newRow("NameLabel") << u"NameLabel"_s << u"Recipe Name"_s << QPoint(16, 40) << true;
    QTest::newRow("CuisineLabel") << u"CuisineLabel"_s << u"Cuisine Type"_s << any << true;
    QTest::newRow("EffortLabel") << u"EffortLabel"_s << u"Amount of Effort"_s << any << true;
    QTest::newRow("TotalLabel") << u"TotalLabel"_s << u"Cooking Time"_s << any << true;
    QTest::newRow("ServesLabel") << u"ServesLabel"_s << u"Number Served"_s << any << true;
    QTest::newRow("Ingredients") << u"Ingredients"_s << u"Ingredients"_s << QPoint(16, 120) << true;
    QTest::newRow("CourseLabel") << u"CourseLabel"_s << u"Course Type"_s << QPoint(336, 40) << true;
    QTest::newRow("GroupLabel") << u"GroupLabel"_s << u"Recipe Group"_s << any << true;
    QTest::newRow("TempLabel") << u"TempLabel"_s << u"Serving Temp"_s << any << true;
    QTest::newRow("CommentLabel") << u"CommentLabel"_s << u"Comment"_s << QPoint(336, 88) << true;
    QTest::newRow("Directions") << u"Directions"_s << u"Directions"_s << QPoint(336, 120) << true;
    // The rows from here on are the value labels, which are not bold. In each column a value
    // stands 120 pixels right of its caption, 136 = 16 + 120 and 456 = 336 + 120, except for the
    // comment at 424 = 336 + 88.
    QTest::newRow("NameEdit") << u"NameEdit"_s << u""_s << QPoint(136, 40) << false;
    QTest::newRow("CuisineEdit") << u"CuisineEdit"_s << u""_s << any << false;
    QTest::newRow("EffortEdit") << u"EffortEdit"_s << u""_s << any << false;
    QTest::newRow("TotalEdit") << u"TotalEdit"_s << u""_s << any << false;
    QTest::newRow("ServesEdit") << u"ServesEdit"_s << u""_s << QPoint(136, 104) << false;
    QTest::newRow("CourseEdit") << u"CourseEdit"_s << u""_s << QPoint(456, 40) << false;
    QTest::newRow("GroupEdit") << u"GroupEdit"_s << u""_s << any << false;
    QTest::newRow("TempEdit") << u"TempEdit"_s << u""_s << any << false;
    QTest::newRow("CommentEdit") << u"CommentEdit"_s << u""_s << QPoint(424, 88) << false;
}

void TestMainWindow::captionLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QPoint, place);
    QFETCH(bool, bold);
    // The cast gives null both for an unknown name and for a widget that is not a label, so the
    // check after it covers both.
    auto* label = qobject_cast<QLabel*>(control(name));
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    if (place != QPoint(-1, -1))
        QCOMPARE(label->pos(), place);
    QCOMPARE(label->font().bold(), bold);
    // The bold labels are the captions. Their hint is a single blank and they show no tool tip;
    // hintLine has a row that expects this same blank in the hint line.
    if (bold) {
        QCOMPARE(hintOf(label), QStringLiteral(" "));
        QVERIFY(label->toolTip().isEmpty());
    }
}

// With an ordinary recipe shown, every caption and value stands
// inside the window's client area, between the tool bar and the status
// bar, and no two of them overlap; each value stands on its caption's row,
// to its right.
void TestMainWindow::labelsStandApart()
{
    // Value-initialised, because the ingredient and direction counts are not filled in below and
    // DisplayInfo is given the whole record.
    RecipeRecord r{};
    storeText(r.Name, QStringLiteral("Chicken and Leek Pie"));
    storeText(r.Group, QStringLiteral("meat"));
    storeText(r.Course, QStringLiteral("main"));
    storeText(r.Cuisine, QStringLiteral("English"));
    storeText(r.Effort, QStringLiteral("average"));
    storeText(r.Temp, QStringLiteral("hot"));
    storeText(r.Total, QStringLiteral("01:30"));
    storeText(r.Serves, QStringLiteral("6"));
    storeText(r.Comment, QStringLiteral("Best made the day before"));
    RecipeForm->DisplayInfo(&r);

    const QRect client(0, 0, RecipeForm->centralWidget()->width(), RecipeForm->centralWidget()->height());
    // QRect::bottom() is the last row inside the rectangle. The panel starts at 0 and is 30 high,
    // so this is 29, and the strict comparison below lets a label begin at row 30.
    const int top = part<QWidget>(RecipeForm, "SpeedPanel")->geometry().bottom();
    const int bottom = part<QWidget>(RecipeForm, "StatusBar")->geometry().top();
    // The two lists run in parallel: entry i of the captions belongs to entry i of the values. A
    // label added to one needs its partner at the same position in the other.
    const QStringList captions = {u"NameLabel"_s,  u"CuisineLabel"_s, u"EffortLabel"_s,
                                  u"TotalLabel"_s, u"ServesLabel"_s,  u"CourseLabel"_s,
                                  u"GroupLabel"_s, u"TempLabel"_s,    u"CommentLabel"_s};
    const QStringList values = {u"NameEdit"_s,   u"CuisineEdit"_s, u"EffortEdit"_s, u"TotalEdit"_s,  u"ServesEdit"_s,
                                u"CourseEdit"_s, u"GroupEdit"_s,   u"TempEdit"_s,   u"CommentEdit"_s};
    QList<QPair<QString, QRect>> placed;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QRect caption = control(captions[i])->geometry();
        const QRect value = control(values[i])->geometry();
        QCOMPARE(value.top(), caption.top());
        // right() is the last column inside the caption, so a strictly greater left edge means
        // that the two share no column.
        QVERIFY2(value.left() > caption.right(), qPrintable(values[i]));
        placed << qMakePair(captions[i], caption) << qMakePair(values[i], value);
    }
    // The two headings and the memos have no value label beside them, so they join the list only
    // for the checks on bounds and overlap.
    for (const QString& name : {QStringLiteral("Ingredients"), QStringLiteral("Directions"),
                                QStringLiteral("IngredientMemo"), QStringLiteral("DirectionMemo")})
        placed << qMakePair(name, control(name)->geometry());
    // Compares each pair once by starting j behind i. With 9 captions, 9 values and these 4 there
    // are 22 rectangles, which makes 231 pairs. The message names both partners of an overlapping
    // pair.
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const auto& [name, rect] = placed[i];
        QVERIFY2(client.contains(rect), qPrintable(name));
        QVERIFY2(rect.top() > top && rect.bottom() < bottom, qPrintable(name));
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!rect.intersects(placed[j].second), qPrintable(name + QStringLiteral(" and ") + placed[j].first));
    }
    RecipeForm->ClearDisplay();
}

// The expected numbers follow from the asked size. The right column starts at width / 2 + 4, a
// memo is 39 narrower than that start and 228 lower than the window, and the count's caption and
// number stand at width - 130 and width - 35. For 1000 x 700 this gives 504, 465 x 472, 870 and
// 965.
void TestMainWindow::resize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("memo");
    QTest::addColumn<int>("right");      // left of the right-hand column
    QTest::addColumn<int>("label1");
    QTest::addColumn<int>("number");
    QTest::newRow("first size 664 x 481") << QSize(664, 481) << QSize(297, 253) << 336 << 534 << 629;
    // The halving is done in whole numbers: 665 / 2 is 332, so the right column stays at 336 as
    // for 664. The count is placed from the right edge and does move by one, to 535 and 630.
    QTest::newRow("odd width 665 rounds down") << QSize(665, 481) << QSize(297, 253) << 336 << 535 << 630;
    QTest::newRow("minimum 500 x 275") << QSize(500, 275) << QSize(215, 47) << 254 << 370 << 465;
    // Asks for less than the minimum size of 500 x 275 and expects the same layout as the row
    // before, since Qt does not let resize() go below a window's minimum.
    QTest::newRow("below the minimum is held at it") << QSize(300, 100) << QSize(215, 47) << 254 << 370 << 465;
    QTest::newRow("large 1000 x 700") << QSize(1000, 700) << QSize(465, 472) << 504 << 870 << 965;
}

void TestMainWindow::resize()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, memo);
    QFETCH(int, right);
    QFETCH(int, label1);
    QFETCH(int, number);
    RecipeForm->resize(asked);
    // The layout is worked out in response to the resize, so pending events are handled before any
    // position is read.
    QCoreApplication::processEvents();
    const TRecipeForm& f = *RecipeForm;
    QCOMPARE(part<Memo>(&f, "IngredientMemo")->size(), memo);
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->size(), memo);
    QCOMPARE(part<Memo>(&f, "IngredientMemo")->pos(), QPoint(16, 136));
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->pos(), QPoint(right, 136));
    // The captions of the right-hand column and its heading move together with the left edge of
    // the directions memo.
    for (QWidget* w : std::initializer_list<QWidget*>{part<QLabel>(&f, "CourseLabel"), part<QLabel>(&f, "GroupLabel"), part<QLabel>(&f, "TempLabel"), part<QLabel>(&f, "CommentLabel"), part<QLabel>(&f, "Directions")})
        QCOMPARE(w->x(), right);
    for (QWidget* w : {part<QLabel>(&f, "CourseEdit"), part<QLabel>(&f, "GroupEdit"), part<QLabel>(&f, "TempEdit")})
        QCOMPARE(w->x(), right + 120);
    // The comment stands closer to its caption than the other values do, 88 instead of 120 pixels,
    // so it is checked on its own.
    QCOMPARE(part<QLabel>(&f, "CommentEdit")->x(), right + 88);
    QCOMPARE(part<QLabel>(&f, "Label1")->pos(), QPoint(label1, 8));
    QCOMPARE(part<QLabel>(&f, "NumberEdit")->pos(), QPoint(number, 8));
    // The left column keeps its place.
    QCOMPARE(part<QLabel>(&f, "NameEdit")->pos(), QPoint(136, 40));
    QCOMPARE(part<QWidget>(&f, "SpeedPanel")->width(), f.centralWidget()->width());
}

void TestMainWindow::recipeCount_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("count");
    // Every width is combined with every count, which gives 18 rows. The counts 99999 and 100000
    // stand on either side of the change from the fixed place to the place moved left, and
    // 2147483647 is the largest value of a signed 32-bit integer.
    for (int width : {664, 500, 1000}) {
        for (qint64 count : {0ll, 7ll, 99999ll, 100000ll, 1000000ll, 2147483647ll})
            QTest::addRow("%d wide, %lld", width, count) << width << count;
    }
}

// Every digit of the count shows within the status bar: up to five digits
// at the count's place, a longer count moved left with its caption, which
// stays whole before it; the next resize keeps that.
void TestMainWindow::recipeCount()
{
    QFETCH(int, width);
    QFETCH(qint64, count);
    TRecipeForm& f = *RecipeForm;
    f.resize(width, 481);
    QCoreApplication::processEvents();
    f.showRecipeCount(count);
    // The first pass checks the layout right after the count is shown, the second after a change
    // of height alone. This shows that the resize code keeps the place of a long count instead of
    // putting it back at the usual one.
    for (int pass = 0; pass < 2; ++pass) {
        const QString digits = QString::number(count);
        QCOMPARE(part<QLabel>(&f, "NumberEdit")->text(), digits);
        const int text = part<QLabel>(&f, "NumberEdit")->fontMetrics().horizontalAdvance(digits);
        // A QLabel without an indent of its own reports -1, which must not be taken off the text
        // width.
        const int indent = std::max(0, part<QLabel>(&f, "NumberEdit")->indent());
        QVERIFY(part<QLabel>(&f, "NumberEdit")->width() >= indent + text);
        // Measures where the digits end, not where the label ends. For a short count the label is
        // 40 wide and begins at width - 35, so it reaches 5 pixels past the window's width while
        // its text still has to lie within the bar.
        QVERIFY(part<QLabel>(&f, "NumberEdit")->x() + indent + text <= part<QWidget>(&f, "StatusBar")->width());
        QVERIFY(part<QLabel>(&f, "Label1")->x() >= 0);
        QVERIFY(part<QLabel>(&f, "Label1")->geometry().right() < part<QLabel>(&f, "NumberEdit")->x());
        // A width equal to the size hint means that the caption is not cut off, also when it has
        // moved left to make room for a long count.
        QCOMPARE(part<QLabel>(&f, "Label1")->width(), part<QLabel>(&f, "Label1")->sizeHint().width());
        if (digits.size() <= 5) {
            QCOMPARE(part<QLabel>(&f, "Label1")->pos(), QPoint(width - 130, 8));
            QCOMPARE(part<QLabel>(&f, "NumberEdit")->geometry(), QRect(width - 35, 8, 40, part<QLabel>(&f, "Label1")->height()));
        }
        f.resize(width, 400);
        QCoreApplication::processEvents();
    }
    // Goes back to the number of recipes the program really holds, which is none here, whatever
    // showRecipeCount was given before. A count that had moved left must return to its usual place
    // too.
    f.updateNumberEdit();
    QCOMPARE(part<QLabel>(&f, "NumberEdit")->text(), QStringLiteral("0"));
    QCOMPARE(part<QLabel>(&f, "NumberEdit")->pos(), QPoint(width - 35, 8));
}

void TestMainWindow::recipeCountReadsApartFromCaption_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("count");
    QTest::newRow("first size, two digits") << 664 << 14ll;
    QTest::newRow("first size, one digit") << 664 << 1ll;
    QTest::newRow("wide, five digits") << 1000 << 99999ll;
    // Seven digits are more than the five that fit at the usual place, so this row measures the
    // gap after both labels have moved. The test skips the check of fixed places for it.
    QTest::newRow("narrow, a count moved left") << 500 << 1000000ll;
}

// As drawn: the caption and the count are two words, the blank columns
// between the caption's last ink and the count's first at least a blank
// wide, while both keep their places.
void TestMainWindow::recipeCountReadsApartFromCaption()
{
    QFETCH(int, width);
    QFETCH(qint64, count);
    TRecipeForm& f = *RecipeForm;
    const QLabel* caption = part<QLabel>(&f, "Label1");
    const QLabel* number = part<QLabel>(&f, "NumberEdit");
    QWidget* status = part<QWidget>(&f, "StatusBar");
    f.resize(width, 481);
    QCoreApplication::processEvents();
    f.showRecipeCount(count);
    if (QString::number(count).size() <= 5) {
        QCOMPARE(caption->pos(), QPoint(width - 130, 8));
        QCOMPARE(number->pos(), QPoint(width - 35, 8));
    }
    // The gap is measured in the drawn picture, because label rectangles say nothing about where
    // the ink in them begins or ends.
    const QImage bar = status->grab().toImage();
    // On a display with a device pixel ratio above 1 the picture has more pixels than the widget
    // has units. For a ratio of 2 a bar 664 wide gives a picture 1328 wide, so each coordinate is
    // multiplied by 2 before a pixel is read.
    const int scale = int(bar.width() / status->width());
    // Tells whether column x holds a dark pixel within the caption's rows. Only these rows are
    // scanned, so lines drawn along the edges of the bar above or below the text do not count as
    // ink. Both labels' places are used as coordinates in the bar's picture.
    auto inked = [&](int x) {
        for (int y = caption->y(); y < caption->y() + caption->height(); ++y) {
            if (qGray(bar.pixel(x * scale, y * scale)) < 128)
                return true;
        }
        return false;
    };
    // Keeps the last inked column before the number label, which is the right edge of the
    // caption's last letter. It stays -1 when nothing is drawn there, and the check further down
    // reports that.
    int captionEnd = -1;
    for (int x = caption->x(); x < number->x(); ++x) {
        if (inked(x))
            captionEnd = x;
    }
    int digitsStart = -1;
    // Begins behind the caption's last ink rather than at the number label, and stops at the first
    // inked column it meets.
    for (int x = captionEnd + 1; x < status->width() && digitsStart < 0; ++x) {
        if (inked(x))
            digitsStart = x;
    }
    QVERIFY2(captionEnd >= 0 && digitsStart >= 0, "the caption or the count is not drawn");
    // The least gap is the width of a blank in the caption's own font, so the test holds for other
    // fonts too. With caption ink ending at column 620 and digits starting at 630, there are 630 -
    // 620 - 1 = 9 blank columns.
    const int blank = caption->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    QVERIFY2(
        digitsStart - captionEnd - 1 >= blank,
        qPrintable(QStringLiteral("%1 blank columns between caption and count").arg(digitsStart - captionEnd - 1)));
}

// The menu as the user sees it, menu by menu in its order; "-" is a
// separator. The Customize row is the item that opens the Customize menu.
struct MenuEntry {
    // Object name of the action, by which menuItems finds it. Rows with "-" have no such name and
    // serve menuOrder only.
    const char* name;
    // Object name of the QMenu that holds the item, not the caption shown on the menu bar.
    const char* menu;
    const char* caption;
    const char* shortcut;
    // Written as tool tip text, a bar and then the longer text for the hint line, or as one text
    // without a bar. The whole string is compared here; menuHighlightHint checks which part
    // reaches the hint line.
    const char* hint;
    int helpNumber;
};

// The one table behind both menu tests: menuItems checks the properties of each row and menuOrder
// the sequence. The order of rows within a menu is therefore part of what is tested, and a new
// menu item needs its row at the right place.
const MenuEntry kExpectedMenu[] = {
    {"Newitem", "FileMenu", "&New", "Ctrl+N", "Create a new recipe list", 0},
    {"OpenItem", "FileMenu", "&Open...", "Ctrl+O", "Open a file", 0},
    {"SaveItem", "FileMenu", "&Save...", "Ctrl+S", "Save current file", 0},
    {"SaveAs", "FileMenu", "Save &As...", "", "", 0},
    {"Print", "FileMenu", "Print...", "Ctrl+P",
     "Print|Print the recipies in the search list", 0}, // sic: kept as the program shows it
    {"PrintSetup", "FileMenu", "Print Setup...", "", "Printer Setup|Setup the printer", 0},
    {"-", "FileMenu", "", "", "", 0},
    {"ExitItem", "FileMenu", "E&xit", "Alt+X", "Exit application", 0},
    {"ByNameItem", "Search1", "Search By &Name...", "Ctrl+Y", "Search by Name|Search for all recipes by their name", 0},
    {"ByIngredientItem", "Search1", "Search By &Ingredient...", "Ctrl+I",
     "Search by Ingredient|Search for all recipes by an ingredient", 0},
    {"SpecializedSearch", "Search1", "S&pecialized Search...", "Ctrl+Z",
     "Specialized search|Search by all recipes based on muliple attributes", 0}, // sic: kept as the program shows it
    {"DisplayAllRecipes", "Search1", "Display All &Recipes", "Ctrl+R",
     "Display all recipes|Display all the recipes in the recipe list", 0},
    {"AddRecipeItem", "OptionMenu", "&Add New Recipe...", "Ctrl+A",
     "Add a new recipe|Add a new recipe to the list of recipes", 0},
    {"EditRecipeItem", "OptionMenu", "&Edit Existing Recipe...", "Ctrl+E",
     "Edit a recipe|Edit an existing recipe by its name", 0},
    {"DeleteRecipeItem", "OptionMenu", "&Delete Recipe...", "Ctrl+D", "Delete a recipe|Delete a recipe by its name", 0},
    {"-", "OptionMenu", "", "", "", 0},
    {"CopyToClipboard", "OptionMenu", "Copy recipe to Clipboard", "Ctrl+C",
     "Copy to Clipboard|Copy the whole search list to the clipboard", 0},
    {"CopyalltoClipboard", "OptionMenu", "Copy all to Clipboard", "Ctrl+L", "", 0},
    {"CopyrecipefromClipboard1", "OptionMenu", "Copy recipe from Clipboard", "Ctrl+V", "", 0},
    {"-", "OptionMenu", "", "", "", 0},
    {"Customize1Item", "OptionMenu", "Customize", "", "Customize the recipe program", 0},
    {"AddCuisine", "Customize1", "Add Cuisine", "", "Add Cuisine|Add a cuisine to the list of cuisines to choose from", 0},
    {"AddCourse", "Customize1", "Add Course", "", "Add Course|Add a course to the list of courses to choose from", 0},
    {"AddEffort", "Customize1", "Add Effort", "",
     "Add effort amount |Add an effort amount to the list of effort amounts to choose from", 0}, // sic: kept as the program shows it
    {"AddGroup", "Customize1", "Add Group", "",
     "Add group type|Add a group type to the list of group types to choose from", 0},
    {"AddTemp", "Customize1", "Add Temp", "",
     "temp|Add a temp. to the list of temps. to serve at", 0}, // sic: kept as the program shows it
    {"Contents", "HelpMenu", "Contents...", "", "", 1},
    {"SearchHelp", "HelpMenu", "Search Help on...", "Ctrl+H", "", 0},
    {"WindowsHelp1", "HelpMenu", "Windows Help...", "", "", 0},
    {"-", "HelpMenu", "", "", "", 0},
    {"AboutItem", "HelpMenu", "&About...", "", "About box|Tells various things about the program and its author", 0},
};

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("helpNumber");
    for (const MenuEntry& e : kExpectedMenu) {
        // A separator has no object name to look up and no properties to compare. Its position is
        // checked in menuOrder.
        if (qstrcmp(e.name, "-") == 0)
            continue;
        // The shortcut is turned into a QKeySequence so that the key combination is compared and
        // not its spelling. The plain C strings become QString values, as the columns require.
        QTest::newRow(e.name) << e.name << e.menu << e.caption << QKeySequence(QString::fromLatin1(e.shortcut))
                              << e.hint << e.helpNumber;
    }
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, hint);
    QFETCH(int, helpNumber);
    QAction* a = action(name);
    QVERIFY(a);
    auto* m = RecipeForm->findChild<QMenu*>(menu);
    QVERIFY(m);
    // The search by name covers the whole window, so finding the action does not yet show that it
    // is in the expected menu.
    QVERIFY(m->actions().contains(a));
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(hintOf(a), hint);
    QCOMPARE(helpContextOf(a), helpNumber);
}

// The menus in their order on the menu bar, and each menu's items and
// separators in their order.
void TestMainWindow::menuOrder()
{
    QStringList shown;
    QStringList menus;
    // Adds one menu's name to menus and its items to shown, as lines like "FileMenu: SaveAs", or
    // "FileMenu: -" for a separator. It does not go down into submenus; one that opens from an
    // item appears only as that item.
    const std::function<void(QMenu*)> walk = [&](QMenu* m) {
        menus << m->objectName();
        for (QAction* a : m->actions())
            shown << QStringLiteral("%1: %2").arg(m->objectName(), a->isSeparator() ? QStringLiteral("-") : a->objectName());
    };
    for (QAction* top : RecipeForm->menuBar()->actions())
        walk(top->menu());
    // Customize1 opens from an item of the Options menu and is not on the menu bar, so it is
    // walked on its own and comes last in the expected list.
    walk(part<QMenu>(RecipeForm, "Customize1"));
    QCOMPARE(menus, (QStringList{u"FileMenu"_s, u"Search1"_s, u"OptionMenu"_s, u"HelpMenu"_s, u"Customize1"_s}));
    QStringList expected;
    // Goes by the menus just walked and picks each one's rows from the table. The order of the
    // menus in the table thus has no effect, only the order of the rows inside each.
    for (const QString& m : menus) {
        for (const MenuEntry& e : kExpectedMenu) {
            if (QLatin1String(e.menu) == m)
                expected << QStringLiteral("%1: %2").arg(m, QLatin1String(e.name));
        }
    }
    QCOMPARE(shown, expected);
    const QStringList captions = [] {
        QStringList out;
        for (QAction* top : RecipeForm->menuBar()->actions())
            out << top->text();
        return out;
    }();
    QCOMPARE(captions, (QStringList{u"&File"_s, u"&Search"_s, u"&Options"_s, u"&Help"_s}));
}

void TestMainWindow::toolBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("longHint");
    QTest::addColumn<QString>("face"); // letters, or empty for a picture
    // All buttons stand at the top of the panel and are 25 high, so a row gives only the left edge
    // and the width.
    auto row = [](const char* name, int left, int width, const char* tip, const char* hint, const char* face) {
        QTest::newRow(name) << name << QRect(left, 0, width, 25) << tip << hint << face;
    };
    // The buttons follow one another every 24 pixels but are 25 wide, so neighbours share one
    // column: this one covers columns 0 to 24 and the next starts at 24. The two arrows stand
    // apart from this run.
    row("OpenBtn", 0, 25, "Open", "Press to Open", "");
    row("SaveBtn", 24, 25, "Save", "Press to Save", "");
    row("PrintBtn", 48, 25, "Print", "Print all the recipes in the search list", "");
    row("AddBtn", 72, 25, "Add recipe", "Add a recipe to the recipe list", "");
    row("EditBtn", 96, 25, "Edit", "Edit an existing recipe", "");
    row("DeleteBtn", 120, 25, "Delete", "Delete an existing recipe from the recipe list", "");
    row("SearchNameBtn", 144, 25, "Search by name", "Search for all recipes with the same name", "S N");
    row("SearchIngredientBtn", 168, 25, "Search by Ingredient", "Search for all recipes by an ingredient", "S I");
    row("SpecialSearchBtn", 192, 25, "Specialized search", "Search for all recipes based on their attributes", "S S");
    row("DisplayAllBtn", 216, 25, "Display All", "Display all recipes in the recipe list", "D A");
    row("ExitBtn", 240, 25, "Exit", "Press to Exit", "");
    row("LeftButton", 352, 33, "Left", "To see the previous recipe", "<---");
    row("RightButton", 400, 33, "Right", "To see the next recipe", "-->");
}

void TestMainWindow::toolBar()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, tip);
    QFETCH(QString, longHint);
    QFETCH(QString, face);
    // The arrows are QPushButtons and the others QToolButtons, so the common base class is used
    // for what they share.
    auto* b = qobject_cast<QAbstractButton*>(control(name));
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), part<QWidget>(RecipeForm, "SpeedPanel"));
    QCOMPARE(b->geometry(), place);
    QCOMPARE(b->toolTip(), tip);
    QCOMPARE(hintLongPart(hintOf(b)), longHint);
    // A button with a picture needs one for the disabled state as well, since commands such as
    // Print and Edit are disabled at start-up.
    if (face.isEmpty()) {
        QVERIFY(!b->icon().isNull());
        QVERIFY(!b->icon().pixmap(16, QIcon::Normal).isNull());
        QVERIFY(!b->icon().pixmap(16, QIcon::Disabled).isNull());
    } else {
        QCOMPARE(b->text(), face);
    }
    // The font is checked only for tool buttons that show letters. The arrows have letters too,
    // but as QPushButtons they are left out here.
    if (qobject_cast<QToolButton*>(b) && !face.isEmpty()) {
        QCOMPARE(b->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(b->font().bold());
    }
}

// Each row first points at one control and then at another, because what matters is how the hint
// line changes. A target without a hint has to clear the text that the first control left there.
void TestMainWindow::hintLine_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("open button") << u"DirectionMemo"_s << u"OpenBtn"_s << u"Press to Open"_s;
    QTest::newRow("open button, then a memo") << u"OpenBtn"_s << u"IngredientMemo"_s << u""_s;
    // The Edit button is disabled here because no recipe list has been set up, and its hint is
    // expected all the same.
    QTest::newRow("a disabled button still hints")
        << u"IngredientMemo"_s << u"EditBtn"_s << u"Edit an existing recipe"_s;
    QTest::newRow("arrow button") << u"OpenBtn"_s << u"LeftButton"_s << u"To see the previous recipe"_s;
    QTest::newRow("a caption label gives a blank") << u"OpenBtn"_s << u"CuisineLabel"_s << u" "_s;
    QTest::newRow("a value label has no hint") << u"OpenBtn"_s << u"NameEdit"_s << u""_s;
    QTest::newRow("the tool bar between buttons") << u"OpenBtn"_s << u"SpeedPanel"_s << u""_s;
}

void TestMainWindow::hintLine()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    // The pointer can only enter controls of a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    pointAt(control(from));
    QWidget* target = control(to);
    // The middle of the panel could fall on a button. The point x = 300 lies between the Exit
    // button, which ends at column 264, and the left arrow, which starts at 352.
    if (to == QLatin1String("SpeedPanel"))
        QTest::mouseMove(target, QPoint(300, 10)); // between the buttons
    else
        pointAt(target);
    QCoreApplication::processEvents();
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), expected);
}

void TestMainWindow::dialogHint_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a field of the Add dialog") << u"NameEdit"_s << u"Enter the name of the recipe here"_s;
    QTest::newRow("a label whose hint is no tip") << u"DirectionLabel"_s << u"Enter the directions here"_s;
    QTest::newRow("a field without a hint") << u"TotalEdit"_s << u""_s;
}

void TestMainWindow::dialogHint()
{
    // The hint line follows the pointer over the controls of the dialogs too;
    // a control without a hint does not take one from the main window.
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    // Puts a text in the hint line first. Without it the row that expects a cleared line would
    // pass even if the dialog's controls had no effect on it.
    pointAt(part<QToolButton>(RecipeForm, "OpenBtn"));
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), QStringLiteral("Press to Open"));
    TAddRecipeDlg& d = *ownedDialog<TAddRecipeDlg>();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The branches give pointers to different widget classes, and the conditional operator needs
    // one common type, so each is cast to QWidget*.
    QWidget* target = to == QLatin1String("NameEdit") ? static_cast<QWidget*>(part<QLineEdit>(&d, "NameEdit"))
                      : to == QLatin1String("DirectionLabel") ? static_cast<QWidget*>(part<QLabel>(&d, "DirectionLabel"))
                                                              : static_cast<QWidget*>(part<QLineEdit>(&d, "TotalEdit"));
    pointAt(target);
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), expected);
    // The dialog is only hidden, not deleted, as the test merely borrowed it.
    d.hide();
}

void TestMainWindow::menuHighlightHint()
{
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));
    QMenu* file = part<QMenu>(RecipeForm, "FileMenu");
    // popup() returns at once, whereas exec() would wait until the menu closes and so hold up the
    // test.
    file->popup(RecipeForm->mapToGlobal(QPoint(0, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    RecipeForm->setOutputCommands(true); // the style highlights enabled items only
    // Stands in for moving through the menu. The hint of Print is "Print|Print the recipies in the
    // search list", and only the part behind the bar is expected in the hint line.
    file->setActiveAction(part<QAction>(RecipeForm, "Print"));
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), QStringLiteral("Print the recipies in the search list")); // sic: kept as the program shows it
    // This item follows one that has a hint, so the test shows that the old text is removed and
    // not just left unreplaced.
    file->setActiveAction(part<QAction>(RecipeForm, "SaveAs"));
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), QString());
    file->setActiveAction(part<QAction>(RecipeForm, "OpenItem"));
    QCOMPARE(part<QLabel>(RecipeForm, "HintLine")->text(), QStringLiteral("Open a file"));
    file->hide();
}

void TestMainWindow::commandGroups()
{
    TRecipeForm& f = *RecipeForm;
    // Collects the enabled states in the order given. QAction and QWidget each have their own
    // isEnabled() without a common base for it, hence the cast; anything that is not an action
    // must be a widget. Comparing whole lists lets a failure tell the position of the wrong entry.
    auto enabled = [](std::initializer_list<QObject*> objects) {
        QList<bool> out;
        for (QObject* o : objects) {
            if (auto* a = qobject_cast<QAction*>(o))
                out << a->isEnabled();
            else
                out << qobject_cast<QWidget*>(o)->isEnabled();
        }
        return out;
    };
    const auto saveControls = [&] { return enabled({part<QToolButton>(&f, "SaveBtn"), part<QAction>(&f, "SaveItem")}); };
    const auto output = [&] { return enabled({part<QToolButton>(&f, "PrintBtn"), part<QAction>(&f, "Print"), part<QAction>(&f, "CopyToClipboard")}); };
    const auto listCommands = [&] {
        return enabled({part<QToolButton>(&f, "EditBtn"), part<QAction>(&f, "EditRecipeItem"), part<QToolButton>(&f, "DeleteBtn"), part<QAction>(&f, "DeleteRecipeItem"), part<QToolButton>(&f, "SearchNameBtn"), part<QAction>(&f, "ByNameItem"),
                        part<QToolButton>(&f, "SearchIngredientBtn"), part<QAction>(&f, "ByIngredientItem"), part<QToolButton>(&f, "SpecialSearchBtn"), part<QAction>(&f, "SpecializedSearch"),
                        part<QToolButton>(&f, "DisplayAllBtn"), part<QAction>(&f, "DisplayAllRecipes"), part<QAction>(&f, "CopyalltoClipboard")});
    };
    const auto always = [&] {
        return enabled({part<QToolButton>(&f, "OpenBtn"), part<QAction>(&f, "OpenItem"), part<QAction>(&f, "Newitem"), part<QAction>(&f, "SaveAs"), part<QAction>(&f, "PrintSetup"), part<QToolButton>(&f, "ExitBtn"), part<QAction>(&f, "ExitItem"), part<QToolButton>(&f, "AddBtn"),
                        part<QAction>(&f, "AddRecipeItem"), part<QAction>(&f, "CopyrecipefromClipboard1"), part<QAction>(&f, "AddCuisine"), part<QAction>(&f, "AddTemp"), part<QAction>(&f, "Contents"),
                        part<QAction>(&f, "SearchHelp"), part<QAction>(&f, "WindowsHelp1"), part<QAction>(&f, "AboutItem")});
    };
    // The parentheses mean a number of copies and a value; with braces the two would be read as
    // list elements. The lengths must match the groups above: 2 Save controls, 3 output commands
    // and 13 list commands, with 16 commands that stay enabled.
    const QList<bool> off2(2, false), off3(3, false), off13(13, false), on2(2, true), on13(13, true);
    // Start-up without a file.
    QCOMPARE(saveControls(), off2);
    QCOMPARE(output(), off3);
    QCOMPARE(listCommands(), off13);
    QCOMPARE(enabled({part<QPushButton>(&f, "LeftButton"), part<QPushButton>(&f, "RightButton")}), off2);
    QCOMPARE(always(), QList<bool>(16, true));
    // Enabling the recipe-list commands enables the Save controls; disabling
    // them leaves the Save controls.
    f.setRecipeListCommands(true);
    QCOMPARE(listCommands(), on13);
    QCOMPARE(saveControls(), on2);
    f.setRecipeListCommands(false);
    QCOMPARE(saveControls(), on2);
    // New disables all three groups; the always-enabled commands stay.
    f.setOutputCommands(true);
    // The Save controls are still on from the steps above and the output commands were turned on
    // just before, so New has something to turn off in both groups.
    part<QAction>(&f, "Newitem")->trigger();
    QCOMPARE(saveControls(), off2);
    QCOMPARE(output(), off3);
    QCOMPARE(listCommands(), off13);
    QCOMPARE(always(), QList<bool>(16, true));
}

void TestMainWindow::clearDisplayKeepsStates()
{
    displayAll({QStringLiteral("Apple Pie"), QStringLiteral("Borscht")});
    TRecipeForm& f = *RecipeForm;
    QCOMPARE(part<QLabel>(&f, "NameEdit")->text(), QStringLiteral("Apple Pie"));
    f.ClearDisplay();
    // Only the texts of the recipe are expected to go. The enabled states and the search list
    // checked below have to survive, so that the user can go on browsing.
    for (QLabel* l : {part<QLabel>(&f, "NameEdit"), part<QLabel>(&f, "GroupEdit"), part<QLabel>(&f, "CourseEdit"), part<QLabel>(&f, "CuisineEdit"), part<QLabel>(&f, "EffortEdit"), part<QLabel>(&f, "TempEdit"), part<QLabel>(&f, "TotalEdit"),
                      part<QLabel>(&f, "ServesEdit"), part<QLabel>(&f, "CommentEdit")})
        QVERIFY(l->text().isEmpty());
    QCOMPARE(part<Memo>(&f, "IngredientMemo")->toPlainText(), QString());
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->toPlainText(), QString());
    QCOMPARE(part<QLabel>(&f, "NumberEdit")->text(), QStringLiteral("0")); // not touched
    QVERIFY(part<QToolButton>(&f, "PrintBtn")->isEnabled());
    QVERIFY(part<QPushButton>(&f, "RightButton")->isEnabled());
    QCOMPARE(f.state().SearchList.size(), std::size_t(2));
}

void TestMainWindow::browse_data()
{
    // Steps: R (right arrow) or L (left arrow), after Display All. Expected
    // after the last step: index, shown name, arrows, focused arrow.
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("focus");
    QTest::newRow("one entry: both arrows off") << 1 << u""_s << 0 << false << false << u""_s;
    QTest::newRow("one entry: an arrow changes nothing") << 1 << u"R"_s << 0 << false << false << u""_s;
    QTest::newRow("two entries: first") << 2 << u""_s << 0 << false << true << u"RightButton"_s;
    QTest::newRow("two entries: right reaches the end") << 2 << u"R"_s << 1 << true << false << u"LeftButton"_s;
    QTest::newRow("two entries: and back") << 2 << u"RL"_s << 0 << false << true << u"RightButton"_s;
    // Away from both ends the two arrows are enabled and the focus stays on the one that was
    // pressed. At an end the pressed arrow is disabled, so the focus passes to the other, as the
    // rows for the first and last entry show.
    QTest::newRow("five: one right") << 5 << u"R"_s << 1 << true << true << u"RightButton"_s;
    QTest::newRow("five: three right") << 5 << u"RRR"_s << 3 << true << true << u"RightButton"_s;
    QTest::newRow("five: onto the last") << 5 << u"RRRR"_s << 4 << true << false << u"LeftButton"_s;
    // Four steps right go from index 0 to 4, the last of five entries, and the step left returns
    // to 3, where both arrows are enabled again.
    QTest::newRow("five: left from the last") << 5 << u"RRRRL"_s << 3 << true << true << u"LeftButton"_s;
    QTest::newRow("five: left onto the first") << 5 << u"RRLL"_s << 0 << false << true << u"RightButton"_s;
}

void TestMainWindow::browse()
{
    QFETCH(int, entries);
    QFETCH(QString, steps);
    QFETCH(int, index);
    QFETCH(bool, left);
    QFETCH(bool, right);
    QFETCH(QString, focus);
    RecipeForm->activateWindow();
    // Qt reports a focus widget only while a window of the program is active, so the focus check
    // at the end depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(RecipeForm));
    const QStringList names =
        QStringList{u"Apple Pie"_s, u"Borscht"_s, u"Chili"_s, u"Dal"_s, u"Eggnog"_s}.mid(0, entries);
    displayAll(names);
    TRecipeForm& f = *RecipeForm;
    for (QChar step : steps) {
        QPushButton* b = step == QLatin1Char('R') ? part<QPushButton>(&f, "RightButton") : part<QPushButton>(&f, "LeftButton");
        // A click on a disabled arrow would be ignored and test nothing. In that case the browse
        // function is called directly, so that the row with one entry also shows that it does not
        // run past the end of the list.
        if (b->isEnabled())
            b->click();
        else
            f.BrowseSearchList(step == QLatin1Char('R') ? BrowseMode::Next : BrowseMode::Previous);
    }
    QCOMPARE(f.state().CurrentIndex, index);
    QCOMPARE(part<QLabel>(&f, "NameEdit")->text(), names[index]);
    QCOMPARE(part<QPushButton>(&f, "LeftButton")->isEnabled(), left);
    QCOMPARE(part<QPushButton>(&f, "RightButton")->isEnabled(), right);
    // With a single entry both arrows are disabled, so those rows name no arrow and the focus is
    // left unchecked.
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), control(focus));
}

void TestMainWindow::displayAllOnEmptyListChangesNothing()
{
    TRecipeForm& f = *RecipeForm;
    f.setRecipeListCommands(true);
    // A marker text that the program would not set itself: if it is still there afterwards, the
    // display was not touched.
    part<QLabel>(&f, "NameEdit")->setText(QStringLiteral("kept"));
    part<QToolButton>(&f, "DisplayAllBtn")->click();
    QVERIFY(!part<QToolButton>(&f, "PrintBtn")->isEnabled());
    QCOMPARE(part<QLabel>(&f, "NameEdit")->text(), QStringLiteral("kept"));
    // An empty SearchList: both arrows off, the display stays.
    part<QPushButton>(&f, "RightButton")->setEnabled(true);
    part<QPushButton>(&f, "RightButton")->click();
    QVERIFY(!part<QPushButton>(&f, "RightButton")->isEnabled());
    QVERIFY(!part<QPushButton>(&f, "LeftButton")->isEnabled());
    QCOMPARE(part<QLabel>(&f, "NameEdit")->text(), QStringLiteral("kept"));
}

void TestMainWindow::displayInfoClampsDamagedRecord()
{
    RecordPtr r = makeRecipe(QStringLiteral("Damaged"), {}, {QStringLiteral("only")});
    // The stored length claims 200 characters, but 20 are expected on the screen, so the length
    // must be limited to the field before the text is read.
    r->Name.length = 200;                 // above the field's capacity
    std::memset(r->Name.chars, 'N', 20);
    // A negative count is treated as zero lines, and the 99 on the next line is cut to the 40
    // lines a record can hold.
    r->IngredientCount.set(-3);
    r->DirectionCount.set(99);
    // All direction lines are filled because the limited count makes the display read every one of
    // them, while makeRecipe was given only one.
    for (int i = 0; i < kMaxLines; ++i)
        r->Directions[i].assign("d");
    RecipeForm->DisplayInfo(r.get());
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QString(20, QLatin1Char('N')));
    QCOMPARE(part<Memo>(RecipeForm, "IngredientMemo")->lineCount(), 0);
    QCOMPARE(part<Memo>(RecipeForm, "DirectionMemo")->lineCount(), 40);
    // The total and the comment are intact, so they must be shown as usual despite the damaged
    // fields in the same record.
    QCOMPARE(part<QLabel>(RecipeForm, "TotalEdit")->text(), QStringLiteral("01:30"));
    QCOMPARE(part<QLabel>(RecipeForm, "CommentEdit")->text(), QStringLiteral("A test recipe"));
}

void TestMainWindow::displayInfoShowsTextAsStored()
{
    // Text that looks like markup is shown as it stands, blanks included.
    const QString name = QStringLiteral("<b></b>  <i>Stew");
    RecordPtr r = makeRecipe(name);
    // In rich text this would become a rule, a single blank and an ampersand. The test wants the
    // characters themselves.
    r->Comment.assign("<hr>a  b&amp;");
    RecipeForm->DisplayInfo(r.get());
    for (QLabel* l : {part<QLabel>(RecipeForm, "NameEdit"), part<QLabel>(RecipeForm, "CommentEdit")}) {
        // text() returns the stored string however the label draws it, so the size hint serves as
        // evidence. As markup the tags would vanish and the blanks would run together, making the
        // label narrower than the plain text, and the rule would make it taller than one line.
        const QFontMetrics fm(l->font());
        QVERIFY2(l->sizeHint().width() >= fm.horizontalAdvance(l->text()), qPrintable(l->text()));
        QVERIFY(l->sizeHint().height() < 2 * fm.height());
    }
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), name);
}

void TestMainWindow::displayInfoNullPointer()
{
    // A marker text, to show that a null record leaves the display as it was and only brings up
    // the error message.
    part<QLabel>(RecipeForm, "NameEdit")->setText(QStringLiteral("kept"));
    RecipeForm->DisplayInfo(nullptr);
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("DisplayInfo: Bad pointer passed")});
    QCOMPARE(seam_->shown().constFirst().kind, MsgKind::Error);
    QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QStringLiteral("kept"));
}

void TestMainWindow::overwriteQuestion_data()
{
    QTest::addColumn<QString>("press"); // the button pressed, or "enter"/"escape"
    QTest::addColumn<int>("answer");    // NameTaken
    QTest::newRow("Add New") << u"AddNewBtn"_s << int(NameTaken::AddNew);
    QTest::newRow("Replace Old") << u"ReplaceBtn"_s << int(NameTaken::ReplaceOld);
    QTest::newRow("Enter answers Add New") << u"enter"_s << int(NameTaken::AddNew);
    QTest::newRow("closed another way: Add New") << u"escape"_s << int(NameTaken::AddNew);
}

void TestMainWindow::overwriteQuestion()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    QList<QPair<int, long>> help;
    // The handler below captures nothing and reaches the list of this run through this static
    // pointer, which is set again for each data row.
    static QList<QPair<int, long>>* log = nullptr;
    log = &help;
    setHelpHandler([](int command, long number, const QString&) {
        *log << qMakePair(command, number);
        return true;
    });
    // Registers the answer for the dialog that askNameTaken opens further down, so this code runs
    // while the question is on the screen. Its return value is the result the dialog is taken to
    // have closed with.
    seam_->answerDialog([&](QDialog* d) {
        auto* o = qobject_cast<Toverwt*>(d);
        if (!o)
            return int(QDialog::Rejected);
        // On failure QCOMPARE executes a plain return, which does not compile in a lambda that
        // returns an int. The checks therefore sit in an inner lambda without a result; a failed
        // one ends only the checks, and the dialog is still answered.
        [&] {
            QCOMPARE(o->windowTitle(), QStringLiteral("Override ?"));
            QCOMPARE(o->size(), QSize(394, 159));
            QVERIFY(!(o->windowFlags() & Qt::WindowSystemMenuHint));
            QVERIFY(!(o->windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(helpContextOf(o), 600);
            QCOMPARE(part<QLabel>(o, "Label1")->text(), QStringLiteral("This recipe exists already."));
            QCOMPARE(part<QLabel>(o, "Label1")->pos(), QPoint(80, 16));
            QCOMPARE(part<QLabel>(o, "Label2")->text(), QStringLiteral("Do you want to replace the old recipe or add "));
            QCOMPARE(part<QLabel>(o, "Label2")->pos(), QPoint(24, 48));
            QCOMPARE(part<QLabel>(o, "Label3")->text(), QStringLiteral("a second copy with the same name"));
            QCOMPARE(part<QLabel>(o, "Label3")->pos(), QPoint(56, 64));
            QCOMPARE(part<QPushButton>(o, "AddNewBtn")->text(), QStringLiteral("&Add New"));
            QCOMPARE(part<QPushButton>(o, "AddNewBtn")->geometry(), QRect(16, 96, 105, 33));
            QCOMPARE(part<QPushButton>(o, "ReplaceBtn")->text(), QStringLiteral("&Replace Old"));
            QCOMPARE(part<QPushButton>(o, "ReplaceBtn")->geometry(), QRect(128, 96, 113, 33));
            QCOMPARE(part<QPushButton>(o, "HelpBtn")->text(), QStringLiteral("&Help"));
            QCOMPARE(part<QPushButton>(o, "HelpBtn")->geometry(), QRect(248, 96, 113, 33));
            for (QWidget* b : {part<QPushButton>(o, "AddNewBtn"), part<QPushButton>(o, "ReplaceBtn"), part<QPushButton>(o, "HelpBtn")})
                QCOMPARE(helpContextOf(b), 600);
            QCOMPARE(QApplication::focusWidget(), part<QPushButton>(o, "AddNewBtn"));
        }();
        // Help shows topic 600 and leaves the dialog open.
        part<QPushButton>(o, "HelpBtn")->click();
        // The state is stored first and checked in a small lambda of its own, for the same reason
        // as the checks above.
        const bool stayedOpen = o->isVisible();
        [&] { QVERIFY2(stayedOpen, "help closed the dialog"); }();
        part<QPushButton>(o, "ReplaceBtn")->setFocus(); // focus goes back to Add New at the next showing
        int result = QDialog::Rejected;
        // The signal carries the dialog's result code and is delivered directly, during the click
        // or key press below, so result is set before it is returned. It stays Rejected if the
        // dialog does not close.
        QObject::connect(o, &QDialog::finished, o, [&](int r) { result = r; });
        if (press == QLatin1String("enter")) {
            part<QPushButton>(o, "AddNewBtn")->setFocus();
            QTest::keyClick(o, Qt::Key_Return);
        } else if (press == QLatin1String("escape")) {
            // Escape rejects a QDialog, yet the row expects AddNew, so only the Replace Old button
            // may lead to the old recipe being replaced.
            QTest::keyClick(o, Qt::Key_Escape);
        } else {
            (press == QLatin1String("AddNewBtn") ? part<QPushButton>(o, "AddNewBtn") : part<QPushButton>(o, "ReplaceBtn"))->click();
        }
        return result;
    });
    const NameTaken got = askNameTaken(ownedDialog<Toverwt>());
    // The handler writes to the local list help, so it is removed before that list goes out of
    // scope.
    setHelpHandler(nullptr);
    QCOMPARE(int(got), answer);
    // Exactly one entry is expected, from the one click on Help, with the topic number that the
    // dialog and its buttons carry.
    QCOMPARE(help, (QList<QPair<int, long>>{{HelpContext, 600L}}));
}

void TestMainWindow::memoCapacity_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("full");
    // Each line uses its 40 characters plus 2 for the line break. So 38 lines take 38 * 42 = 1596,
    // within the memo's 1600, while a 39th would bring it to 1638.
    QTest::newRow("38 lines of 40 fit in 1596") << 38 << 38 << false;
    QTest::newRow("40 lines of 40 stop at the 39th") << 40 << 38 << true;
}

void TestMainWindow::memoCapacity()
{
    QFETCH(int, lines);
    QFETCH(int, shown);
    QFETCH(bool, full);
    QStringList ingredients;
    // Lines get different letters, starting over after z, so neighbouring lines can be told apart.
    for (int i = 0; i < lines; ++i)
        ingredients << QString(40, QLatin1Char(char('a' + i % 26)));
    // With no names this adds no recipe and only enables the list commands, which the click on
    // Display All below needs.
    displayAll({});
    RecipeForm->state().RecipeList.append(makeRecipe(QStringLiteral("Big"), ingredients, {QStringLiteral("Bake.")}));
    // A second recipe gives the right arrow something to lead to. Its enabled state then shows
    // that browsing was set up even though the first recipe did not fit.
    RecipeForm->state().RecipeList.append(makeRecipe(QStringLiteral("Small")));
    part<QToolButton>(RecipeForm, "DisplayAllBtn")->click();
    QCOMPARE(part<Memo>(RecipeForm, "IngredientMemo")->lineCount(), shown);
    QCOMPARE(part<Memo>(RecipeForm, "IngredientMemo")->used(), shown * 42);
    if (full) {
        QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Unable to insert a line.")});
        QCOMPARE(seam_->shown().constFirst().caption, QStringLiteral("The Cookorum"));
        // The ingredients are put in before the directions, and the failure ends the display at
        // that point, so the directions memo stays empty.
        QCOMPARE(part<Memo>(RecipeForm, "DirectionMemo")->lineCount(), 0);
        // The labels were set and browsing was set up before the error.
        QCOMPARE(part<QLabel>(RecipeForm, "NameEdit")->text(), QStringLiteral("Big"));
        QVERIFY(part<QPushButton>(RecipeForm, "RightButton")->isEnabled());
    } else {
        QVERIFY(seam_->messageTexts().isEmpty());
        QCOMPARE(part<Memo>(RecipeForm, "DirectionMemo")->lines(), QStringList{QStringLiteral("Bake.")});
    }
}

void TestMainWindow::memoAppendLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("lines");
    QStringList full;
    for (int i = 0; i < 40; ++i)
        full << QString(40, QLatin1Char(char('a' + i % 26)));
    QTest::newRow("into an empty memo") << QString() << QStringList{u"2 eggs"_s, u""_s, u"1 cup flour"_s};
    QTest::newRow("behind text without a final break") << u"typed"_s << QStringList{u"salt"_s};
    QTest::newRow("behind a final break") << u"typed\n"_s << QStringList{u"salt"_s, u"pepper"_s};
    QTest::newRow("breaks inside a line") << QString() << QStringList{u"one\r\ntwo\rthree"_s, u"four"_s};
    QTest::newRow("no lines") << QStringLiteral("typed") << QStringList{};
    QTest::newRow("the 39th line does not fit") << QString() << full;
    QTest::newRow("the first line does not fit") << QString(1590, QLatin1Char('x')) << QStringList{u"0123456789"_s};
    // U+2028 is a line separator, which Qt keeps inside a paragraph and gives back as a line break
    // in plain text. The escape takes exactly four digits, so the b behind it is a letter of its
    // own. The long lines after it then fill the memo.
    QTest::newRow("a line separator, then a full memo") << QString() << (QStringList{u"a\u2028b"_s, u"c"_s} + full);
    // Qt's text documents use U+FDD0 internally to mark the start of a frame, so it is a hard case
    // for text inserted in one piece.
    QTest::newRow("a frame mark") << u"x"_s << QStringList{u"a\ufdd0b"_s, u"c"_s};
}

// Appending many lines at once gives what appending them one by one gives,
// when one does not fit too.
void TestMainWindow::memoAppendLines()
{
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    Memo one, all;
    bool oneFull = false, allFull = false;
    // Both memos start from the same text, with the flag for user changes cleared, so the last
    // check shows that appending does not count as a change by the user.
    for (Memo* m : {&one, &all}) {
        m->setPlainText(before);
        m->clearUserModified();
    }
    // Appending one by one sets the standard. The exception ends the loop at the first line that
    // does not fit, and the lines before it stay in the memo.
    try {
        for (const QString& l : lines)
            one.appendLine(l);
    } catch (const EOutOfResources&) {
        oneFull = true;
    }
    try {
        all.appendLines(lines);
    } catch (const EOutOfResources&) {
        allFull = true;
    }
    // The outcome must agree first, then the content: after a failure the memo filled in one go
    // must hold the same lines up to the one that did not fit.
    QCOMPARE(allFull, oneFull);
    QCOMPARE(all.toPlainText(), one.toPlainText());
    QCOMPARE(all.document()->blockCount(), one.document()->blockCount());
    QCOMPARE(all.used(), one.used());
    QCOMPARE(all.lines(), one.lines());
    QCOMPARE(all.userModified(), false);
}

void TestMainWindow::memoTypingAndPasting()
{
    Memo memo;
    memo.resize(297, 257);
    memo.show();
    // The test sends real key events, so the memo has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QVERIFY(!memo.userModified());
    QStringList fill;
    for (int i = 0; i < 38; ++i)
        fill << QString(40, QLatin1Char('x'));
    memo.setLines(fill); // 1596 characters, ending in a line break
    QVERIFY(!memo.userModified());
    // setLines does not promise where the cursor ends up, so it is moved to the end, where the
    // typed letters are expected.
    QTextCursor end = memo.textCursor();
    end.movePosition(QTextCursor::End);
    memo.setTextCursor(end);
    // 1596 places are taken, so only four of the six letters fit, and e and f are dropped.
    QTest::keyClicks(&memo, QStringLiteral("abcdef"));
    QCOMPARE(memo.used(), 1600);
    QVERIFY(memo.toPlainText().endsWith(QLatin1String("\nabcd")));
    QVERIFY(memo.userModified());
    // A line break counts two: no room for one now.
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(memo.used(), 1600);
    // Pasting takes only what fits.
    QTest::keyClick(&memo, Qt::Key_Backspace);
    // The two deletions take away d and c and leave 1598 in use. Of the six characters pasted
    // next, only 1 and 2 fit.
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("123456"));
    memo.paste();
    QCOMPARE(memo.used(), 1600);
    QVERIFY(memo.toPlainText().endsWith(QLatin1String("\nab12")));
    // The program replacing the text clears the flag.
    memo.clearLines();
    QVERIFY(!memo.userModified());
    QCOMPARE(memo.used(), 0);
    QCOMPARE(memo.lineCount(), 0);
    // Even an empty memo cannot take this line: 1599 characters and 2 for the line break make
    // 1601, one more than it holds.
    QVERIFY_THROWS_EXCEPTION(EOutOfResources, memo.appendLine(QString(1599, QLatin1Char('y'))));
}

void TestMainWindow::memoLinesAsShown()
{
    Memo memo;
    memo.setWraps(true);
    // Narrow enough that the first line below must wrap, which the test needs to tell shown rows
    // from stored lines.
    memo.resize(150, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setLines({QStringLiteral("Beat the eggs with the sugar until the mixture is pale and thick."), QString(),
                   QStringLiteral("Bake.")});
    const QStringList lines = memo.lines();
    // Three lines were stored, so more than three shows that lines() returns rows as wrapped on
    // the screen. The count from lineCount() must go by the same rows.
    QVERIFY2(lines.size() > 3, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.size(), memo.lineCount());
    // The rows are joined without anything between them, so this holds only if a row keeps the
    // blank at which it was wrapped.
    QCOMPARE(lines.join(QString()), QStringLiteral("Beat the eggs with the sugar until the mixture is pale and thick.Bake."));
    QCOMPARE(lines.constLast(), QStringLiteral("Bake."));
    QVERIFY(lines.contains(QString()));
    // Without wrapping, each stored line is one row again, the empty one included, so the count
    // falls back to three.
    memo.setWraps(false);
    QCOMPARE(memo.lineCount(), 3);
}

// Provides a main function that creates the QApplication and runs the slots. The moc output is
// included below it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
