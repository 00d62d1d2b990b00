/*
 * Builds a window around one text box and runs it modally for a caller. ShowTextFileWindow reads
 * the file into the box, sets buttons, font and wrapping from its flags, waits for the window to
 * close and writes the text back if it was editable and OK was pressed. OkPressed carries that
 * answer from the button to the caller. ShowRecordHistory opens the same window with fixed flags.
 */
#include "core/text_file_window.h"

#include "core/dialog_parts.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace zel {

TFormAgg::TFormAgg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAgg"));
    setWindowTitle(QStringLiteral("Aggiornamenti"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(602, 413);
    Memo1 = new QPlainTextEdit(this);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    Memo1->setFont(fixed);
    Memo1->setReadOnly(true);
    // Placeholder text; ShowTextFileWindow replaces it whether or not the file opens.
    Memo1->setPlainText(QStringLiteral("File non trovato."));
    BitBtn2 = new QPushButton(QStringLiteral("OK"));
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    Panel1 = ButtonPanel(this, {BitBtn2, BitBtn4}, {BitBtn1});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAgg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormAgg::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormAgg::BitBtn4Click);
}

void TFormAgg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this, Panel1);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormAgg::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

void TFormAgg::BitBtn1Click()
{
    close();
}

void TFormAgg::BitBtn2Click()
{
    // Set before closing, since the caller reads it after the modal run; Esc and "Chiudi" leave it
    // false.
    OkPressed = true;
    close();
}

void TFormAgg::BitBtn4Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    WaitCursor wait;
    QFont font = Memo1->font();
    // A size of 0 or less would not give a usable font, so 9 is taken then.
    font.setPointSize(GridPrintFontSize > 0 ? GridPrintFontSize : 9);
    QPainter painter(&printer);
    painter.setFont(font);
    // Measured through the painter, so the height is in the printer's units and not the screen's.
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const QRect page = painter.viewport();
    // drawText takes the baseline: starting at 0 would put the first line above the page.
    int y = lineHeight;
    for (const QString& line : MemoLines(Memo1)) {
        // With a line height of 100 and a page height of 1000 ten lines fit: the tenth is drawn at
        // 1000, while the eleventh, due at 1100, opens a new page and goes back to 100.
        if (y > page.height()) {
            printer.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
}

bool ShowTextFileWindow(const QString& caption, const QString& path, bool editable, bool noWrap, bool keepFont,
                        bool withPrint)
{
    TFormAgg form;
    form.setWindowTitle(caption);
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    if (opened)
        SetMemoLines(form.Memo1, lines);
    else
        SetMemoLines(form.Memo1, {QStringLiteral("<Vuoto> ") + caption});
    if (!keepFont)
        form.Memo1->setFont(form.BitBtn1->font());
    // Without this button OkPressed stays false, so a read-only window returns false.
    form.BitBtn2->setVisible(editable);
    form.BitBtn4->setVisible(withPrint);
    if (noWrap) {
        form.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        form.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form.Memo1->setReadOnly(!editable);
    form.Memo1->setFocus();
    ShowFormModal(form);
    if (editable && form.OkPressed) {
        QStringList collapsed;
        for (const QString& line : MemoLines(form.Memo1))
            collapsed.append(CollapseDoubleBlanks(line));
        WriteTextFileLines(path, collapsed);
    }
    return form.OkPressed;
}

void ShowRecordHistory(const QString& title, const QString& logFileName)
{
    // A blank name means there is no log, and no window opens.
    if (IsBlank(logFileName))
        return;
    ShowTextFileWindow(QStringLiteral("Storico \"") + RemoveAmpersands(title) + u'"',
                       BuildFilePath(ArchiveRootFolder, logFileName), false, true, false, true);
}

}  // namespace zel
