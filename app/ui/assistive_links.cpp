#include "ui/assistive_links.h"

#include "ui/Sspecial.h"
#include "ui/accessibility.h"
#include "ui/sdimain.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace cko {

namespace {

constexpr char kRoleProperty[] = "ckoAccessibleRole";

// Qt asks the factories once per class of the object's hierarchy, most
// derived first; answering only that call keeps the object's own class.
QAccessibleInterface* roleFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget* container, QAccessible::Role role, const QString& name)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    container->setProperty(kRoleProperty, int(role));
    container->setAccessibleName(name);
}

void labelField(QWidget* field, QWidget* caption)
{
    if (auto* label = qobject_cast<QLabel*>(caption)) {
        label->setBuddy(field);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(caption);
    if (!button || !field->parentWidget())
        return;
    // Qt links a field only to the labels beside it whose buddy it is. This
    // one is never shown and has no access key: the button keeps its own.
    auto* label = new QLabel(withoutAccessKey(button->text()), field->parentWidget());
    label->setObjectName(field->objectName() + QStringLiteral("Caption"));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    label->hide();
}

void linkWindowCaptions(QWidget* window)
{
    if (!window)
        return;
    // Windows by their object names.
    struct Link {
        const char* window;
        const char* caption;
        const char* field;
    };
    const Link links[] = {
        // The main window: each shown value beside (or memo under) its caption.
        {"RecipeForm", "NameLabel", "NameEdit"}, {"RecipeForm", "CuisineLabel", "CuisineEdit"},
        {"RecipeForm", "EffortLabel", "EffortEdit"}, {"RecipeForm", "TotalLabel", "TotalEdit"},
        {"RecipeForm", "ServesLabel", "ServesEdit"}, {"RecipeForm", "CourseLabel", "CourseEdit"},
        {"RecipeForm", "GroupLabel", "GroupEdit"}, {"RecipeForm", "TempLabel", "TempEdit"},
        {"RecipeForm", "CommentLabel", "CommentEdit"}, {"RecipeForm", "Ingredients", "IngredientMemo"},
        {"RecipeForm", "Directions", "DirectionMemo"}, {"RecipeForm", "Label1", "NumberEdit"},
        // The specialized search: each field by the box that makes it count,
        // each time field by its way of comparing.
        {"SpecialSearchDlg", "GroupCheckBox", "GroupComboBox"}, {"SpecialSearchDlg", "CourseCheckBox", "CourseComboBox"},
        {"SpecialSearchDlg", "CuisineCheckBox", "CuisineComboBox"}, {"SpecialSearchDlg", "EffortCheckBox", "EffortComboBox"},
        {"SpecialSearchDlg", "TempCheckBox", "TempComboBox"}, {"SpecialSearchDlg", "ServesCheckBox", "ServesEdit"},
        {"SpecialSearchDlg", "ExactButton", "ExactEdit"}, {"SpecialSearchDlg", "BetweenButton", "BetweenEdit1"},
        {"SpecialSearchDlg", "Label1", "BetweenEdit2"}, {"SpecialSearchDlg", "LessButton", "LessEdit"},
        {"SpecialSearchDlg", "GreaterButton", "GreaterEdit"},
    };
    const QString name = window->objectName();
    for (const Link& link : links) {
        if (name != QLatin1String(link.window))
            continue;
        auto* caption = window->findChild<QWidget*>(QLatin1String(link.caption));
        auto* field = window->findChild<QWidget*>(QLatin1String(link.field));
        if (caption && field)
            labelField(field, caption);
    }

    if (name == QLatin1String("RecipeForm")) {
        if (auto* bar = window->findChild<QWidget*>(QStringLiteral("SpeedPanel")))
            setAccessibleRole(bar, QAccessible::ToolBar, QStringLiteral("Tool bar"));
        if (auto* bar = window->findChild<QWidget*>(QStringLiteral("StatusBar")))
            setAccessibleRole(bar, QAccessible::StatusBar, QStringLiteral("Status bar"));
    }
    if (name == QLatin1String("SpecialSearchDlg")) {
        // The second time of "between" is the latest one; the group of the
        // time fields is named by the box that makes the time count.
        if (auto* latest = window->findChild<QWidget*>(QStringLiteral("BetweenEdit2")))
            latest->setAccessibleName(QStringLiteral("Cooking time, latest"));
        if (auto* group = window->findChild<QWidget*>(QStringLiteral("GroupBox")))
            group->setAccessibleName(QStringLiteral("Cooking Time"));
    }
}

} // namespace cko
