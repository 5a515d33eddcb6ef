#pragma once

#include <QString>
#include <QStringView>
#include <QTextOption>

#include <string>

namespace varmelik {

// An entry text as ReadEntry gives it (LF line ends), as the text view shows it: decoded, no
// final line end. Every line of the file is kept exactly; long lines are wrapped on screen, never
// in the text.
QString DecodeForView(const std::string& text);

// Laying out a run of characters with no break opportunity costs time in the square of its
// length when lines wrap at word boundaries (a megabyte would take minutes), but only linear
// time when they wrap anywhere. Runs up to this length lay out in a few milliseconds.
inline constexpr qsizetype kLongestWordWrapRun = 16384;

// How the view wraps `text`: at word boundaries, or anywhere when some line holds a run longer
// than kLongestWordWrapRun with nowhere to break it.
QTextOption::WrapMode WrapModeFor(QStringView text);

}  // namespace varmelik
