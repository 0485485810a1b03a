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
#include "ui/sdimain_layout.h"
#include "window_fixture.h"
#include "window_parts.h"
#include "fail_on_warning.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

QWidget* window(const QString& name)
{
    const QHash<QString, QWidget*> windows = {{QStringLiteral("RecipeForm"), RecipeForm},
                                              {QStringLiteral("AddRecipeDlg"), ownedDialog<TAddRecipeDlg>()},
                                              {QStringLiteral("EditRecipeDlg"), ownedDialog<TEditRecipeDlg>()},
                                              {QStringLiteral("SpecialSearchDlg"), ownedDialog<TSpecialSearchDlg>()},
                                              {QStringLiteral("overwt"), ownedDialog<Toverwt>()},
                                              {QStringLiteral("AboutBox"), ownedDialog<TAboutBox>()},
                                              {QStringLiteral("WorldCup"), ownedDialog<TWorldCup>()}};
    return windows.value(name);
}

// The controls by name; the dialogs' controls are members, not named objects.
QWidget* control(const QString& name)
{
    const QHash<QString, QWidget*> controls = {
        {QStringLiteral("IngredientMemo"), part<Memo>(RecipeForm, "IngredientMemo")},
        {QStringLiteral("DirectionMemo"), part<Memo>(RecipeForm, "DirectionMemo")},
        {QStringLiteral("DisplayAllBtn"), part<QToolButton>(RecipeForm, "DisplayAllBtn")},
        {QStringLiteral("Add AddOKBtn"), part<QPushButton>(ownedDialog<TAddRecipeDlg>(), "AddOKBtn")},
        {QStringLiteral("Edit DirectionMemo"), part<Memo>(ownedDialog<TEditRecipeDlg>(), "DirectionMemo")},
        {QStringLiteral("BitBtn1"), part<QPushButton>(ownedDialog<TSpecialSearchDlg>(), "BitBtn1")},
        {QStringLiteral("AddNewBtn"), part<QPushButton>(ownedDialog<Toverwt>(), "AddNewBtn")},
        {QStringLiteral("OKButton"), part<QPushButton>(ownedDialog<TAboutBox>(), "OKButton")},
        {QStringLiteral("BitBtn3"), part<QPushButton>(ownedDialog<TWorldCup>(), "BitBtn3")}};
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
    void mainWindowAtTablePlaces();
    void captionsBesideTheirValues();
    void toolBarPictures_data();
    void toolBarPictures();

private:
    std::unique_ptr<ScriptedSeam> seam_;
};

void TestHighDensity::init()
{
    cko::test::failOnAnyWarning();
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
    // take their size from the window's resize handler. The main window's
    // other controls: mainWindowAtTablePlaces.
    QTest::newRow("main window") << u"RecipeForm"_s << QSize(664, 481) << u"IngredientMemo"_s
                                 << QRect(16, 136, 297, 253);
    QTest::newRow("Add dialog") << u"AddRecipeDlg"_s << QSize(667, 436) << u"Add AddOKBtn"_s << QRect(144, 360, 89, 33);
    QTest::newRow("Edit dialog") << u"EditRecipeDlg"_s << QSize(668, 468) << u"Edit DirectionMemo"_s
                                 << QRect(328, 120, 297, 257);
    QTest::newRow("specialized search") << u"SpecialSearchDlg"_s << QSize(610, 280) << u"BitBtn1"_s
                                        << QRect(120, 216, 89, 33);
    QTest::newRow("name taken question") << u"overwt"_s << QSize(394, 159) << u"AddNewBtn"_s << QRect(16, 96, 105, 33);
    QTest::newRow("About box") << u"AboutBox"_s << QSize(523, 284) << u"OKButton"_s << QRect(216, 218, 65, 33);
    QTest::newRow("quiz") << u"WorldCup"_s << QSize(604, 504) << u"BitBtn3"_s << QRect(360, 288, 89, 33);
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

// Every control of the main window stands where its layout table puts it,
// as at ratio 1 (where the main window's own test checks the places).
void TestHighDensity::mainWindowAtTablePlaces()
{
    TRecipeForm& f = *RecipeForm;
    for (const layout::CaptionLabel& c : layout::kCaptionLabels)
        QCOMPARE((f.*c.member)->pos(), QPoint(c.left, c.top));
    for (const layout::ValueLabel& v : layout::kValueLabels)
        QCOMPARE((f.*v.member)->pos(), QPoint(v.left, v.top));
    for (const layout::ToolButton& t : layout::kToolButtons)
        QCOMPARE((f.*t.member)->geometry(), QRect(t.left, 0, 25, 25));
    for (const layout::ArrowButton& a : layout::kArrowButtons)
        QCOMPARE((f.*a.member)->geometry(), QRect(a.left, 0, 33, 25));
    // The memos stand under their captions, side by side, the same size.
    QCOMPARE(part<Memo>(&f, "IngredientMemo")->x(), part<QLabel>(&f, "Ingredients")->x());
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->x(), part<QLabel>(&f, "Directions")->x());
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->y(), part<Memo>(&f, "IngredientMemo")->y());
    QCOMPARE(part<Memo>(&f, "DirectionMemo")->size(), part<Memo>(&f, "IngredientMemo")->size());
}

void TestHighDensity::captionsBesideTheirValues()
{
    // The captions are measured in the fonts at twice the pixels; they must
    // still end before the values beside them begin. A value's caption is
    // the nearest one to its left on its row.
    RecipeState& s = RecipeForm->state();
    s.RecipeList.append(makeRecipe(QStringLiteral("Apple Crumble")));
    RecipeForm->setRecipeListCommands(true);
    part<QToolButton>(RecipeForm, "DisplayAllBtn")->click();
    TRecipeForm& f = *RecipeForm;
    for (const layout::ValueLabel& v : layout::kValueLabels) {
        const layout::CaptionLabel* caption = nullptr;
        for (const layout::CaptionLabel& c : layout::kCaptionLabels) {
            if (c.top == v.top && c.left < v.left && (!caption || c.left > caption->left))
                caption = &c;
        }
        QVERIFY2(caption, v.name);
        QLabel* value = f.*v.member;
        QLabel* label = f.*caption->member;
        QVERIFY(!value->text().isEmpty());
        QVERIFY2(label->geometry().right() < value->x(), qPrintable(label->text()));
    }
}

void TestHighDensity::toolBarPictures_data()
{
    QTest::addColumn<QString>("button");
    for (const layout::ToolButton& t : layout::kToolButtons) {
        if (t.picture)
            QTest::newRow(t.name) << t.name;
    }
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
