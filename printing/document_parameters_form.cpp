/*
 * Lets the user edit the parameters of one document kind and series in a dialog of numbered pages
 * chosen from a tree. ShowDocumentParameters makes the kind current, reads the file into the
 * shared record and fills the controls; after OK it stores the controls in the record and writes
 * the file, and a last read brings the record back to the file's content. Import and restore
 * change the record and refill the form, while the other handlers work mainly on the controls. The
 * page numbers tie together the tree, the page book, the titles and the check of typed figures.
 */
#include "printing/document_parameters_form.h"

#include "core/layout_builder.h"
#include "printing/document_parameters_form_parts.h"

namespace zel {

using namespace parameters_form_parts;

namespace {

// A grid page's rows and columns kept to the top left: the room left goes below and right.
void keepToTopLeft(QGridLayout* grid, int freeColumn)
{
    // rowCount() is one past the last row, so the stretch falls on an empty row: with rows 0 to 10
    // in use it is row 11.
    grid->setRowStretch(grid->rowCount(), 1);
    // Most callers pass the column after their last control, 4 for a page four columns wide. Page
    // 60 passes 2, its own last column, so the label of the due-date book takes the spare width
    // there.
    grid->setColumnStretch(freeColumn, 1);
}

}  // namespace

// Searches the caption table from the top and converts the UTF-8 title it finds. A page number
// without an entry gives an empty text.
QString GetParameterPageTitle(int page)
{
    for (const PageCaption& p : kPageCaptions)
        if (p.page == page)
            return QString::fromUtf8(p.title);
    return QString();
}

// Titles the two status filters for the kind in CurrentDocumentKind, so the kind has to be current
// before the call. Either pointer may be null and is then skipped, which lets a caller caption one
// group alone.
void SetStatusFilterCaptions(RadioGroupBox* first, RadioGroupBox* second)
{
    const int kind = CurrentDocumentKind;
    QString a, b;
    switch (kind) {
    case 2: a = QStringLiteral(" Trasf-Fatt "); b = QStringLiteral(" Scaricati "); break;
    case 3:
    case 7: a = QStringLiteral(" Evasi "); b = QStringLiteral(" Trasferiti "); break;
    case 4: a = QStringLiteral(" Confermati "); b = QStringLiteral(" Trasferiti "); break;
    case 5: a = QStringLiteral(" Pagate "); b = QStringLiteral(" Contabilizzate "); break;
    case 6: a = QStringLiteral(" Trasf-Fatt "); b = QStringLiteral(" Caricati "); break;
    // Kinds outside 2 to 7 end here, with the captions of a document that is cashed and posted.
    default: a = QStringLiteral(" Incassate "); b = QStringLiteral(" Contabilizzate "); break;
    }
    // The "no filter" word agrees in gender with the document: feminine for the invoice kinds,
    // masculine for the others.
    const QString all = isInvoiceKind(kind) ? QStringLiteral("tutte") : QStringLiteral("tutti");
    for (auto [group, caption] : {std::pair{first, a}, std::pair{second, b}}) {
        if (!group)
            continue;
        group->setTitle(caption);
        QStringList items = group->items();
        // A group without items gets three entries, the first left blank because the next step
        // fills it. A group that has items keeps its own texts from the second on.
        if (items.isEmpty())
            items = {QString(), QStringLiteral("Si"), QStringLiteral("No")};
        items[0] = all;
        // items is a local copy, so the new first word reaches the group through this call.
        group->setItems(items);
    }
}

// --- Construction ------------------------------------------------------------------------------------

TFormSysFat::TFormSysFat(QWidget* parent) : QDialog(parent)
{
    // The order of construction matters. The pages and buttons come first, then the layout, then
    // the connections, because connectRules and the handlers use the control pointers made by the
    // build functions.
    setObjectName(QStringLiteral("FormSysFat"));
    setWindowTitle(QStringLiteral("Parametri Documento"));

    PageControl2 = new QTabWidget;
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    PageControl2->addTab(TreeView1, QStringLiteral("Gruppi"));
    PageControl2->setMinimumWidth(200);

    Label_Titolo = new QLabel;
    QFont titleFont = Label_Titolo->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    Label_Titolo->setFont(titleFont);
    // The stack has to exist before the four build functions run: addPage hands it to the page
    // book for each page.
    PageControl1 = new QStackedWidget;
    buildInitialPages();
    buildPrintPages();
    buildAutomaticPages();
    buildPersonalisationPages();

    RichEdit_Help = new QTextEdit;
    RichEdit_Help->setReadOnly(true);
    RichEdit_Help->setMaximumHeight(90);
    // Mouse events of a text edit arrive at its viewport, so the filter is installed there and not
    // on the edit itself.
    RichEdit_Help->viewport()->installEventFilter(this);
    CheckBox27 = new QCheckBox(QStringLiteral("Help"));
    CheckBox27->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    CheckBox27->setChecked(FormHelpDisplayOn);
    // The check box and the panel start from the same flag, so they agree when the form opens.
    RichEdit_Help->setVisible(FormHelpDisplayOn);
    BitBtn5 = new QPushButton(QStringLiteral("Help"));
    BitBtn_Help = new QPushButton(QStringLiteral("+"));
    BitBtn_Help->setToolTip(QStringLiteral("Ingrandisci l'Help"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    Button_imp = new QPushButton(QStringLiteral("Importa"));
    CheckBox_DaFile = new QCheckBox(QStringLiteral("da file"));
    Button_def2 = new QPushButton(QStringLiteral("Ripristina"));
    auto* right = new QWidget;
    right->setMinimumWidth(590);
    SetPageLayout(right, Column({Label_Titolo, Grow(PageControl1), RichEdit_Help}))->setContentsMargins(0, 0, 0, 0);

    auto* splitter = new QSplitter;
    splitter->addWidget(PageControl2);
    splitter->addWidget(right);
    // Index 1 is the right side. It takes the extra width when the window grows, and the tree
    // keeps its own.
    splitter->setStretchFactor(1, 1);
    // Neither side can be dragged shut, which would hide the tree or the pages.
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    GradientWidget* buttons = ButtonPanel(this, {Button_imp, Button_def2, BitBtn_Help}, {BitBtn1, BitBtn2, BitBtn5});
    // The panel was given the buttons alone, so the two check boxes are slotted in afterwards: "da
    // file" right after "Importa", "Help" right before "+". Their places are looked up from the
    // neighbouring button, so they still hold when the button lists above change.
    if (auto* bar = qobject_cast<QHBoxLayout*>(buttons->layout())) {
        bar->insertWidget(bar->indexOf(Button_imp) + 1, CheckBox_DaFile);
        bar->insertWidget(bar->indexOf(BitBtn_Help), CheckBox27);
    }
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);
    setMinimumWidth(620);
    resize(1060, 720);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button_imp, &QPushButton::clicked, this, [this] { Button_impClick(); });
    connect(Button_def2, &QPushButton::clicked, this, [this] { Button_def2Click(); });
    // Two signals lead to the same handler. itemClicked covers a click on the node that is already
    // current, currentItemChanged covers the keyboard and changes made by code. A click on another
    // node runs the handler twice, with the same result.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Click(); });
    connectRules();
    buildTools();
    connectTools();
    // The application's hints and the mouse over the controls reach the help panel while the form exists.
    qApp->installEventFilter(this);
    // Enter belongs to the grids and edits: no button of the form takes it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

// Files a new page under its number and returns the widget to lay out. ShowParameterPage and the
// tree nodes use the same number to find the page again.
QWidget* TFormSysFat::addPage(int page, const QString& caption)
{
    return book_.add(PageControl1, page, caption);
}

// Builds pages 10 to 14. Each block creates its controls without a parent and then lays them out,
// which hands them to the page; their values are put in later, when the form is filled.
void TFormSysFat::buildInitialPages()
{
    // 10
    {
        QWidget* page = addPage(10, QStringLiteral("10-Inizializza"));
        Edit1_Tit = new QLineEdit;
        Label_Bolli = new QLabel(QStringLiteral("Spese bolli"));
        Edit_Bolli = numberEdit();
        Label_Varie = new QLabel(QStringLiteral("Spese varie"));
        Edit_Varie = numberEdit();
        Edit_VarieIva = numberEdit(60);
        Label_Trasp = new QLabel(QStringLiteral("Trasporto"));
        Edit_Trasp = numberEdit();
        Edit_TraspIva = numberEdit(60);
        Edit_Qta = numberEdit();
        CheckBox_PropNum = new QCheckBox(QStringLiteral("Inizializzare il numero documento durante l'inserimento"));
        CheckBox_Alfa = new QCheckBox(QStringLiteral("N. documento di tipo alfanumerico"));
        Label_Suff = new QLabel(QStringLiteral("Suffisso"));
        QStringList suffixes{QStringLiteral(" "), QStringLiteral("/PA")};
        // Adds "/A" to "/L"; with the blank and "/PA" the list has 14 entries.
        for (char c = 'A'; c <= 'L'; ++c)
            suffixes << QStringLiteral("/") + QLatin1Char(c);
        ComboBox_Suff = combo(suffixes, true);
        CheckBox8_NcReso = new QCheckBox(QStringLiteral("Nota di Credito"));
        CheckBox_IvaCassa = new QCheckBox(QStringLiteral("IVA per cassa"));
        Label_Elett = new QLabel(QStringLiteral("Inizializzare il flag \"Documento Elettronico\""));
        ComboBox_Elett = combo({QStringLiteral("No (modificabile)"), QStringLiteral("Si   (sempre)"),
                                QStringLiteral("No (fisso)"), QStringLiteral("Si   (modificabile)")});
        Label3_Mm = linkButton(QStringLiteral("Mag."));

        // A function and not a shared label, because one widget cannot stand in two cells of the
        // grid: each use makes a new caption.
        const auto vatCaption = [] { return Span(new QLabel(QStringLiteral("iva %")), 1, Qt::AlignRight); };
        keepToTopLeft(SetPageLayout(page, Grid({
                          {new QLabel(QStringLiteral("Tipo documento")), Span(Edit1_Tit, 3)},
                          {Label_Bolli, Edit_Bolli},
                          {Label_Varie, Edit_Varie, vatCaption(), Edit_VarieIva},
                          {Label_Trasp, Edit_Trasp, vatCaption(), Edit_TraspIva},
                          {new QLabel(QStringLiteral("Quantità")), Edit_Qta},
                          {Span(CheckBox_PropNum, 4)},
                          {Span(CheckBox_Alfa, 2), Span(Label_Suff, 1, Qt::AlignRight), ComboBox_Suff},
                          {Span(CheckBox8_NcReso, 4)},
                          {Span(CheckBox_IvaCassa, 4)},
                          {Span(Label_Elett, 2), Span(ComboBox_Elett, 2)},
                          {Span(Label3_Mm, 4, Qt::AlignLeft)},
                      })),
                      4);
    }
    // 11
    {
        QWidget* page = addPage(11, QStringLiteral("11-Ritenuta"));
        // Toggling this box or CheckBox21 applies the value rules again (see connectRules).
        // ShowDocumentParameters also compares this box before and after the dialog, to ask about
        // switching off the sundry expenses calculation.
        CheckBox10 = new QCheckBox(QStringLiteral("Gestire la Ritenuta d'acconto e/o contributi"));
        Label_Rit = new QLabel(QStringLiteral("Ritenuta d'Acc. %"));
        Edit_Rit = numberEdit();
        Label_Contr = new QLabel(QStringLiteral("Contributi %"));
        Edit_Contr = numberEdit();
        Label_ContrIva = new QLabel(QStringLiteral("+iva %"));
        Edit_ContrIva = numberEdit();
        // Qt makes radio buttons with the same parent exclusive, so the box of their own keeps
        // these three apart from other radio buttons on the page.
        GroupBox_Contr = new QGroupBox;
        RadioButton_Cassa = new QRadioButton(QStringLiteral("Cassa"));
        RadioButton_Inps = new QRadioButton(QStringLiteral("INPS"));
        RadioButton_Enasarco = new QRadioButton(QStringLiteral("Enasarco"));
        SetPageLayout(GroupBox_Contr, Row({RadioButton_Cassa, RadioButton_Inps, RadioButton_Enasarco}));
        CheckBox_RitNeg = new QCheckBox(QStringLiteral("calcola ritenuta su cod. iva  < 0"));
        CheckBox21 = new QCheckBox(QStringLiteral("Gestire uno scadenzario per la Ritenuta d'acconto"));
        // A new number runs UpdateDueDateBookNames. The label beside it is made without a text.
        SpinEdit5 = spin(1, 9999);
        Label_Scad5 = new QLabel;
        keepToTopLeft(SetPageLayout(page, Grid({
                          {Span(CheckBox10, 4)},
                          {Label_Rit, Edit_Rit},
                          {Label_Contr, Edit_Contr, Span(Label_ContrIva, 1, Qt::AlignRight), Edit_ContrIva},
                          {Span(GroupBox_Contr, 4)},
                          {Span(CheckBox_RitNeg, 4)},
                          {Span(CheckBox21, 4)},
                          {SpinEdit5, Span(Label_Scad5, 3)},
                      })),
                      4);
    }
    // 12
    {
        QWidget* page = addPage(12, QStringLiteral("12-Dati-Agg"));
        // The headings are kept outside the table's rows, so the first question stands on row 0
        // and the table has one row less than kExtraDataGridRows.
        StringGrid1 = new QTableWidget(kExtraDataGridRows - 1, 5);
        // Later code addresses these columns by number: 1 the question, 2 the default answer, 3
        // the party field, 4 the flag. A column put between them would shift those indexes, for
        // instance in CheckBox_St1Click.
        StringGrid1->setHorizontalHeaderLabels({QStringLiteral("N."), QStringLiteral("Dati personalizzati"),
                                                QStringLiteral("Risposte predefinite"), QStringLiteral("Campi"),
                                                QString()});
        StringGrid1->verticalHeader()->setVisible(false);
        StringGrid1->horizontalHeader()->setStretchLastSection(true);
        // 0 is allowed here, whereas SpinEdit_RifRiga on page 63 starts at 1. Both end at the
        // number of extra data rows.
        SpinEdit_Pag = spin(0, kExtraDataCount);
        CheckBox_Bloc = new QCheckBox(QStringLiteral("Blocca"));
        SetPageLayout(page, Column({
                                new QLabel(QStringLiteral("Dati Aggiuntivi della testata del documento, Personalizza Testata")),
                                Grow(StringGrid1),
                                Row({new QLabel(QStringLiteral("Pagamenti")), SpinEdit_Pag, CheckBox_Bloc, Stretch()}),
                            }));
    }
    // 13
    {
        QWidget* page = addPage(13, QStringLiteral("13-Mail"));
        Edit_Ogg = new QLineEdit;
        CheckBox_Cc = new QCheckBox(QStringLiteral("Cc"));
        Edit_Cc = new QLineEdit;
        CheckBox_Ccn = new QCheckBox(QStringLiteral("Ccn"));
        Edit_Ccn = new QLineEdit;
        RichEdit_Mail = new QTextEdit;
        // Formatting pasted into the mail text is kept instead of being reduced to plain text.
        RichEdit_Mail->setAcceptRichText(true);
        BitBtn4 = new QPushButton(QStringLiteral("Salva testo"));
        JvXPButton1 = new QPushButton(QStringLiteral("Leggi testo"));
        auto* pec = new QGroupBox(QStringLiteral(" Invio Pec "));
        CheckBox_Ccp = new QCheckBox(QStringLiteral("Cc"));
        Edit_Ccp = new QLineEdit;
        CheckBox_Ccnp = new QCheckBox(QStringLiteral("Ccn"));
        Edit_Ccnp = new QLineEdit;
        CheckBox_CcCli = new QCheckBox(QStringLiteral("Cc al Cliente destinatario del documento"));
        SetPageLayout(pec, Grid({
                               {CheckBox_Ccp, Edit_Ccp},
                               {CheckBox_Ccnp, Edit_Ccnp},
                               {Span(CheckBox_CcCli, 2)},
                           }));
        // The mail text has to stay the fourth row of this grid, index 3, because the stretch set
        // below goes by that index. A row added above it would move the spare height to another
        // control.
        auto* g = SetPageLayout(page, Grid({
                                          {new QLabel(QStringLiteral("Oggetto")), Span(Edit_Ogg, 3)},
                                          {CheckBox_Cc, Span(Edit_Cc, 3)},
                                          {CheckBox_Ccn, Span(Edit_Ccn, 3)},
                                          {Span(RichEdit_Mail, 4)},
                                          {Skip(2), JvXPButton1, BitBtn4},
                                          {Span(pec, 4)},
                                      }));
        // The text takes the room.
        g->setRowStretch(3, 1);
        connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
        connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    }
    // 14
    {
        QWidget* page = addPage(14, QStringLiteral("14-Iniz-FE"));
        // The flag column is the last one, so the table has that index plus one columns. As on
        // page 12, the headings take no row of their own.
        StringGrid_FE = new QTableWidget(kEInvoiceGridRows - 1, kEInvoiceFlagColumn + 1);
        StringGrid_FE->setHorizontalHeaderLabels(
            {QStringLiteral("N."), QStringLiteral("Campi Documento El."), QStringLiteral("Risposte predefinite"), QString()});
        // The column stays in the table and can hold a value for each row, but the user does not
        // see it.
        StringGrid_FE->setColumnHidden(kEInvoiceFlagColumn, true);
        StringGrid_FE->verticalHeader()->setVisible(false);
        // With the flag column hidden, the stretch goes to the last visible column, the default
        // answers.
        StringGrid_FE->horizontalHeader()->setStretchLastSection(true);
        SetPageLayout(page, Column({
                                new QLabel(QStringLiteral("Inizializzare alcuni dati della Fattura Elettronica con una "
                                                          "risposta predefinita o con un campo dell’anagrafica")),
                                Grow(StringGrid_FE),
                            }));
    }
}

// Builds pages 20 and 21: what printing creates and updates, and the names and choice of the print
// modules.
void TFormSysFat::buildPrintPages()
{
    // 20
    {
        QWidget* page = addPage(20, QStringLiteral("20-Stampa"));
        SpinEdit_Copie = spin(0, 99);
        RadioGroup_Pdf = radioGroup(QStringLiteral(" Creare in modo automatico il pdf dei documenti "),
                                    {QStringLiteral("no"), QStringLiteral("si, solo la prima volta che si stampa"),
                                     QStringLiteral("sempre, ad ogni stampa")});
        Label_Agg = new QLabel(QStringLiteral("Durante la stampa del documento aggiornare:"));
        // Of the boxes on this page, this one and CheckBox_DdtFatt apply the value rules again
        // when toggled; the others have no connection in connectRules.
        CheckBox_Mag = new QCheckBox(QStringLiteral("Magazzino"));
        CheckBox_SoloImm = new QCheckBox(QStringLiteral("solo con le Fatture Immediate"));
        CheckBox_DdtFatt = new QCheckBox(QStringLiteral("Movimentare come se fosse una Fattura"));
        CheckBox_Eco = new QCheckBox(QStringLiteral("Estratto Conto Cliente"));
        CheckBox_Sca = new QCheckBox(QStringLiteral("Scadenzario Clienti"));
        CheckBox_Pno = new QCheckBox(QStringLiteral("Prima Nota Contabile"));
        CheckBox_Omet = new QCheckBox(
            QStringLiteral("Omettere le descrizioni uguali nel documento (vengono sostituite dalle \" \")"));
        CheckBox_ScMerci = new QCheckBox(QStringLiteral("Evidenziare lo sconto merci nella stampa del dettaglio"));
        keepToTopLeft(SetPageLayout(page, Grid({
                          {new QLabel(QStringLiteral("N° di copie da stampare")), SpinEdit_Copie},
                          {Span(RadioGroup_Pdf, 3)},
                          {Span(Label_Agg, 3)},
                          {CheckBox_Mag, CheckBox_SoloImm, CheckBox_DdtFatt},
                          {Span(CheckBox_Eco, 3)},
                          {Span(CheckBox_Sca, 3)},
                          {Span(CheckBox_Pno, 3)},
                          {Span(CheckBox_Omet, 3)},
                          {Span(CheckBox_ScMerci, 3)},
                      })),
                      3);
    }
    // 21
    {
        QWidget* page = addPage(21, QStringLiteral("21-St-Moduli"));
        auto* g = new QGridLayout(page);
        // Index i stands for print module i + 1 in both arrays, so row 0 is labelled "Modulo 1".
        for (int i = 0; i < kPrintModuleCount; ++i) {
            Edit_Mod[i] = new QLineEdit;
            CheckBox_St[i] = new QCheckBox(QStringLiteral("Stampare"));
            g->addWidget(new QLabel(QStringLiteral("Modulo ") + QString::number(i + 1)), i, 0);
            g->addWidget(Edit_Mod[i], i, 1);
            g->addWidget(CheckBox_St[i], i, 2);
            // The signal is clicked and not toggled, so setting the boxes from code does not run
            // the handler. The handler gets no index, because it updates the marks of the modules
            // as a whole.
            connect(CheckBox_St[i], &QCheckBox::clicked, this, [this] { CheckBox_St1Click(); });
        }
        CheckBox_Mod12 = new QCheckBox(
            QStringLiteral("Associare il modulo 1 alle fatture differite ed il  2 alle fatture immediate"));
        CheckBox_Mod6 = new QCheckBox(QStringLiteral("Associare il modulo 6 alle fatture con Ritenuta d’acconto"));
        // The two wide boxes take the rows right after the modules and the stretch goes to the
        // first empty row below, so all three positions follow kPrintModuleCount.
        g->addWidget(CheckBox_Mod12, kPrintModuleCount, 0, 1, 3);
        g->addWidget(CheckBox_Mod6, kPrintModuleCount + 1, 0, 1, 3);
        g->setRowStretch(kPrintModuleCount + 2, 1);
        g->setColumnStretch(1, 1);
    }
}

// Builds pages 30 to 32. Several of the boxes here switch a group of details, and those are wired
// to the value rules in connectRules.
void TFormSysFat::buildAutomaticPages()
{
    // 30
    {
        QWidget* page = addPage(30, QStringLiteral("30 Automatismi"));
        RadioGroup_Stop = radioGroup(QStringLiteral(" Digitare dati fino a "), {QStringLiteral("Nessuno")}, 3);
        CheckBox_DigDescr = new QCheckBox(QStringLiteral("Digitare la descrizione "));
        CheckBox_TestMod =
            new QCheckBox(QStringLiteral("Nella Modifica di un documento visualizzare per prima la Testata"));
        CheckBox_TestIns =
            new QCheckBox(QStringLiteral("Quando si Inserisce un documento visualizzare per prima la Testata"));
        CheckBox_Buchi = new QCheckBox(QStringLiteral("Controllare che non vi siano buchi nella numerazione"));
        CheckBox_Giac = new QCheckBox;
        CheckBox_CercaCod =
            new QCheckBox(QStringLiteral("Ricercare il Cliente/Fornitore attraverso il campo \"Codice\""));
        CheckBox_Dupl = new QCheckBox(QStringLiteral("Controllo automatico duplicati nell'inserimento dei documenti"));
        CheckBox_DuplAnno =
            new QCheckBox(QStringLiteral("Nella ricerca dei duplicati controllare anche l’anno precedente"));
        RadioGroup_DuplKeys = radioGroup(
            QStringLiteral(" Nella ricerca dei duplicati dei documenti controllare ... "),
            {QStringLiteral("Default"), QStringLiteral("Anagrafica+N.Doc+Data"), QStringLiteral("Anagrafica+Data"),
             QStringLiteral("Anagrafica"), QStringLiteral("Ragione Sociale"), QStringLiteral("Destinazione Merce")},
            3);
        RadioGroup_ModTr = radioGroup(QStringLiteral(" Modifica dei Documenti trasferiti "),
                                      {QStringLiteral("Libera"), QStringLiteral("Sbloccabile"),
                                       QStringLiteral("Sempre bloccata")},
                                      3);
        RadioGroup_ModCt = radioGroup(QStringLiteral(" Modifica dei Documenti contabilizzati/trasferiti "),
                                      {QStringLiteral("Sbloccabile"), QStringLiteral("Sempre bloccata")}, 2);
        // The Stretch at the end takes the spare height, so the controls stay together at the top
        // of the page.
        SetPageLayout(page, Column({RadioGroup_Stop, CheckBox_DigDescr, CheckBox_TestMod, CheckBox_TestIns,
                                    CheckBox_Buchi, CheckBox_Giac, CheckBox_CercaCod, CheckBox_Dupl, CheckBox_DuplAnno,
                                    RadioGroup_DuplKeys, RadioGroup_ModTr, RadioGroup_ModCt, Stretch()}));
    }
    // 31
    {
        QWidget* page = addPage(31, QStringLiteral("31-Aut-Calcola"));
        RadioGroup_Colli = radioGroup(QStringLiteral(" Gestire il campo Numero colli ... "),
                                      {QStringLiteral("no"), QStringLiteral("colli=q.tà"),
                                       QStringLiteral("colli=q.tà/conf."), QStringLiteral("colli=1"),
                                       QStringLiteral("q.tà=colli x conf")},
                                      5);
        GroupBox_Bolli = new QGroupBox(QStringLiteral(" Bolli nei documenti "));
        CheckBox_bolli = new QCheckBox(QStringLiteral("Calcolo automatico dei bolli"));
        // The stamp details share a widget apart from their check box, so they can be hidden or
        // disabled in one step. Its margins are set to zero below, which keeps its rows in line
        // with the box above.
        Panel_Bolli = new QWidget;
        Edit_Permille = numberEdit();
        Edit_SpAgg = numberEdit();
        CheckBox_BolSpese = new QCheckBox(QStringLiteral("spese"));
        CheckBox_BolScad = new QCheckBox(QStringLiteral("per ogni scadenza"));
        Edit_Frase = new QLineEdit;
        SetPageLayout(Panel_Bolli,
                      Grid({
                          {new QLabel(QStringLiteral("Valore in permille")), Edit_Permille, CheckBox_BolSpese,
                           CheckBox_BolScad},
                          {new QLabel(QStringLiteral("Spesa aggiuntiva")), Edit_SpAgg},
                          {Span(new QLabel(QStringLiteral("Frase chiave che deve contenere la prima riga")), 2),
                           Span(Edit_Frase, 2)},
                      }))
            ->setContentsMargins(0, 0, 0, 0);
        SetPageLayout(GroupBox_Bolli, Column({CheckBox_bolli, Panel_Bolli}));
        RadioGroup1 = radioGroup(QStringLiteral(" Calcolare Spese Varie o contributo CONAI nei documenti "),
                                 {QStringLiteral("no"), QStringLiteral("si, sulla q.tà"), QStringLiteral("si, CONAI")},
                                 3);
        CheckBox_Formula =
            new QCheckBox(QStringLiteral("Utilizzare una formula per il calcolo della quantità nel dettaglio"));
        Edit_Formula = new QLineEdit;
        SetPageLayout(page,
                      Column({RadioGroup_Colli, GroupBox_Bolli, RadioGroup1, CheckBox_Formula, Edit_Formula, Stretch()}));
    }
    // 32
    {
        QWidget* page = addPage(32, QStringLiteral("32-Aut-Assegna"));
        GroupBox_Riep = new QGroupBox(QStringLiteral("Nel riepilogo inizializzare ..."));
        SpinEdit_Interv = spin(0, 99999999);
        // Both filters start without a title. SetStatusFilterCaptions can title such a pair by
        // document kind, and it changes the first entry to "tutte" for the invoice kinds.
        const QStringList filterItems{QStringLiteral("tutti"), QStringLiteral("Si"), QStringLiteral("No")};
        RadioGroup_Filt1 = radioGroup(QString(), filterItems, 3);
        RadioGroup_Filt2 = radioGroup(QString(), filterItems, 3);
        SetPageLayout(GroupBox_Riep, Grid({
                                         {new QLabel(QStringLiteral("Un intervallo di documenti pari a")), SpinEdit_Interv},
                                         {RadioGroup_Filt1, RadioGroup_Filt2},
                                     }));
        RadioGroup_Ord = radioGroup(QStringLiteral(" Nel riepilogo ordinare in modo automatico i documenti per "),
                                    {QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Nome")}, 3);
        // A local pointer is enough: once the layout places the box, the page owns it and deletes
        // it with the form.
        auto* automatic = new QGroupBox(QStringLiteral(" Automatismi "));
        CheckBox_Gar = new QCheckBox(QStringLiteral("Prodotti in garanzia"));
        Label_GarUm = new QLabel(QStringLiteral("unità di misura"));
        Edit_GarUm = new QLineEdit;
        Edit_GarUm->setMaximumWidth(60);
        Label_GarPrz = new QLabel(QStringLiteral("al posto del prezzo"));
        Edit_GarPrz = new QLineEdit;
        CheckBox_Parz = new QCheckBox(QStringLiteral("Stampa \"Parziali\" nel dettaglio documento"));
        Label_ParzCod = new QLabel(QStringLiteral("codice"));
        Edit_ParzCod = new QLineEdit;
        CheckBox_Lotto = new QCheckBox(QStringLiteral("Richiedere ed inserire il lotto di produzione nella descrizione"));
        // As with the stamps, the lot details have a widget of their own, so one call can hide or
        // disable them together.
        Panel_Lotto = new QWidget;
        Edit_LotPref = new QLineEdit;
        Edit_LotPref->setMaximumWidth(100);
        ComboBox_LotCol = new QComboBox;
        CheckBox_LotAuto = new QCheckBox(QStringLiteral("inserire il lotto in modo automatico"));
        // Despite its prefix this is a push button, hence the clicked connection at the end of the
        // page.
        Label_ConfLotto = linkButton(QStringLiteral("configura tipo lotto"));
        // The lot's details stand indented under its check box.
        SetPageLayout(Panel_Lotto, Row({new QLabel(QStringLiteral("prefisso")), Edit_LotPref,
                                        new QLabel(QStringLiteral("riporta in")), ComboBox_LotCol, CheckBox_LotAuto,
                                        Label_ConfLotto, Stretch()}))
            ->setContentsMargins(20, 0, 0, 0);
        SetPageLayout(automatic, Grid({
                                     {CheckBox_Gar, Label_GarUm, Edit_GarUm, Label_GarPrz, Edit_GarPrz},
                                     {CheckBox_Parz, Label_ParzCod, Span(Edit_ParzCod, 3)},
                                     {Span(CheckBox_Lotto, 5)},
                                     {Span(Panel_Lotto, 5)},
                                 }));
        Label_Giorni = new QLabel;
        SpinEdit_Giorni = spin(0, 9999);
        SetPageLayout(page, Column({GroupBox_Riep, RadioGroup_Ord, automatic,
                                    Row({Label_Giorni, SpinEdit_Giorni, Stretch()}), Stretch()}));
        connect(Label_ConfLotto, &QPushButton::clicked, this, [this] { Label_ConfLottoClick(); });
    }
}

// Builds pages 60 to 65. Page 62 is built for each kind, also where BuildPageTree leaves it out of
// the tree, so its control pointers are valid for purchase documents too.
void TFormSysFat::buildPersonalisationPages()
{
    // 60
    {
        QWidget* page = addPage(60, QStringLiteral("60-Personalizza"));
        CheckBox_Fasi = new QCheckBox(QStringLiteral("Gestire le fasi di lavorazione del documento"));
        CheckBox_DatiAggEl =
            new QCheckBox(QStringLiteral("Visualizzare nei documenti Elettronici i \"Dati Aggiuntivi\""));
        CheckBox_PiuRighe = new QCheckBox(QStringLiteral("Aumentare numero di righe iniziali del dettaglio"));
        CheckBox_BlocDI = new QCheckBox(QStringLiteral("Bloccare il tipo documento Differito / Immediato"));
        CheckBox_SenzaCod = new QCheckBox;
        CheckBox_Somma = new QCheckBox(
            QStringLiteral("Somma le quantità degli articoli uguali sulla prima colonna aggiuntiva del dettaglio"));
        Label_ScadF = new QLabel(QStringLiteral("Scadenzario Fornitori"));
        // Works like SpinEdit5 on page 11: a new number runs UpdateDueDateBookNames.
        SpinEdit1_scf = spin(1, 9999);
        Label_ScadFNome = new QLabel;
        Label_Edi = new QLabel;
        Edit_Edi = new QLineEdit;
        Edit_Edi->setMaximumWidth(120);
        keepToTopLeft(SetPageLayout(page, Grid({
                          {Span(CheckBox_Fasi, 3)},
                          {Span(CheckBox_DatiAggEl, 3)},
                          {Span(CheckBox_PiuRighe, 3)},
                          {Span(CheckBox_BlocDI, 3)},
                          {Span(CheckBox_SenzaCod, 3)},
                          {Span(CheckBox_Somma, 3)},
                          {Label_ScadF, SpinEdit1_scf, Label_ScadFNome},
                          {Label_Edi, Edit_Edi},
                      })),
                      2);
    }
    // 61
    {
        QWidget* page = addPage(61, QStringLiteral("61-Sconti"));
        RadioGroup4 = radioGroup(QStringLiteral(" Nel dettaglio usa lo sconto "),
                                 {QStringLiteral("nessuno"), QStringLiteral("della testata"),
                                  QStringLiteral("degli articoli"), QStringLiteral("a fasce"),
                                  QStringLiteral("per quantità su articolo"), QStringLiteral("per quantità fisse")},
                                 2);
        RadioGroup_Gr = radioGroup(QStringLiteral(" Gruppi "), {QStringLiteral("2"), QStringLiteral("3"),
                                                               QStringLiteral("4")},
                                   3);
        // Label and rate share the index 0 to 3. The rates are listed one by one in connectRules
        // for their reformatting, so a fifth one would need an entry there as well.
        auto* rates = new QWidget;
        auto* g = new QGridLayout(rates);
        for (int i = 0; i < 4; ++i) {
            Label_Sc[i] = new QLabel;
            Edit_Sc[i] = numberEdit();
            g->addWidget(Label_Sc[i], i, 0);
            g->addWidget(Edit_Sc[i], i, 1);
        }
        g->setColumnStretch(2, 1);
        SetPageLayout(page, Column({RadioGroup4, RadioGroup_Gr, rates, Stretch()}));
    }
    // 62
    {
        QWidget* page = addPage(62, QStringLiteral("62-List-Pers"));
        RadioGroup6 = radioGroup(QStringLiteral(" Aggiornare i listini personalizzati "),
                                 {QStringLiteral("No"), QStringLiteral("Solo se esiste un listino per il cliente"),
                                  QStringLiteral("Sempre per tutti i clienti")});
        RadioGroup_LpUse = radioGroup(QStringLiteral(" Gestire i listini personalizzati "),
                                      {QStringLiteral("No"), QStringLiteral("Si visualizzando l'ultimo prezzo e sconto"),
                                       QStringLiteral("Si proponendo l'ultimo prezzo"),
                                       QStringLiteral("Si proponendo l'ultimo sconto"),
                                       QStringLiteral("Si proponendo l'ultimo prezzo e sconto")});
        CheckBox_LpStampa = new QCheckBox(QStringLiteral("Aggiornare i listini solo in fase di stampa"));
        SetPageLayout(page, Column({RadioGroup6, CheckBox_LpStampa, RadioGroup_LpUse, Stretch()}));
    }
    // 63
    {
        QWidget* page = addPage(63, QStringLiteral("63-Trasf"));
        Label_NB = new QLabel;
        Label_NB->setWordWrap(true);
        RadioGroup5 = radioGroup(QStringLiteral(" Nel trasferimento riporta i riferimenti "),
                                 {QStringLiteral("a fine dettaglio"), QStringLiteral("separato per documento"),
                                  QStringLiteral("nei dati aggiuntivi sulla riga N."), QStringLiteral("nessuno")},
                                 2);
        // Goes with the third choice of the group beside it, the extra data row "N.". It counts
        // from 1, as the user sees the rows, while the grid of page 12 counts from 0.
        SpinEdit_RifRiga = spin(1, kExtraDataCount);
        RadioGroup_TrDati = radioGroup(QStringLiteral(" Nel trasferimento utilizza o inizializza i dati aggiuntivi "),
                                       {QStringLiteral("Inizializza solo le risposte predefinite"),
                                        QStringLiteral("Utilizza i Dati del Documento trasferito"),
                                        QStringLiteral("Nessuno"),
                                        QStringLiteral("Inizializza risposte e dati campi anagrafica")});
        CheckBox_TrNum = new QCheckBox(QStringLiteral("Inserire solo il numero senza la data del documento trasferito"));
        CheckBox5_Raggr = new QCheckBox(QStringLiteral("Raggruppare gli articoli uguali"));
        CheckBox_TrCod = new QCheckBox(QStringLiteral("Raggruppare i destinatari con lo stesso campo \"Codice\""));
        // Keeps the group and the row number on one line, with the number at the group's lower
        // edge and the spare width going to the group.
        auto* refs = new QHBoxLayout;
        refs->addWidget(RadioGroup5, 1);
        refs->addWidget(SpinEdit_RifRiga, 0, Qt::AlignBottom);
        SetPageLayout(page, Column({Label_NB, refs, RadioGroup_TrDati, CheckBox_TrNum, CheckBox5_Raggr, CheckBox_TrCod,
                                    Stretch()}));
    }
    // 64
    {
        QWidget* page = addPage(64, QStringLiteral("64-Pers-Colonne"));
        CheckBox_ClPers = new QCheckBox(QStringLiteral("Personalizzato"));
        // The position of a row is the place of that column in the document detail: row i matches
        // letter i of the column order.
        StringGrid_ClOrd = new QTableWidget(kDetailColumnCount, 2);
        StringGrid_ClOrd->setHorizontalHeaderLabels({QStringLiteral("Col."), QStringLiteral("Descrizione")});
        StringGrid_ClOrd->verticalHeader()->setVisible(false);
        StringGrid_ClOrd->horizontalHeader()->setStretchLastSection(true);
        // The cells cannot be typed in and whole rows are selected, so the user can change the
        // order but not the set of columns.
        StringGrid_ClOrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
        StringGrid_ClOrd->setSelectionBehavior(QAbstractItemView::SelectRows);
        StringGrid_ClOrd->setSelectionMode(QAbstractItemView::SingleSelection);
        Button_ClSu = new QPushButton(QStringLiteral("Su"));
        Button_ClGiu = new QPushButton(QStringLiteral("Giù"));
        Button_ClDef = new QPushButton(QStringLiteral("Default"));
        // Here the cells keep the default edit triggers, so names and roundings are typed directly
        // in the grid.
        StringGrid_ColAgg = new QTableWidget(kExtraColumnCount, 2);
        StringGrid_ColAgg->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Arrotondamento")});
        StringGrid_ColAgg->horizontalHeader()->setStretchLastSection(true);
        SetPageLayout(page, Column({
                                new QLabel(QStringLiteral("Ordine delle colonne Personalizzato")),
                                CheckBox_ClPers,
                                Grow(Row({Grow(StringGrid_ClOrd), Column({Button_ClSu, Button_ClGiu, Button_ClDef,
                                                                          Stretch()})}),
                                     3),
                                new QLabel(QStringLiteral("Colonne aggiuntive")),
                                Grow(StringGrid_ColAgg, 2),
                            }));
        connect(Button_ClSu, &QPushButton::clicked, this, [this] { Button_ClSuClick(); });
        connect(Button_ClGiu, &QPushButton::clicked, this, [this] { Button_ClGiuClick(); });
        connect(Button_ClDef, &QPushButton::clicked, this, [this] { Button_ClDefClick(); });
        // The signal also fires when Su or Giù moves the current cell from code, so the buttons
        // are checked again at both ends of the list.
        connect(StringGrid_ClOrd, &QTableWidget::currentCellChanged, this, [this] { UpdateColumnMoveButtons(); });
    }
    // 65
    {
        QWidget* page = addPage(65, QStringLiteral("65-Pers-FE"));
        ComboBox_PerIni = new QComboBox;
        ComboBox_PerFin = new QComboBox;
        ComboBox_RifAmm = new QComboBox;
        // These texts keep to ten characters, the most the electronic invoice format accepts for
        // field 2.2.1.16.1: "Doc. Comm." and "L. Intento" fill it exactly.
        const QStringList typeTexts{QStringLiteral("Lotto"),      QStringLiteral("Scadenza"),
                                    QStringLiteral("Scontrino"),  QStringLiteral("Ricevuta "),
                                    QStringLiteral("Doc. Comm."), QStringLiteral("L. Intento"),
                                    QStringLiteral("Cassa Prev"), QStringLiteral("Spese Ant.")};
        QGroupBox* otherData[2] = {};
        // The two groups are built alike. Index b picks the controls of one group in each of the
        // five arrays, and the title shows b + 1.
        for (int b = 0; b < 2; ++b) {
            otherData[b] = new QGroupBox(QStringLiteral(" Altri Dati ") + QString::number(b + 1) + QLatin1Char(' '));
            ComboBox_AltTipo[b] = new QComboBox;
            ComboBox_AltTipoTesto[b] = combo(typeTexts, true);
            ComboBox_AltTesto[b] = new QComboBox;
            ComboBox_AltNum[b] = new QComboBox;
            ComboBox_AltData[b] = new QComboBox;
            SetPageLayout(otherData[b],
                          Grid({
                              {new QLabel(QStringLiteral("Tipo Dato 2.2.1.16.1")), ComboBox_AltTipo[b],
                               ComboBox_AltTipoTesto[b]},
                              {new QLabel(QStringLiteral("Rif. Testo 2.2.1.16.2")), ComboBox_AltTesto[b]},
                              {new QLabel(QStringLiteral("Rif. Numero 2.2.1.16.3")), ComboBox_AltNum[b]},
                              {new QLabel(QStringLiteral("Rif. Data 2.2.1.16.4")), ComboBox_AltData[b]},
                          }));
        }
        CheckBox_CodArtFE = new QCheckBox(QStringLiteral("Riportare il codice articolo nella F.E."));
        ComboBox_CodTipo = combo({QStringLiteral("Codice Art. Cliente"), QStringLiteral("TARIC"), QStringLiteral("CPV"),
                                  QStringLiteral("EAN"), QStringLiteral("SSC"), QStringLiteral("Codice Art. Fornitore")},
                                 true);
        ComboBox_CodFonte = combo(
            {QStringLiteral("Codice Articolo"), QStringLiteral("Codice a Barre"), QStringLiteral("Codice Fornitore")});
        RadioGroup_Note = radioGroup(QStringLiteral(" Come gestire le righe Note nel dettaglio delle FE "),
                                     {QStringLiteral("Inserire come Altri Dati - Rif. Testo 2.2.1.16.2"),
                                      QStringLiteral("Accorpare alla riga dettaglio valorizzata"),
                                      QStringLiteral("Non riportare"), QStringLiteral("Riportare sempre")},
                                     2);
        keepToTopLeft(SetPageLayout(page, Grid({
                          {new QLabel(QStringLiteral("Data Inizio Periodo 2.2.1.7")), ComboBox_PerIni},
                          {new QLabel(QStringLiteral("Data Fine Periodo 2.2.1.8")), ComboBox_PerFin},
                          {new QLabel(QStringLiteral("Riferimento Amministrazione 2.2.1.15")), ComboBox_RifAmm},
                          {Span(otherData[0], 3)},
                          {Span(otherData[1], 3)},
                          {CheckBox_CodArtFE, ComboBox_CodTipo, ComboBox_CodFonte},
                          {Span(RadioGroup_Note, 3)},
                      })),
                      3);
    }
}

// Wires the controls whose values depend on each other and the edits that are reformatted when
// left. It needs all pages built, since it takes controls from pages 10 to 64.
void TFormSysFat::connectRules()
{
    // toggled fires for changes made by code as well as for a click. The filling_ test keeps those
    // changes from applying the rules to a form that is half filled.
    auto rules = [this] {
        if (!filling_)
            ApplyValueRules();
    };
    for (QCheckBox* c : {CheckBox10, CheckBox21, CheckBox_Alfa, CheckBox_Mag, CheckBox_DdtFatt, CheckBox_Gar,
                         CheckBox_Parz, CheckBox_Lotto, CheckBox_Formula, CheckBox_bolli, CheckBox_ClPers})
        connect(c, &QCheckBox::toggled, this, rules);
    // These follow the user's click. Code that sets an item index calls ApplyValueRules itself, as
    // ShowDocumentParameters does.
    for (RadioGroupBox* g : {RadioGroup1, RadioGroup4, RadioGroup5, RadioGroup6, RadioGroup_Gr})
        connect(g, &RadioGroupBox::itemClicked, this, rules);
    // The two book numbers have no filling_ test. valueChanged also fires when code sets a
    // different number, so the names are refreshed during a fill too.
    connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { UpdateDueDateBookNames(); });
    connect(SpinEdit1_scf, &QSpinBox::valueChanged, this, [this] { UpdateDueDateBookNames(); });
    connect(CheckBox8_NcReso, &QCheckBox::clicked, this, [this] { CheckBox8_NcResoClick(); });
    connect(Label3_Mm, &QPushButton::clicked, this, [this] { Label3_MmClick(); });
    // Money amounts go to Edit2Exit, rates to Edit4Exit and the quantity to Edit7Exit. For the
    // fields that CheckTypedFigures lists, the format codes are the same there; change both
    // together, or a text accepted on leaving the field may be refused at OK.
    for (QLineEdit* e : {Edit_Bolli, Edit_Varie, Edit_Trasp, Edit_SpAgg})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { Edit2Exit(e); });
    // e is captured by value, so each connection keeps its own edit after the loop has ended.
    for (QLineEdit* e : {Edit_VarieIva, Edit_TraspIva, Edit_Rit, Edit_Contr, Edit_ContrIva, Edit_Permille, Edit_Sc[0],
                         Edit_Sc[1], Edit_Sc[2], Edit_Sc[3]})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { Edit4Exit(e); });
    connect(Edit_Qta, &QLineEdit::editingFinished, this, [this] { Edit7Exit(Edit_Qta); });
}

// --- Pages ------------------------------------------------------------------------------------------

void TFormSysFat::BuildPageTree()
{
    // Clearing the tree can report a change of current item with no item left.
    // SelectParameterPageNode ignores the null node, so the page shown stays as it is.
    TreeView1->clear();
    // The initializer lists refer to arrays that live as long as the local table below. The loop
    // may read them, but a Node must not be kept after the function returns.
    struct Node {
        const char* text;
        int page;
        std::initializer_list<std::pair<const char*, int>> children;
    };
    const bool sales = !IsPurchaseDocumentKind(CurrentDocumentKind);
    // The numbers are those given to addPage, so a new page needs an entry in both places. The
    // tree follows the order of this table and not the numbers: 32 stands before 31.
    const Node nodes[] = {
        {"Automatismi", 30, {{"Assegna", 32}, {"Calcola", 31}}},
        {"Inizializza",
         10,
         {{"Dati Aggiuntivi", 12}, {"Dati Mail", 13}, {"Ritenuta e Contributi", 11}, {"Dati Fattura Elettronica", 14}}},
        {"Personalizza",
         60,
         {{"Listini personalizzati", 62},
          {"Sconti", 61},
          {"Trasferimento doc.", 63},
          {"Colonne dettaglio", 64},
          {"Fattura Elettronica", 65}}},
        {"Stampa", 20, {{"Moduli", 21}}},
    };
    QTreeWidgetItem* first = nullptr;
    for (const Node& n : nodes) {
        auto* group = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(n.text)});
        // The page number travels with the node in the user role of column 0, where
        // SelectParameterPageNode reads it.
        group->setData(0, Qt::UserRole, n.page);
        for (const auto& [text, page] : n.children) {
            // Custom price lists are left out of the tree for purchase kinds; the other pages are
            // offered for each kind.
            if (page == 62 && !sales)
                continue;
            auto* child = new QTreeWidgetItem(group, {QString::fromUtf8(text)});
            child->setData(0, Qt::UserRole, page);
        }
        // Page 10 is the opening page, although its group stands second in the tree.
        if (n.page == 10)
            first = group;
    }
    TreeView1->expandAll();
    TreeView1->setCurrentItem(first);
    // The direct call brings page and title into step even when setCurrentItem raises no signal,
    // for example because the node was current already.
    SelectParameterPageNode(first);
}

QWidget* TFormSysFat::ParameterPage(int page) const
{
    return book_.page(page);
}

// Turns to a page and passes on whether the book could show it. The title is left to the caller;
// SelectParameterPageNode is the way that sets it as well.
bool TFormSysFat::ShowParameterPage(int page)
{
    return book_.show(page);
}

int TFormSysFat::CurrentParameterPage() const
{
    return book_.current();
}

// Shows the page stored in the node and takes the title from the node's text. A null node, as
// after the tree is cleared, changes nothing.
void TFormSysFat::SelectParameterPageNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The title follows a page that was really shown. When the number cannot be shown, the old
    // page keeps its old title.
    if (ShowParameterPage(node->data(0, Qt::UserRole).toInt()))
        Label_Titolo->setText(node->text(0));
}

void TFormSysFat::TreeView1Click()
{
    SelectParameterPageNode(TreeView1->currentItem());
}

// Tells whether a control would be visible if its page were the chosen one. It walks from the
// control up through its parents and stops at the widget directly inside PageControl1, so the
// page's own state is not asked. An edit inside a hidden panel gives false, a null control gives
// true.
bool TFormSysFat::Shows(const QWidget* control) const
{
    // The page stack hides the pages not chosen; only the controls' own state and their parents' on
    // the page count.
    for (const QWidget* w = control; w && w->parentWidget() != PageControl1; w = w->parentWidget()) {
        // Controls outside the pages, such as those in the button row, end the walk at the dialog.
        // Its own state is left out, since the question may come before the form is shown.
        if (w == this)
            return true;
        // isHidden tells the widget's own state. isVisible would be false for each control on a
        // page in the background and for all of them before the form opens.
        if (w->isHidden())
            return false;
    }
    return true;
}

// --- Handlers ---------------------------------------------------------------------------------------

bool TFormSysFat::CheckTypedFigures()
{
    // One entry for each figure checked at OK: the edit, the name used in the message, the page to
    // turn to, the format to read it by, and two flags for its special treatment.
    struct Figure {
        QLineEdit* edit;
        const char* caption;
        int page;
        int code;
        // The text goes through PercentFieldText before it is read as a number.
        bool percent;
        bool rate;  // a rate of 0 to 100
    };
    // The order decides which figure is reported when several are wrong, since the check stops at
    // the first refusal. The withholding and contribution rates are held to 0 - 100; the VAT
    // fields are read without that limit.
    const Figure figures[] = {
        {Edit_Bolli, "Spese bolli", 10, DocumentTotalsFormatCode, false, false},
        {Edit_Varie, "Spese varie", 10, DocumentTotalsFormatCode, false, false},
        {Edit_VarieIva, "Spese varie iva %", 10, PercentPlusFormatCode, true, false},
        {Edit_Trasp, "Trasporto", 10, DocumentTotalsFormatCode, false, false},
        {Edit_TraspIva, "Trasporto iva %", 10, PercentPlusFormatCode, true, false},
        {Edit_Qta, "Quantità", 10, QuantityFormatCode, false, false},
        {Edit_Rit, "Ritenuta d'Acc. %", 11, PercentPlusFormatCode, true, true},
        {Edit_Contr, "Contributi %", 11, PercentPlusFormatCode, true, true},
        {Edit_ContrIva, "Contributi +iva %", 11, PercentPlusFormatCode, true, false},
        {Edit_Permille, "Valore in permille", 31, PercentPlusFormatCode, false, false},
        {Edit_SpAgg, "Spesa aggiuntiva", 31, DocumentTotalsFormatCode, false, false},
    };
    for (const Figure& f : figures) {
        // Both forms are kept: text is what gets read as a number, typed is what the message
        // quotes, so users see their own input.
        const QString typed = f.edit->text().trimmed();
        const QString text = f.percent ? PercentFieldText(typed) : typed;
        // An empty field counts as no figure and is accepted.
        if (text.isEmpty())
            continue;
        double value = 0;
        QString refusal;
        // The range is tested after a successful read, because only then does value hold the
        // figure. For "Ritenuta d'Acc. %" the text 120 is read correctly and then refused as out
        // of range, while 0 and 100 both pass.
        if (!ParseNumber(text, value, f.code))
            refusal = QStringLiteral("Valore numerico errato in \"");
        else if (f.rate && (value < 0 || value > 100))
            refusal = QStringLiteral("Valore fuori da 0 - 100 in \"");
        if (refusal.isEmpty())
            continue;
        // The page is turned first, because an edit on a page in the background cannot take the
        // keyboard at once. The message comes last, when the field it names is already in view.
        ShowParameterPage(f.page);
        f.edit->setFocus();
        ShowError(refusal + QString::fromUtf8(f.caption) + QStringLiteral("\": ") + typed);
        return false;
    }
    return true;
}

void TFormSysFat::BitBtn1Click()
{
    // A figure that cannot be read keeps the form open on it, never saved as 0.
    if (!CheckTypedFigures())
        return;
    // ShowDocumentParameters goes by this flag and not by the dialog's result. Nothing is stored
    // here; the controls are read after the modal call has returned.
    Confirmed = true;
    accept();
}

// Leaves Confirmed as it is, so ShowDocumentParameters skips the store, and its last read drops
// what an import or a restore put in the record.
void TFormSysFat::BitBtn2Click()
{
    reject();
}

// Reads other parameters into the shared record and refills the form from it. They come from a
// file the user picks or from the same kind's file in another series. The file of the series being
// edited is written after OK, and leaving either choice without confirming reads nothing.
void TFormSysFat::Button_impClick()
{
    const int kind = CurrentDocumentKind;
    QString path;
    if (CheckBox_DaFile->isChecked()) {
        // The mask spelled for either case: the files may come from Windows.
        if (!PickFileWithDialog(QStringLiteral("File parametri da importare"), QString(), QString(), false, false,
                                QString(), QString(), QStringLiteral("File Parametri|[Ss][Yy][Ss]????.[Dd][Aa][Tt]"),
                                QStringLiteral("dat"), parameterFolder(kind)))
            return;
        path = ChosenFilePath;
        // The dialog hands its choice over in ChosenFilePath; a blank path counts as a cancel.
        if (IsBlank(path))
            return;
        ReadDocumentParameterFile(path);
    } else {
        // Choosing a series moves the program-wide index. The index of the series being edited is
        // kept here and put back on each way out of this branch: nothing chosen, not confirmed, or
        // imported.
        const int current = GetCurrentSeriesIndex();
        if (!ChooseDocumentSeries(kind, true, false)) {
            SetCurrentSeriesIndex(current);
            return;
        }
        // Asked while the chosen series is still current, so the letter in the question names the
        // source of the import and not the series being edited.
        const bool confirmed = AskYesNo(QStringLiteral("Confermi importazione dati del bollettario ") +
                                        GetCurrentSeriesLetter());
        // The other series' defaults apply to its own file.
        if (confirmed)
            ReadDocumentParameterFile(GetDocumentParamsFileName(kind));
        // Comes after the read, whose file name depends on the chosen series, and before the steps
        // below, which belong to the series being edited.
        SetCurrentSeriesIndex(current);
        if (!confirmed)
            return;
    }
    LoadMailTexts(GetDocumentMailSettingsFile());
    // The controls still show the old record until they are filled again. Edits not yet stored
    // give way to the values just read.
    FillDocumentParametersForm();
}

// Puts the default values in the record and shows them. This handler writes no file itself: OK
// saves the defaults, and "Annulla" returns to the file's values through the last read in
// ShowDocumentParameters.
void TFormSysFat::Button_def2Click()
{
    if (!AskYesNo(QStringLiteral("Confermi \"Ripristino\" parametri di default")))
        return;
    ResetDocumentParameters();
    // Stands between the reset and the fill, so the form shows the print modules as initialised.
    InitPrintModulesIfUnset();
    FillDocumentParametersForm();
}

// Checking the box replaces the document title with the credit note's caption. Unchecking leaves
// the title alone, since the former one is not kept. The handler hangs on clicked, so filling the
// form does not overwrite a title read from the file.
void TFormSysFat::CheckBox8_NcResoClick()
{
    if (CheckBox8_NcReso->isChecked())
        Edit1_Tit->setText(GetCreditNoteCaption());
}

void TFormSysFat::Label3_MmClick()
{
    // The caption is renewed when the dialog returns true; otherwise the button keeps its text.
    if (ShowActiveWarehouseDialog())
        Label3_Mm->setText(GetActiveWarehouseCaption());
}

void TFormSysFat::Label_ConfLottoClick()
{
    ShowLotDialog(QString(), QStringLiteral("Lotto"), QString(), 0);
}

// Rewrites an amount in the totals format when its field is left. setText does not raise
// editingFinished, so the handler does not call itself again.
void TFormSysFat::Edit2Exit(QLineEdit* edit)
{
    edit->setText(ReformatNumberOrWarn(edit->text(), DocumentTotalsFormatCode));
}

// Unlike the amounts, the text first goes through PercentFieldText, the same step that
// CheckTypedFigures makes for the entries marked percent.
void TFormSysFat::Edit4Exit(QLineEdit* edit)
{
    edit->setText(ReformatNumberOrWarn(PercentFieldText(edit->text()), PercentPlusFormatCode));
}

// The quantity has a format code of its own, so its decimals can differ from those of the amounts.
void TFormSysFat::Edit7Exit(QLineEdit* edit)
{
    edit->setText(ReformatNumberOrWarn(edit->text(), QuantityFormatCode));
}

// Runs after a click on one of the "Stampare" boxes. Besides the module marks it tidies the extra
// data grid of page 12, so a click here can clear cells on another page.
void TFormSysFat::CheckBox_St1Click()
{
    UpdatePrintModuleMarks();
    // Rows without a question keep no answer, field or flag.
    for (int i = 0; i < kExtraDataCount; ++i) {
        // A question made of blanks alone counts as missing, and its row is cleared like an empty
        // one.
        if (!gridText(StringGrid1, i, 1).trimmed().isEmpty())
            continue;
        setGridText(StringGrid1, i, 2, QString());
        setGridText(StringGrid1, i, 3, QString());
        // The flag of a cleared row is a single blank, not an empty text.
        setGridText(StringGrid1, i, 4, QStringLiteral(" "));
    }
}

// The first row cannot go up and the last cannot go down. Without a current row the index is -1,
// which disables both buttons.
void TFormSysFat::UpdateColumnMoveButtons()
{
    const int row = StringGrid_ClOrd->currentRow();
    Button_ClSu->setEnabled(row > 0);
    Button_ClGiu->setEnabled(row >= 0 && row < kDetailColumnCount - 1);
}

// Moves the selected column up by swapping its letter with the one before. With the order "ABC"
// and row 1 selected, the new order is "BAC" and row 0 becomes current.
void TFormSysFat::Button_ClSuClick()
{
    const int row = StringGrid_ClOrd->currentRow();
    // Covers row 0 and the -1 of no selection, where row - 1 would fall outside the text.
    if (row <= 0)
        return;
    QString letters = GetColumnOrder();
    std::swap(letters[row], letters[row - 1]);
    // Letters past the first kDetailColumnCount have no row in the grid. They are taken from the
    // default order, so ShowColumnOrder receives the text in its full length.
    ShowColumnOrder(letters + kDefaultColumnOrder.mid(kDetailColumnCount));
    // The selection follows the moved column, so repeated clicks keep moving the same one.
    StringGrid_ClOrd->setCurrentCell(row - 1, 0);
}

// The mirror of Button_ClSuClick: with the order "ABC" and row 1 selected, the new order is "ACB"
// and row 2 becomes current.
void TFormSysFat::Button_ClGiuClick()
{
    const int row = StringGrid_ClOrd->currentRow();
    // The last row, kDetailColumnCount - 1, has no neighbour to swap with: row + 1 would lie past
    // the grid.
    if (row < 0 || row >= kDetailColumnCount - 1)
        return;
    QString letters = GetColumnOrder();
    std::swap(letters[row], letters[row + 1]);
    ShowColumnOrder(letters + kDefaultColumnOrder.mid(kDetailColumnCount));
    StringGrid_ClOrd->setCurrentCell(row + 1, 0);
}

// Passes the full default order, the same length of text that the two move handlers put together.
void TFormSysFat::Button_ClDefClick()
{
    ShowColumnOrder(kDefaultColumnOrder);
}

// Copies the mail texts to a file of the user's choice. The kind's own mail settings file is a
// separate one, written after OK.
void TFormSysFat::BitBtn4Click()
{
    // The fifth argument is true here, where a file is saved, and false in the two dialogs of this
    // form that open one.
    if (!PickFileWithDialog(QStringLiteral("Salvare il testo su..."), QString(), QString(), false, true, QString(),
                            QString(), QStringLiteral("Testo Email|*.Tem"), QStringLiteral("Tem"), SysFolder))
        return;
    if (!SaveMailTexts(ChosenFilePath))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + ChosenFilePath);
}

// Loads the mail texts from a chosen file into the form. They reach the kind's mail settings file
// when the user confirms with OK; a cancelled choice leaves the texts as they are.
void TFormSysFat::JvXPButton1Click()
{
    if (!PickFileWithDialog(QStringLiteral("Leggere il testo da ..."), QString(), QString(), false, false, QString(),
                            QString(), QStringLiteral("Testo Email|*.Tem"), QStringLiteral("Tem"), SysFolder))
        return;
    LoadMailTexts(ChosenFilePath);
}

// Restores the placement and styles the controls at the first showing. Later show events, such as
// the return from a minimised window, go to the base class alone.
void TFormSysFat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Also tells done() that the form has been on screen and has a placement to save.
    placed_ = true;
    RestoreParameterBookPlacement(this, 620);
    for (QTableWidget* grid : {StringGrid1, StringGrid_FE, StringGrid_ClOrd, StringGrid_ColAgg})
        ApplyGridStyle(grid);
    for (RadioGroupBox* g : findChildren<RadioGroupBox*>())
        InizHint(g, true);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Elett, ComboBox_LotCol, ComboBox_Suff})
        InizHint(w, true);
    UpdateClipboardButtons();
    // The opening page was chosen by BuildPageTree before the form was shown, so the help is
    // brought into step with it here.
    SetParameterHelpPage(GetParameterPageTag(CurrentParameterPage()));
}

// The base class turns a close from the window frame into a reject, so this way out passes through
// done() as well and counts as "Annulla".
void TFormSysFat::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

// accept() and reject() both end here, so the search file and the placement are saved whichever
// way the form is closed.
void TFormSysFat::done(int result)
{
    WriteParameterSearchFile();
    // A form that was built but not shown still has its default size, and saving that would
    // replace the placement the user left.
    if (placed_)
        SaveParameterBookPlacement(this);
    QDialog::done(result);
}

// --- Opening ----------------------------------------------------------------------------------------

bool ShowDocumentParameters(int kind)
{
    // Access is checked before any shared state changes. From the next step on, the given kind
    // stays current: this function does not put the former one back, not even when it returns
    // false.
    if (!CheckModuleAccess(17, false, true))
        return false;
    CurrentDocumentKind = kind;
    // The kind decides which party archive is needed, suppliers for purchases and customers
    // otherwise. Without it the form is not built.
    const ArchiveDescriptor& party = IsPurchaseDocumentKind(kind) ? SuppliersArchive : CustomersArchive;
    if (!party)
        return false;

    // Both file names are taken once, before the dialog. What is saved after OK goes back to the
    // files that were read, although an import moves the series index for a while.
    const QString parametersFile = GetDocumentParamsFileName(kind);
    const QString mailFile = GetDocumentMailSettingsFile();
    TFormSysFat form;
    // The parameters go to the shared record and wait there for the fill below, while the mail
    // texts go through a method of the form, which therefore has to exist by now.
    ReadDocumentParameterFile(parametersFile);
    form.LoadMailTexts(mailFile);
    if (isInvoiceKind(kind))
        LoadDueDateBookCodes();
    form.BuildPageTree();
    form.FillDocumentParametersForm();
    form.setWindowTitle(QStringLiteral("Parametri ") + GetDocumentKindTitle() + FormatSeriesCaption());
    // Importing takes the parameters of another series, so the button and its "da file" box are
    // offered from two series up.
    const bool severalSeries = GetSeriesCount() >= 2;
    form.Button_imp->setVisible(severalSeries);
    form.CheckBox_DaFile->setVisible(severalSeries);

    // Both values are taken after the fill and before the user can act. The question after OK
    // depends on what changed in the dialog, not just on its final state.
    const int sundryAtOpening = form.RadioGroup1->itemIndex();
    const bool withholdingAtOpening = form.CheckBox10->isChecked();
    form.PageControl2->setCurrentIndex(0);
    form.TreeView1->setFocus();
    ShowFormModal(form);

    if (form.Confirmed) {
        // Asks when withholding was switched on in this session and a sundry calculation was
        // active at opening, index 1 or 2 of the group. For example, a form opened with CONAI (2)
        // and the box off, then confirmed with the box on, brings the question; one opened with
        // "no" (0) does not.
        if (!withholdingAtOpening && form.CheckBox10->isChecked() && sundryAtOpening > 0 &&
            !AskYesNo(QStringLiteral("Consenti attivazione Ritenuta d’acconto e disattivazione calcolo Spese e CONAI"))) {
            // On a refusal both controls go back to their opening state and the rules are applied
            // once more. This has to happen before the store below, which takes its values from
            // the controls.
            form.RadioGroup1->setItemIndex(sundryAtOpening);
            form.CheckBox10->setChecked(false);
            form.ApplyValueRules();
        }
        // Moves the values from the controls to the record. It must come before the write, which
        // would otherwise save the record as it was last read or reset.
        form.StoreDocumentParametersForm();
        // A file that cannot be written keeps the old one; the user is told the edits are not saved.
        if (!WriteDocumentParameterFile(parametersFile))
            ShowError(QStringLiteral("Impossibile scrivere il file ") + parametersFile);
        // Tried even when the parameter file could not be written, since the two files do not
        // depend on each other. Each failure has its own message.
        if (!form.SaveMailTexts(mailFile))
            ShowError(QStringLiteral("Impossibile scrivere il file ") + mailFile);
    }
    // After "Annulla" this drops what the form left in the record.
    ReadDocumentParameterFile(parametersFile);
    // Tells whether the user confirmed, not whether the files were written; a failed write is
    // reported by its message above.
    return form.Confirmed;
}

}  // namespace zel
