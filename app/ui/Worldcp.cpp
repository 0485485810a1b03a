/*
 * Shows three boxes of flags and lets the user guess what the countries have in common. The
 * constructor lays out the boxes with empty picture labels that carry only the country names;
 * showEvent later uses those names to fetch the flags. The Answer button asks for a guess, reports
 * on it and closes the window with ResultIgnore, while Cancel rejects the dialog and Help leaves
 * it open.
 */
#include "ui/Worldcp.h"

#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/pictures.h"
#include "ui/seam.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace cko {


namespace {

// The sixteen teams of each year, in their four groups.
const char* const k1987[4][4] = {{"Australia", "England", "United States", "Japan"},
                                 {"Wales", "Ireland", "Canada", "Tonga"},
                                 {"New Zealand", "Italy", "Argentina", "Fiji"},
                                 {"France", "Scotland", "Romania", "Zimbabwe"}};
// The 1995 table stands before the 1991 one, in the order in which the boxes are made and Flags is
// filled.
const char* const k1995[4][4] = {{"South Africa", "Australia", "Canada", "Romania"},
                                 {"England", "Western Samoa", "Italy", "Argentina"},
                                 {"New Zealand", "Ireland", "Wales", "Japan"},
                                 {"France", "Scotland", "Tonga", "Ivory Coast"}};
const char* const k1991[4][4] = {{"New Zealand", "England", "Italy", "United States"},
                                 {"Scotland", "Ireland", "Japan", "Zimbabwe"},
                                 {"Australia", "Western Samoa", "Wales", "Argentina"},
                                 {"France", "Canada", "Romania", "Fiji"}};

} // namespace

QString TWorldCup::answer() { return QStringLiteral("Field Hockey Semi Qualifiers"); }

QString TWorldCup::phrase()
{
    // The two parts are separated by a single carriage return, the same break that the message in
    // BitBtn2Click uses.
    return QStringLiteral("pelican, pelican") + QLatin1Char('\r') + QStringLiteral("pelican, stormy slate pelican");
}

TWorldCup::TWorldCup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WorldCup"));
    setWindowTitle(QStringLiteral("WorldCup"));
    setFixedSize(604, 504);
    setFont(ui::systemFont());

    Label1 = new QLabel(QStringLiteral("Can you guess what all these countries "), // sic: kept as the program shows it
                        this);
    Label1->move(160, 8);
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("have in common with respect to the dates?"), this);
    Label2->move(152, 24);
    Label2->adjustSize();

    // Makes one box of 16 pictures and appends them to Flags, so the order of the three calls
    // below fixes the index. Box b, group g and team t, all counted from 0, stand at 16 * b + 4 *
    // g + t: Western Samoa in the 1995 box is 16 + 4 + 1 = 21.
    auto makeBox = [this](const QString& year, int x, int y, const char* const teams[4][4]) {
        auto* box = new QGroupBox(year, this);
        box->setGeometry(x, y, 241, 201);
        for (int g = 0; g < 4; ++g) {
            // The four rows start at 16, 64, 112 and 160. With pictures 32 high the last one ends
            // at 192, inside the box height of 201.
            const int top = 16 + 48 * g;
            auto* label = new QLabel(QStringLiteral("Group %1").arg(g + 1), box);
            label->move(8, top);
            label->adjustSize();
            for (int t = 0; t < 4; ++t) {
                const QString country = QString::fromLatin1(teams[g][t]);
                auto* picture = new QLabel(box);
                picture->setGeometry(72 + 40 * t, top, 32, 32);
                // The tool tip is more than a hint: showEvent passes it to pictures::flag to get
                // the picture, so changing this text changes which flag is looked up.
                picture->setToolTip(country);
                picture->setAccessibleName(country);
                Flags << picture;
            }
        }
        return box;
    };
    GroupBox1 = makeBox(QStringLiteral("1987"), 32, 48, k1987);
    GroupBox2 = makeBox(QStringLiteral("1995"), 304, 56, k1995);
    GroupBox3 = makeBox(QStringLiteral("1991"), 32, 264, k1991);

    BitBtn3 = new QPushButton(QStringLiteral("&Answer"), this);
    BitBtn3->setGeometry(360, 288, 89, 33);
    BitBtn1 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn1->setGeometry(360, 344, 89, 33);
    BitBtn2 = new QPushButton(QStringLiteral("&Help"), this);
    BitBtn2->setGeometry(360, 408, 89, 33);

    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // The result is set first, so the window closes whatever happens.
        setResult(ResultIgnore);
        // The destructor calls done on every way out of the handler, including an exception from
        // BitBtn3Click. Called directly, BitBtn3Click does not close the window.
        struct CloseAfter {
            TWorldCup* w;
            ~CloseAfter() { w->done(ResultIgnore); }
        } closeAfter{this};
        BitBtn3Click();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    ui::nameParts({CKO_NAMED(Label1), CKO_NAMED(Label2), CKO_NAMED(GroupBox1), CKO_NAMED(GroupBox2), CKO_NAMED(GroupBox3),
               CKO_NAMED(BitBtn3), CKO_NAMED(BitBtn1), CKO_NAMED(BitBtn2)});
    // A Help button shows the topic of the nearest help number; with none
    // (as here) it is an ordinary button.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (const int n = resolveHelpContext(BitBtn2))
            HelpRequest(HelpContext, n);
        else
            BitBtn2Click();
    });
}

void TWorldCup::showEvent(QShowEvent* e)
{
    // Only labels that still lack a picture are filled, so showing the window again does not fetch
    // the flags again.
    for (QLabel* picture : std::as_const(Flags))
        if (picture->pixmap().isNull())
            picture->setPixmap(QPixmap::fromImage(pictures::flag(picture->toolTip())));
    QDialog::showEvent(e);
}

void TWorldCup::BitBtn2Click()
{
    showMessage(MsgKind::Information, QStringLiteral("You must specify the phrase that\rbest answers the question."));
}

void TWorldCup::BitBtn3Click()
{
    const std::optional<QString> guess =
        seam().inputBox(QStringLiteral("Whats your guess?"), // sic: kept as the program shows it
                        QStringLiteral("Enter the answer here"));
    // No guess means no message. When the Answer button led here, the window still closes.
    if (!guess)
        return;
    // The comparison is exact, so case and spaces count: "field hockey semi qualifiers" gets the
    // negative reply.
    if (guess->left(255) == answer())
        showMessage(MsgKind::Information, QStringLiteral("Yes that's right, the code is: ") + phrase());
    else
        showMessage(MsgKind::Information, QStringLiteral("Nope, your wrong.")); // sic: kept as the program shows it
}

} // namespace cko
