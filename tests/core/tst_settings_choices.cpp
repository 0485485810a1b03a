// The user's words: what the start-up loads from the settings file and what
// adding a word writes.
#include "settings/choice_lists.h"
#include "fail_on_warning.h"
#include "file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;
using namespace Qt::StringLiterals;
using cko::test::readBytes;
using cko::test::writeBytes;

// Checks how the user's own words travel between the settings file and the choice lists. Files are
// written byte for byte, read through loadChoiceWords or changed through addChoiceWord, and the
// words or the resulting bytes are compared. The built-in lists for entry and for search are
// compared with each other, and withChoiceWords is held against a plain insertion written out in
// the test. The tests share only the directory and path that init sets afresh before each row, so
// no row sees another's file.
class TestSettingsChoices : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadedWords_data();
    void loadedWords();
    void addedWords_data();
    void addedWords();
    void failedAddStopsAtTheKey();
    void builtInLists_data();
    void builtInLists();
    void wordsTakeTheirPlaces_data();
    void wordsTakeTheirPlaces();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void TestSettingsChoices::init()
{
    cko::test::failOnAnyWarning();
    // Assigning the new directory destroys the previous one, and QTemporaryDir removes its files
    // with it.
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = dir_->filePath(QStringLiteral("Cookorum.ini"));
}

void TestSettingsChoices::loadedWords_data()
{
    QTest::addColumn<QByteArray>("file"); // "<none>" for no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("no settings file") << QByteArray("<none>") << "Course" << QStringList();
    QTest::newRow("installer's empty file") << QByteArray("") << "Cuisine" << QStringList();
    QTest::newRow("two cuisines") << QByteArray(
        "[Cuisine]\nCuisine1=Cajun\nCuisine2=Creole\n[Course]\nCourse1=brunch\n")
                                  << u"Cuisine"_s << QStringList({u"Cajun"_s, u"Creole"_s});
    // The number of counted keys decides how far the reading goes. Two keys are present, so keys 1
    // and 2 are read: key 2 is missing and gives an empty word, and key 3 is beyond the count.
    QTest::newRow("keys 1 and 3 only: an empty word, key 3 unread")
        << QByteArray("[Course]\nCourse1=brunch\nCourse3=supper\n") << u"Course"_s << QStringList({u"brunch"_s, u""_s});
    // Only Course2 has a value, so the count is 1 and just Course1 is read, which is empty; "tea"
    // is not reached.
    QTest::newRow("empty key 1 does not count")
        << QByteArray("[Course]\nCourse1=\nCourse2=tea\n") << u"Course"_s << QStringList({u""_s});
    QTest::newRow("names in another case")
        << QByteArray("[COURSE]\nCOURSE1=brunch\ncourse2=tea\n") << u"Course"_s << QStringList({u"brunch"_s, u"tea"_s});
    QTest::newRow("value cut to 20 characters") << QByteArray("[Temp]\nTemp1=123456789012345678901234567890\n")
                                                << "Temp" << QStringList({u"12345678901234567890"_s});
    // Names are matched without regard to case, so Group1 and GROUP1 are one name and the first
    // value wins. The count is 2, and Group2 is still reached.
    QTest::newRow("a name given twice counts once") << QByteArray("[Group]\nGroup1=soup\nGROUP1=other\nGroup2=bread\n")
                                                    << "Group" << QStringList({u"soup"_s, u"bread"_s});
    // foo raises the count to 2, so Effort2 is looked up as well and comes back empty.
    QTest::newRow("keys of another name count but are not read")
        << QByteArray("[Effort]\nfoo=bar\nEffort1=some\n") << u"Effort"_s << QStringList({u"some"_s, u""_s});
    QTest::newRow("file order does not matter")
        << QByteArray("[Course]\nCourse2=tea\nCourse1=brunch\n") << u"Course"_s << QStringList({u"brunch"_s, u"tea"_s});
}

void TestSettingsChoices::loadedWords()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QStringList, words);
    // An absent file and an empty one are different cases, so the marker skips the writing
    // altogether.
    if (file != "<none>")
        writeBytes(path_, file);
    QCOMPARE(loadChoiceWords(SettingsFile(path_), section), words);
}

void TestSettingsChoices::addedWords_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first word is key 1") << QByteArray("<none>") << QStringList({u"Cajun"_s})
                                         << QByteArray("[Cuisine]\nCuisine1=Cajun\n");
    QTest::newRow("second word is key 2, the first kept")
        << QByteArray("<none>") << QStringList({u"Cajun"_s, u"Creole"_s})
        << QByteArray("[Cuisine]\nCuisine1=Cajun\nCuisine2=Creole\n");
    QTest::newRow("a word added twice is there twice")
        << QByteArray("[Cuisine]\nCuisine1=main\n") << QStringList({u"main"_s})
        << QByteArray("[Cuisine]\nCuisine1=main\nCuisine2=main\n");
    // The present words are numbered again in file order: Cajun 1, Creole 2, and Thai becomes 3.
    // The line of key 3 is overwritten where it stands, while key 2 is new and goes to the end of
    // the section. The lines are thus out of numeric order, but reading by number gives Cajun,
    // Creole, Thai.
    QTest::newRow("a gap is closed by renumbering")
        << QByteArray("[Cuisine]\nCuisine1=Cajun\nCuisine3=Creole\n") << QStringList({u"Thai"_s})
        << QByteArray("[Cuisine]\nCuisine1=Cajun\nCuisine3=Thai\nCuisine2=Creole\n");
    QTest::newRow("other sections and comments stay")
        << QByteArray("; words\n[Course]\nCourse1=brunch\n\n[Cuisine]\n") << QStringList({u"Cajun"_s})
        << QByteArray("; words\n[Course]\nCourse1=brunch\n\n[Cuisine]\nCuisine1=Cajun\n");
}

void TestSettingsChoices::addedWords()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, added);
    QFETCH(QByteArray, after);
    if (before != "<none>")
        writeBytes(path_, before);
    // One object serves all the additions, so each call has to take account of what the one before
    // it wrote.
    const SettingsFile file(path_);
    for (const QString& word : added)
        QVERIFY(addChoiceWord(file, QStringLiteral("Cuisine"), word));
    QCOMPARE(readBytes(path_), after);
}

void TestSettingsChoices::failedAddStopsAtTheKey()
{
    const QByteArray before("[Temp]\nTemp1=tepid\n");
    writeBytes(path_, before);
    // With the file read-only the add must return false, fill in the error text and leave the
    // bytes as they were.
    QVERIFY(QFile::setPermissions(path_, QFileDevice::ReadOwner));
    QString error;
    QVERIFY(!addChoiceWord(SettingsFile(path_), QStringLiteral("Temp"), QStringLiteral("chilled"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path_), before);
    // Write permission is given back so that the directory's cleanup meets an ordinary file.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestSettingsChoices::builtInLists_data()
{
    // The enum value travels as an int, which QTest can store without further registration, and is
    // cast back in the test.
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("onlyInEntry");  // items the search's copy lacks
    QTest::addColumn<QStringList>("onlyInSearch"); // and those it has besides
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("afterAdd");
    QTest::newRow("course") << int(Choice::Course) << "Course" << QStringList() << QStringList() << "main" << "Main";
    QTest::newRow("effort") << int(Choice::Effort) << "Effort" << QStringList() << QStringList() << "average" << "average";
    // Each list has a spelling the other lacks. Once both are taken out, the remaining items must
    // be equal and in the same order.
    QTest::newRow("group: the search's own spelling and text")
        << int(Choice::Group) << u"Group"_s << QStringList{u"hors d'ovours"_s} << QStringList{u"hors d'horvors"_s}
        << u"diner"_s << "hors d'horvors";
    QTest::newRow("cuisine: the search names Brazilian twice")
        << int(Choice::Cuisine) << u"Cuisine"_s << QStringList() << QStringList{u"Brazilian"_s} << u"American"_s
        << u"American"_s;
    QTest::newRow("temp") << int(Choice::Temp) << "Temp" << QStringList() << QStringList() << "warm" << "warm";
}

// The built-in lists: in the settings' load order, alphabetical without
// regard to case, and the search's copies differing only where they always have.
void TestSettingsChoices::builtInLists()
{
    QFETCH(int, list);
    QFETCH(QString, section);
    QFETCH(QStringList, onlyInEntry);
    QFETCH(QStringList, onlyInSearch);
    QFETCH(QString, searchText);
    QFETCH(QString, afterAdd);
    const ChoiceList& entry = entryChoices(Choice(list));
    const ChoiceList& search = searchChoices(Choice(list));
    QCOMPARE(entry.section, section);
    // The enum value is also the index into choiceSections, so the enumerators and that list must
    // keep the same order.
    QCOMPARE(choiceSections().at(list), section);
    QCOMPARE(search.section, section);
    for (const ChoiceList* c : {&entry, &search}) {
        QStringList sorted = c->items;
        // The sort is stable, so items that differ only in case, or appear twice, keep their
        // places and do not make a correct list look unsorted.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(c->items, sorted);
    }
    QStringList entryLeft = entry.items;
    QStringList searchLeft = search.items;
    for (const QString& w : onlyInEntry)
        QVERIFY(entryLeft.removeOne(w));
    for (const QString& w : onlyInSearch)
        QVERIFY(searchLeft.removeOne(w));
    QCOMPARE(searchLeft, entryLeft);
    QCOMPARE(search.defaultText, searchText);
    QCOMPARE(afterAddText(Choice(list)), afterAdd);
}

void TestSettingsChoices::wordsTakeTheirPlaces_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("words");
    const QStringList courses = entryChoices(Choice::Course).items;
    QTest::newRow("no words") << courses << QStringList();
    QTest::newRow("before, between, after, empty")
        << courses << QStringList{u"Brunch"_s, u"zakuski"_s, u""_s, u"aaa"_s};
    QTest::newRow("an item's own word, in other cases")
        << courses << QStringList{u"MAIN"_s, u"main"_s, u"Main"_s, u"side"_s};
    QTest::newRow("equal words keep their order")
        << courses << QStringList{u"Tapas"_s, u"tapas"_s, u"TAPAS"_s, u"b"_s, u"B"_s};
    QTest::newRow("an empty list") << QStringList() << QStringList{u"c"_s, u"a"_s, u"b"_s, u"A"_s};
    // The items need not be sorted, so a search that relies on sorted items can miss the place.
    // Here kiwi goes before pear, a before kiwi, z to the end, and fig before kiwi although a fig
    // stands further on: a, fig, kiwi, pear, apple, fig, z.
    QTest::newRow("a list out of order") << QStringList{u"pear"_s, u"apple"_s, u"fig"_s}
                                         << QStringList{u"kiwi"_s, u"a"_s, u"z"_s, u"fig"_s};
    QStringList many;
    // 503 is prime and does not divide 7919, so the first word of each pair gets 500 different
    // numbers in scrambled order (0, 374, 245 and so on). The second cycles through 17 numbers,
    // giving many repeats that also equal some of the first words apart from case.
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("word %1").arg((i * 7919) % 503) << QStringLiteral("Word %1").arg(i % 17);
    QTest::newRow("many words, many equal") << entryChoices(Choice::Cuisine).items << many;
}

// The same list as putting each word in, one after the other, before the
// first item that sorts after it.
void TestSettingsChoices::wordsTakeTheirPlaces()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, words);
    QStringList expected = items;
    for (const QString& word : words) {
        qsizetype at = 0;
        // Passing over equal items as well puts a new word behind those it matches, so words that
        // differ only in case stay in the order they were given.
        while (at < expected.size() && QString::compare(expected.at(at), word, Qt::CaseInsensitive) <= 0)
            ++at;
        expected.insert(at, word);
    }
    QCOMPARE(withChoiceWords(items, words), expected);
}

QTEST_GUILESS_MAIN(TestSettingsChoices)
#include "tst_settings_choices.moc"
