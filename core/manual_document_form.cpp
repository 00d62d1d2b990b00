/*
 * Shows a document in a modal window where it can be printed, zoomed and saved.
 * ShowRtfDocumentWindow builds the form, loads the file into the editor's document, shows the
 * buttons the caller allows and returns the form's Saved flag. Saving goes back to the same
 * FileName, in a format chosen by its extension. The Word button works apart from this: it starts
 * the word processor on the program manual, whatever document is displayed.
 */
#include "core/manual_document_form.h"

#include "core/shell_open.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

#include <set>

namespace zel {

TFormVisMan::TFormVisMan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVisMan"));
    setWindowTitle(QStringLiteral("Manuale programma"));
    resize(800, 600);
    auto* top = new QWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"), top);
    BitBtn2 = new QPushButton(QStringLiteral("Stampa"), top);
    BitBtn3 = new QPushButton(QStringLiteral(" Word"), top);
    BitBtn3->setToolTip(QStringLiteral("Apre il programma Word (solo se installato) "));
    Button_Ridc = new QPushButton(QStringLiteral("-"), top);
    Button_Ridc->setToolTip(QStringLiteral("Zoom -"));
    Button_Ingr = new QPushButton(QStringLiteral("+"), top);
    Button_Ingr->setToolTip(QStringLiteral("Zoom +"));
    Button_sav = new QPushButton(QStringLiteral("Salva"), top);
    Button_sav->setToolTip(QStringLiteral("Salva eventuali variazioni effettuate"));
    auto* topLayout = new QHBoxLayout(top);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, Button_Ridc, Button_Ingr, Button_sav})
        topLayout->addWidget(b);
    topLayout->addStretch();
    NuovoRichEdit = new QTextEdit(this);
    NuovoRichEdit->setPlainText(QStringLiteral("Manuale Programma non trovato."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(NuovoRichEdit, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormVisMan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVisMan::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormVisMan::BitBtn3Click);
    connect(Button_Ridc, &QPushButton::clicked, this, &TFormVisMan::Button_RidcClick);
    connect(Button_Ingr, &QPushButton::clicked, this, &TFormVisMan::Button_IngrClick);
    connect(Button_sav, &QPushButton::clicked, this, &TFormVisMan::Button_savClick);
}

void TFormVisMan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this);
    // Gives the keyboard to the text rather than to the first button, so the scrolling keys work
    // at once.
    NuovoRichEdit->setFocus();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormVisMan::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

void TFormVisMan::BitBtn1Click()
{
    // Closing a visible QDialog goes through reject() to done(), so the window's place is saved on
    // this route too.
    close();
}

void TFormVisMan::BitBtn2Click()
{
    QPrinter printer;
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // Cancelling the print dialog prints nothing and leaves the document window open.
    if (ShowFormModal(dialog) == QDialog::Accepted)
        NuovoRichEdit->document()->print(&printer);
}

void TFormVisMan::BitBtn3Click()
{
    close();
    OpenManualInWordProcessor();
}

void TFormVisMan::ApplyZoom()
{
    // The zoom scales every font of the document from the sizes it was loaded with.
    QTextDocument* document = NuovoRichEdit->document();
    // The base size is taken at the first zoom and kept, so later steps are computed from it and
    // do not compound. From 10 points, 120% gives 12 and a return to 100% gives 10 again. A font
    // sized in pixels reports no positive point size; 10 is used then.
    if (baseFontSize_ <= 0)
        baseFontSize_ = document->defaultFont().pointSizeF() > 0 ? document->defaultFont().pointSizeF() : 10;
    QFont font = document->defaultFont();
    font.setPointSizeF(baseFontSize_ * zoom_ / 100.0);
    document->setDefaultFont(font);
}

void TFormVisMan::Button_RidcClick()
{
    // Steps down through 80 and 60 to 40, where it stops, so the font size cannot reach zero.
    // Zooming in has no upper limit.
    if (zoom_ > 40) {
        zoom_ -= 20;
        ApplyZoom();
    }
}

void TFormVisMan::Button_IngrClick()
{
    zoom_ += 20;
    ApplyZoom();
}

void TFormVisMan::Button_savClick()
{
    bool written = false;
    // The extension is compared without regard to case. An rtf file keeps its formatting; another
    // extension gets the plain text, line by line.
    if (GetExtension(FileName).compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0) {
        written = SaveRichTextFile(FileName, NuovoRichEdit->document());
    } else {
        TextFile file;
        if (file.OpenRewrite(FindExistingPath(FileName))) {
            for (const QString& line : NuovoRichEdit->toPlainText().split(u'\n'))
                file.WriteLine(line);
            // The result of Close decides, so an error found while closing also counts as not
            // written. If the file does not open, written stays false.
            written = file.Close();
        }
        TakeIOResult();
    }
    Saved = written;
    close();
}

// Each call uses a new form, so the zoom starts at 100% and Saved at false. It becomes true
// through Button_savClick alone.
bool ShowRtfDocumentWindow(const QString& caption, const QString& file, bool withPrint, bool withWord, bool editable)
{
    TFormVisMan form;
    form.FileName = file;
    if (IsNotBlank(caption))
        form.setWindowTitle(caption);
    // A failed load is reported, and the window then opens all the same.
    if (!LoadRichTextFile(file, form.NuovoRichEdit->document()))
        ShowErrorDetailFirst(file, QStringLiteral(" non trovato"));
    form.BitBtn2->setVisible(withPrint);
    form.BitBtn3->setVisible(withWord);
    form.Button_sav->setVisible(editable);
    form.NuovoRichEdit->setReadOnly(!editable);
    ShowFormModal(form);
    return form.Saved;
}

void ShowCurrentHelpText()
{
    if (IsBlank(CurrentFormHelpFile))
        return;
    // Opened as editable, so the user can change and save the help page. The Word button is
    // hidden: it would open the manual, not this page.
    ShowRtfDocumentWindow(QStringLiteral("Help"), CurrentFormHelpFile, true, false, true);
}

void OpenManualInWordProcessor()
{
    ShellRunProgram(QStringLiteral("WINWORD.EXE"), QStringLiteral("ZelwMan.rtf"), ProgramFolder);
}

}  // namespace zel
