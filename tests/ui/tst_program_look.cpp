// The windows stay readable on a dark desktop: whatever palette or style
// the desktop hands the program, every caption and value is drawn dark on a
// light face, and the tool-bar letters keep their colours on that face.
#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "ui/sdimain.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace cko;
using namespace cko::test;

namespace {

double luminance(const QColor& c)
{
    auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget shows, as drawn, `inset` pixels in from its edges (a
// button's frame left out): the commonest colour is the face, and the colour
// farthest from it in contrast the ink.
struct Drawn {
    QColor face;
    QColor ink;
    double ratio = 1.0;
};

Drawn drawn(QWidget* widget, int inset = 0)
{
    const QRect area = widget->rect().adjusted(inset, inset, -inset, -inset);
    const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    Drawn d;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            d.face = QColor(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double r = contrast(QColor(it.key()), d.face);
        if (r > d.ratio) {
            d.ratio = r;
            d.ink = QColor(it.key());
        }
    }
    return d;
}

// How many pixels of a widget are drawn close to `colour`.
int pixelsNear(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue()) < 48)
                ++n;
        }
    }
    return n;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor face(0x35, 0x35, 0x35);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, face);
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::Base, QColor(0x23, 0x23, 0x23));
        p.setColor(group, QPalette::AlternateBase, QColor(0x2b, 0x2b, 0x2b));
        p.setColor(group, QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(group, QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        p.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// A desktop style whose own palette is dark.
class DarkStyle : public QProxyStyle {
public:
    DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QPalette standardPalette() const override { return darkPalette(); }
};

enum class Desktop { DarkPalette, DarkStyle };

const QString kLetterButtons[] = {QStringLiteral("SearchNameBtn"), QStringLiteral("SearchIngredientBtn"),
                                  QStringLiteral("SpecialSearchBtn"), QStringLiteral("DisplayAllBtn")};

} // namespace

Q_DECLARE_METATYPE(Desktop)

class TestProgramLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readableOnDarkDesktop_data();
    void readableOnDarkDesktop();

private:
    void darkDesktop(Desktop desktop);
    std::unique_ptr<ScriptedSeam> seam_;
    QTemporaryDir dir_;
};

void TestProgramLook::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
}

void TestProgramLook::cleanup()
{
    destroyWindows();
    seam_.reset();
}

// The desktop's look, as the platform hands it to the program before its
// windows exist.
void TestProgramLook::darkDesktop(Desktop desktop)
{
    if (desktop == Desktop::DarkStyle) {
        auto* style = new DarkStyle;
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    } else {
        QApplication::setPalette(darkPalette());
    }
    QVERIFY(luminance(QApplication::palette().color(QPalette::Window)) < 0.1);
}

void TestProgramLook::readableOnDarkDesktop_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::newRow("dark palette") << Desktop::DarkPalette;
    QTest::newRow("dark style") << Desktop::DarkStyle;
}

void TestProgramLook::readableOnDarkDesktop()
{
    QFETCH(Desktop, desktop);
    darkDesktop(desktop);
    const QString file = dir_.filePath(QStringLiteral("look.ckz"));
    QVERIFY(writeRecipes(file, {QStringLiteral("Apple Pie")}));
    QVERIFY(startProgram(file));
    RecipeForm->DisplayAllRecipesClick();
    QVERIFY(QTest::qWaitForWindowExposed(RecipeForm));

    // Captions and shown values: dark ink on a light face.
    QStringList unreadable;
    int texts = 0;
    for (QLabel* label : RecipeForm->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(RecipeForm) || label->text().trimmed().isEmpty())
            continue;
        ++texts;
        const Drawn d = drawn(label);
        if (d.ratio < 4.5 || luminance(d.face) < 0.5)
            unreadable << QStringLiteral("%1 \"%2\" %3:1").arg(label->objectName(), label->text()).arg(d.ratio, 0, 'f', 2);
    }
    QVERIFY2(texts >= 20, qPrintable(QString::number(texts)));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));

    // The tool-bar letters in their own colours on the light grey face: the
    // purple and maroon ones well above 4.5:1, the fuchsia and red ones
    // about 3:1, as they are drawn on a light face.
    for (const QString& name : kLetterButtons) {
        auto* button = RecipeForm->findChild<QToolButton*>(name);
        QVERIFY2(button && button->isEnabled(), qPrintable(name));
        const QColor letters = button->palette().color(QPalette::Active, QPalette::ButtonText);
        const Drawn d = drawn(button, 3);
        QVERIFY2(luminance(d.face) > 0.5, qPrintable(name + QLatin1Char(' ') + d.face.name()));
        QVERIFY2(pixelsNear(button, letters) >= 10, qPrintable(name));
        QVERIFY2(contrast(letters, d.face) >= 2.5,
            qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(contrast(letters, d.face), 0, 'f', 2)));
    }

    // Every dialog's texts, each dialog shown in turn.
    int dialogs = 0;
    int dialogTexts = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog)
            continue;
        ++dialogs;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (QWidget* text : dialog->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(text);
            auto* box = qobject_cast<QCheckBox*>(text);
            // Greyed-out texts of disabled controls are meant to recede.
            if ((!label && !box) || !text->isVisibleTo(dialog) || !text->isEnabled())
                continue;
            if (label && (label->text().trimmed().isEmpty() || label->pixmap().isNull() == false))
                continue;
            ++dialogTexts;
            const Drawn d = drawn(text);
            if (d.ratio < 4.5 || luminance(d.face) < 0.5)
                unreadable << QStringLiteral("%1 %2 %3:1").arg(dialog->objectName(), text->objectName()).arg(d.ratio, 0, 'f', 2);
        }
        dialog->hide();
    }
    QVERIFY(dialogs >= 5);
    QVERIFY2(dialogTexts >= 20, qPrintable(QString::number(dialogTexts)));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestProgramLook)
#include "tst_program_look.moc"
