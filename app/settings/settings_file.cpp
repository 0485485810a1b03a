#include "settings/settings_file.h"

#include "data/ansi_text.h"
#include "data/safe_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unordered_map>

namespace cko {
namespace {

// One line of the file: its bytes run from `begin` to `contentEnd`, its line
// end (nothing, "\n" or "\r\n") from there to `end`.
struct IniLine {
    enum Kind { Other, Section, Key };
    qsizetype begin = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    Kind kind = Other;
    QString name;
    QString value;
    qsizetype valueBegin = 0; // byte offset of the value's text after "="
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QString trimmedText(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    while (from < to && isBlank(bytes.at(from)))
        ++from;
    while (to > from && isBlank(bytes.at(to - 1)))
        --to;
    return ansi::toUnicode(std::string_view(bytes.constData() + from, static_cast<std::size_t>(to - from)));
}

std::vector<IniLine> splitLines(const QByteArray& bytes)
{
    std::vector<IniLine> lines;
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    const char* data = bytes.constData();
    while (pos < n) {
        IniLine line;
        line.begin = pos;
        // A line ends in "\n", "\r\n" or a "\r" alone.
        qsizetype e = pos;
        while (e < n && data[e] != '\n' && data[e] != '\r')
            ++e;
        line.contentEnd = e;
        if (e < n)
            e += (data[e] == '\r' && e + 1 < n && data[e + 1] == '\n') ? 2 : 1;
        line.end = e;
        pos = line.end;

        qsizetype first = line.begin;
        while (first < line.contentEnd && isBlank(bytes.at(first)))
            ++first;
        if (first < line.contentEnd && bytes.at(first) == '[') {
            qsizetype close = bytes.indexOf(']', first + 1);
            if (close < 0 || close > line.contentEnd)
                close = line.contentEnd;
            line.kind = IniLine::Section;
            line.name = trimmedText(bytes, first + 1, close);
        } else if (first < line.contentEnd && bytes.at(first) != ';') {
            const qsizetype eq = bytes.indexOf('=', first);
            if (eq >= 0 && eq < line.contentEnd) {
                line.name = trimmedText(bytes, first, eq);
                if (!line.name.isEmpty()) {
                    line.kind = IniLine::Key;
                    line.valueBegin = eq + 1;
                    while (line.valueBegin < line.contentEnd && isBlank(bytes.at(line.valueBegin)))
                        ++line.valueBegin;
                    line.value = trimmedText(bytes, eq + 1, line.contentEnd);
                    if (line.value.size() >= 2 && line.value.startsWith(QLatin1Char('"'))
                        && line.value.endsWith(QLatin1Char('"')))
                        line.value = line.value.mid(1, line.value.size() - 2);
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The lines of the first section of that name: [first, last) in `lines`,
// first being the line after the header. Returns false when there is none.
bool findSection(const std::vector<IniLine>& lines, const QString& section, std::size_t& first,
                 std::size_t& last)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == IniLine::Section && sameName(lines[i].name, section)) {
            first = i + 1;
            last = first;
            while (last < lines.size() && lines[last].kind != IniLine::Section)
                ++last;
            return true;
        }
    }
    return false;
}

// The whole file; a missing file reads as an empty one. False when the file
// exists but cannot be read: not a regular file (a FIFO, a device, a
// folder), larger than kMaxSettingsFileSize, or a failed read.
bool readAll(const QString& path, QByteArray& bytes, QString* error)
{
    bytes.clear();
    BoundedRead read = readBoundedFile(path, kMaxSettingsFileSize);
    switch (read.status) {
    case BoundedRead::Status::Ok:
        bytes = std::move(read.bytes);
        return true;
    case BoundedRead::Status::Missing:
        return true;
    default:
        if (error)
            *error = read.error;
        return false;
    }
}

std::vector<IniLine> readLines(const QString& path, QByteArray& bytes)
{
    if (!readAll(path, bytes, nullptr))
        return {};
    return splitLines(bytes);
}

// A value as it is written: on one line, in quotes when blanks at its ends
// or quotes around it would otherwise be lost on reading.
QByteArray encodedValue(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray bytes = ansi::fromUnicode(value);
    const bool needsQuotes = !bytes.isEmpty()
        && (isBlank(bytes.front()) || isBlank(bytes.back())
            || (bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"'));
    return needsQuotes ? '"' + bytes + '"' : bytes;
}

} // namespace

QStringList SettingsFile::keyNames(const QString& section) const
{
    QByteArray bytes;
    const std::vector<IniLine> lines = readLines(fileName_, bytes);
    QStringList names;
    std::size_t first = 0, last = 0;
    if (findSection(lines, section, first, last)) {
        for (std::size_t i = first; i < last; ++i)
            if (lines[i].kind == IniLine::Key)
                names << lines[i].name;
    }
    return names;
}

QString SettingsFile::readValue(const QString& section, const QString& key) const
{
    QByteArray bytes;
    const std::vector<IniLine> lines = readLines(fileName_, bytes);
    std::size_t first = 0, last = 0;
    if (findSection(lines, section, first, last)) {
        for (std::size_t i = first; i < last; ++i)
            if (lines[i].kind == IniLine::Key && sameName(lines[i].name, key))
                return lines[i].value;
    }
    return QString();
}

namespace {

std::vector<std::pair<QString, QString>> valuesOf(const std::vector<IniLine>& lines, const QString& section)
{
    std::vector<std::pair<QString, QString>> entries;
    std::size_t first = 0, last = 0;
    if (!findSection(lines, section, first, last))
        return entries;
    // A name that stands twice reads as its first occurrence, as readValue
    // gives it. (std::unordered_map rather than QHash: QHash's insertion
    // cannot pass on std::bad_alloc and ends the program.)
    std::unordered_map<QString, std::size_t> firstAt;
    firstAt.reserve(last - first);
    entries.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        if (lines[i].kind != IniLine::Key)
            continue;
        const auto [it, isNew] = firstAt.try_emplace(lines[i].name.toCaseFolded(), i);
        entries.emplace_back(lines[i].name, isNew ? lines[i].value : lines[it->second].value);
    }
    return entries;
}

} // namespace

std::vector<std::pair<QString, QString>> SettingsFile::sectionValues(const QString& section) const
{
    QByteArray bytes;
    return valuesOf(readLines(fileName_, bytes), section);
}

std::vector<std::vector<std::pair<QString, QString>>> SettingsFile::sectionValues(const QStringList& sections) const
{
    QByteArray bytes;
    const std::vector<IniLine> lines = readLines(fileName_, bytes);
    std::vector<std::vector<std::pair<QString, QString>>> all;
    all.reserve(static_cast<std::size_t>(sections.size()));
    for (const QString& section : sections)
        all.push_back(valuesOf(lines, section));
    return all;
}

namespace {

// The file's bytes after writing `values` into `section` one after the
// other, each as writeValue does it: a key's value replaced on its own line,
// or the key added behind the section's last line that is not blank (so the
// blank lines before the next section stay in front of it), the section
// created at the end of the file when there is none. One pass over the
// file, whatever the number of keys.
QByteArray withValues(const QByteArray& bytes, const QString& section,
                      const std::vector<std::pair<QString, QString>>& values)
{
    const std::vector<IniLine> lines = splitLines(bytes);

    // The file's own line end; a new file gets the desktop's.
    QByteArray eol("\n");
    auto hasLineEnd = [](const IniLine& l) { return l.end > l.contentEnd; };
    for (const IniLine& l : lines) {
        if (hasLineEnd(l)) {
            eol = bytes.mid(l.contentEnd, l.end - l.contentEnd);
            break;
        }
    }
    auto keyLine = [](const QString& key, const QString& value) {
        return ansi::fromUnicode(key) + '=' + encodedValue(value);
    };

    std::size_t first = 0, last = 0;
    if (!findSection(lines, section, first, last)) {
        QByteArray out = bytes;
        if (!lines.empty() && !hasLineEnd(lines.back()))
            out += eol; // the file ended without a line end
        out += '[' + ansi::fromUnicode(section) + ']' + eol;
        for (const auto& [key, value] : values)
            out += keyLine(key, value) + eol;
        return out;
    }

    // The section's keys by name, the first of each name counting.
    std::unordered_map<QString, std::size_t> keyAt;
    for (std::size_t i = first; i < last; ++i)
        if (lines[i].kind == IniLine::Key)
            keyAt.try_emplace(lines[i].name.toCaseFolded(), i);
    std::unordered_map<std::size_t, QString> replaced; // line -> its new value
    QByteArray added;
    for (const auto& [key, value] : values) {
        const auto [it, isNew] = keyAt.try_emplace(key.toCaseFolded(), lines.size());
        if (isNew)
            added += keyLine(key, value) + eol; // lines.size(): added, not a line of the file
        else if (it->second < lines.size())
            replaced.insert_or_assign(it->second, value);
    }
    // A value written twice for an added key keeps the first spelling; the
    // keys of one call are distinct, so that does not happen.

    std::size_t after = first;
    for (std::size_t i = first; i < last; ++i)
        if (!trimmedText(bytes, lines[i].begin, lines[i].contentEnd).isEmpty())
            after = i + 1;
    const qsizetype at = lines[after - 1].end;

    QByteArray out;
    out.reserve(bytes.size() + added.size() + 64);
    qsizetype copied = 0;
    auto copyTo = [&](qsizetype to) {
        out.append(bytes.constData() + copied, to - copied);
        copied = to;
    };
    for (std::size_t i = first; i < last; ++i) {
        const auto r = replaced.find(i);
        if (i == after && !added.isEmpty()) {
            copyTo(at);
            out += added;
        }
        if (r == replaced.end() || lines[i].value == r->second)
            continue;
        copyTo(lines[i].valueBegin);
        out += encodedValue(r->second);
        copied = lines[i].contentEnd;
    }
    if (after == last && !added.isEmpty()) {
        copyTo(at);
        if (!hasLineEnd(lines[after - 1]))
            out += eol; // the file ended without a line end
        out += added;
    }
    copyTo(bytes.size());
    return out;
}

} // namespace

bool SettingsFile::writeValue(const QString& section, const QString& key, const QString& value,
                              QString* error) const
{
    return writeValues(section, {{key, value}}, error);
}

bool SettingsFile::writeValues(const QString& section, const std::vector<std::pair<QString, QString>>& values,
                               QString* error) const
{
    // From the read to the rename: two writers would each keep only their
    // own change.
    const WriteLock lock(fileName_);
    QByteArray bytes;
    if (!readAll(fileName_, bytes, error))
        return false;
    const QByteArray out = withValues(bytes, section, values);
    const QFileInfo info(fileName_);
    if (out == bytes && info.exists())
        return true;
    if (out.size() > kMaxSettingsFileSize) {
        if (error)
            *error = QStringLiteral("File too large");
        return false;
    }

    if (info.exists()) {
        // The replace-by-rename of the safe save would go through a file
        // that is marked read-only; such a file is left alone.
        const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!info.isWritable() || !(info.permissions() & writeBits)) {
            if (error)
                *error = QStringLiteral("The file is read-only");
            return false;
        }
    } else if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the directory %1").arg(info.absolutePath());
        return false;
    }
    const SaveResult saved = safeSaveBytes(fileName_, out.constData(), static_cast<std::size_t>(out.size()));
    if (!saved.ok && error)
        *error = saved.error;
    return saved.ok;
}

QString defaultSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Cookorum.ini"));
}

} // namespace cko
