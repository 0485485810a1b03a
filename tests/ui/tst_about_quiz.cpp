// The About box and the quiz behind it.
#include "scripted_seam.h"

#include "ui/About.h"
#include "ui/Worldcp.h"
#include "ui/help_access.h"
#include "ui/pictures.h"
#include "fail_on_warning.h"
#include "window_parts.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// Drives the About box and the quiz as a user would and checks their layout, pictures, replies and
// silence towards help requests. Tests that need a modal dialog queue a script on a ScriptedSeam
// and then call its exec(); the script presses the buttons and returns the result that exec()
// hands back. Pairs of dialogs are built afresh in a local Windows, so they are gone again before
// cleanup() looks for windows left open. The counter below is the state shared with the help
// handler; init() zeroes it before every test function and data row.
int g_helpRequests = 0;
bool countRequest(int, long, const QString&)
{
    // Counts each request whatever its arguments are, since the tests here only need to know
    // whether one arrived at all.
    ++g_helpRequests;
    return true;
}

// The About box and the quiz, owned by a window with a help number as the
// program's are.
struct Windows {
    QWidget owner;
    TAboutBox* about;
    TWorldCup* quiz;
    Windows()
    {
        // The owner has a help number so that a count of zero means something: without one, F1
        // could go unanswered simply because there was no number to find.
        setHelpContext(&owner, 1100);
        // Both dialogs get the owner as their parent, which deletes them when it goes; that is why
        // the raw pointers are not deleted here.
        about = new TAboutBox(&owner);
        quiz = new TWorldCup(&owner);
        // The About box must know the quiz before the picture is double-clicked, as this is the
        // dialog that the double click is expected to open.
        about->setQuiz(quiz);
    }
};

} // namespace

class tst_AboutQuiz : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aboutBoxLayout();
    void okButtonFocusedAtEveryShowing();
    void earthPicture();
    void doubleClickOnPicture_data();
    void doubleClickOnPicture();
    void quizLayout();
    void answers_data();
    void answers();
    void helpButtonKeepsQuizOpen();
    void cancelButtonAndEscapeClose();
    void noHelpInAboutOrQuiz();
};

void tst_AboutQuiz::init()
{
    cko::test::failOnAnyWarning();
    g_helpRequests = 0;
    setHelpHandler(countRequest);
    installHelpKeys();
}

void tst_AboutQuiz::cleanup()
{
    // The handler goes first, so that nothing done afterwards can still reach the counter.
    setHelpHandler(nullptr);
    cko::test::expectNoWindowsLeft();
}

void tst_AboutQuiz::aboutBoxLayout()
{
    Windows w;
    TAboutBox* a = w.about;
    QCOMPARE(a->windowTitle(), QStringLiteral("About"));
    QCOMPARE(a->size(), QSize(523, 284));
    QCOMPARE(part<QFrame>(a, "Panel1")->frameShadow(), QFrame::Sunken);
    QVERIFY(part<QPushButton>(a, "OKButton")->isDefault());

    // Each control with its text and place; a place of zero size gives the
    // top left corner only (the label sizes itself to its text).
    const struct {
        // A null text means that only the place of the control is compared, as for the frame and
        // the two pictures.
        QWidget* control;
        const char* text;
        QRect place;
    } controls[] = {
        {part<QFrame>(a, "Panel1"), nullptr, {8, 8, 489, 201}},
        {part<QLabel>(a, "ProgramIcon"), nullptr, {8, 8, 233, 177}},
        {part<TDblClickImage>(a, "Image"), nullptr, {9, 8, 32, 33}},
        {part<QLabel>(a, "ProductName"), "Product Name", {248, 8, 0, 0}},
        {part<QLabel>(a, "ProductValue"), "Cookorum", {352, 8, 0, 0}},
        {part<QLabel>(a, "Version"), "Version", {288, 32, 0, 0}},
        {part<QLabel>(a, "VersionValue"), "1.50", {352, 32, 0, 0}},
        {part<QPushButton>(a, "OKButton"), "&OK", {216, 218, 65, 33}},
    };
    for (const auto& c : controls) {
        if (c.text) {
            const auto* label = qobject_cast<QLabel*>(c.control);
            // Captions are either labels or push buttons. When the first cast gives null the
            // control is taken as a button, whose text still holds the "&" of its access key.
            QCOMPARE(label ? label->text() : qobject_cast<QPushButton*>(c.control)->text(), QString::fromUtf8(c.text));
        }
        if (c.place.isEmpty())
            QCOMPARE(c.control->pos(), c.place.topLeft());
        else
            QCOMPARE(c.control->geometry(), c.place);
    }

    // Each value stands on its caption's row, clear of it to its right.
    const std::pair<QLabel*, QLabel*> rows[] = {{part<QLabel>(a, "ProductName"), part<QLabel>(a, "ProductValue")}, {part<QLabel>(a, "Version"), part<QLabel>(a, "VersionValue")}};
    for (const auto& [caption, value] : rows) {
        QCOMPARE(value->y(), caption->y());
        // right() is the last column inside the caption, x + width - 1. The Version caption starts
        // at 288 and its value at 352, so it may be at most 64 wide: 288 + 64 - 1 = 351, which is
        // still less than 352.
        QVERIFY2(caption->geometry().right() < value->x(), qPrintable(caption->text()));
    }
    QVERIFY(part<QLabel>(a, "ProductName")->font().bold());
}

void tst_AboutQuiz::okButtonFocusedAtEveryShowing()
{
    Windows w;
    test::ScriptedSeam seam;
    // One showing would not be enough: the first leaves the focus on Panel1 when it closes, and
    // the second proves that the focus is put back on the OK button each time.
    for (int showing = 0; showing < 2; ++showing) {
        seam.answerDialog([&](QDialog* d) {
            // QCOMPARE returns without a value when it fails, which a script returning int cannot
            // do, so it stands in a small lambda of its own. A failure then leaves only that
            // lambda, and the script still goes on to close the dialog.
            [&] { QCOMPARE(d->focusWidget(), part<QPushButton>(w.about, "OKButton")); }();
            part<QFrame>(w.about, "Panel1")->setFocus(); // focus moved away before it closes
            QTest::mouseClick(part<QPushButton>(w.about, "OKButton"), Qt::LeftButton);
            return d->result();
        });
        QCOMPARE(seam.exec(w.about), int(QDialog::Accepted));
    }
    QCOMPARE(seam.unanswered(), 0);
}

void tst_AboutQuiz::earthPicture()
{
    const QImage earth = pictures::earth();
    QCOMPARE(earth.size(), QSize(240, 180));
    // Checked before the loop because pixelIndex() works only on images with a colour table; a
    // failure here returns before it is called.
    QCOMPARE(earth.format(), QImage::Format_Indexed8);
    QCOMPARE(earth.colorCount(), 16);
    QSet<int> used;
    for (int y = 0; y < earth.height(); ++y)
        for (int x = 0; x < earth.width(); ++x)
            used.insert(earth.pixelIndex(x, y));
    // Counts the indices that pixels really use. The table could hold its 16 colours while the
    // picture showed only one or two of them.
    QVERIFY(used.size() >= 8); // space, sea, land, ice and clouds, shaded
}

void tst_AboutQuiz::doubleClickOnPicture_data()
{
    // The points probe the edges of the Image control, which lies at (9, 8) and is 32 wide and 33
    // high: its columns run from 9 to 40 and its rows from 8 to 40. So (40, 40) is its last pixel,
    // while 41 in either direction is just outside.
    QTest::addColumn<QPoint>("at"); // in the panel
    QTest::addColumn<bool>("opensQuiz");
    QTest::newRow("top left pixel of the corner") << QPoint(9, 8) << true;
    QTest::newRow("bottom right pixel of the corner") << QPoint(40, 40) << true;
    QTest::newRow("just right of the corner") << QPoint(41, 20) << false;
    QTest::newRow("just below the corner") << QPoint(20, 41) << false;
    QTest::newRow("middle of the picture") << QPoint(120, 90) << false;
    QTest::newRow("beside the picture") << QPoint(300, 150) << false;
}

void tst_AboutQuiz::doubleClickOnPicture()
{
    QFETCH(QPoint, at);
    QFETCH(bool, opensQuiz);
    Windows w;
    // Shown directly and not through the seam's exec(), so the About box itself does not appear in
    // shown(), and what is counted below comes from the double click.
    w.about->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.about));
    test::ScriptedSeam seam;
    // Queued for every row; where no quiz is expected the script simply stays unused, and the size
    // of shown() decides the test.
    seam.answerDialog([](QDialog* d) { return d->result(); });
    // QTest delivers the click to the widget it is given, so the test must find out for itself
    // which child lies under the point. The panel takes the click where there is no child.
    QWidget* hit = part<QFrame>(w.about, "Panel1")->childAt(at);
    if (!hit)
        hit = part<QFrame>(w.about, "Panel1");
    // The point is given in the panel's coordinates and has to be turned into those of the widget
    // hit: (40, 40) becomes (31, 32) in a child placed at (9, 8), and stays as it is for the panel
    // itself.
    QTest::mouseDClick(hit, Qt::LeftButton, {}, hit->mapFrom(part<QFrame>(w.about, "Panel1"), at));
    QCOMPARE(seam.shown().size(), opensQuiz ? 1 : 0);
    if (opensQuiz)
        QCOMPARE(seam.shown().front().caption, QStringLiteral("cko::TWorldCup"));
}

void tst_AboutQuiz::quizLayout()
{
    Windows w;
    TWorldCup* q = w.quiz;
    QCOMPARE(q->windowTitle(), QStringLiteral("WorldCup"));
    QCOMPARE(q->size(), QSize(604, 504));
    QVERIFY(!(q->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(q->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(part<QLabel>(q, "Label1")->text(), QStringLiteral("Can you guess what all these countries "));
    QCOMPARE(part<QLabel>(q, "Label1")->pos(), QPoint(160, 8));
    QCOMPARE(part<QLabel>(q, "Label2")->text(), QStringLiteral("have in common with respect to the dates?"));
    QCOMPARE(part<QLabel>(q, "Label2")->pos(), QPoint(152, 24));
    const struct {
        QGroupBox* box;
        const char* title;
        QRect place;
    } boxes[] = {{part<QGroupBox>(q, "GroupBox1"), "1987", {32, 48, 241, 201}},
                 {part<QGroupBox>(q, "GroupBox2"), "1995", {304, 56, 241, 201}},
                 {part<QGroupBox>(q, "GroupBox3"), "1991", {32, 264, 241, 201}}};
    for (const auto& b : boxes) {
        QCOMPARE(b.box->title(), QString::fromLatin1(b.title));
        QCOMPARE(b.box->geometry(), b.place);
        for (int g = 0; g < 4; ++g) {
            // The group captions are looked up by position, at y = 18, 66, 114 and 162 inside each
            // box.
            const QWidget* label = b.box->childAt(QPoint(10, 18 + 48 * g));
            QVERIFY(label);
            QCOMPARE(qobject_cast<const QLabel*>(label)->text(), QStringLiteral("Group %1").arg(g + 1));
        }
    }
    QCOMPARE(q->Flags.size(), 48);
    q->show();
    for (int i = 0; i < 48; ++i) {
        const QLabel* flag = q->Flags.at(i);
        // The 48 flags are 3 boxes of 4 groups of 4, and the expected place repeats after every
        // 16. Flag 27 gives g = 6 % 4 = 2 and t = 3, so it is expected at x = 72 + 120 = 192 and y
        // = 16 + 96 = 112.
        const int g = (i / 4) % 4, t = i % 4;
        QCOMPARE(flag->geometry(), QRect(72 + 40 * t, 16 + 48 * g, 32, 32));
        QVERIFY2(pictures::flagCountries().contains(flag->toolTip()), qPrintable(flag->toolTip()));
        QCOMPARE(flag->pixmap().size(), QSize(32, 32));
    }
    QCOMPARE(part<QPushButton>(q, "BitBtn3")->text(), QStringLiteral("&Answer"));
    QCOMPARE(part<QPushButton>(q, "BitBtn3")->geometry(), QRect(360, 288, 89, 33));
    QCOMPARE(part<QPushButton>(q, "BitBtn1")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(part<QPushButton>(q, "BitBtn1")->geometry(), QRect(360, 344, 89, 33));
    QCOMPARE(part<QPushButton>(q, "BitBtn2")->text(), QStringLiteral("&Help"));
    QCOMPARE(part<QPushButton>(q, "BitBtn2")->geometry(), QRect(360, 408, 89, 33));
}

void tst_AboutQuiz::answers_data()
{
    QTest::addColumn<std::optional<QString>>("guess");
    QTest::addColumn<QString>("reply"); // empty: no message
    const QString right = QStringLiteral("Yes that's right, the code is: pelican, pelican\rpelican, stormy slate pelican");
    QTest::newRow("the stored answer") << std::optional<QString>(QStringLiteral("Field Hockey Semi Qualifiers")) << right;
    // This row and the next two each change one small thing, which pins the comparison down as
    // exact: letter case counts, and blanks are neither trimmed nor merged.
    QTest::newRow("other letter case") << std::optional<QString>(u"field hockey semi qualifiers"_s)
                                       << u"Nope, your wrong."_s;
    QTest::newRow("extra blank at the end")
        << std::optional<QString>(u"Field Hockey Semi Qualifiers "_s) << u"Nope, your wrong."_s;
    QTest::newRow("double blank inside") << std::optional<QString>(u"Field Hockey  Semi Qualifiers"_s)
                                         << u"Nope, your wrong."_s;
    // An optional holding an empty string is an answer, and a wrong one; the row after it has no
    // value at all, which is a cancelled box and must bring no message.
    QTest::newRow("empty answer") << std::optional<QString>(QString()) << u"Nope, your wrong."_s;
    QTest::newRow("input box cancelled") << std::optional<QString>() << u""_s;
}

void tst_AboutQuiz::answers()
{
    QFETCH(std::optional<QString>, guess);
    QFETCH(QString, reply);
    Windows w;
    test::ScriptedSeam seam;
    seam.answerInput(guess);
    seam.answerDialog([&](QDialog* d) {
        QTest::mouseClick(part<QPushButton>(w.quiz, "BitBtn3"), Qt::LeftButton);
        [&] { QVERIFY(!d->isVisible()); }(); // closed whatever the answer
        return d->result();
    });
    // The result is the same for a right, a wrong and a cancelled guess; only the message tells
    // them apart.
    QCOMPARE(seam.exec(w.quiz), TWorldCup::ResultIgnore);
    // Entry 0 is the quiz itself, recorded by exec(), so the input box is entry 1.
    QCOMPARE(seam.shown().at(1).what, test::Shown::What::InputBox);
    QCOMPARE(seam.shown().at(1).caption, QStringLiteral("Whats your guess?"));
    QCOMPARE(seam.shown().at(1).text, QStringLiteral("Enter the answer here"));
    if (reply.isEmpty()) {
        QVERIFY(seam.messageTexts().isEmpty());
    } else {
        QCOMPARE(seam.messageTexts(), QStringList{reply});
        QCOMPARE(seam.shown().last().kind, MsgKind::Information);
    }
    // The length follows from the expected reply: 16 characters, the carriage return at index 16,
    // then 29 more make 46.
    QCOMPARE(TWorldCup::phrase().size(), 46);
    QCOMPARE(TWorldCup::phrase().at(16), QLatin1Char('\r'));
}

void tst_AboutQuiz::helpButtonKeepsQuizOpen()
{
    Windows w;
    test::ScriptedSeam seam;
    seam.answerDialog([&](QDialog* d) {
        QTest::mouseClick(part<QPushButton>(w.quiz, "BitBtn2"), Qt::LeftButton);
        [&] { QVERIFY(d->isVisible()); }();
        // Help leaves the quiz on the screen, so the script has to press Cancel itself; that gives
        // the Rejected expected from exec().
        QTest::mouseClick(part<QPushButton>(w.quiz, "BitBtn1"), Qt::LeftButton);
        return d->result();
    });
    QCOMPARE(seam.exec(w.quiz), int(QDialog::Rejected));
    QCOMPARE(seam.messageTexts(), QStringList{QStringLiteral("You must specify the phrase that\rbest answers the question.")});
    QCOMPARE(g_helpRequests, 0); // an ordinary button, although the owner has a number
}

void tst_AboutQuiz::cancelButtonAndEscapeClose()
{
    Windows w;
    test::ScriptedSeam seam;
    seam.answerDialog([&](QDialog* d) {
        // Covers the Escape key; the Cancel button is pressed in helpButtonKeepsQuizOpen().
        QTest::keyClick(d, Qt::Key_Escape);
        [&] { QVERIFY(!d->isVisible()); }();
        return d->result();
    });
    QCOMPARE(seam.exec(w.quiz), int(QDialog::Rejected));
    QVERIFY(seam.messageTexts().isEmpty());
}

void tst_AboutQuiz::noHelpInAboutOrQuiz()
{
    Windows w;
    w.about->show();
    // F1 goes to a button, to the dialog itself and, in the quiz, to a flag, because a key press
    // starts at the widget that receives it and may travel up to its parents from there.
    QTest::keyClick(part<QPushButton>(w.about, "OKButton"), Qt::Key_F1);
    QTest::keyClick(w.about, Qt::Key_F1);
    w.about->hide();
    w.quiz->show();
    QTest::keyClick(part<QPushButton>(w.quiz, "BitBtn3"), Qt::Key_F1);
    QTest::keyClick(w.quiz->Flags.front(), Qt::Key_F1);
    w.quiz->hide();
    QCOMPARE(g_helpRequests, 0);
}

QTEST_MAIN(tst_AboutQuiz)
#include "tst_about_quiz.moc"
