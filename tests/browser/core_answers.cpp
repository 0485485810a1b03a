// What the core answers for the cookbook's browser tests, so that they
// check the page's script against the core itself: reads on standard input
// {"scale": [[line, factor], ...], "shopping": [{"name", "factor",
// "ingredients": [...]}, ...]} and writes {"scale": [text, ...],
// "shopping": {"entries": [text, ...], "aside": [[line, recipe, ...], ...]}}.
#include "data/scaling.h"
#include "data/shopping_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QJsonObject ask = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray scaled;
    for (const QJsonValue& v : ask.value(u"scale").toArray()) {
        const QJsonArray pair = v.toArray();
        scaled.append(cko::amount::scaleLine(pair.at(0).toString(), pair.at(1).toDouble()));
    }
    QList<cko::amount::ShoppingRecipe> recipes;
    for (const QJsonValue& v : ask.value(u"shopping").toArray()) {
        const QJsonObject o = v.toObject();
        cko::amount::ShoppingRecipe r;
        r.name = o.value(u"name").toString();
        r.factor = o.value(u"factor").toDouble(1);
        for (const QJsonValue& line : o.value(u"ingredients").toArray())
            r.ingredients << line.toString();
        recipes << r;
    }
    const cko::amount::ShoppingList list = cko::amount::makeShoppingList(recipes);
    QJsonArray entries, aside;
    for (const cko::amount::ShoppingEntry& e : list.entries)
        entries.append(e.text());
    for (const cko::amount::ShoppingAside& a : list.aside) {
        QJsonArray row{a.line};
        for (const QString& r : a.recipes)
            row.append(r);
        aside.append(row);
    }
    const QJsonObject answer{{QStringLiteral("scale"), scaled},
                             {QStringLiteral("shopping"),
                              QJsonObject{{QStringLiteral("entries"), entries}, {QStringLiteral("aside"), aside}}}};
    const QByteArray out = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    return std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout) == static_cast<std::size_t>(out.size()) ? 0 : 1;
}
