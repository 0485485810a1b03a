#pragma once
// Cooklang: recipes as plain text with the ingredients, cookware and timers
// marked inside the steps ("Add @salt{1%tsp} to the #pot{}"). The parse is
// kept apart from the reader so that it can be checked item by item.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace cko::convert::cooklang {

struct Item {
    enum Kind { Text, Ingredient, Cookware, Timer } kind = Text;
    QString value;     // Text: the text
    QString name;      // the others: the name as written
    QString quantity;  // as written between "{" and "%" (blanks trimmed; "=" of a fixed amount kept)
    QString units;     // as written after "%"
    bool hasBraces = false;
};

struct Step {
    std::vector<Item> items;
    QString section;   // the section it belongs to ("" before the first)
    bool isNote = false; // a "> ..." block
};

struct Document {
    std::vector<std::pair<QString, QString>> metadata; // in file order
    std::vector<Step> steps;
    QStringList sections;
    int firstLine = 1;

    QString meta(const QString& key) const;
};

Document parse(const QString& text);

} // namespace cko::convert::cooklang
