#include "ui/assistive_links.h"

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

// A caption as a screen reader says it: "&&" stays one "&", a lone "&"
// marks the access key and goes.
QString withoutAccessKey(const QString& caption)
{
    QString out;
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

} // namespace cko
