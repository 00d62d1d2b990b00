/*
 * Maps a page kind and the program edition to a help file, then shows that file in a modal window
 * with zoom, printing and links. ShowInfoPage picks the file and hands over to ShowRtfInfoWindow,
 * which checks that it exists, fills an InfoPageForm and runs it. The form places itself when
 * shown and saves its position when closed. The rectangle of an earlier show is shared between
 * windows and is cleared by a state reset.
 */
#include "core/information_pages.h"

#include "core/global_state.h"
#include "core/shell_open.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

QString InfoUpdatesPageUrl = QStringLiteral("https://www.zel.it/aggiornamenti");
QString InfoVideoCoursesUrl = QStringLiteral("https://www.youtube.com/@zel/playlists");
namespace {

struct InformationPageState {
    QRect LastInfoWindowRect;
};

InformationPageState informationPageState;

}  // namespace

// Bound to the field inside the state object. The reset assigns a new value to that object instead
// of replacing it, so this reference stays valid.
QRect& LastInfoWindowRect = informationPageState.LastInfoWindowRect;

QString ProgramNameAndVersion()
{
    return QString::fromLatin1(kProgramName) + QString::fromLatin1(kProgramVersion);
}

namespace {
StateResetRegistration g_infoReset([] { informationPageState = InformationPageState(); });
// Serves as both the object name and the key under which the window position is saved and loaded;
// the two position calls must use the same key.
const QString kFormName = QStringLiteral("TFormVisMes");
}  // namespace

// Builds the name as "Info" + edition prefix + page name + ".rtf": with a prefix of "X", kind 2
// gives "InfoXFunz.rtf". Kinds without a case of their own, such as 1 and 4, get the "Voci" page.
QString GetInfoPageFile(int kind)
{
    QString name;
    switch (kind) {
    case 2: name = QStringLiteral("Funz"); break;
    case 3: name = QStringLiteral("Asst"); break;
    case 5: name = QStringLiteral("FtPA"); break;
    case 6: name = QStringLiteral("Filconad"); break;
    // This page has no edition prefix in its name, so it returns before the common name is put
    // together.
    case 7: return GetHelpPagesFolderFile(QStringLiteral("InfoDisinstallaSoftware.rtf"));
    case 8: name = QStringLiteral("Portable"); break;
    default: name = QStringLiteral("Voci"); break;
    }
    return GetHelpPagesFolderFile(QStringLiteral("Info") + GetEditionFilePrefix() + name + QStringLiteral(".rtf"));
}

QString GetProductSheetPdfPath()
{
    return GetHelpPagesFolderFile(EditionCode == 2 ? QStringLiteral("CaratteristicheOlvo.pdf")
                                                   : QStringLiteral("CaratteristicheZel.pdf"));
}

QString GetManualPdfPath()
{
    return GetHelpPagesFolderFile(EditionCode == 2 ? QStringLiteral("ManualeO.pdf") : QStringLiteral("Manuale.pdf"));
}

void EmptySettingsHookA() {}
void EmptySettingsHookB() {}

QString ClearTextResult()
{
    return QString();
}

// Builds the window with the module line and the link row hidden; ShowRtfInfoWindow turns them on
// per call. The child widgets belong to the form through their Qt parents.
InfoPageForm::InfoPageForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Informazioni"));
    auto* layout = new QVBoxLayout(this);

    panel2_ = new QWidget(this);
    auto* p2 = new QHBoxLayout(panel2_);
    label3_ = new QLabel(QStringLiteral("Modulo:"), panel2_);
    label2_ = new QLabel(QStringLiteral("Scadenze"), panel2_);
    p2->addWidget(label3_);
    p2->addWidget(label2_);
    p2->addStretch();
    panel2_->setVisible(false);
    layout->addWidget(panel2_);

    editor_ = new QTextBrowser(this);
    // With its own link handling on, the browser would load the target in place of the page.
    // Turned off, it still emits anchorClicked, and linkClicked passes the address to the shell.
    editor_->setOpenLinks(false);
    connect(editor_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkClicked(url); });
    layout->addWidget(editor_, 1);
    // Kept as the 100% size for applyZoom. Qt reports -1 here when the font is sized in pixels.
    baseFontSize_ = editor_->font().pointSizeF();

    panel3_ = new QWidget(this);
    auto* p3 = new QHBoxLayout(panel3_);
    p3->addWidget(new QLabel(QStringLiteral("Informazioni su:"), panel3_));
    auto* updates = new QPushButton(QStringLiteral("Aggiornamenti"), panel3_);
    auto* videos = new QPushButton(QStringLiteral("Videocorsi"), panel3_);
    updates->setFlat(true);
    videos->setFlat(true);
    // The address is read at the click, not when the form is built, so a later change to the
    // variable takes effect.
    connect(updates, &QPushButton::clicked, this, [] { ShellOpenUrl(QUrl(InfoUpdatesPageUrl)); });
    connect(videos, &QPushButton::clicked, this, [] { ShellOpenUrl(QUrl(InfoVideoCoursesUrl)); });
    p3->addWidget(updates);
    p3->addWidget(videos);
    p3->addStretch();
    panel3_->setVisible(false);
    layout->addWidget(panel3_);

    auto* buttons = new QHBoxLayout;
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom -"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("Zoom +"), this);
    print_ = new QPushButton(QStringLiteral("Stampa"), this);
    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomOutClick(); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomInClick(); });
    connect(print_, &QPushButton::clicked, this, [this] { printClick(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addWidget(zoomOut);
    buttons->addWidget(zoomIn);
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(700, 520);
}

bool InfoPageForm::loadFile(const QString& file)
{
    return LoadRichTextFile(file, editor_->document());
}

// The visibility of the whole line depends on text2 alone: when it is blank, text3 stays hidden as
// well.
void InfoPageForm::setTexts(const QString& text2, const QString& text3)
{
    panel2_->setVisible(!text2.trimmed().isEmpty());
    label2_->setText(text2);
    label3_->setText(text3);
}

// The dialog writes the user's choices into printer, so it must run before the document is
// printed; cancelling prints nothing.
void InfoPageForm::printClick()
{
    QPrinter printer;
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        editor_->print(&printer);
}

void InfoPageForm::zoomOutClick()
{
    // Starting at 100, the steps are 80, 60 and 40, and there it stops. Zooming in has no upper
    // limit.
    if (zoom_ > 40) {
        zoom_ -= 20;
        applyZoom();
    }
}

void InfoPageForm::zoomInClick()
{
    zoom_ += 20;
    applyZoom();
}

// Scales from the base size and not from the current one, so repeated steps do not add up
// rounding: a base of 10 points at 120% gives 12.
void InfoPageForm::applyZoom()
{
    if (baseFontSize_ <= 0)
        return;
    QFont font = editor_->font();
    font.setPointSizeF(baseFontSize_ * zoom_ / 100.0);
    editor_->setFont(font);
}

void InfoPageForm::linkClicked(const QUrl& url)
{
    ShellOpenUrl(url);
}

// A saved position wins and is applied as it is. Without one, the frame is first cut to the
// primary screen's available area, then centred on the earlier show or left at its own origin.
void InfoPageForm::place()
{
    int width = 0, height = 0, left = 0, top = 0;
    if (LoadWindowPlacementIfSaved(kFormName, width, height, left, top)) {
        ApplyWindowOuterGeometry(this, width, height, left, top);
        return;
    }
    QRect frame = WindowOuterGeometry(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), available.width()));
        frame.setHeight(std::min(frame.height(), available.height()));
    }
    if (LastInfoWindowRect.isValid()) {
        // Centred on the previous show, never at or beyond the screen's top left edge.
        top = std::max(1, LastInfoWindowRect.top() + (LastInfoWindowRect.height() - frame.height()) / 2);
        // With an earlier left of 200 and width of 800, a frame 700 wide goes to 200 + 50 = 250.
        // With 10 and 400 the sum is 10 - 150 = -140, which is raised to 1.
        left = std::max(1, LastInfoWindowRect.left() + (LastInfoWindowRect.width() - frame.width()) / 2);
        ApplyWindowOuterGeometry(this, frame.width(), frame.height(), left, top);
    } else {
        ApplyWindowOuterGeometry(this, frame.width(), frame.height(), std::max(1, frame.left()),
                                 std::max(1, frame.top()));
    }
    // Read back after the move, so the next centring starts from the frame the window really has.
    LastInfoWindowRect = WindowOuterGeometry(this);
}

void InfoPageForm::showEvent(QShowEvent* event)
{
    place();
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

// Both accept and reject end here, so the position is saved however the dialog is closed. The
// frame is read before the base call, which hides the window.
void InfoPageForm::done(int result)
{
    const QRect frame = WindowOuterGeometry(this);
    SaveWindowPosition(kFormName, frame.width(), frame.height(), 0, frame.left(), frame.top());
    QDialog::done(result);
}

// Returns false when the file does not exist and true once the window has been shown, without
// telling how the user closed it.
bool ShowRtfInfoWindow(const QString& caption, const QString& file, const QString& missingMessage, bool showLinks,
                       bool showPrint, const QString& text2, const QString& text3)
{
    if (!QFileInfo::exists(file)) {
        if (!missingMessage.isEmpty())
            ShowError(missingMessage);
        else
            ShowErrorDetailFirst(QFileInfo(file).fileName(), QStringLiteral(" non trovato"));
        return false;
    }
    InfoPageForm form;
    form.loadFile(file);
    // A blank caption keeps the title set by the constructor.
    if (!caption.trimmed().isEmpty())
        form.setWindowTitle(caption);
    form.printButton()->setVisible(showPrint);
    form.panel3()->setVisible(showLinks);
    form.setTexts(text2, text3);
    // Gives the keyboard to the text, so the arrow and page keys scroll it.
    form.editor()->setFocus();
    ShowFormModal(form);
    return true;
}

void ShowInfoPage(int kind, const QString& missingMessage, const QString& text2, bool showLinks,
                  const QString& text3)
{
    ShowRtfInfoWindow(QStringLiteral("Informazioni"), GetInfoPageFile(kind), missingMessage, showLinks, true, text2,
                      text3);
}

}  // namespace zel
