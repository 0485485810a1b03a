#pragma once
// The help file: our own text format (docs/help-format.md), a list of topics,
// each found by its help number or by its identifier. No widget code here;
// the viewer shows what this parses.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cko::help {

// The first line of every help file.
inline constexpr char kMagic[] = "COOKORUM-HELP 1";
// Identifiers every help file must define: the contents (viewer command 3)
// and the help on using help (viewer command 4).
inline constexpr char kContentsId[] = "Contents";
inline constexpr char kUsingHelpId[] = "UsingHelp";
// A help file larger than this is refused unread.
inline constexpr qint64 kMaxFileSize = qint64{4} * 1024 * 1024;
// What one topic may hold, so that showing it takes bounded time, memory
// and stack: its body's characters, its elements (start tags), and how
// deep its elements may nest. A topic beyond any of them is damage.
inline constexpr qsizetype kMaxTopicSize = qsizetype{64} * 1024;
inline constexpr int kMaxTopicElements = 2000;
inline constexpr int kMaxNesting = 16;
// The largest number the markup of a topic may hold outside its links
// (widths, paddings, sizes): a padding of 100,000,000 pixels keeps the
// rich-text layout busy without end.
inline constexpr int kMaxMarkupNumber = 999;

struct HelpTopic {
    int number = 0;         // help number; 0 for none
    QString id;             // identifier; empty for none
    QString title;
    QStringList keywords;   // index entries of the Search aid
    QString body;           // an HTML fragment
    int line = 0;           // the line of its "@topic" in the file
};

class HelpFile {
public:
    // Parses the bytes of a help file. On damage returns nothing and sets
    // `error` to what is wrong, with its line.
    static std::optional<HelpFile> parse(const QByteArray& data, QString* error);

    const QList<HelpTopic>& topics() const { return topics_; }
    // Index into topics(), or -1.
    int indexOfNumber(int number) const;
    int indexOfId(const QString& id) const; // exact, case distinct
    int contentsIndex() const { return indexOfId(QString::fromLatin1(kContentsId)); }
    int usingHelpIndex() const { return indexOfId(QString::fromLatin1(kUsingHelpId)); }

    // Topics whose title or one of whose keywords contains `text` (case
    // ignored), in file order; every topic for an empty text.
    QList<int> search(const QString& text) const;

    // Resolves a link target "topic:NUMBER" or "topic:IDENTIFIER"; -1 when
    // it names no topic of this file.
    int indexOfLink(const QString& href) const;

private:
    QList<HelpTopic> topics_;
};

// Loading from disk, with the reason of a failure for the viewer's report.
struct LoadResult {
    enum class Status { Ok, Missing, Unreadable, Damaged };
    Status status = Status::Missing;
    QString detail;                 // reason for Unreadable and Damaged
    std::optional<HelpFile> file;
};
LoadResult loadHelpFile(const QString& path);

// The one help macro the program uses: JumpID("","identifier"), with an
// empty first argument (this help file) and an identifier of letters,
// digits, "_" and "." as its second. Exactly that form, without blanks;
// returns the identifier, or nothing for any other text.
std::optional<QString> parseJumpIdMacro(const QString& macro);

// Checks a topic body against kMaxTopicElements, kMaxNesting and
// kMaxMarkupNumber, its tags read as readTag() reads them (blanks may
// follow the "<"); an empty text when it keeps within them, otherwise what
// is wrong. Elements that are closed by the next of their kind (p, li, td,
// ...) and those without content (br, img, ...) do not nest.
QString checkBodyShape(const QString& body);

// True for a valid topic identifier (letters, digits, "_", "."; a letter
// or "_" first).
bool isValidIdentifier(const QString& id);

} // namespace cko::help
