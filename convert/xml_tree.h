#pragma once
// A small element tree for the XML recipe formats: one recipe element at a
// time is read whole (through QXmlStreamReader) and handed to the format's
// mapping, so a file of thousands of recipes takes the memory of one.

#include "source_recipe.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cko::convert::detail {

struct XmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;              // the character data directly inside, joined
    std::vector<XmlNode> children;
    int line = 0;

    QString attribute(QStringView key) const;
    const XmlNode* child(QStringView childName) const;        // the first, or null
    std::vector<const XmlNode*> all(QStringView childName) const;
    // The text of the first child of that name, blanks at the ends trimmed;
    // empty when there is none.
    QString childText(QStringView childName) const;
    // Every character data below, in order.
    QString allText() const;
};

// Calls `take` for every element for which `isRecipe(name, depth)` holds
// (depth 0 = the document element), read whole. The XML declaration is
// dropped first, for the text is decoded already (real files declare
// encodings they do not hold, and put its attributes out of order); a
// DOCTYPE naming an outside DTD is not fetched. A fault of the XML is
// reported with its line, and what came before it is kept.
void readXmlRecipes(const QString& text, const QString& fileName,
                    const std::function<bool(QStringView name, int depth)>& isRecipe,
                    const std::function<void(const XmlNode&)>& take, ReadResult& result);

// The first element's name, skipping the declaration, comments and DOCTYPE.
QString xmlRootName(QStringView head);

// Minutes from "40 minutes", "1 hour 20 mins", "1:30", "PT1H30M", "90";
// nothing when no time is read.
std::optional<int> minutesFromText(const QString& text);

// Blanks of XML indentation gone: runs of blanks within a line become one,
// lines are trimmed, empty lines at the ends dropped.
QString tidyText(const QString& text);

// A paragraph per blank-line-separated block, each block's lines joined.
QStringList paragraphs(const QString& text);

// Each paragraph of `text` as a direction of `r`.
inline void addParagraphs(SourceRecipe& r, const QString& text)
{
    for (QString& p : paragraphs(text))
        r.addDirection(std::move(p));
}

} // namespace cko::convert::detail
