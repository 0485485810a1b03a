// The writers for where people go next: Gourmet XML, Paprika (a zip of
// gzipped JSON), Cooklang (a .cook file, or a zip of one per recipe).
#include "writers.h"

#include "output_sink.h"

#include "data/field_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QXmlStreamWriter>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace cko::convert {
namespace {

// Cuisine is not among these words, because each writer that calls this puts it out separately.
QStringList attributeWords(const RecipeRecord& r)
{
    QStringList out;
    for (const QString& w : {textOf(r.Group), textOf(r.Course), textOf(r.Effort), textOf(r.Temp)})
        if (!w.trimmed().isEmpty())
            out << w.trimmed();
    return out;
}

QStringList ingredients(const RecipeRecord& r)
{
    return linesOf(r.ingredientLines(), r.Ingredients);
}

// The direction lines, then the attributes that the categories would not
// give back, as notes of their own.
QStringList directions(const RecipeRecord& r)
{
    QStringList lines = linesOf(r.directionLines(), r.Directions);
    // The empty line before each note makes it a paragraph of its own, apart from the directions
    // and from the other notes.
    for (const QString& note : attributeNotes(r))
        lines << QString() << note;
    return lines;
}

// "01:30" as minutes; nothing for "00:00" or another text.
std::optional<int> totalMinutes(const RecipeRecord& r)
{
    const QString t = textOf(r.Total).trimmed();
    const qsizetype colon = t.indexOf(u':');
    // This refuses a text without a colon and one with nothing before it.
    if (colon <= 0)
        return std::nullopt;
    bool a = false, b = false;
    const int h = t.left(colon).toInt(&a), m = t.mid(colon + 1).toInt(&b);
    // Both sides must be whole numbers and the sum above zero: "01:30" gives 60 + 30 = 90, and
    // "00:00" counts as no time given.
    if (!a || !b || h * 60 + m <= 0)
        return std::nullopt;
    return h * 60 + m;
}

// Parts that are zero are left out: 90 gives "1 hour 30 minutes" and 60 gives "1 hour". Zero would
// give an empty text, but totalMinutes() returns only values above it.
QString minutesText(int minutes)
{
    const int h = minutes / 60, m = minutes % 60;
    QStringList parts;
    if (h)
        parts << QStringLiteral("%1 %2").arg(h).arg(h == 1 ? QStringLiteral("hour") : QStringLiteral("hours"));
    if (m)
        parts << QStringLiteral("%1 %2").arg(m).arg(m == 1 ? QStringLiteral("minute") : QStringLiteral("minutes"));
    return parts.join(u' ');
}

// "4" as "4 servings"; another text as it stands.
QString yieldText(const RecipeRecord& r)
{
    const QString s = textOf(r.Serves).trimmed();
    bool number = false;
    // Only the success flag matters here. The whole text must be a number, so "4-6" stays as it
    // is.
    s.toInt(&number);
    return number ? s + QStringLiteral(" servings") : s;
}

// A heading line among the ingredients ("Topping:").
bool isHeading(const QString& line)
{
    const QString t = line.trimmed();
    // A colon alone is no heading, as no name would be left once callers chop it off. A line that
    // starts with a digit is taken for an amount, even with a colon at its end.
    return t.size() > 1 && t.endsWith(u':') && !t.front().isDigit();
}

// A sink in front of another that hands it large blocks.
class BufferedSink : public SaveSink {
public:
    explicit BufferedSink(SaveSink& sink) : out_(sink) {}
    bool write(const char* data, std::size_t size) override
    {
        // The bytes are copied into the QByteArray, so the caller may reuse its own buffer right
        // after the call.
        return out_.put(QByteArray(data, qsizetype(size)));
    }
    // Call this last and check it, because write() can succeed while its bytes are still held in
    // the buffer.
    bool flush() { return out_.flush(); }

private:
    BufferedOut out_;
};

// A zip written through libarchive straight into the sink.
class ZipOut {
public:
    // libarchive keeps the this pointer for its callback, so a ZipOut must stay where it was
    // built. The format has to be set before the archive is opened.
    explicit ZipOut(SaveSink& sink) : sink_(sink), a_(archive_write_new())
    {
        archive_write_set_format_zip(a_);
        archive_write_open2(a_, this, nullptr, &ZipOut::write, nullptr, nullptr);
    }
    ~ZipOut()
    {
        // libarchive closes an archive that is still open here, as after a failed add(), and that
        // can call write() again. The sink must therefore outlive this object.
        archive_write_free(a_);
    }
    bool add(const QString& name, const QByteArray& bytes)
    {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The size goes into the header ahead of the data, so it has to match the bytes written
        // below.
        archive_entry_set_size(e, bytes.size());
        const bool ok = archive_write_header(a_, e) == ARCHIVE_OK
                        && archive_write_data(a_, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        archive_entry_free(e);
        // The flag is asked as well, so that an entry is not reported as written once the sink has
        // refused a block.
        return ok && !failed_;
    }
    bool finish()
    {
        // Closing writes the zip's directory of members, without which readers can't open the
        // file. Call it once, after the last add().
        return archive_write_close(a_) == ARCHIVE_OK && !failed_;
    }

private:
    static la_ssize_t write(archive*, void* self, const void* data, std::size_t size)
    {
        auto* me = static_cast<ZipOut*>(self);
        // The -1 makes libarchive report an error, and failed_ keeps the failure for later calls
        // to add() and finish().
        if (!me->sink_.write(static_cast<const char*>(data), size)) {
            me->failed_ = true;
            return -1;
        }
        return la_ssize_t(size);
    }

    SaveSink& sink_;
    archive* a_;
    bool failed_ = false;
};

QByteArray gzip(const QByteArray& bytes)
{
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    // The raw format adds no container around its single entry, so the result is a plain gzip
    // stream of the given bytes.
    archive_write_set_format_raw(a);
    QByteArray out;
    archive_write_open2(
        a, &out, nullptr,
        [](archive*, void* self, const void* data, std::size_t size) -> la_ssize_t {
            // self is the address of out, which grows with each compressed block.
            static_cast<QByteArray*>(self)->append(static_cast<const char*>(data), qsizetype(size));
            return la_ssize_t(size);
        },
        nullptr, nullptr);
    archive_entry* e = archive_entry_new();
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, bytes.size());
    archive_write_header(a, e);
    archive_write_data(a, bytes.constData(), std::size_t(bytes.size()));
    archive_entry_free(e);
    // The compressor may hold bytes until it is closed, and the end of the gzip stream is written
    // only now, so out is complete only after this.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A member name of the recipe's name, unique in the archive, without the
// characters that file systems refuse.
QString memberName(const QString& title, const char* extension, QSet<QString>& used)
{
    // This turns runs of blanks, tabs and line breaks into one blank and trims the ends, so the
    // loop meets only the other control characters.
    QString base = title.simplified();
    for (QChar& c : base)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || c.unicode() < 0x20)
            c = u'_';
    // A leading dot would make a hidden file on Unix, and a name such as ".." would mean a
    // directory; "..." becomes "Recipe...".
    if (base.isEmpty() || base.startsWith(u'.'))
        base.prepend(QStringLiteral("Recipe"));
    QString name = base + QLatin1String(extension);
    // Names are compared in lower case, since some file systems take "Pie" and "pie" for the same
    // file. With both in one archive, the second becomes "pie (2)" plus the extension.
    for (int n = 2; used.contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(QLatin1String(extension));
    used.insert(name.toLower());
    return name;
}

QByteArray paprikaJson(const RecipeRecord& r)
{
    QJsonObject o;
    o[QStringLiteral("name")] = textOf(r.Name);
    QJsonArray categories;
    for (const QString& w : attributeWords(r))
        categories.append(w);
    // The format gets no cuisine field of its own here, so the cuisine joins the categories.
    if (!textOf(r.Cuisine).trimmed().isEmpty())
        categories.append(textOf(r.Cuisine).trimmed());
    o[QStringLiteral("categories")] = categories;
    o[QStringLiteral("servings")] = yieldText(r);
    const auto total = totalMinutes(r);
    // Without a usable total the key is still written, with an empty string, like the other fields
    // that a record cannot fill.
    o[QStringLiteral("total_time")] = total ? minutesText(*total) : QString();
    o[QStringLiteral("prep_time")] = QString();
    o[QStringLiteral("cook_time")] = QString();
    o[QStringLiteral("description")] = textOf(r.Comment);
    o[QStringLiteral("ingredients")] = ingredients(r).join(u'\n');
    o[QStringLiteral("directions")] = directions(r).join(u'\n');
    o[QStringLiteral("notes")] = QString();
    o[QStringLiteral("source")] = QString();
    o[QStringLiteral("source_url")] = QString();
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A value of the front matter as YAML takes it back: plain when it can
// stand so, else in double quotes (an empty one, blanks at its ends or two
// of them together, a tab, a start or a pair that YAML reads as markup).
QString metaValue(const QString& v)
{
    static const QString markup = QStringLiteral("\"'[]{}>|*&!%@#`,?:-");
    // A ": " would read as a key and its value, and a " #" would start a comment. Comparing with
    // simplified() finds blanks at the ends and double blanks in one test.
    const bool plain = !v.isEmpty() && v == v.simplified() && !markup.contains(v.front()) && !v.contains(u'\t')
        && !v.contains(QLatin1StringView(": ")) && !v.contains(QLatin1StringView(" #")) && !v.endsWith(u':');
    if (plain)
        return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        // Within double quotes YAML takes the backslash as its escape, so both characters need
        // one: the title "Best": pie is written as "\"Best\": pie".
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c == u'\t' ? QStringLiteral("\\t") : QString(c);
    }
    return out + u'"';
}

// A text without the "--" that would start a comment: it becomes one dash.
// A rule of three dashes or more is text and stays.
QString withoutComments(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype run = 0;
        // The whole run is measured before anything is written, so "a--b" becomes "a-b" while
        // "----" is not taken for two pairs.
        while (i + run < text.size() && text[i + run] == u'-')
            ++run;
        if (run == 0) {
            out += text[i++];
            continue;
        }
        out += QString(run == 2 ? 1 : run, u'-');
        i += run;
    }
    return out;
}

// Cooklang has no list of ingredients apart from the steps: they go first,
// as one step of marks, and the directions follow as written.
QByteArray cooklangText(const RecipeRecord& r)
{
    QString out = QStringLiteral("---\ntitle: %1\n").arg(metaValue(textOf(r.Name)));
    if (!textOf(r.Serves).trimmed().isEmpty())
        out += QStringLiteral("servings: %1\n").arg(textOf(r.Serves).trimmed());
    QStringList tags = attributeWords(r);
    if (!tags.isEmpty())
        out += QStringLiteral("tags: %1\n").arg(tags.join(QStringLiteral(", ")));
    if (!textOf(r.Cuisine).trimmed().isEmpty())
        out += QStringLiteral("cuisine: %1\n").arg(textOf(r.Cuisine).trimmed());
    if (const auto total = totalMinutes(r))
        out += QStringLiteral("time: %1\n").arg(minutesText(*total));
    if (!r.Comment.empty())
        out += QStringLiteral("description: %1\n").arg(metaValue(textOf(r.Comment)));
    out += QStringLiteral("---\n\n");
    // Tells whether ingredient lines stand directly above. A heading then needs one more line
    // break to get an empty line before it.
    bool any = false;
    for (const QString& raw : ingredients(r)) {
        QString line = raw.simplified();
        if (line.isEmpty())
            continue;
        if (isHeading(line)) {
            // The colon is chopped off and the name set as a section: "Topping:" becomes "=
            // Topping =".
            out += QStringLiteral("%1= %2 =\n\n").arg(any ? QStringLiteral("\n") : QString(), line.chopped(1).trimmed());
            any = false;
            continue;
        }
        // The whole line is the name: a Cooklang reader that knows no
        // amounts still reads it as the cook wrote it. Braces and marks in
        // it would end the name; they become parentheses and words.
        line.replace(u'{', u'(').replace(u'}', u')').replace(u'@', QStringLiteral("at ")).replace(u'#', QStringLiteral("no. "))
            .replace(u'~', u'-');
        // This comes after the replacements because they can make new dashes: "~~" has become "--"
        // by now and ends as "-".
        line = withoutComments(line);
        // The empty braces mark where the name ends; without them Cooklang would take only the
        // first word after the @.
        out += QStringLiteral("@%1{}\n").arg(line);
        any = true;
    }
    out += QStringLiteral("\n");
    QString paragraph;
    for (const QString& raw : directions(r)) {
        // Empty lines are kept here, unlike among the ingredients, because they separate the
        // steps.
        QString line = raw.trimmed();
        line.replace(u'@', QStringLiteral("at ")).replace(u'#', QStringLiteral("no. ")).replace(u'~', u'-');
        // "[-" opens a block comment in Cooklang. The order matters, since withoutComments() turns
        // "[--" into "[-", which is then split into "[ -".
        line = withoutComments(line).replace(QStringLiteral("[-"), QStringLiteral("[ -"));
        // At the start of a line "=" marks a section and ">" a note or metadata, so a blank is put
        // before them.
        if (line.startsWith(u'=') || line.startsWith(u'>'))
            line.prepend(u' ');
        out += line + u'\n';
    }
    return out.toUtf8();
}

} // namespace

namespace {

// The XML writer's device: every block goes to the sink as it comes.
class SinkDevice : public QIODevice {
public:
    // The device is opened here, so the XML writer can use it as soon as it is built.
    explicit SinkDevice(SaveSink& sink) : sink_(sink) { open(QIODevice::WriteOnly); }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // After the first failure nothing more is passed to the sink, so no later block can follow
        // a gap. The flag stays set, which lets the caller check now and then instead of after
        // each element.
        if (failed_ || !sink_.write(data, std::size_t(size))) {
            failed_ = true;
            return -1;
        }
        return size;
    }

private:
    SaveSink& sink_;
    bool failed_ = false;
};

} // namespace

bool writeGourmetXml(const Records& recipes, SaveSink& sink)
{
    // Each layer holds a reference to the one before it: the XML writer fills the device, the
    // device fills the buffer and the buffer fills the sink. Keep this order of declaration, so
    // that they are destroyed from the outside in.
    BufferedSink buffered(sink);
    SinkDevice device(buffered);
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE gourmetDoc>"));
    xml.writeStartElement(QStringLiteral("gourmetDoc"));
    int id = 0;
    for (const RecipeRecord* r : recipes) {
        xml.writeStartElement(QStringLiteral("recipe"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(++id));
        xml.writeTextElement(QStringLiteral("title"), textOf(r->Name));
        const QStringList words = attributeWords(*r);
        if (!words.isEmpty())
            xml.writeTextElement(QStringLiteral("category"), words.join(QStringLiteral(", ")));
        if (!textOf(r->Cuisine).trimmed().isEmpty())
            xml.writeTextElement(QStringLiteral("cuisine"), textOf(r->Cuisine).trimmed());
        if (const auto total = totalMinutes(*r))
            xml.writeTextElement(QStringLiteral("cooktime"), minutesText(*total));
        if (!textOf(r->Serves).trimmed().isEmpty())
            xml.writeTextElement(QStringLiteral("yields"), yieldText(*r));
        if (!textOf(r->Comment).trimmed().isEmpty())
            xml.writeTextElement(QStringLiteral("description"), textOf(r->Comment));
        xml.writeStartElement(QStringLiteral("ingredient-list"));
        // True while an inggroup element is open. Ingredients after a heading go into its group
        // until the next heading or the end of the list.
        bool inGroup = false;
        for (const QString& line : ingredients(*r)) {
            if (isHeading(line)) {
                // writeEndElement() closes whichever element was opened last, so the old group
                // must be closed before the next starts, or the groups would nest.
                if (inGroup)
                    xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("inggroup"));
                xml.writeTextElement(QStringLiteral("groupname"), line.trimmed().chopped(1).trimmed());
                inGroup = true;
                continue;
            }
            xml.writeStartElement(QStringLiteral("ingredient"));
            xml.writeTextElement(QStringLiteral("item"), line.trimmed());
            xml.writeEndElement();
        }
        // The last group has no heading after it to close it. Left open, it would take the end tag
        // meant for the ingredient list.
        if (inGroup)
            xml.writeEndElement();
        xml.writeEndElement();
        const QStringList steps = directions(*r);
        if (!steps.isEmpty())
            xml.writeTextElement(QStringLiteral("instructions"), steps.join(u'\n'));
        xml.writeEndElement();
        // One check for each recipe is enough to stop a long export soon after the sink fails.
        if (device.failed())
            return false;
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The end of the document may still be in the buffer, so flush() has the last word on success.
    return !device.failed() && buffered.flush();
}

bool writePaprika(const Records& recipes, SaveSink& sink)
{
    ZipOut zip(sink);
    // Shared by all members, so that two recipes of the same name get different file names.
    QSet<QString> used;
    for (const RecipeRecord* r : recipes)
        if (!zip.add(memberName(textOf(r->Name), ".paprikarecipe", used), gzip(paprikaJson(*r))))
            return false;
    return zip.finish();
}

bool writeCooklang(const Records& recipes, SaveSink& sink)
{
    // One recipe goes out as bare Cooklang text without a zip. Any other number makes an archive,
    // and no recipes at all give one without members.
    if (recipes.size() == 1) {
        BufferedOut out(sink);
        return out.put(cooklangText(*recipes.front())) && out.flush();
    }
    ZipOut zip(sink);
    QSet<QString> used;
    for (const RecipeRecord* r : recipes)
        if (!zip.add(memberName(textOf(r->Name), ".cook", used), cooklangText(*r)))
            return false;
    return zip.finish();
}

} // namespace cko::convert
