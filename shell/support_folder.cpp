/*
 * Gathers data files for the support service into one folder under the temporary folder. The
 * dialog turns its ticked boxes into a SupportDataChoice, SupportFolderCopies turns that into an
 * ordered list of masks, and FillSupportFolder makes the folder and runs the copies one by one;
 * ShowSupportDataFolder drives the three in that order. Building the list changes the current
 * document year and kind, which are program-wide. The copying also borrows the program-wide
 * BackupChangedDataOnly setting for a moment and puts it back.
 */
#include "shell/support_folder.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "core/dates.h"
#include "documents/document_files.h"
#include "shell/periodic_backup.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Kept apart from the button so that PrepareSupportForm can build the caption anew from it; a
// second preparation replaces the folder name instead of appending to it.
const QString kCreateCaption = QStringLiteral("Crea Cartella :  ");

// The masks of "Copia tutti gli archivi del programma" in the archive root folder; true: all files.
const std::pair<const char*, bool> kAllArchiveMasks[] = {
    {"*.A1K", true},   {"*.A1R", true},   {"*.ARC", true},  {"*.DTT", true},  {"*.DSV", true},
    {"*.ETC", false},  {"*.FPI", false},  {"*.GMV", false}, {"*.KEY", true},  {"*.NCD", false},
    {"*.NID", true},   {"*.PDP", false},  {"*.REC", false}, {"*.TST", true},  {"PnotaMag*.*", true},
    {"*.CMV", false},  {"*.0?", false},   {"*.1?", false},  {"*.2?", false},  {"*.DA_", false},
    {"*.DT_", true},   {"*.KE_", true},   {"*.NI_", true},  {"*.TS_", true},  {"*.UNC", false},
    {"*.BMP", false},  {"*.TXT", true},   {"*.CSV", true},  {"*.FPI", true},  {"*.TAB", true},
    {"*.M?C", true},   {"*.BAK", true},
};

// Taken from the archive root folder as complete copies, because SupportFolderCopies queues them
// without the second argument of its root helper.
const char* const kOtherDataMasks[] = {"*.TXT", "*.CSV", "*.FPI", "*.TAB", "*.M?C", "*.BAK"};

// A null descriptor gives "0", so the statement mask is still well formed: "EstCon0.*" instead of
// "EstCon.*".
QString ArchiveNumberText(const ArchiveDescriptor& archive)
{
    return QString::number(archive ? archive->NUMARCH : 0);
}

// Tries three names in turn: that of the open contacts archive when it is not blank, then the
// trimmed UserArchiveName, then the built-in default. The result is the stem to which
// SupportFolderCopies appends its extensions.
QString ContactsArchiveFileName()
{
    if (ContactsArchive && !IsBlank(ContactsArchive->NOME_ARCH7))
        return ContactsArchive->NOME_ARCH7;
    // The configured name becomes part of a file mask, so it is used only when IsNameInsideFolder
    // accepts it; otherwise the default name takes its place.
    return IsNameInsideFolder(UserArchiveName) ? UserArchiveName.trimmed() : QString::fromLatin1(kDefaultUserArchiveName);
}

// The first box decides: it is inverted and the others copy its new state, so a mixed group
// becomes uniform. With the first box ticked and the second empty, one call clears both.
// setChecked does not emit clicked, so the callers have to refresh the form themselves.
void SetInverted(QCheckBox* first, std::initializer_list<QCheckBox*> others)
{
    first->setChecked(!first->isChecked());
    for (QCheckBox* box : others)
        box->setChecked(first->isChecked());
}

}  // namespace

// Two runs on the same day give the same name. FillSupportFolder accepts a folder that is already
// there, so the second run adds to the first one's files.
QString SupportFolderName(int day, int month, int year)
{
    return QStringLiteral("InvioDati-") + QString::number(day) + QLatin1Char('-') + QString::number(month)
           + QLatin1Char('-') + QString::number(year);
}

// The order is fixed: the DAT and LOG files, then either the complete list or the single choices.
// Overlapping masks are kept. Ticking customers queues "CLIENTI.DAT" although "*.DAT" has already
// been queued, and the file is then simply copied again under the same name.
std::vector<SupportCopy> SupportFolderCopies(const SupportDataChoice& choice)
{
    std::vector<SupportCopy> copies;
    // Copies from the archive root take every matching file unless the caller says otherwise. The
    // system folder helper below has no such default, so its callers must state it.
    const auto root = [&copies](const QString& mask, bool all = true) { copies.push_back({false, mask, all}); };
    const auto sys = [&copies](const QString& mask, bool all) { copies.push_back({true, mask, all}); };

    root(QStringLiteral("*.DAT"));
    root(QStringLiteral("*.LOG"));
    // Both sources end in the same target folder. The system files come after the root files and
    // with false, so a system file replaces a root file of the same name only when the copy
    // already there is older.
    sys(QStringLiteral("*.DAT"), false);
    sys(QStringLiteral("*.LOG"), false);

    // The complete copy overrides the single choices. It returns before the year is assigned, so
    // the document context stays untouched on this path.
    if (choice.allArchives) {
        for (const auto& [mask, all] : kAllArchiveMasks)
            root(QString::fromLatin1(mask), all);
        sys(QStringLiteral("*.TXT"), false);
        return copies;
    }

    // Must come before the document loop, which builds its masks from the current year. The
    // assignment is made even when no document kind is chosen, and it is not undone.
    CurrentDocumentYear = choice.year;
    // Five names for one archive: "CLIENTI" gives CLIENTI.A1K, CLIENTI.A1R, CLIENTI.NCD,
    // CLIENTI.DAT and CLIENTI_m.Dat. The last entry is a suffix of the name and not just an
    // extension.
    const auto archiveFiles = [&root](const QString& name) {
        for (const char* extension : {".A1K", ".A1R", ".NCD", ".DAT", "_m.Dat"})
            root(name + QString::fromLatin1(extension));
    };
    if (choice.customers)
        archiveFiles(QStringLiteral("CLIENTI"));
    if (choice.suppliers)
        archiveFiles(QStringLiteral("FORNITOR"));
    if (choice.articles)
        archiveFiles(QStringLiteral("ARTICOLI"));
    if (choice.contacts)
        archiveFiles(ContactsArchiveFileName());
    // The archive number is part of the file name: customers archive number 1 gives the mask
    // "EstCon1.*".
    if (choice.customerStatements)
        root(QStringLiteral("EstCon") + ArchiveNumberText(CustomersArchive) + QStringLiteral(".*"));
    if (choice.supplierStatements)
        root(QStringLiteral("EstCon") + ArchiveNumberText(SuppliersArchive) + QStringLiteral(".*"));

    // Pairs the program's document kind numbers with the choices. The order of the rows also
    // decides which kind stays current afterwards: with quotes and invoices ticked, kind 4 is
    // handled first and kind 1 remains.
    const std::pair<int, bool> documents[] = {
        {4, choice.quotes},          {2, choice.deliveryNotes},  {1, choice.invoices},
        {5, choice.purchaseInvoices}, {3, choice.customerOrders}, {7, choice.supplierOrders},
        {6, choice.purchaseDeliveryNotes},
    };
    for (const auto& [kind, chosen] : documents) {
        if (!chosen)
            continue;
        // The stem and the party archive number are fetched below without arguments and depend on
        // the current kind, so it has to be set before the mask is put together.
        CurrentDocumentKind = kind;
        // Every series of the year.
        root(GetDocumentFileStem() + FormatTwoDigitsMod100(CurrentDocumentYear) + QLatin1Char('?')
             + GetPartyArchiveNumberText() + QStringLiteral(".*"));
    }

    if (choice.stockLedger)
        root(QStringLiteral("PnotaMag*.*"));
    if (choice.journal) {
        for (const char* mask : {"*.CMV", "*.0?", "*.1?", "*.2?", "*.UNC", "*.GMV"})
            root(QString::fromLatin1(mask));
    }
    if (choice.labelLayouts)
        root(QStringLiteral("*.ETC"));
    if (choice.documentLayouts) {
        root(QStringLiteral("*.PDP"));
        root(QStringLiteral("*.BMP"));
    }
    if (choice.production)
        root(QStringLiteral("Dbase*.*"));
    // The same masks as in the complete copy, followed by the system folder's text files. Those
    // are queued last and with false, so newer text files already gathered from the root are kept.
    if (choice.otherData) {
        for (const char* mask : kOtherDataMasks)
            root(QString::fromLatin1(mask));
        sys(QStringLiteral("*.TXT"), false);
    }
    return copies;
}

// An existing folder is reused and not emptied, so files of an earlier run stay in it. The result
// tells only whether the folder is there; single files that could not be copied do not change it.
bool FillSupportFolder(const QString& folder, const std::vector<SupportCopy>& copies)
{
    const QString target = NativePath(folder);
    // One level: the temporary folder must be there.
    if (!QFileInfo(target).isDir() && !QDir().mkdir(target))
        return false;
    ShowWaitMessage(TranslateText(QStringLiteral("Copia dei dati per l'Assistenza in corso ...")));
    const QString archiveRoot = GetArchiveRootFolder();
    const QString sysFolder = GetSysFolderResolved();
    // Links of the data folder lead anywhere: they are not copied, and the user is told which.
    QStringList links;
    for (const SupportCopy& copy : copies) {
        ShowWaitMessage(TranslateText(QStringLiteral("Copia di ")) + copy.mask);
        const QString& source = copy.fromSystemFolder ? sysFolder : archiveRoot;
        // A complete copy does not depend on the backup setting, so it needs none of the saving
        // and restoring done below.
        if (copy.all) {
            CopyAllDataFilesAlways(source, target, copy.mask, false, false, &links);
            continue;
        }
        // CopyAllDataFiles skips up-to-date files according to this setting, which belongs to the
        // user's backup options. It is forced on for one copy and restored both after success and
        // on an exception. Left on, it would change later backups and could be saved as if the
        // user had chosen it.
        const bool saved = BackupChangedDataOnly;
        BackupChangedDataOnly = true;
        try {
            CopyAllDataFiles(source, target, copy.mask, false, false, nullptr, &links);
        } catch (...) {
            BackupChangedDataOnly = saved;
            HideWaitWindow();
            throw;
        }
        BackupChangedDataOnly = saved;
    }
    // The wait window has to go before the warning below opens, or it would stand beside a dialog
    // that waits for the user.
    HideWaitWindow();
    // One link can match several masks, for example "*.DAT" and "CLIENTI.DAT", and would then be
    // listed once for each.
    links.removeDuplicates();
    if (!links.isEmpty())
        ShowWarning(QStringLiteral("Collegamenti non copiati nella cartella per l'Assistenza:\n") + links.join(u'\n'));
    return true;
}

// --- The form ------------------------------------------------------------------------------------

TFormInvDat::TFormInvDat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInvDat"));
    setWindowTitle(QStringLiteral("Creazione Cartella Dati per invio in Assistenza"));

    InstructionsLabel = new QLabel(
        QStringLiteral("Consente la creazione di una Cartella Dati da inviare per analisi in Assistenza\n"
                       "I passi da seguire sono:\n"
                       "1) Scegliere quali dati inviare (fare clic sulle rispettive caselle)\n"
                       "2) Creare la cartella contenente i dati (fare clic sul tasto in basso a sinistra)\n"
                       "3) Comprimere la cartella (fare clic sulla cartella con il tasto destro del mouse e "
                       "scegliere Invia a > Cartella compressa)\n"
                       "4) Inviare per e-mail il file compresso ottenuto al servizio di Assistenza"),
        this);
    InstructionsLabel->setWordWrap(true);

    DataGroup = new QGroupBox(QStringLiteral(" Dati da Copiare "), this);
    const auto box = [this](const QString& caption) { return new QCheckBox(caption, DataGroup); };
    // Makes a column heading that works like a button. It is underlined and has a hand cursor
    // because nothing else shows that it can be clicked.
    const auto groupLabel = [this](const QString& caption) {
        auto* label = new QLabel(caption, DataGroup);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the dialog watches its mouse events and eventFilter
        // recognises the label by its pointer.
        label->installEventFilter(this);
        return label;
    };
    MasterDataLabel = groupLabel(QStringLiteral("Anagrafica"));
    ArticlesBox = box(QStringLiteral("Articoli"));
    CustomersBox = box(QStringLiteral("Clienti"));
    SuppliersBox = box(QStringLiteral("Fornitori"));
    ContactsBox = box(QStringLiteral("Personale"));
    StatementsLabel = groupLabel(QStringLiteral("Estratto Conto"));
    CustomerStatementsBox = box(QStringLiteral("Clienti"));
    SupplierStatementsBox = box(QStringLiteral("Fornitori"));
    SalesLabel = groupLabel(QStringLiteral("Documenti Vendita"));
    QuotesBox = box(QStringLiteral("Preventivi"));
    DeliveryNotesBox = box(QStringLiteral("DdT"));
    InvoicesBox = box(QStringLiteral("Fatture"));
    CustomerOrdersBox = box(QStringLiteral("Ordini"));
    PurchasesLabel = groupLabel(QStringLiteral("Documenti Acquisto"));
    SupplierOrdersBox = box(QStringLiteral("Ordini"));
    PurchaseDeliveryNotesBox = box(QStringLiteral("DdT"));
    PurchaseInvoicesBox = box(QStringLiteral("Fatture"));
    YearLabel = new QLabel(QStringLiteral("Anno"), DataGroup);
    YearEdit = new QLineEdit(DataGroup);
    // The validator keeps out letters and negative numbers but still lets 0 or an empty field
    // through; RefreshSupportForm disables the button for those.
    YearEdit->setValidator(new QIntValidator(0, 9999, YearEdit));
    YearEdit->setMaximumWidth(60);
    StockLedgerBox = box(QStringLiteral("Prima Nota Magazzino"));
    JournalBox = box(QStringLiteral("Prima Nota Contabile"));
    LabelLayoutsBox = box(QStringLiteral("Moduli di stampa Etichette"));
    DocumentLayoutsBox = box(QStringLiteral("Moduli per la stampa dei Documenti"));
    ProductionBox = box(QStringLiteral("Produzione"));
    OtherDataBox = box(QStringLiteral("Altri dati "));

    auto* grid = new QGridLayout(DataGroup);
    // The heading goes in row 0 and the boxes from row 1 down. The longest columns have four boxes
    // and end in row 4, which is why the year starts in row 5.
    const auto column = [grid](int c, QLabel* label, std::initializer_list<QCheckBox*> boxes) {
        grid->addWidget(label, 0, c);
        int r = 1;
        for (QCheckBox* b : boxes)
            grid->addWidget(b, r++, c);
    };
    column(0, MasterDataLabel, {ArticlesBox, CustomersBox, SuppliersBox, ContactsBox});
    column(1, StatementsLabel, {CustomerStatementsBox, SupplierStatementsBox});
    column(2, SalesLabel, {QuotesBox, DeliveryNotesBox, InvoicesBox, CustomerOrdersBox});
    column(3, PurchasesLabel, {SupplierOrdersBox, PurchaseDeliveryNotesBox, PurchaseInvoicesBox});
    auto* year = new QHBoxLayout;
    year->addWidget(YearLabel);
    year->addWidget(YearEdit);
    year->addStretch(1);
    grid->addLayout(year, 5, 2, 1, 2);
    grid->addWidget(StockLedgerBox, 6, 0);
    grid->addWidget(JournalBox, 6, 1);
    grid->addWidget(LabelLayoutsBox, 7, 0);
    grid->addWidget(DocumentLayoutsBox, 7, 1, 1, 2);
    grid->addWidget(ProductionBox, 8, 0);
    grid->addWidget(OtherDataBox, 8, 1);

    // Stands outside DataGroup, because ticking its box hides that whole group. Inside it, the box
    // would vanish with the rest and could not be cleared again.
    AllArchivesGroup = new QGroupBox(this);
    AllArchivesBox = new QCheckBox(QStringLiteral("Copia tutti gli archivi del programma"), AllArchivesGroup);
    QFont bold = AllArchivesBox->font();
    bold.setBold(true);
    AllArchivesBox->setFont(bold);
    auto* all = new QHBoxLayout(AllArchivesGroup);
    all->addWidget(AllArchivesBox);

    Panel1 = new GradientWidget(this);
    CreateButton = new QPushButton(kCreateCaption, Panel1);
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(CreateButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InstructionsLabel);
    layout->addWidget(DataGroup);
    layout->addWidget(AllArchivesGroup);
    layout->addStretch(1);
    layout->addWidget(Panel1);

    // The signal is clicked and not toggled, so boxes changed by code do not refresh the form one
    // by one. The label handlers change several boxes and then refresh once.
    std::vector<QCheckBox*> boxes = DataBoxes();
    boxes.push_back(AllArchivesBox);
    for (QCheckBox* b : boxes)
        connect(b, &QCheckBox::clicked, this, [this] { RefreshSupportForm(); });
    connect(YearEdit, &QLineEdit::textChanged, this, [this] { RefreshSupportForm(); });
    connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
}

TFormInvDat::~TFormInvDat() = default;

// The kinds whose file masks contain the year. RefreshSupportForm shows the year field as soon as
// one of them is ticked.
std::vector<QCheckBox*> TFormInvDat::DocumentBoxes() const
{
    return {QuotesBox,         DeliveryNotesBox,         InvoicesBox,        CustomerOrdersBox,
            SupplierOrdersBox, PurchaseDeliveryNotesBox, PurchaseInvoicesBox};
}

// The boxes inside DataGroup, without the one for the complete copy. A new box has to be added
// here, or its clicks would not refresh the form and it could not enable the create button; Choice
// needs it as well.
std::vector<QCheckBox*> TFormInvDat::DataBoxes() const
{
    std::vector<QCheckBox*> boxes{ArticlesBox, CustomersBox, SuppliersBox, ContactsBox, CustomerStatementsBox,
                                  SupplierStatementsBox};
    for (QCheckBox* b : DocumentBoxes())
        boxes.push_back(b);
    for (QCheckBox* b : {StockLedgerBox, JournalBox, LabelLayoutsBox, DocumentLayoutsBox, ProductionBox, OtherDataBox})
        boxes.push_back(b);
    return boxes;
}

// Setting the year text already refreshes the form through textChanged, but Qt sends no signal
// when the text stays the same. The explicit call covers that case.
void TFormInvDat::PrepareSupportForm(const QString& folderName, int year)
{
    CreateButton->setText(kCreateCaption + folderName);
    YearEdit->setText(QString::number(year));
    RefreshSupportForm();
}

void TFormInvDat::RefreshSupportForm()
{
    bool anyBox = AllArchivesBox->isChecked();
    for (QCheckBox* b : DataBoxes())
        anyBox = anyBox || b->isChecked();
    bool anyDocument = false;
    for (QCheckBox* b : DocumentBoxes())
        anyDocument = anyDocument || b->isChecked();
    // The year must be positive even while its field is hidden. This normally holds because
    // PrepareSupportForm has filled it with the current document year.
    CreateButton->setEnabled(ParseIntegerOrZero(YearEdit->text()) > 0 && anyBox);
    YearLabel->setVisible(anyDocument);
    YearEdit->setVisible(anyDocument);
    // The hidden boxes keep their ticks, so clearing the complete copy brings the earlier
    // selection back.
    DataGroup->setVisible(!AllArchivesBox->isChecked());
}

// Reads the hidden boxes and the hidden year too. That does no harm with the complete copy, since
// SupportFolderCopies then ignores them.
SupportDataChoice TFormInvDat::Choice() const
{
    SupportDataChoice choice;
    choice.articles = ArticlesBox->isChecked();
    choice.customers = CustomersBox->isChecked();
    choice.suppliers = SuppliersBox->isChecked();
    choice.contacts = ContactsBox->isChecked();
    choice.customerStatements = CustomerStatementsBox->isChecked();
    choice.supplierStatements = SupplierStatementsBox->isChecked();
    choice.quotes = QuotesBox->isChecked();
    choice.deliveryNotes = DeliveryNotesBox->isChecked();
    choice.invoices = InvoicesBox->isChecked();
    choice.customerOrders = CustomerOrdersBox->isChecked();
    choice.supplierOrders = SupplierOrdersBox->isChecked();
    choice.purchaseDeliveryNotes = PurchaseDeliveryNotesBox->isChecked();
    choice.purchaseInvoices = PurchaseInvoicesBox->isChecked();
    choice.year = ParseIntegerOrZero(YearEdit->text());
    choice.stockLedger = StockLedgerBox->isChecked();
    choice.journal = JournalBox->isChecked();
    choice.labelLayouts = LabelLayoutsBox->isChecked();
    choice.documentLayouts = DocumentLayoutsBox->isChecked();
    choice.production = ProductionBox->isChecked();
    choice.otherData = OtherDataBox->isChecked();
    choice.allArchives = AllArchivesBox->isChecked();
    return choice;
}

void TFormInvDat::MasterDataLabelClick()
{
    SetInverted(ArticlesBox, {CustomersBox, SuppliersBox, ContactsBox});
    RefreshSupportForm();
}

void TFormInvDat::StatementsLabelClick()
{
    SetInverted(CustomerStatementsBox, {SupplierStatementsBox});
    RefreshSupportForm();
}

void TFormInvDat::SalesLabelClick()
{
    SetInverted(QuotesBox, {DeliveryNotesBox, InvoicesBox, CustomerOrdersBox});
    RefreshSupportForm();
}

void TFormInvDat::PurchasesLabelClick()
{
    SetInverted(SupplierOrdersBox, {PurchaseDeliveryNotesBox, PurchaseInvoicesBox});
    RefreshSupportForm();
}

// The flag, and not the dialog's result, tells ShowSupportDataFolder that the folder is wanted.
// Closing the dialog in another way leaves it false.
void TFormInvDat::CreateButtonClick()
{
    CreateRequested = true;
    accept();
}

// Acts when the mouse button is released over one of the four headings. The event is still passed
// on, so the label handles it as usual.
bool TFormInvDat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == MasterDataLabel)
            MasterDataLabelClick();
        else if (watched == StatementsLabel)
            StatementsLabelClick();
        else if (watched == SalesLabel)
            SalesLabelClick();
        else if (watched == PurchasesLabel)
            PurchasesLabelClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormInvDat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    setWindowTitle(TranslateText(windowTitle()));
}

// The folder is made after the dialog has closed. The proposed year is read before
// SupportFolderCopies overwrites CurrentDocumentYear with the chosen one.
bool ShowSupportDataFolder()
{
    const QString name = SupportFolderName(TodayDay, TodayMonth, TodayYear);
    TFormInvDat form;
    form.PrepareSupportForm(name, CurrentDocumentYear);
    ShowFormModal(form);
    if (!form.CreateRequested)
        return false;
    // The explorer opens the parent folder, so that the user sees the new folder itself and can
    // compress it as the instructions say. It stays closed when the folder could not be made.
    if (FillSupportFolder(JoinTempFolder(name), SupportFolderCopies(form.Choice())))
        ExploreFolder(TempFolder);
    return true;
}

}  // namespace zel
