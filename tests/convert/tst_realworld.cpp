// The converter on what the world writes: the real Meal-Master files of
// other programs, with what each holds counted by hand, and the recipes of
// real web pages, read in place beside the repository.
#include "fit.h"
#include "readers.h"
#include "shared_data.h"
#include "record_text.h"

#include "data/ansi_text.h"
#include "fail_on_warning.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace cko;
using namespace cko::convert;

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject manifest(const QString& dir)
{
    return QJsonDocument::fromJson(bytesOf(dir + QStringLiteral("/MANIFEST.json"))).object();
}

// The amount a line starts with, as a person reads it: digits, fractions
// (a vulgar fraction as "1/3"), points, commas, dashes and the blanks
// between them.
QString leadingAmount(const QString& line)
{
    QString t = line.normalized(QString::NormalizationForm_KC);
    t.replace(QChar(0x2044), QLatin1Char('/'));
    QString out;
    // Marks that are not written (a zero-width joiner) do not count.
    t.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    for (QChar c : t) {
        if (c.isDigit() || c == u'/' || c == u'.' || c == u',' || c == u'-' || c == u' ')
            out += c;
        else
            break;
    }
    // "1 1/3" and "11/3" read the same once the blank goes.
    out.remove(QLatin1Char(' '));
    return out;
}

QString recordLine(const Line40& l)
{
    return ansi::toUnicode(l.view());
}

} // namespace

class tst_realworld : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void mealMasterFilesCountedByHand();
    void thousandMealMasterRecipesArrive();
    void webRecipesArriveWhole();
    void noRealFileIsTakenForUnmarkedUtf16();
};

// UTF-16 without a mark is told only where the bytes leave no doubt: none
// of the real files, binary or text, is taken for it.
void tst_realworld::noRealFileIsTakenForUnmarkedUtf16()
{
    int files = 0;
    for (const QString& folder : {QStringLiteral("realdata"), QStringLiteral("webdata")}) {
        const QString dir = test::sharedData(folder);
        if (dir.isEmpty())
            continue;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QByteArray bytes = bytesOf(file);
            QVERIFY2(utf16ByMark(bytes) || !utf16Of(bytes), qPrintable(file));
            ++files;
        }
    }
    if (files == 0)
        QSKIP("the real files (shared/realdata, shared/webdata) are not beside the repository");
}

// Each file of the Meal-Master folder gives its recipes with the titles,
// the number of ingredients and the order that were counted by hand.
void tst_realworld::mealMasterFilesCountedByHand()
{
    const QString dir = test::sharedData(QStringLiteral("realdata"));
    if (dir.isEmpty())
        QSKIP("the real files of other programs (shared/realdata) are not beside the repository");
    const QJsonObject files = manifest(dir);
    int checked = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("mealmaster/")))
            continue;
        const QString file = dir + QLatin1Char('/') + it.key();
        const ReadResult result = readMealMaster(decodeInput(bytesOf(file), Encoding::Auto), file);
        const QJsonArray want = it.value().toObject().value(u"recipes").toArray();
        QVERIFY2(result.problems.empty(), qPrintable(it.key()));
        QCOMPARE(qsizetype(result.recipes.size()), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QJsonObject w = want.at(i).toObject();
            const SourceRecipe& got = result.recipes[std::size_t(i)];
            QCOMPARE(got.title, w.value(u"title").toString());
            QCOMPARE(got.ingredients.size() - qsizetype(w.value(u"sections").toArray().size()),
                     qsizetype(w.value(u"ingredients_logical").toInt()));
            const QJsonArray order = w.value(u"expected_order").toArray();
            QStringList items;
            for (const QString& line : got.ingredients)
                if (!line.endsWith(u':'))
                    items << line;
            for (qsizetype k = 0; k < order.size() && k < items.size(); ++k)
                QVERIFY2(items[k].endsWith(order.at(k).toString()),
                         qPrintable(it.key() + QStringLiteral(": ") + items[k] + QStringLiteral(" is not ")
                                    + order.at(k).toString()));
            ++checked;
        }
    }
    QVERIFY2(checked > 0, "no Meal-Master file in the manifest");
}

// A thousand real recipes of one collection: every one arrives with its
// title, and none has its ingredient list taken for directions.
void tst_realworld::thousandMealMasterRecipesArrive()
{
    const QString dir = test::sharedData(QStringLiteral("realdata"));
    if (dir.isEmpty())
        QSKIP("the real files of other programs (shared/realdata) are not beside the repository");
    const QJsonObject files = manifest(dir);
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("mealmaster_bulk/")))
            continue;
        const QString file = dir + QLatin1Char('/') + it.key();
        const ReadResult result = readMealMaster(decodeInput(bytesOf(file), Encoding::Cp437), file);
        const QJsonArray want = it.value().toObject().value(u"recipes").toArray();
        QCOMPARE(qsizetype(result.recipes.size()), want.size());
        int standard = 0, withIngredients = 0;
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QJsonObject w = want.at(i).toObject();
            const SourceRecipe& got = result.recipes[std::size_t(i)];
            QCOMPARE(got.title.simplified(), w.value(u"title").toString().simplified());
            if (w.value(u"layout").toString() == u"mm7") {
                ++standard;
                withIngredients += got.ingredients.isEmpty() ? 0 : 1;
            }
        }
        // The recipes that open with a standard row all have ingredients.
        QCOMPARE(withIngredients, standard);
    }
}

// The recipes of real web pages, fitted into the record: the share that
// keeps every ingredient whole and the share with nothing cut at all; no
// amount that an ingredient starts with may change.
void tst_realworld::webRecipesArriveWhole()
{
    const QString dir = test::sharedData(QStringLiteral("webdata"));
    if (dir.isEmpty())
        QSKIP("the web recipes (shared/webdata) are not beside the repository");
    const QString file = dir + QStringLiteral("/web_all.json");
    const ReadResult result = readJsonLd(decodeInput(bytesOf(file), Encoding::Auto), file);
    QVERIFY(result.recipes.size() > 1000);
    // Every ingredient item of the file is read, and nothing is said to be
    // lost.
    QVERIFY2(result.problems.empty(), result.problems.empty() ? "" : qPrintable(result.problems.front().text));
    {
        qsizetype items = 0, read = 0;
        const QJsonArray graph = QJsonDocument::fromJson(bytesOf(file)).object().value(u"@graph").toArray();
        for (const QJsonValue& r : graph)
            for (const QJsonValue& item : r.toObject().value(u"recipeIngredient").toArray())
                items += item.isString() && !item.toString().trimmed().isEmpty() ? 1 : 0;
        for (const SourceRecipe& s : result.recipes)
            read += s.ingredients.size() + s.ingredientsNotKept;
        QCOMPARE(read, items);
    }
    const WordLists lists = WordLists::standard(nullptr);
    int whole = 0, uncut = 0;
    QStringList changed;
    QHash<QString, int> kinds;
    for (const SourceRecipe& s : result.recipes) {
        const Fitted f = fitRecipe(s, lists);
        bool ingredientsWhole = s.ingredientsNotKept == 0;
        for (const Cut& c : f.cuts) {
            // Cut for room; a character without a byte is a cut of its own.
            const bool character = c.text.contains(u"no Windows-1252 character");
            if (c.text.startsWith(u"ingredient") && !character)
                ingredientsWhole = false;
            static const QRegularExpression kind(QStringLiteral("^[a-z ]+"));
            ++kinds[character ? QStringLiteral("character without a byte") : kind.match(c.text).captured(0).trimmed()];
        }
        whole += ingredientsWhole ? 1 : 0;
        uncut += f.cuts.empty() ? 1 : 0;
        QStringList stored;
        for (int i = 0; i < f.record->ingredientLines(); ++i)
            stored << recordLine(f.record->Ingredients[i]);
        stored = wholeIngredients(stored);
        const QStringList given = wholeIngredients(s.ingredients);
        for (qsizetype i = 0; i < stored.size() && i < given.size(); ++i)
            if (leadingAmount(stored[i]) != leadingAmount(given[i]))
                changed << given[i] + QStringLiteral(" -> ") + stored[i];
    }
    const double n = double(result.recipes.size());
    qInfo("%lld web recipes: every ingredient whole in %.1f %%, nothing cut in %.1f %%, %lld amounts changed",
          qlonglong(result.recipes.size()), 100.0 * whole / n, 100.0 * uncut / n, qlonglong(changed.size()));
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        qInfo("  cut: %s %d", qPrintable(it.key()), it.value());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.mid(0, 10).join(QStringLiteral("\n"))));
    QVERIFY2(whole >= 0.99 * n, qPrintable(QString::number(whole)));
    QVERIFY2(uncut >= 0.60 * n, qPrintable(QString::number(uncut)));
}

QTEST_GUILESS_MAIN(tst_realworld)
#include "tst_realworld.moc"
