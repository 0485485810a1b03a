/*
 * Gives controls the names that a screen reader reads out. nameControls walks a window, collects
 * its buttons and fields and asks accessibleNameFor for a name for each one that has none. A
 * button is named from its own caption, hint or tool tip. A field is named from a caption beside
 * it, found by buddy first, then by object name, then by position.
 */
#include "ui/accessibility.h"

#include "ui/hints.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace cko {

namespace {

// A QScrollBar is a QAbstractSlider too and has to be excluded by hand; other sliders count as
// fields.
bool isField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

bool isToolBarButton(const QAbstractButton* b)
{
    const QWidget* parent = b->parentWidget();
    return qobject_cast<const QToolButton*>(b) || qobject_cast<const QToolBar*>(parent)
        || (parent && parent->objectName() == QLatin1String("SpeedPanel"));
}

// The text a labelling widget shows: a label's, a check box's or a radio
// button's caption.
QString captionOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return static_cast<const QAbstractButton*>(w)->text();
    return QString();
}

// Only widgets with the same parent are looked at, in child order. Those whose caption is empty
// once the access key marks are gone are left out, such as a label that shows just a picture.
QList<const QWidget*> captionsBeside(const QWidget* field)
{
    QList<const QWidget*> out;
    if (!field->parentWidget())
        return out;
    for (const QObject* o : field->parentWidget()->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (w && w != field && !withoutAccessKey(captionOf(w)).isEmpty())
            out << w;
    }
    return out;
}

const QLabel* buddyLabelOf(const QWidget* field)
{
    for (const QWidget* w : captionsBeside(field)) {
        auto* l = qobject_cast<const QLabel*>(w);
        if (l && l->buddy() == field)
            return l;
    }
    return nullptr;
}

// The caption that shares the field's name: CourseComboBox and CourseLabel,
// IngredientMemo and Ingredients, ServesEdit and ServesCheckBox.
const QWidget* namesakeOf(const QWidget* field)
{
    QString stem = field->objectName();
    // "ComboBox" has to be tried before "Box", or CourseComboBox would be cut to "CourseCombo" and
    // miss CourseLabel.
    for (const char* kind : {"ComboBox", "Edit", "Memo", "Box"}) {
        if (stem.endsWith(QLatin1String(kind))) {
            stem.chop(qsizetype(qstrlen(kind)));
            break;
        }
    }
    // An unchanged stem means that no known ending was found, as with BetweenEdit1, whose name
    // ends in a digit.
    if (stem.isEmpty() || stem == field->objectName())
        return nullptr;
    for (const QWidget* w : captionsBeside(field)) {
        const QString name = w->objectName();
        for (const char* kind : {"Label", "s", "CheckBox"}) {
            if (name.compare(stem + QLatin1String(kind), Qt::CaseInsensitive) == 0)
                return w;
        }
    }
    return nullptr;
}

// The nearest caption on the field's row to its left, else the nearest one
// right above it.
const QWidget* captionNear(const QWidget* field)
{
    const QRect f = field->geometry();
    const QWidget* best = nullptr;
    for (const QWidget* w : captionsBeside(field)) {
        const QRect c = w->geometry();
        // The centres may differ by half the taller height. In the special search dialog ExactEdit
        // has its centre at 27 and ExactButton at 32; the difference of 5 is within 12. The
        // button's right edge, 104, is within the 2 pixels of slack past the edit's left edge,
        // also 104, so the edit is named "Exact".
        const bool sameRow = qAbs(c.center().y() - f.center().y()) <= qMax(c.height(), f.height()) / 2;
        if (sameRow && c.right() <= f.left() + 2 && (!best || c.right() > best->geometry().right()))
            best = w;
    }
    if (best)
        return best;
    for (const QWidget* w : captionsBeside(field)) {
        const QRect c = w->geometry();
        const bool overlaps = c.left() < f.right() && c.right() > f.left();
        // The caption has to share some width with the field and end at most 40 pixels above it;
        // an overlap of 2 pixels is allowed.
        if (overlaps && c.bottom() <= f.top() + 2 && f.top() - c.bottom() <= 40
            && (!best || c.bottom() > best->geometry().bottom()))
            best = w;
    }
    return best;
}

// Goes depth first but stops at a control, so the inner line edit of a combo box is not listed by
// itself. Child windows are skipped along with everything in them.
void collectControls(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Qt's own helpers (a menu bar's overflow button) name themselves.
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (isControl(w))
            out << w;
        else
            collectControls(w, out);
    }
}

} // namespace

// Turns "R&ecipe Group" into "Recipe Group" and "Salt && Pepper" into "Salt & Pepper". simplified
// also trims the ends and reduces each run of white space to one space.
QString withoutAccessKey(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out.simplified();
}

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || isField(widget);
}

QList<QWidget*> controlsOf(const QWidget* window)
{
    // A null window gives an empty list, so nameControls does nothing for it.
    QList<QWidget*> out;
    if (window)
        collectControls(window, out);
    return out;
}

QString accessibleNameFor(const QWidget* control)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) {
        QString caption = withoutAccessKey(b->text());
        QString hint = withoutAccessKey(hintShortPart(hintOf(b)));
        // A tool bar button prefers its hint to its caption; other buttons use the hint only when
        // they have no caption.
        if (isToolBarButton(b) && !hint.isEmpty())
            return hint;
        if (!caption.isEmpty())
            return caption;
        return !hint.isEmpty() ? hint : withoutAccessKey(b->toolTip());
    }
    if (!isField(control))
        return QString();
    const QWidget* caption = buddyLabelOf(control);
    if (!caption)
        caption = namesakeOf(control);
    // Position is the last resort, because a buddy or a matching name is a firmer link than
    // nearness.
    if (!caption)
        caption = captionNear(control);
    return caption ? withoutAccessKey(captionOf(caption)) : QString();
}

void nameControls(QWidget* window)
{
    for (QWidget* control : controlsOf(window)) {
        // A name set elsewhere is kept, so a second call for the same window only fills gaps.
        if (!control->accessibleName().isEmpty())
            continue;
        const QString name = accessibleNameFor(control);
        if (name.isEmpty())
            continue;
        control->setAccessibleName(name);
        // On Linux Qt reports a combo box's shown word as its name; the
        // description then still tells a screen reader what the box is for.
        if (qobject_cast<QComboBox*>(control) && control->accessibleDescription().isEmpty())
            control->setAccessibleDescription(name);
    }
}

void nameControls(const QList<QWidget*>& windows)
{
    for (QWidget* w : windows) {
        if (w)
            nameControls(w);
    }
}

} // namespace cko
