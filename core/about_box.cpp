/*
 * Builds and runs the modal version window: product name, version, program file date, links and
 * the tick that decides whether the window appears at start. The constructor lays out the widgets
 * and fixes which links are visible, then ShowAboutBox fills the texts, runs the window and stores
 * the tick. The link addresses are globals read both when the window is built and again at each
 * click, so they must be set before construction for their buttons to show. The click handlers
 * pass on to the shell, the video course page or the help index.
 */
#include "core/about_box.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/information_pages.h"
#include "core/long_description_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

// Installation values: none is set in this build, so their links stay hidden.
QString MakerHomePageUrl;
QString MakerNewsletterPageUrl;
QString MakerInformationMailAddress;

namespace {

AboutBoxSettings aboutBoxSettings;

}  // namespace

// A reference into aboutBoxSettings, not a copy: code that writes it changes the struct itself.
bool& ShowAboutAtStart = aboutBoxSettings.ShowAboutAtStart;

namespace {

// The reset assigns a fresh value into the same object, so its address stays the same and the
// ShowAboutAtStart reference remains valid.
const StateResetRegistration resetAboutBox([] { aboutBoxSettings = AboutBoxSettings(); });

}  // namespace

// --- Versione -------------------------------------------------------------------------------------

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Versione"));
    const QString programBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The variant follows the name of the executable, whatever its case: a program file
    // "olvo2.exe" gives the base name "olvo2" and turns it on, so renaming the file changes the
    // texts, picture and links shown.
    Olvo = programBase.startsWith(QStringLiteral("Olvo"), Qt::CaseInsensitive);

    auto* white = new QWidget(this);
    SetWidgetBackground(white, 0xFFFFFF);
    ProgramIcon = new QLabel(white);
    ProductName = new QLabel(white);
    Version = new QLabel(white);
    Comments = new QLabel(white);
    Label4 = new QLabel(Olvo ? QStringLiteral("Per aggiornamenti visitate il sito:")
                             : QStringLiteral("Per aggiornamenti e videocorsi visitate il sito:"),
                        white);
    // The button takes its caption once, here; an address changed later would not alter the text
    // already shown.
    auto link = [white](const QString& text) {
        auto* button = new QPushButton(text, white);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    Label_acq = link(QStringLiteral("Aggiornamenti online"));
    Label9 = link(MakerHomePageUrl);
    Label10 = link(QStringLiteral("Per essere avvisato sugli aggiornamenti iscriviti alla Newsletter"));
    Label8 = link(MakerInformationMailAddress);
    Button1_YouTube = new QPushButton(QStringLiteral("Videocorsi"), white);
    CheckBox1 = new QCheckBox(QStringLiteral("Mostra questa finestra all'avvio del programma"), white);
    // A link whose address is blank is hidden rather than disabled, so the layout closes the gap.
    Label_acq->setVisible(IsNotBlank(InfoUpdatesPageUrl));
    Label9->setVisible(IsNotBlank(MakerHomePageUrl));
    Label10->setVisible(IsNotBlank(MakerNewsletterPageUrl));
    Label8->setVisible(IsNotBlank(MakerInformationMailAddress));
    Button1_YouTube->setVisible(!Olvo && IsNotBlank(InfoVideoCoursesUrl));
    if (Olvo) {
        const QString picture = JoinProgramFolder(QStringLiteral("Olvo_v.bmp"));
        ProgramIcon->setPixmap(QPixmap(FindExistingPath(picture)));
        // Without the picture file the pixmap is null, so the label is hidden and takes no room.
        ProgramIcon->setVisible(FileExists(FindExistingPath(picture)));
    } else {
        ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    }
    auto* whiteLayout = new QVBoxLayout(white);
    // The order of this list is the order of the widgets from top to bottom.
    for (QWidget* w : std::initializer_list<QWidget*>{ProgramIcon, ProductName, Version, Comments, Label4, Label_acq,
                                                      Label9, Label10, Label8, Button1_YouTube, CheckBox1})
        whiteLayout->addWidget(w);

    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    JvXPButton1 = new QPushButton(QStringLiteral("Visualizza Manuale"));
    // Both buttons are made without a parent before the panel exists; the panel then takes them
    // over and deletes them with itself.
    Panel1 = new GradientWidget(this);
    JvXPButton1->setParent(Panel1);
    BitBtn1->setParent(Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(JvXPButton1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(white, 1);
    layout->addWidget(Panel1);

    connect(Label_acq, &QPushButton::clicked, this, &TAboutBox::Label_acqClick);
    connect(Label9, &QPushButton::clicked, this, &TAboutBox::Label9Click);
    connect(Label10, &QPushButton::clicked, this, &TAboutBox::Label10Click);
    connect(Label8, &QPushButton::clicked, this, &TAboutBox::Label8Click);
    connect(Button1_YouTube, &QPushButton::clicked, this, &TAboutBox::Button1_YouTubeClick);
    connect(JvXPButton1, &QPushButton::clicked, this, &TAboutBox::JvXPButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
}

// The address is tested again because the button's visibility was settled at construction, while
// the global can change afterwards.
void TAboutBox::Label_acqClick()
{
    if (IsNotBlank(InfoUpdatesPageUrl))
        ShellOpenUrl(QUrl(InfoUpdatesPageUrl));
}

void TAboutBox::Label9Click()
{
    if (IsNotBlank(MakerHomePageUrl))
        ShellOpenUrl(QUrl(MakerHomePageUrl));
}

void TAboutBox::Label10Click()
{
    if (!Olvo && IsNotBlank(MakerNewsletterPageUrl))
        ShellOpenUrl(QUrl(MakerNewsletterPageUrl));
}

void TAboutBox::Label8Click()
{
    if (IsBlank(MakerInformationMailAddress))
        return;
    // The first company header line goes between quotes in the subject; QUrl's default tolerant
    // parsing accepts the spaces and quotes unencoded.
    QUrl mail(QStringLiteral("mailto:") + MakerInformationMailAddress);
    mail.setQuery(QStringLiteral("subject=") + QStringLiteral("Richiesta Informazioni: \"") + CompanyHeaderLines[0]
                  + u'"');
    ShellOpenUrl(mail);
}

void TAboutBox::Button1_YouTubeClick()
{
    OpenVideoCoursePlaylist();
}

void TAboutBox::JvXPButton1Click()
{
    OpenHelpIndex();
}

void TAboutBox::BitBtn1Click()
{
    close();
}

// Each letter is followed by a space, then two more come before the version: "Abc" and "1.2" give
// "A b c   1.2", with three spaces in the middle. An empty name leaves two spaces and the version.
QString AboutBoxProductText(const QString& shortName, const QString& version)
{
    QString spaced;
    for (QChar c : shortName)
        spaced += c + QStringLiteral(" ");
    return spaced + QStringLiteral("  ") + version;
}

void ShowAboutBox()
{
    TAboutBox form;
    const QString version = QString::fromLatin1(kProgramVersion);
    form.ProductName->setText(AboutBoxProductText(QString::fromLatin1(kProgramName), version));
    form.Version->setText(QStringLiteral("Versione ") + version);
    form.Comments->setText(QStringLiteral("Aggiornata al ") + GetProgramFileDateText());
    form.CheckBox1->setChecked(ShowAboutAtStart);
    ShowFormModal(form);
    // The tick is stored however the window was closed, since no result is checked; it must be
    // read before the form goes out of scope.
    ShowAboutAtStart = form.CheckBox1->isChecked();
}

// Tests the address itself, so it can be called without the window or its button and does nothing
// when the address is blank.
void OpenVideoCoursePlaylist()
{
    if (IsNotBlank(InfoVideoCoursesUrl))
        ShellOpenUrl(QUrl(InfoVideoCoursesUrl));
}

QString GetProgramFileDateText()
{
    // Qt can give the program's path only once an application object exists; before that the date
    // text is empty.
    if (!QCoreApplication::instance())
        return QString();
    return GetFileDateText(QCoreApplication::applicationFilePath());
}

}  // namespace zel
