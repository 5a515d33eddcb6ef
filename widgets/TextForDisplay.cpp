#include "TextForDisplay.h"

#include <QTextBoundaryFinder>

#include "text_encoding.h"

namespace varmelik {
namespace {

// True when `line` has a stretch longer than kLongestWordWrapRun between two places where the
// text may break, found by the same rules the layout uses.
bool HasUnbreakableRun(QStringView line) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.data(), line.size());
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kLongestWordWrapRun) {
            return true;
        }
        last = at;
    }
    return line.size() - last > kLongestWordWrapRun;
}

}  // namespace

QString DecodeForView(const std::string& text) {
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    const auto length =
        static_cast<qsizetype>(DecodeEntryText(text, reinterpret_cast<char16_t*>(shown.data())));
    // The last line's end would show as an empty line below the text.
    shown.truncate(length - (length > 0 && shown[length - 1] == u'\n'));
    return shown;
}

QTextOption::WrapMode WrapModeFor(QStringView text) {
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end;
        // Only a line longer than the limit can hold such a run; most lines cost one scan.
        if (end - start > kLongestWordWrapRun &&
            HasUnbreakableRun(text.sliced(start, end - start))) {
            return QTextOption::WrapAnywhere;
        }
        start = end + 1;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

}  // namespace varmelik
