#pragma once
// What the viewer shows of a topic: its body read by our own rules and
// written out again, so that the rich text sees only markup we wrote.
// No widget code here.
//
// The body is read as HTML is (tags left open are closed by the next of
// their kind, blanks may follow the "<"), and written out well formed:
// only the elements below, every one closed, cells always in a row of a
// table, items in a list; only the attributes below, with bounded values;
// text escaped, character references kept as they are. Other elements are
// left out with their tags (their text stays), and style sheets, scripts
// and the document head with their content. Whatever the body, the result
// nests at most kMaxNesting deep, holds at most kMaxTopicElements
// elements and tables at most kMaxTableNesting deep: a tag beyond a bound
// is left out and its text joins the element around it.
//
// Elements: a b big blockquote br code dd div dl dt em h1 h2 h3 h4 h5 h6
// hr i li ol p pre small span strong sub sup table td th tr tt u ul.
// Attributes: href on a, when it links to a topic ("topic:" and an
// identifier or help number); border, cellpadding and cellspacing on a
// table, as whole numbers up to kMaxTableBorder and kMaxTableSpacing.
// A word longer than kLongestWord characters may break after every
// kLongestWord of them.

#include <QString>
#include <QStringView>
#include <optional>

namespace cko::help {

inline constexpr int kMaxTableNesting = 3;
inline constexpr int kMaxTableBorder = 8;
inline constexpr int kMaxTableSpacing = 32;
inline constexpr int kLongestWord = 64;

QString topicMarkup(QStringView body);

// One tag of a topic body as it is read, by the bounds of the help file
// and by topicMarkup() alike: "<", blanks, an optional "/" and blanks, a
// name of ASCII letters and digits that starts with a letter, then
// attributes up to the ">". A quoted value runs past a ">", but a "<" ends
// the tag even inside quotes, so that no tag hides behind a quote.
struct MarkupTag {
    QStringView name;        // as written
    QStringView attributes;  // between the name and the end
    bool closing = false;    // "</name"
    bool selfClosing = false; // ends in "/>"
    qsizetype end = 0;       // just past the ">", or at the "<" that cut it
};
// The tag that the "<" at body[i] starts; nothing when that "<" is text.
std::optional<MarkupTag> readTag(QStringView body, qsizetype i);

} // namespace cko::help
