// The windows on a high-density screen (device-pixel ratio 2): places and
// sizes in device-independent pixels stay as at ratio 1, the windows are
// drawn at twice the pixels, and the tool-bar pictures are drawn at 2x
// rather than blown up from their 1x drawing.
#include "scripted_seam.h"
#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/Sspecial.h"
#include "ui/Worldcp.h"
#include "ui/memo.h"
#include "ui/sdimain.h"
#include "window_fixture.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace cko;
using namespace cko::test;

namespace {

QWidget* window(const QString& name)
{
    const QHash<QString, QWidget*> windows = {
        {"RecipeForm", RecipeForm},           {"AddRecipeDlg", AddRecipeDlg}, {"EditRecipeDlg", EditRecipeDlg},
        {"SpecialSearchDlg", SpecialSearchDlg}, {"overwt", overwt},           {"AboutBox", AboutBox},
        {"WorldCup", WorldCup}};
    return windows.value(name);
}

// The controls by name; the dialogs' controls are members, not named objects.
QWidget* control(const QString& name)
{
    const QHash<QString, QWidget*> controls = {
        {"IngredientMemo", RecipeForm->IngredientMemo}, {"DirectionMemo", RecipeForm->DirectionMemo},
        {"DisplayAllBtn", RecipeForm->DisplayAllBtn},   {"Add AddOKBtn", AddRecipeDlg->AddOKBtn},
        {"Edit DirectionMemo", EditRecipeDlg->DirectionMemo}, {"BitBtn1", SpecialSearchDlg->BitBtn1},
        {"AddNewBtn", overwt->AddNewBtn},               {"OKButton", AboutBox->OKButton},
        {"BitBtn3", WorldCup->BitBtn3}};
    return controls.value(name);
}

} // namespace

class TestHighDensity : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windows_data();
    void windows();
    void captionsBesideTheirValues();
    void toolBarPictures_data();
    void toolBarPictures();

private:
    std::unique_ptr<ScriptedSeam> seam_;
};

void TestHighDensity::init()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    seam_ = std::make_unique<ScriptedSeam>();
    QVERIFY(startProgram());
}

void TestHighDensity::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    QCOMPARE(ended.unanswered, 0);
}

void TestHighDensity::windows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");

    // One control each whose place the layout fixes; the main window's memos
    // take their size from the window's resize handler.
    QTest::newRow("main window") << "RecipeForm" << QSize(664, 481) << "IngredientMemo" << QRect(16, 136, 297, 253);
    QTest::newRow("main window, right column") << "RecipeForm" << QSize(664, 481) << "DirectionMemo" << QRect(336, 136, 297, 253);
    QTest::newRow("main window, tool bar") << "RecipeForm" << QSize(664, 481) << "DisplayAllBtn" << QRect(216, 0, 25, 25);
    QTest::newRow("Add dialog") << "AddRecipeDlg" << QSize(667, 436) << "Add AddOKBtn" << QRect(144, 360, 89, 33);
    QTest::newRow("Edit dialog") << "EditRecipeDlg" << QSize(668, 468) << "Edit DirectionMemo" << QRect(328, 120, 297, 257);
    QTest::newRow("specialized search") << "SpecialSearchDlg" << QSize(610, 280) << "BitBtn1" << QRect(120, 216, 89, 33);
    QTest::newRow("name taken question") << "overwt" << QSize(394, 159) << "AddNewBtn" << QRect(16, 96, 105, 33);
    QTest::newRow("About box") << "AboutBox" << QSize(523, 284) << "OKButton" << QRect(216, 218, 65, 33);
    QTest::newRow("quiz") << "WorldCup" << QSize(604, 504) << "BitBtn3" << QRect(360, 288, 89, 33);
}

void TestHighDensity::windows()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(QRect, place);

    QWidget* w = window(name);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->devicePixelRatio(), 2.0);
    QCOMPARE(w->size(), size);
    QWidget* c = ::control(control);
    QVERIFY(c);
    QCOMPARE(c->geometry(), place);

    // Drawn at twice the pixels, not at 1x and blown up.
    const QPixmap shot = w->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), size * 2);
    if (w != RecipeForm)
        w->hide();
}

void TestHighDensity::captionsBesideTheirValues()
{
    // The captions are measured in the fonts at twice the pixels; they must
    // still end before the values beside them begin.
    RecipeState& s = RecipeForm->state();
    s.RecipeList.append(makeRecipe(QStringLiteral("Apple Crumble")));
    RecipeForm->setRecipeListCommands(true);
    RecipeForm->DisplayAllBtn->click();
    const std::pair<QLabel*, QLabel*> pairs[] = {
        {RecipeForm->NameLabel, RecipeForm->NameEdit},       {RecipeForm->CuisineLabel, RecipeForm->CuisineEdit},
        {RecipeForm->EffortLabel, RecipeForm->EffortEdit},   {RecipeForm->TotalLabel, RecipeForm->TotalEdit},
        {RecipeForm->ServesLabel, RecipeForm->ServesEdit},   {RecipeForm->CourseLabel, RecipeForm->CourseEdit},
        {RecipeForm->GroupLabel, RecipeForm->GroupEdit},     {RecipeForm->TempLabel, RecipeForm->TempEdit},
        {RecipeForm->CommentLabel, RecipeForm->CommentEdit}};
    for (const auto& [caption, value] : pairs) {
        QVERIFY(!value->text().isEmpty());
        QVERIFY2(caption->geometry().right() < value->x(), qPrintable(caption->text()));
    }
}

void TestHighDensity::toolBarPictures_data()
{
    QTest::addColumn<QString>("button");
    for (const char* name : {"OpenBtn", "SaveBtn", "PrintBtn", "AddBtn", "EditBtn", "DeleteBtn", "ExitBtn"})
        QTest::newRow(name) << name;
}

void TestHighDensity::toolBarPictures()
{
    QFETCH(QString, button);
    auto* b = RecipeForm->findChild<QToolButton*>(button);
    QVERIFY(b);
    const QIcon icon = b->icon();
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QPixmap pm = icon.pixmap(b->iconSize(), b->devicePixelRatio(), mode);
        QCOMPARE(pm.devicePixelRatio(), 2.0);
        QCOMPARE(pm.size(), b->iconSize() * 2);
        // The disabled look is a drawing of its own at both sizes, so that
        // Qt does not have to make one up from the enabled picture.
        QCOMPARE(icon.availableSizes(mode), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    }
    const QImage normal = icon.pixmap(b->iconSize(), 2.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(b->iconSize(), 2.0, QIcon::Disabled).toImage();
    QVERIFY(normal != disabled);
}

// The ratio is the screen's, fixed before the application exists.
int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDensity test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_high_density.moc"
