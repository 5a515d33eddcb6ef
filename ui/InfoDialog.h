#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace varmelik {

// What the four information windows share: a tool-window frame with a close box only, the text's
// background (white in the light theme), a fixed size, translucency, and a "Назад" button that
// ends the modal loop. They are built once and hidden between openings, so a scrolled text stays
// where the user left it. A long text is put into its view on the first opening, not at start-up,
// where it would delay the main window.
class InfoDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoDialog)
public:
    enum class Placement { Screen, Desktop };

    explicit InfoDialog(Placement placement, QWidget* parent = nullptr);

public slots:
    // "Назад": closes the window, which ends its modal loop.
    void GoBack();

protected:
    // Call once the form is set up and sized: fixes the size to the designed one and wires
    // "Назад" (backButton) to close the window.
    void FinishSetup();
    // A read-only text whose selection stays visible when the focus moves to the button, and in
    // which Enter does nothing (it would otherwise press "Назад", the default button).
    void PrepareTextView(QPlainTextEdit* view);
    // Fills `view` with the text resource at `path` when the window is first opened.
    void FillOnFirstOpening(QPlainTextEdit* view, const QString& path);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selection's colours of the window with the focus, also without it.
    static void KeepSelectionColours(QPlainTextEdit* view);

    Placement placement_;
    QPlainTextEdit* pendingView_ = nullptr;
    QString pendingPath_;
};

// A text resource without the final line end, which would show as an empty last line.
QString ResourceText(const QString& path);

}  // namespace varmelik
