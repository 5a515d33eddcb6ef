#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace varmelik {

// Puts a whole text into a text view. A long text goes in slices, one per pass of the event loop,
// so the window keeps answering while megabytes are laid out; the first screen is there at once.
// The view wraps each text in the mode that lays it out in linear time (see WrapModeFor).
class SlicedText final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlicedText)
public:
    static constexpr qsizetype kSlice = qsizetype{1} << 19;  // characters, cut at a line end

    explicit SlicedText(QPlainTextEdit* view);

    // Replaces the view's text, dropping whatever an earlier call had still to add.
    void Show(QString text);
    bool Loading() const { return next_ < text_.size(); }

signals:
    // The whole text is in the view.
    void Loaded();

private:
    qsizetype SliceEnd(qsizetype from) const;
    void AddNextSlice();

    QPlainTextEdit* view_;
    QString text_;
    qsizetype next_ = 0;  // where the part not yet in the view starts
    QTimer timer_;
};

}  // namespace varmelik
