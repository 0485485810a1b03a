#include "ui/help_access.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace cko {
namespace {

QString g_helpFile;
HelpHandler g_handler = nullptr;

} // namespace

void setHelpFile(const QString& path) { g_helpFile = path; }
QString helpFile() { return g_helpFile; }

void setHelpHandler(HelpHandler handler) { g_handler = handler; }

void installHelpKeys() {}

bool HelpRequest(int command, long number)
{
    return g_handler ? g_handler(command, number, QString()) : false;
}

bool HelpRequest(int command, const QString& macro)
{
    return g_handler ? g_handler(command, 0, macro) : false;
}

void setHelpContext(QObject* object, int number)
{
    object->setProperty("helpContext", number);
}

int helpContextOf(const QObject* object)
{
    return object ? object->property("helpContext").toInt() : 0;
}

int resolveHelpContext(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int n = helpContextOf(w))
            return n;
    }
    return 0;
}

} // namespace cko
