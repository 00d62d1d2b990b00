/*
 * Imports documents from exchange files (the program's own format, EDI INVOIC or FatturaPA XML,
 * plain or signed) and stores each as a new document of the chosen year and book.
 * ShowDocumentImport sets the document kind, fills the dialog from the kept settings and runs it;
 * RunImport hands the picked or dropped files one by one to InsertImportedDocument, which reads,
 * settles dates, party and number, saves, and only then archives, warns and disposes of the file.
 * The steps share global state (CurrentDocumentHeader, CurrentDocumentKey, CurrentDocumentNumber,
 * year and kind), so their order matters, and helpers that borrow those globals put them back.
 */
#include "edocs/document_import_form.h"
#include "edocs/einvoice_xml_tree.h"
#include "edocs/fatturapa_import.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "edocs/edi_invoic_import.h"
#include "edocs/einvoice_archive.h"
#include "edocs/einvoice_commands.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/own_exchange_file.h"
#include "edocs/received_einvoice_archive.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Positions of the import settings among the personalisation entries. Loading and saving share
// them, so a changed position loses touch with the value kept under the old one.
constexpr int kCheckDuplicatesLine = 424;
constexpr int kOpenAfterImportLine = 425;
constexpr int kImportInSequenceLine = 426;
constexpr int kFormatLine = 513;
constexpr int kFolderLine = 514;
constexpr int kDeleteModeLine = 515;

// The party code of a document whose party is not in the archive.
constexpr int kUnknownParty = 9999993;
// Used both in the caption of the fourth delete choice and as the name of the folder made beside
// the imported file, so the two cannot drift apart.
const QString kHistoryFolder = QStringLiteral("Archivio Storico");

// Decides whether the format list gets its third entry, the FatturaPA one. For other kinds the
// list ends at index 1.
bool IsEInvoiceKind(int kind) { return kind == 1 || kind == 5; }

// The thousands marks are off while a file is read, whatever happens to it.
class ThousandsMarksOff {
public:
    ThousandsMarksOff() : saved_(ThousandsSeparatorMode) { ThousandsSeparatorMode = 2; }
    ~ThousandsMarksOff() { ThousandsSeparatorMode = saved_; }
    // A copy would put the saved mode back a second time, possibly while another guard still needs
    // the marks off.
    ThousandsMarksOff(const ThousandsMarksOff&) = delete;
    ThousandsMarksOff& operator=(const ThousandsMarksOff&) = delete;

private:
    int saved_;
};

// The FatturaPA reading of an unwrapped invoice into the current document; the "XML" page shows
// the tree the import reads, so the file is parsed once.
// Refusals name the file the user chose, not the unwrapped copy the program reads.
bool ImportFatturaPaIntoDocument(QTreeWidget* tree, RecArchivio* partyArchive, bool& newParty, const QString& xmlPath,
                                 const QString& importedPath)
{
    newParty = false;
    if (LoadInvoiceXmlTree(xmlPath, importedPath)) {
        // The tree is shown before the import is tried, so a document that is refused can still be
        // looked at on the "XML" page.
        FillXmlTreeWidget(tree, ImportedInvoiceTree.Root);
        tree->expandToDepth(1);
        if (ImportFatturaPAFile(partyArchive, newParty))
            return true;
    }
    // Reached both when the tree does not load and when its content is refused; the reason is
    // taken from LastFatturaPAImportFailure, so nothing that could change it may come in between.
    ShowWarningWithDetail(FatturaPAImportFailureText(LastFatturaPAImportFailure), importedPath);
    return false;
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The number and registration date of the last document stored in the current year and book (its
// own date when it has none); number 0 when the book holds none. The current document is left as it
// was, and no lock is held on return.
struct LastProtocol {
    int number = 0;
    QDate registration;
};
LastProtocol FindLastProtocol()
{
    LastProtocol last;
    // Without the lock the result is number 0, the same as for an empty book, and the caller then
    // skips its question about the date order.
    if (LockDocumentArchiveForRead() != 0)
        return last;
    const int number = LastStoredDocumentNumber();
    UnlockDocumentArchive();
    if (number <= 0)
        return last;
    // The key and header are read into the globals, which at this moment hold the imported
    // document, not stored yet. Without this copy and the restore below, the last stored document
    // would take its place.
    const FileRec_TestFatt2v savedHeader = CurrentDocumentHeader;
    const FILEKEY_TESTFATT2f savedKey = CurrentDocumentKey;
    const int savedNumber = CurrentDocumentNumber;
    CurrentDocumentNumber = number;
    if (ReadDocumentKey(true, false) && ReadDocumentHeader(true, false)) {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // QDate is invalid for a day, month or year of zero, which is how a document without a
        // registration date shows itself here; its own date DGG/DMM/DAA is then used. A document
        // with Rg fields 0/0/0 and date 5/3/2024 counts as registered on 05/03/2024.
        const QDate registration(h.RgA, h.RgM, h.RgG);
        last.number = number;
        last.registration = registration.isValid() ? registration : QDate(h.DAA, h.DMM, h.DGG);
    }
    // Restored whether or not the reads succeeded; a failed read leaves number 0 in the result.
    CurrentDocumentHeader = savedHeader;
    CurrentDocumentKey = savedKey;
    CurrentDocumentNumber = savedNumber;
    return last;
}

}  // namespace

DocumentImportSettings LoadDocumentImportSettings()
{
    DocumentImportSettings s;
    s.CheckDuplicates = PersonalisationFlag(kCheckDuplicatesLine);
    s.OpenAfterImport = PersonalisationFlag(kOpenAfterImportLine);
    s.ImportInSequence = PersonalisationFlag(kImportInSequenceLine);
    // Values outside the choices of the dialog are pulled to the nearest one: a stored 7 becomes
    // format 2, a stored -1 becomes 0. The delete mode below is treated likewise with 0 to 3.
    s.Format = std::clamp(PersonalisationInteger(kFormatLine), 0, 2);
    s.Folder = PersonalisationText(kFolderLine);
    s.DeleteMode = std::clamp(PersonalisationInteger(kDeleteModeLine), 0, 3);
    return s;
}

// Assigns through the same accessors that LoadDocumentImportSettings reads. Values go in as given;
// their ranges are enforced at the next load.
void SaveDocumentImportSettings(const DocumentImportSettings& s)
{
    PersonalisationFlag(kCheckDuplicatesLine) = s.CheckDuplicates;
    PersonalisationFlag(kOpenAfterImportLine) = s.OpenAfterImport;
    PersonalisationFlag(kImportInSequenceLine) = s.ImportInSequence;
    PersonalisationInteger(kFormatLine) = s.Format;
    PersonalisationText(kFolderLine) = s.Folder;
    PersonalisationInteger(kDeleteModeLine) = s.DeleteMode;
}

namespace {

// Envelopes inside envelopes are taken out up to this depth.
constexpr int kMaxEnvelopeDepth = 4;

// Why bytes that are no readable envelope cannot be an invoice either, as the user is told.
QString UnreadableEnvelopeReason(const QByteArray& bytes)
{
    // The tests go from the recognisable cases to the general one, so the last text is a catch-all
    // for bytes that match none of them.
    if (bytes.isEmpty())
        return QStringLiteral("il file è vuoto (0 byte)");
    // A zip file starts with a local file header or, when it has no entries, directly with its end
    // record; both signatures are tested so that an empty archive is named correctly too.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return QStringLiteral("il file è un archivio compresso (zip), non una Fattura Elettronica: estrarne le fatture "
                              "e importarle una alla volta");
    if (LooksLikeCertificate(bytes))
        return QStringLiteral("il file è un certificato, non una Fattura Elettronica né una fattura firmata");
    return QStringLiteral("la busta del file firmato non è leggibile (danneggiata o non è una busta CMS/PKCS#7)");
}

}  // namespace

// On success resultPath is either the file itself, when it is plain XML, or the unwrapped copy in
// the help folder. The optional envelope text then is empty or holds the signature warning. On
// failure it holds the reason where one is known; it stays empty when the file cannot be opened,
// so callers must go by the return value and not by the text.
bool UnwrapSignedInvoice(const QString& path, QString& resultPath, QString* envelope)
{
    if (envelope)
        envelope->clear();
    QFile in(NativePath(FindExistingPath(path)));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A plain file is read where it is: the parser takes its encoding from the file itself. A signed
    // envelope never starts with "<"; the first bytes tell.
    if (LooksLikePlainXml(in.read(4096))) {
        resultPath = in.fileName();
        return true;
    }
    // The look at the first 4096 bytes has moved the read position; without going back the
    // envelope would lose its beginning.
    in.seek(0);
    QByteArray bytes = in.readAll();
    in.close();
    // The envelope is read by OpenSSL as a whole: the text of an invoice scraped from an envelope
    // it cannot read could be anything the damage left. A signed file signed again carries an
    // envelope: it is opened in turn.
    QByteArray content;
    QString mismatch;
    // Each round opens one envelope. For an invoice signed twice, depth 1 gives another envelope,
    // which becomes the input of depth 2, and that gives the XML and ends the loop. After the
    // fourth envelope the content is taken as it is, and the XML reading that follows has to
    // accept or refuse it.
    for (int depth = 1;; ++depth) {
        switch (CheckSignedEnvelope(bytes, content)) {
        case SignedEnvelopeState::Unreadable:
            if (envelope)
                *envelope = depth == 1 ? UnreadableEnvelopeReason(bytes)
                                       : QStringLiteral("la busta dentro la busta del file firmato non è leggibile");
            return false;
        case SignedEnvelopeState::NoContent:
            if (envelope)
                *envelope = QStringLiteral("la busta del file firmato non contiene la fattura");
            return false;
        // A mismatch does not stop the unwrapping, it only leaves a text. The text is not cleared
        // by later rounds, so a mismatch of the outer envelope is still told when the inner one is
        // intact.
        case SignedEnvelopeState::SignatureMismatch:
            mismatch = QStringLiteral("La firma della busta del file non corrisponde alla fattura che contiene: il "
                                      "file può essere stato alterato dopo la firma");
            break;
        case SignedEnvelopeState::Intact:
            break;
        }
        if (content.isEmpty() || LooksLikePlainXml(content.left(4096)) || depth >= kMaxEnvelopeDepth)
            break;
        bytes = content;
    }
    if (envelope)
        *envelope = mismatch;
    // The name is fixed, so the next unwrapped file replaces this one. Whoever needs the XML for
    // longer must copy it first, as RegisterImportedEInvoice does before the next file of a run is
    // read.
    resultPath = GetHelpFolderFile(QStringLiteral("NomeFileVis.xml"));
    // A new program folder has no "Help" folder yet.
    EnsureFolderExists(ExtractFolderWithSeparator(resultPath));
    // Empty content is refused before writing, so that it does not replace the earlier copy with
    // an empty file.
    if (content.isEmpty() || !ReplaceFileContents(resultPath, content)) {
        TakeIOResult();
        return false;
    }
    return true;
}

// Only builds the controls and their connections; FillControls must run before the dialog is used,
// because the series, kind and format groups have no items until then. ImportKind is taken from
// CurrentDocumentKind here, so the caller has to set that global before constructing the form.
TFormImpDoc::TFormImpDoc(const QString& helpPage, bool eInvoiceMode)
    : EInvoiceMode(eInvoiceMode), HelpPage(helpPage), ImportKind(CurrentDocumentKind)
{
    setObjectName(QStringLiteral("FormImpDoc"));
    setWindowTitle(QStringLiteral("Importa ") + GetDocumentKindTitle());
    setAcceptDrops(true);
    auto* main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    main->addWidget(PageControl1);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Label_FatturePA = new QLabel(QStringLiteral("Fatture Elettroniche"));
    QFont bold = Label_FatturePA->font();
    bold.setBold(true);
    Label_FatturePA->setFont(bold);
    grid->addWidget(Label_FatturePA, 0, 0);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Anno")));
    SpinEdit2 = new QSpinBox;
    SpinEdit2->setRange(1980, 2200);
    yearRow->addWidget(SpinEdit2);
    yearRow->addStretch();
    grid->addLayout(yearRow, 0, 1);

    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Importa nel bollettario \"") + GetDocumentKindTitle() + u'"');
    RadioGroup1->setColumns(4);
    grid->addWidget(RadioGroup1, 1, 0, 1, 2);
    RadioGroup_EDI = new RadioGroupBox(QStringLiteral(" Formato del file da importare "));
    grid->addWidget(RadioGroup_EDI, 2, 0);
    RadioGroup_DaDoc = new RadioGroupBox(QStringLiteral(" Importa dai documenti ... "));
    RadioGroup_DaDoc->setColumns(2);
    grid->addWidget(RadioGroup_DaDoc, 2, 1);
    auto* dateBox = new QWidget;
    auto* dateLayout = new QVBoxLayout(dateBox);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Data e numero del documento "));
    // The positions carry meaning: index 1, the date choice, is tested by number in
    // InsertImportedDocument and preselected by number in FillControls.
    RadioGroup2->setItems({QStringLiteral("lasciare la data e il numero letto"), QStringLiteral("aggiornare con la data")});
    dateLayout->addWidget(RadioGroup2);
    DateTimePicker1 = new QDateEdit(QDate::currentDate());
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dateLayout->addWidget(DateTimePicker1);
    grid->addWidget(dateBox, 3, 0);
    auto* checks = new QVBoxLayout;
    CheckBox_Arch = new QCheckBox(QStringLiteral("Archivia la Fattura Elettronica importata"));
    CheckBox3 = new QCheckBox(QStringLiteral("Importa più documenti in successione"));
    CheckBox1 = new QCheckBox(QStringLiteral("Controlla documenti duplicati"));
    CheckBox2 = new QCheckBox(QStringLiteral("Visualizza il documento dopo l'importazione"));
    CheckBox4 = new QCheckBox(QStringLiteral("Archivi origine e destinazione uguali"));
    for (QCheckBox* box : {CheckBox_Arch, CheckBox3, CheckBox1, CheckBox2, CheckBox4})
        checks->addWidget(box);
    grid->addLayout(checks, 3, 1);
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Cancellare il file dopo l’importazione "));
    // The item index is stored as DeleteMode and switched on in HandleImportedFile, so new choices
    // must go at the end and widen the range allowed when the settings are loaded.
    RadioGroup3->setItems({QStringLiteral("No"), QStringLiteral("Si"), QStringLiteral("Si, chiedi prima conferma"),
                           QStringLiteral("Si, spostandolo nella cartella \"") + kHistoryFolder + u'"'});
    RadioGroup3->setColumns(2);
    grid->addWidget(RadioGroup3, 4, 0, 1, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("Cartella da dove importare i documenti (spazio indica la cartella di scambio)")), 5, 0,
        1, 2);
    auto* folderRow = new QHBoxLayout;
    Edit2 = new QLineEdit;
    Button2 = new QPushButton(QStringLiteral("..."));
    Button2->setAutoDefault(false);
    folderRow->addWidget(Edit2, 1);
    folderRow->addWidget(Button2);
    grid->addLayout(folderRow, 6, 0, 1, 2);
    PageControl1->addTab(page, QStringLiteral("Importa"));

    auto* xmlPage = new QWidget;
    auto* xmlLayout = new QVBoxLayout(xmlPage);
    Panel3 = new QLabel;
    JvTreeView1 = new QTreeWidget;
    JvTreeView1->setHeaderHidden(true);
    xmlLayout->addWidget(Panel3);
    xmlLayout->addWidget(JvTreeView1, 1);
    PageControl1->addTab(xmlPage, QStringLiteral("XML"));

    auto* bar = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Leggi e Importa"));
    BitBtnHelp = new QPushButton(QStringLiteral("Help"));
    BitBtnClose = new QPushButton(QStringLiteral("Chiudi"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the folder field
    // would then press one of them and could start an import.
    for (QPushButton* button : {BitBtn1, BitBtnHelp, BitBtnClose})
        button->setAutoDefault(false);
    bar->addWidget(BitBtn1);
    bar->addStretch();
    bar->addWidget(BitBtnHelp);
    bar->addWidget(BitBtnClose);
    main->addLayout(bar);

    // Called without a file list, RunImport asks the user for the files; a drop on the window
    // passes its own list.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunImport(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        OpenHelpPage(HelpPage.isEmpty() ? QStringLiteral("vendite\\importa_documenti.html") : HelpPage);
    });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Reacts to the user's clicks. FillControls calls FormatChanged itself once it has chosen the
    // initial format.
    connect(RadioGroup_EDI, &RadioGroupBox::itemClicked, this, [this] { FormatChanged(); });
}

void TFormImpDoc::FillControls(const DocumentImportSettings& s)
{
    // The program's own date wins over the computer's; if it is not a valid date, the picker keeps
    // the system date given by the constructor.
    if (const QDate today(TodayYear, TodayMonth, TodayDay); today.isValid())
        DateTimePicker1->setDate(today);
    SpinEdit2->setValue(WorkingYear);
    QStringList series;
    for (int i = 0; i < GetSeriesCount(); ++i)
        series << GetSeriesCaption(i);
    RadioGroup1->setItems(series);
    RadioGroup1->setVisible(GetSeriesCount() > 1);
    int seriesIndex = GetCurrentSeriesIndex();
    // EInvoiceDefaultSeries counts from 1, the list from 0: a value of 2 selects index 1. A value
    // of 0 or beyond the last series means no preference, and the current series stays selected.
    if (EInvoiceMode && EInvoiceDefaultSeries >= 1 && EInvoiceDefaultSeries <= GetSeriesCount())
        seriesIndex = EInvoiceDefaultSeries - 1;
    // The upper bound is kept at 0 or more because std::clamp needs a lower bound not above the
    // upper one, and a count of zero would give -1.
    RadioGroup1->setItemIndex(std::clamp(seriesIndex, 0, std::max(GetSeriesCount() - 1, 0)));

    const int kind = ImportKind;
    // Kinds 1 to 4 and 7 start with the date choice selected; for the others the date and number
    // read from the file are proposed.
    RadioGroup2->setItemIndex(kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 7 ? 1 : 0);
    QStringList kinds;
    for (int k = 1; k <= 7; ++k)
        kinds << GetDocumentKindGroupName(k);
    RadioGroup_DaDoc->setItems(kinds);
    // Kinds count from 1 and items from 0; ImportFileFilter adds the 1 back.
    RadioGroup_DaDoc->setItemIndex(std::clamp(kind - 1, 0, 6));

    // The order must match the kImport constants, since ImportFormat returns the item index as the
    // format. The e-invoice entry has to stay last because it is the one left out for some kinds.
    QStringList formats{QStringLiteral("DARO"), QStringLiteral("EDI (INVOIC)")};
    if (IsEInvoiceKind(kind))
        formats << QStringLiteral("Fattura Elettronica");
    RadioGroup_EDI->setItems(formats);
    // The kept format may not exist for this kind: a kept 2 with only two entries selects index 1.
    RadioGroup_EDI->setItemIndex(std::clamp(s.Format, 0, int(formats.size()) - 1));
    RadioGroup_EDI->setVisible(!EInvoiceMode);
    Label_FatturePA->setVisible(EInvoiceMode);

    // This box and CheckBox4 below are not part of the kept settings and start the same way each
    // time the dialog opens.
    CheckBox_Arch->setChecked(true);
    CheckBox3->setChecked(s.ImportInSequence);
    CheckBox1->setChecked(s.CheckDuplicates);
    CheckBox2->setChecked(s.OpenAfterImport);
    CheckBox4->setChecked(false);
    RadioGroup3->setItemIndex(s.DeleteMode);
    Edit2->setText(s.Folder);
    // Comes last because it shows and hides controls by the format selected above.
    FormatChanged();
}

// Starts from the stored settings and overwrites them with what the dialog shows, so a value the
// dialog does not touch survives the save.
DocumentImportSettings TFormImpDoc::KeptSettings() const
{
    DocumentImportSettings s = LoadDocumentImportSettings();
    s.ImportInSequence = CheckBox3->isChecked();
    s.CheckDuplicates = CheckBox1->isChecked();
    s.OpenAfterImport = CheckBox2->isChecked();
    // The e-invoice mode forces its format and leaves the kept one alone.
    if (!EInvoiceMode)
        s.Format = std::max(RadioGroup_EDI->itemIndex(), 0);
    s.Folder = Edit2->text();
    s.DeleteMode = std::max(RadioGroup3->itemIndex(), 0);
    return s;
}

// In e-invoice mode the format group is hidden and its selection is ignored. Otherwise the group
// must already have items, since an empty one would give the clamp an upper bound of -1.
int TFormImpDoc::ImportFormat() const
{
    if (EInvoiceMode)
        return kImportEInvoice;
    return std::clamp(RadioGroup_EDI->itemIndex(), 0, RadioGroup_EDI->count() - 1);
}

void TFormImpDoc::FormatChanged()
{
    const int format = ImportFormat();
    // The source kind matters for the program's own format only, where it chooses the file
    // extension to look for.
    RadioGroup_DaDoc->setVisible(format == kImportOwnFormat);
    CheckBox_Arch->setVisible(format == kImportEInvoice);
    // Shows the folder an empty field stands for, the same one ImportFolder falls back to; it
    // differs by format, so it is renewed with each change.
    Edit2->setPlaceholderText(DefaultImportFolder());
}

QString TFormImpDoc::ImportFileFilter() const
{
    const QString group = GetDocumentKindGroupName(ImportKind);
    switch (ImportFormat()) {
    case kImportEdiInvoic:
        return group + QStringLiteral("File di testo|*.txt|Tutti i file|*.*");
    case kImportEInvoice:
        return group + QStringLiteral("Fattura Elettronica|*.P7M;*.M7M;*.xml|Tutti i file|*.*");
    default: {
        // GetEdiDocumentTag takes no argument, so the source kind is lent to it through the global
        // and taken back at once; the import itself goes on with the destination kind. The third
        // item, index 2, asks for the tag of kind 3.
        const int saved = CurrentDocumentKind;
        CurrentDocumentKind = std::max(RadioGroup_DaDoc->itemIndex(), 0) + 1;
        const QString tag = GetEdiDocumentTag();
        CurrentDocumentKind = saved;
        return group + QStringLiteral("|*.") + tag + QStringLiteral("|Tutti i documenti|*.ED?");
    }
    }
}

// The folder used when the user gives none. For EDI it is the folder part of the configured
// exchange file name, so it follows that setting.
QString TFormImpDoc::DefaultImportFolder() const
{
    switch (ImportFormat()) {
    case kImportEdiInvoic: return ExtractFolderWithSeparator(GetExchangeFileName1());
    case kImportEInvoice: return XmlFolder;
    default: return ExchangeFolder;
    }
}

QString TFormImpDoc::ImportFolder() const
{
    return IsBlank(Edit2->text()) ? DefaultImportFolder() : Edit2->text().trimmed();
}

void TFormImpDoc::Button2Click()
{
    QString folder = Edit2->text();
    // A blank result leaves the field unchanged, so this button can set a folder but not go back
    // to the default; for that the user empties the field.
    ChooseFolderWithDialog(ImportFolder(), QStringLiteral("Cartella da dove importare i documenti"), folder);
    if (!IsBlank(folder))
        Edit2->setText(folder);
}

void TFormImpDoc::RunImport(const QStringList& dropped)
{
    // Year and book go into the globals before anything else: the registration year check, the
    // search for the last protocol, the numbering and the storing of each file rely on them.
    CurrentDocumentYear = SpinEdit2->value();
    SetCurrentSeriesIndex(std::max(RadioGroup1->itemIndex(), 0));
    const QString filter = ImportFileFilter();
    const QString folder = ImportFolder();
    // Sales documents look for their party among the customers, the others among the suppliers.
    // With no such archive open nothing is imported and the dialog stays as it is.
    RecArchivio* archive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    if (!archive)
        return;
    LoadCurrentDocumentParameters();
    const QStringList files =
        dropped.isEmpty() ? PickFilesToOpen(QStringLiteral("Incollare da..."), folder, filter, 1) : dropped;
    // The result is not looked at on purpose of the loop: a refused file has already been told to
    // the user, and the remaining files are still tried.
    for (const QString& file : files)
        InsertImportedDocument(file);
    // An empty choice, as after a cancelled file dialog, leaves the dialog open. Otherwise it
    // closes after the run, even if files were refused, unless several imports in a row are
    // wanted.
    if (!files.isEmpty() && !CheckBox3->isChecked())
        accept();
}

// Reads one file into the current document by its format. partyRecord is filled by the program's
// own format alone, so it stays empty for EDI and e-invoices, and InsertImportedDocument then has
// no starting record to offer for a new party.
bool TFormImpDoc::ImportDocumentFile(RecArchivio* partyArchive, bool& newParty, const QString& path, int format,
                                     QString& partyRecord)
{
    newParty = false;
    partyRecord.clear();
    switch (format) {
    case kImportOwnFormat: {
        OwnExchangeParty party;
        const bool read = ReadOwnExchangeDocument(partyArchive, newParty, path, &party);
        partyRecord = party.record;
        return read;
    }
    case kImportEdiInvoic:
        return ImportEdiInvoicFile(partyArchive, newParty, path);
    default: {
        QString xml;
        QString envelope;
        // Emptied before the file is unwrapped, so that a failure does not leave the previous
        // invoice on the "XML" page under a new file's warning.
        JvTreeView1->clear();
        Panel3->clear();
        if (!UnwrapSignedInvoice(path, xml, &envelope)) {
            ShowWarning(QStringLiteral("Importazione: [") + path + QStringLiteral("] non riuscita") +
                        (envelope.isEmpty() ? QString() : QStringLiteral(": ") + envelope));
            return false;
        }
        Panel3->setText(xml);
        if (!ImportFatturaPaIntoDocument(JvTreeView1, partyArchive, newParty, xml, path))
            return false;
        // After a successful unwrapping a text here is the signature warning. It is put before the
        // notes of the import, which InsertImportedDocument shows once the document is stored.
        if (!envelope.isEmpty())
            LastFatturaPAImportNotes.prepend(envelope);
        // Set only after the reading succeeded; InsertImportedDocument archives the invoice only
        // when this path is not empty.
        ReadEInvoiceXml = xml;
        return true;
    }
    }
}

void TFormImpDoc::RegisterImportedEInvoice(const QString& xmlPath, const QString& importedPath)
{
    // The XML kept in the XML folder under the imported file's base name, or a distinct one when
    // that name keeps another invoice (another supplier's file of the same name); a plain file
    // imported from the XML folder is already the copy.
    QString base = QFileInfo(importedPath).fileName();
    // Cuts at the first dot, not the last, to drop double extensions: "fattura12.xml.p7m" gives
    // "fattura12" and is asked to be kept as "fattura12.xml".
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    QDir().mkpath(NativePath(XmlFolder));
    bool kept = false;
    const QString name = KeepEInvoiceFileCopy(xmlPath, XmlFolder, base + QStringLiteral(".xml"), &kept);
    if (!kept)
        return;
    // Built from the returned name, which can differ from the one asked for when that was already
    // in use.
    const QString target = BuildFilePath(XmlFolder, name);
    const bool filed = IsSalesDocument() ? RecordImportedIssuedEInvoice(target, importedPath)
                                         : RegisterReceivedEInvoice(target, importedPath);
    if (!filed)
        ShowWarning(QStringLiteral("La Fattura Elettronica importata non è stata archiviata: ") + target);
}

// Takes one file from reading to the stored document, and returns false if it was refused or could
// not be saved. Checks that need no file come first, then the reading, the checks against the
// document's date, the party, the number and the save. What follows the save, from archiving to
// deleting the source file, presumes a stored document and must stay behind it.
bool TFormImpDoc::InsertImportedDocument(const QString& path)
{
    const ThousandsMarksOff marksOff;
    RecArchivio* archive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    // A received document keeps its supplier's date and number; the date the user gives is the day
    // it enters the books, today without one, and never a day still to come.
    const bool received = IsReceivedDocumentKind(ImportKind);
    QDate today(TodayYear, TodayMonth, TodayDay);
    if (!today.isValid())
        today = QDate::currentDate();
    // The picker counts only for received documents with the date choice; for issued ones this
    // value is not used, and their date is set further down.
    const QDate registration = received && RadioGroup2->itemIndex() == 1 ? DateTimePicker1->date() : today;
    if (received && registration > today) {
        ShowWarning(QStringLiteral("Importazione: [") + path + QStringLiteral("] non riuscita: la data di registrazione ") +
                    registration.toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral(" è successiva ad oggi"));
        return false;
    }
    // Each book (journal, VAT registers, settlements) reads a registration in the archive of its
    // year: a document registered in another year is stored in that year's archive.
    if (received && registration.year() != CurrentDocumentYear) {
        ShowWarning(QStringLiteral("Importazione: [") + path + QStringLiteral("] non riuscita: la data di registrazione ") +
                    DateText(registration) + QStringLiteral(" non è dell'anno ") + QString::number(CurrentDocumentYear) +
                    QStringLiteral(" dell'archivio: importare il documento nell'archivio dell'anno ") +
                    QString::number(registration.year()));
        return false;
    }
    // Holds the path of the previous e-invoice after an earlier import; cleared so that it cannot
    // be taken for this file's.
    ReadEInvoiceXml.clear();
    bool newParty = false;
    QString partyRecord;
    if (!ImportDocumentFile(archive, newParty, path, ImportFormat(), partyRecord))
        return false;

    // A reference to the global header, not a copy: the changes below are what SaveCurrentDocument
    // stores. Helpers that load other headers meanwhile must restore this one, as FindLastProtocol
    // does.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The registration is settled before anything is stored: a refusal or a "No" leaves no new
    // party and takes no number.
    if (received) {
        const QDate documentDate(h.DAA, h.DMM, h.DGG);
        // A date the user gives cannot come before the supplier's; the day of the import is taken
        // as it is.
        if (RadioGroup2->itemIndex() == 1 && documentDate.isValid() && registration < documentDate) {
            ShowWarning(QStringLiteral("Importazione: [") + path +
                        QStringLiteral("] non riuscita: la data di registrazione ") +
                        registration.toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral(" è precedente alla data del documento ") +
                        documentDate.toString(QStringLiteral("dd/MM/yyyy")));
            return false;
        }
        // The protocols rise with the registration date: one registered before the last protocol is
        // said before its number is taken, and the user chooses.
        const LastProtocol last = FindLastProtocol();
        // If protocol 57 was registered on 12/03 and this document is to be registered on 10/03,
        // the user is asked; on 12/03 it passes without a question. An empty book or an unreadable
        // last document gives number 0 and no question either.
        if (last.number > 0 && last.registration.isValid() && registration < last.registration
            && !AskYesNoRaw(QStringLiteral("La data di registrazione del protocollo precedente è successiva a quella "
                                           "del documento da importare [") + path + QStringLiteral("]. \nProt. N.") +
                            QString::number(last.number) + QStringLiteral(" registrato il ") +
                            DateText(last.registration) + QStringLiteral(" - Documento registrato il >>> ") +
                            DateText(registration) + QStringLiteral(" <<<\nImportare ugualmente?")))
            return false;
        h.RgG = h.CpG = std::uint8_t(registration.day());
        h.RgM = h.CpM = std::uint8_t(registration.month());
        h.RgA = h.CpA = std::uint16_t(registration.year());
    }
    if (newParty) {
        // The placeholder code stays if the user declines, or opens the editor and leaves without
        // adding the party; it is replaced only when a new record is found below.
        h.NOMECLIFATT = kUnknownParty;
        const QString partyWord = IsSalesDocument() ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
        if (AskYesNoRaw(QStringLiteral("Trovato un nuovo ") + partyWord + QStringLiteral(": \"") + h.DestFattNom1
                        + QStringLiteral("\" Vuoi inserirlo"))) {
            MasterDataServiceHooks& m = MasterDataServices();
            m.ClearRecordPresets();
            CopyHeaderToNewParty();
            SetAllVisibleAndSelectedFlags(archive->PE(), false);
            // The outcome of the editor is judged by comparing the archive's last element before
            // and after, so this pointer has to be taken before the editor opens.
            const ELEM* lastBefore = archive->Elements.last();
            ELEM starting;
            // The sender's own party record is offered as a starting point only when the user says
            // both archives are alike and the file carried one; otherwise the editor gets no
            // starting record.
            const bool fromSender = CheckBox4->isChecked() && !partyRecord.isEmpty();
            if (fromSender)
                starting.STR_ELEM.set(partyRecord);
            m.OpenRecordEditorForInsert(archive, true, false, fromSender ? &starting : nullptr, false, false);
            const ELEM* lastAfter = archive->Elements.last();
            // The last element can still be null when the archive was empty and nothing was added.
            if (lastAfter && lastAfter != lastBefore)
                h.NOMECLIFATT = lastAfter->CodiceInt;
        }
    }

    // GetNextDocumentNumber leaves its result in CurrentDocumentNumber. The header, the key and
    // the stored record below all receive this same number and must agree.
    GetNextDocumentNumber();
    const int number = CurrentDocumentNumber;
    h.NumDoc = number;
    // Issued documents with the date choice lose the date and number read from the file: the
    // number becomes the new progressive one, or is left blank when the parameters do not propose
    // one. Received documents keep the supplier's own, as their registration was set above.
    if (RadioGroup2->itemIndex() == 1 && !received) {
        if (DocumentParameters.ProposeNumberOnInsert) {
            h.NUM_FATT = number;
            h.ALFN_FATT2 = IntToTwoDigits(number);
        } else {
            h.NUM_FATT = 0;
            h.ALFN_FATT2.clear();
        }
        const QDate date = DateTimePicker1->date();
        h.DGG = date.day();
        h.DMM = date.month();
        h.DAA = date.year();
    }
    // The key repeats header fields, so it is filled only after party, number and date are final.
    // A later change to one of them in the header would have to be made here too.
    FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
    key.NumDocu = number;
    key.NumFatt = h.NUM_FATT;
    key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
    key.StampatoDoc3 = h.StampatoDoc3;
    key.TrasfIncass = h.TrasfIncass ? 1 : 0;
    key.ScaricatoMag = h.ScaricatoMag;
    // The document is new and has no header or detail records yet, so neither position may point
    // to one.
    key.NUMRECTEST = kNoDocumentRecord;
    key.NUMRECDETT3 = kNoDocumentRecord;
    key.NOMECLIFATT = h.NOMECLIFATT;
    CurrentDocumentHeader.NumDoc = number;
    if (StationNumberInThirdCustomerCode) {
        // Numbers up to 200 are taken as they are and larger ones less 200: 15 stays 15, 203
        // becomes 3. Zero or a negative number leaves CodCli3 untouched.
        const int user = h.NumUtenteIns5;
        if (user >= 1 && user <= 200)
            h.CodCli3 = user;
        else if (user > 200)
            h.CodCli3 = user - 200;
    }

    // E-invoices and the other formats settle their totals in different ways, but both must do it
    // before the save, which stores the header as it then stands.
    const bool eInvoice = ImportFormat() == kImportEInvoice;
    if (eInvoice)
        StoreImportedInvoiceTotals();
    else
        RecomputeDocumentTotals();
    // A failed save ends here, so the invoice is not archived and the source file is neither moved
    // nor deleted.
    if (!SaveCurrentDocument(true))
        return false;
    // What was stored, read back, against the file: every difference is told below.
    if (eInvoice && ReadDocumentWithRecovery())
        CheckImportedInvoiceFigures();
    // The invoice is archived for the document stored, under its own number.
    if (eInvoice && CheckBox_Arch->isChecked() && !ReadEInvoiceXml.isEmpty())
        RegisterImportedEInvoice(ReadEInvoiceXml, path);
    if (archive && (archive->DAT.ControllarePivaOk || archive->DAT.ControllareCFisOk))
        WarnCustomerWithoutTaxId(true);
    LogDocumentOperation(windowTitle());
    if (CheckBox1->isChecked())
        FindSimilarImportedDocument();
    UpdateLastDocumentNumber();
    // Told before the document opens, so that the user knows what to complete by hand.
    if (eInvoice && !LastFatturaPAImportNotes.isEmpty())
        ShowWarning(QStringLiteral("Fattura Elettronica [") + path +
                    QStringLiteral("] importata con queste avvertenze:\n- ") +
                    LastFatturaPAImportNotes.join(QStringLiteral("\n- ")));

    if (CheckBox2->isChecked())
        EditDocumentsLoop(ImportKind, kStateDetail, CurrentDocumentNumber, 1, 1, 0, 1, 0);
    else
        ShowInfo(GetDocumentSubtypeName(h.TipoDocForn2) + QStringLiteral(" N. ") + QString::number(CurrentDocumentNumber)
                 + QStringLiteral(" importato"));
    // Comes last, once the document is stored and the e-invoice copy has been made, because the
    // source file may be gone afterwards.
    HandleImportedFile(path);
    return true;
}

void TFormImpDoc::FindSimilarImportedDocument()
{
    ShowWaitMessage(QStringLiteral("Controllo i documenti precedentemente inseriti"));
    // The search may load other documents into the global header. The values compared are taken
    // from this copy, so they stay the same during the search, and the global is restored from it
    // afterwards.
    const FileRec_TestFatt2v saved = CurrentDocumentHeader;
    const Rec_TestFatt2v& h = saved.REC;
    const int found = FindDuplicateDocument(GetDuplicateCheckMode(), h.NOMECLIFATT, CurrentDocumentNumber,
                                            h.DGG, h.DMM, h.DAA, h.ALFN_FATT2, h.DestFattNom1, h.DestFattNom2,
                                            h.DestMercNom, h.DestMercInd, h.DestMercCit);
    HideWaitWindow();
    CurrentDocumentHeader = saved;
    // The imported document is already stored and can be found as its own match, hence the
    // comparison with its number. A match only produces a warning; nothing is deleted.
    if (found > 0 && found != CurrentDocumentNumber)
        ShowWarning(QStringLiteral("Documento simile presente con il N. progressivo ") + QString::number(found)
                    + QStringLiteral("\r\ncontrollare se di tratta di documento duplicato e in caso affermativo cancellarlo."));
}

void TFormImpDoc::HandleImportedFile(const QString& path)
{
    const int mode = RadioGroup3->itemIndex();
    const QString question = QStringLiteral("Cancello il file documento importato: ") + path;
    switch (mode) {
    case 1:
        DeleteFileIfExists(path);
        break;
    case 2:
        if (AskYesNoRaw(question))
            DeleteFileIfExists(path);
        break;
    case 3: {
        // The copy keeps the file byte for byte (signed invoices too) before the original goes.
        const QFileInfo info(NativePath(path));
        const QString folder = info.absolutePath() + u'/' + kHistoryFolder;
        const QString target = folder + u'/' + info.fileName();
        QDir().mkpath(folder);
        // QFile::copy refuses to overwrite, so a file of the same name from an earlier import is
        // removed first and replaced by this one.
        QFile::remove(target);
        // The original goes without a question only when the copy succeeded; after a failed copy
        // the user decides, and "No" leaves it where it is.
        if (QFile::copy(info.absoluteFilePath(), target))
            DeleteFileIfExists(path);
        else if (AskYesNoRaw(question))
            DeleteFileIfExists(path);
        break;
    }
    default:
        break;
    }
}

void TFormImpDoc::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormImpDoc::dropEvent(QDropEvent* event)
{
    QStringList files;
    // Dropped links that are not local files are skipped; if none is left, no import starts, which
    // keeps RunImport from opening its file dialog on an empty list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    if (!files.isEmpty())
        RunImport(files);
}

void TFormImpDoc::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

// Runs the import dialog for one document kind; mode 1 restricts it to e-invoices. The kind is set
// after the context is saved and before the form is built, because the form's constructor reads
// it.
void ShowDocumentImport(int kind, const QString& helpPage, int mode)
{
    CurrentDocumentYear = WorkingYear;
    RecDocContext context;
    SaveDocumentContext(context);
    CurrentDocumentKind = kind;
    {
        // The inner block destroys the form before the context is restored, so the form lives
        // entirely under the import's own kind.
        TFormImpDoc form(helpPage, mode == 1);
        form.FillControls(LoadDocumentImportSettings());
        ShowFormModal(form);
        // Kept however the dialog was closed, so choices survive even when nothing was imported.
        SaveDocumentImportSettings(form.KeptSettings());
    }
    RestoreDocumentContext(context);
}

}  // namespace zel
