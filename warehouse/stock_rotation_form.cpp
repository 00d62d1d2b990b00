/*
 * Runs the stock rotation window on top of StockAnalysisForm. ShowStockRotation has the articles
 * chosen, Prepare restores the remembered choices and builds the grids, and BitBtnCalcolaClick
 * turns the widgets into StockRotationOptions and lets RunStockRotation fill grid_. That grid
 * keeps the full result: ShownRows hands out a filtered copy, while its row 0 supplies the
 * headings that decide colours, shading and the help page. The view buttons merely tick columns in
 * the chooser and compute nothing. Prepare has to run before the window is shown, because it sets
 * the article archive that the other steps work on.
 */
#include "warehouse/stock_rotation_form.h"

#include "archive/field_writes.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/message_dialogs.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/help_viewer.h"
#include "core/manual_document_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_file_window.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"
#include "warehouse/article_runs.h"
#include "warehouse/double_click_action.h"
#include "warehouse/stock_analysis_report.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/warehouse_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

// Line numbers in the personalisation store. Prepare reads the first two and StoreChoices writes
// them, so a changed number loses the user's saved choice; the last two go to the base class
// constructor.
constexpr int kColumnChoiceLine = 69;
constexpr int kViewLine = 386;
constexpr int kExtraFieldBoxLine = 473;
constexpr int kExtraFieldNumberLine = 474;
constexpr char16_t kHistoryFile[] = u"RtzMag.log";

}  // namespace

TFormPnMRot::TFormPnMRot()
    : StockAnalysisForm(QStringLiteral("FormPnMRot"), QStringLiteral("Calcolo della Rotazione del Magazzino"),
                        kRotationColumns, {kExtraFieldBoxLine, kExtraFieldNumberLine})
{
    // The order must match enum View, because the item index is compared directly with its values:
    // the fourth caption is index 3, RotationValue, and "tutti" is index 6, All.
    RadioGroupVis->setItems({QStringLiteral("Rotazione Quantità"), QStringLiteral("Margine"),
                             QStringLiteral("Inventario"), QStringLiteral("Rotazione Valore"),
                             QStringLiteral("Previsioni di vendita"), QStringLiteral("Redditività"),
                             QStringLiteral("tutti")});
    RadioGroupVis->setColumns(2);
    LabelAnno->setText(QStringLiteral("Anno magazzino da analizzare"));
    CheckBox6->setText(QStringLiteral("più anni"));
    CheckBox5->setText(QStringLiteral("Visualizza anche il campo dell’anagrafica Articolo:"));
    // The caption is set at the end of the constructor, once it is known which movements the box
    // stands for. RotationOptions reads the box even when it is hidden.
    CheckBox_Prod = new QCheckBox(this);
    CheckBox_Prod->setChecked(true);
    CheckBox_RicCli = new QCheckBox(QStringLiteral("Seleziona solo le vendite relativi al Cliente:"), this);
    EditCliente = new QLineEdit(this);
    // Read-only, so that a customer can come only from the archive picker and not from free
    // typing.
    EditCliente->setReadOnly(true);
    BitBtnCliente = new QPushButton(QStringLiteral("..."), this);
    BitBtnCliente->setAutoDefault(false);
    CheckBox3 = new QCheckBox(QStringLiteral("Aggiornare i campi Rotazione e Giacenza dell'anagrafica"), this);
    GroupBoxElimina = new QGroupBox(QStringLiteral(" Eliminare le righe ... "), this);
    CheckBoxNulle = new QCheckBox(QStringLiteral("nulle"), GroupBoxElimina);
    CheckBoxNulle->setChecked(true);
    CheckBoxNoCarico = new QCheckBox(QStringLiteral("con \"Carico Q.tà\" = 0"), GroupBoxElimina);
    CheckBoxNoVenduto = new QCheckBox(QStringLiteral("con \"Venduto Q.tà\" = 0"), GroupBoxElimina);
    auto* removal = new QVBoxLayout(GroupBoxElimina);
    for (QCheckBox* box : {CheckBoxNulle, CheckBoxNoCarico, CheckBoxNoVenduto})
        removal->addWidget(box);
    ButtonStorico = new QPushButton(QStringLiteral("Storico"), this);
    ButtonStorico->setAutoDefault(false);
    RichEditHelp = new QTextBrowser(this);
    RichEditHelp->setMaximumHeight(160);
    RichEditHelp->setMaximumWidth(260);
    // With this policy the browser shows its own list of actions as the context menu, in place of
    // the standard text menu.
    RichEditHelp->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* enlarge = new QAction(QStringLiteral("Ingrandisci"), RichEditHelp);
    RichEditHelp->addAction(enlarge);
    // Shared by the menu action and the double click. An empty helpFile_ means that the current
    // column has no page loaded, and then nothing opens.
    const auto enlargeHelp = [this] {
        if (!helpFile_.isEmpty())
            ShowRtfDocumentWindow(QStringLiteral("Help ") + windowTitle(), helpFile_, false, false, false);
    };
    connect(enlarge, &QAction::triggered, this, enlargeHelp);
    // Mouse events of a scroll area arrive at its viewport, so the double click has to be watched
    // there and not on the browser itself.
    RunOnDoubleClick(RichEditHelp->viewport(), this, enlargeHelp);

    auto* customer = new QHBoxLayout;
    customer->addWidget(EditCliente, 1);
    customer->addWidget(BitBtnCliente);
    auto* options = new QVBoxLayout;
    options->addWidget(CheckBox_Prod);
    options->addWidget(CheckBox_RicCli);
    options->addLayout(customer);
    options->addWidget(CheckBox3);
    options->addWidget(GroupBoxElimina);
    options->addStretch(1);
    LayOut(options, {ButtonStorico}, RichEditHelp);

    connect(BitBtnCalcola, &QPushButton::clicked, this, [this] { BitBtnCalcolaClick(); });
    connect(ButtonRaggruppa, &QPushButton::clicked, this, [this] { ButtonRaggruppaClick(); });
    connect(RadioGroupVis, &RadioGroupBox::itemClicked, this, [this](int view) { ViewClick(view); });
    connect(BitBtnCliente, &QPushButton::clicked, this, [this] { BitBtnClienteClick(); });
    connect(ButtonStorico, &QPushButton::clicked, this, [this] { ButtonStoricoClick(); });
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("magazzino\\rotazione_magazzino.html")); });
    // The signal also fires when just the row changes; LoadColumnHelp then finds the same file
    // name and returns early if that page is loaded.
    connect(StringGrid1v, &QTableWidget::currentCellChanged, this, [this] { LoadColumnHelp(); });

    // One box serves two purposes: production movements when that module is on, otherwise
    // transfers between warehouses when there is more than one. Both reach the calculation through
    // the same skipProduction option.
    if (!ProductionModuleOff) {
        CheckBox_Prod->setText(QStringLiteral("Non considerare i movimenti relativi alla Produzione"));
        CheckBox_Prod->setToolTip(
            QStringLiteral("Se spuntato, i movimenti relativi alla produzione non vengono presi in considerazione"));
    } else if (ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1) {
        CheckBox_Prod->setText(QStringLiteral("Non considerare gli spostamenti fra Magazzini"));
        CheckBox_Prod->setToolTip(QStringLiteral("Se spuntato, i movimenti relativi allo spostamento fra Magazzini "
                                                 "non vengono presi in considerazione"));
    } else {
        CheckBox_Prod->hide();
    }
    DateOptionsClick();
}

void TFormPnMRot::Prepare(RecArchivio* articles)
{
    setArticles(articles);
    bool writable = false;
    // The write-back box is offered if the archive has at least one of the three target fields.
    // Without an archive it stays hidden.
    for (int role : {65, 66, 67})
        writable = writable || (articles && GetPredefinedFieldNumber(articles, role) > 0);
    CheckBox3->setVisible(writable);
    restoreChoices();
    // Repeated after restoreChoices, because the restored boxes can change which date options
    // apply.
    DateOptionsClick();
    buildOpeningGrids();
    // A stored number outside the enum is pulled back into range: 9 becomes 6 (All) and -1 becomes
    // 0.
    const int view = std::clamp(PersonalisationInteger(kViewLine), 0, int(All));
    const QString letters = PersonalisationText(kColumnChoiceLine);
    RadioGroupVis->setItemIndex(view);
    // A saved column choice with at least one S wins over the view. Without an S no column would
    // be chosen, so the columns of the view are used instead.
    if (letters.contains(u'S'))
        SetChooserLetters(letters);
    else
        ViewClick(view);
    openOnGrid();
}

void TFormPnMRot::StoreChoices()
{
    StockAnalysisForm::StoreChoices();
    const int view = RadioGroupVis->itemIndex();
    // Profitability is not remembered and comes back as All. A negative index is what
    // BitBtnCalcolaClick leaves behind when All was selected, so it is saved as All too.
    PersonalisationInteger(kViewLine) = view == Profitability || view < 0 ? int(All) : view;
    PersonalisationText(kColumnChoiceLine) = ChooserLetters();
}

void TFormPnMRot::BuildGrids()
{
    buildGridsWith([this](int extraField) { BuildStockRotationRows(grid_, articles_, extraField); });
}

// Row 0 of grid_ holds the headings. The column must not be negative, as only the upper bound is
// tested here; LoadColumnHelp checks for that before it calls.
QString TFormPnMRot::DataHeading(int column) const
{
    return grid_.rowCount() > 0 && column < kRotationColumns ? grid_.at(0, column) : QString();
}

std::vector<std::vector<QString>> TFormPnMRot::ShownRows() const
{
    // The rows are removed from a copy, so unticking a box brings them back without a new
    // calculation. Before the first calculation nothing is filtered.
    StockRotationGrid shown = grid_;
    if (computed_)
        RemoveStockRotationRows(shown, {CheckBoxNulle->isChecked(), CheckBoxNoCarico->isChecked(),
                                        CheckBoxNoVenduto->isChecked()});
    return PlainRows(shown.cells);
}

QColor TFormPnMRot::CellColour(int dataColumn, const QString& text) const
{
    // The first three columns are exempt because a hyphen there need not be a minus sign. This
    // test comes first, so -5 under a "Venduto" heading is red and not green.
    if (dataColumn > 2 && text.contains(u'-'))
        return Qt::red;
    const QString heading = DataHeading(dataColumn);
    if (heading.contains(QLatin1String("Rotazione")) || heading.contains(QLatin1String("Carico")))
        return QColor(128, 0, 0);
    if (heading.contains(QLatin1String("Giacenza")))
        return QColor(0, 0, 128);
    if (heading.contains(QLatin1String("Inventario")))
        return Qt::blue;
    if (heading.contains(QLatin1String("Venduto")))
        return QColor(0, 128, 0);
    return Qt::black;
}

int TFormPnMRot::ColumnDarkening(int dataColumn) const
{
    // Goes by the heading text, so the shading depends on the captions in row 0; an empty grid
    // gives an empty heading and no shading.
    const QString heading = DataHeading(dataColumn);
    return heading.contains(QLatin1String("Inventario")) || heading.contains(QLatin1String("Rotazione"))
                   || heading.contains(QLatin1String("Margine %"))
               ? 6
               : 0;
}

bool TFormPnMRot::NumericColumn(int dataColumn) const
{
    // Relies on the rc constants being in column order. The first date lies inside the range but
    // is left out, since DateColumn claims it.
    return dataColumn >= rcValueRotation && dataColumn <= rcAverageStock && dataColumn != rcFirstDate;
}

QString TFormPnMRot::PrintTitle() const
{
    QString title;
    switch (RadioGroupVis->itemIndex()) {
    case RotationQuantity: title = QStringLiteral("Calcolo della Rotazione della Quantità del Magazzino"); break;
    case Margin:
    case Inventory: title = QStringLiteral("Calcolo del Margine lordo di guadagno"); break;
    case RotationValue: title = QStringLiteral("Calcolo della Rotazione del Valore del Magazzino"); break;
    // Also reached with index -1, the state after a calculation started from All.
    default: title = windowTitle(); break;
    }
    return title + PeriodText();
}

// Returns a reference so that the caller can change the mask in place. Being static, it outlives
// the form, which ShowStockRotation creates anew each time.
QString& TFormPnMRot::PrintMask()
{
    // Kept for the session.
    static QString mask;
    return mask;
}

QString TFormPnMRot::DateLabel(bool range) const
{
    return range ? QStringLiteral("al") : QStringLiteral("Analizzare il magazzino dal 1 Gennaio al");
}

void TFormPnMRot::DateOptionsChanged()
{
    // The same condition as severalYears in RotationOptions; keep the two in step.
    CheckBox01_01->setVisible(!CheckBox2->isChecked() && CheckBox6->isChecked());
}

void TFormPnMRot::ViewClick(int view)
{
    std::vector<int> columns;
    // Both ends are included, so the constants between them must stay consecutive and in grid
    // order.
    const auto range = [&columns](int from, int to) {
        for (int c = from; c <= to; ++c)
            columns.push_back(c);
    };
    switch (view) {
    case RotationQuantity: columns = {rcQuantityRotation, rcAverageDays}; break;
    case Margin: range(rcInventory, rcMarkUp); break;
    case Inventory: range(rcLoaded, rcInventory); break;
    case RotationValue: columns = {rcValueRotation, rcProfitability}; break;
    case Forecasts:
        columns = {rcStock};
        range(rcDailySales, rcAvailableDays);
        break;
    case Profitability: columns = {rcValueRotation, rcMarginPercent, rcProfitability}; break;
    case All:
        range(rcValueRotation, rcAverageStock);
        // The extra field columns join "tutti" only while their box is ticked.
        if (CheckBox5->isChecked())
            range(rcExtra, rcComment);
        break;
    // An unknown view, -1 included, leaves the ticked columns as they are.
    default: return;
    }
    CheckChooserColumns(columns);
}

void TFormPnMRot::BitBtnClienteClick()
{
    // Starts empty, so if the picker writes nothing the customer is cleared, and the next
    // calculation unticks the customer filter.
    QString picked;
    PickArchiveFieldValue(1, CustomersArchive.get(), EditCliente->text(), false, picked);
    EditCliente->setText(picked);
}

void TFormPnMRot::ButtonStoricoClick()
{
    ShowRecordHistory(windowTitle(), QString::fromUtf16(kHistoryFile));
}

void TFormPnMRot::LoadColumnHelp()
{
    // Grid columns are translated to data columns first; a negative result gives an empty heading
    // and therefore no help page.
    const int dataColumn = DataColumnOf(StringGrid1v->currentColumn());
    const QString heading = dataColumn >= 0 ? DataHeading(dataColumn) : QString();
    const QString file = GetHelpFolderFile(formName_ + u'_' + KeepFileNameChars(heading) + QStringLiteral(".rtf"));
    if (file == helpFile_)
        return;
    // Cleared before the new file is tried, so a column without a page cannot leave the previous
    // one open to enlargement.
    helpFile_.clear();
    RichEditHelp->clear();
    if (FormHelpDisplayOn && !heading.isEmpty() && FileExists(file)) {
        LoadRichTextFile(file, RichEditHelp->document());
        helpFile_ = file;
    }
}

StockRotationOptions TFormPnMRot::RotationOptions() const
{
    StockRotationOptions o;
    PeriodKeys(o.firstDate, o.lastDate, o.firstYear, o.lastYear);
    o.severalYears = !CheckBox2->isChecked() && CheckBox6->isChecked();
    o.excludeOpening = CheckBox01_01->isChecked();
    o.skipProduction = CheckBox_Prod->isChecked();
    o.customerFilter = CheckBox_RicCli->isChecked();
    o.customer = EditCliente->text().toUpper();
    o.vatIncluded = CheckBox_Iva->isChecked();
    o.errorList = CheckBox1->isChecked();
    return o;
}

void TFormPnMRot::BitBtnCalcolaClick()
{
    rebuildStaleGrids();
    // No view button stays selected after a calculation from "tutti"; StoreChoices turns the -1
    // back into All.
    if (RadioGroupVis->itemIndex() == All)
        RadioGroupVis->setItemIndex(-1);
    EditCliente->setText(EditCliente->text().toUpper());
    // Without a name the filter would have nothing to match, so it is switched off.
    if (EditCliente->text().isEmpty())
        CheckBox_RicCli->setChecked(false);
    // Checked again here, as the box can be ticked while hidden; without a target field the
    // write-back below is skipped.
    if (CheckBox3->isChecked() && articles_) {
        bool any = false;
        for (int role : {66, 65, 67})
            any = any || GetPredefinedFieldNumber(articles_, role) > 0;
        if (!any)
            CheckBox3->setChecked(false);
    }
    // Taken after the corrections above, because it is a snapshot: a box changed later has no
    // effect on the run.
    const StockRotationOptions options = RotationOptions();
    StartProgress(selected_);
    QStringList report;
    // The ledger rewrite is passed in as a callback, so the calculation can have a year rewritten
    // without knowing the form that does it.
    const RotationOutcome outcome =
        RunStockRotation(grid_, options, report, [](int year) { return RewriteStockLedgerOfYear(year); });
    // This way out must close the progress display itself; it also skips AfterComputation.
    if (outcome == RotationOutcome::NoMovements) {
        EndProgress();
        return;
    }
    // A figure too wide for its field is not stored and is named.
    FieldWriteReport fieldWrites;
    // The articles are written only after a completed calculation; other outcomes leave them
    // untouched. The period text names either the year, such as " anno 2023", or the last date of
    // the run.
    if (outcome == RotationOutcome::Computed && CheckBox3->isChecked()) {
        const QString period = CheckBox2->isChecked()
                                   ? QStringLiteral(" anno ") + QString::number(SpinEdit1->value())
                                   : QStringLiteral(" fino al ") + DateKey35ToDateText(options.lastDate);
        WriteStockRotationToArticles(grid_, articles_, period);
    }
    EndProgress();
    if (!fieldWrites.Clean())
        ShowWarning(fieldWrites.Message());
    if (options.errorList)
        ShowStockLedgerErrorReport(report);
    ButtonRaggruppa->setVisible(ActiveExtraField() > 0);
    AfterComputation();
}

void TFormPnMRot::ButtonRaggruppaClick()
{
    groupRowsWith([this] { GroupStockRotationRows(grid_); });
}

void ShowStockRotation()
{
    RecArchivio* articles = ArticlesArchive.get();
    // The order matters: the article search opens only if the update right was granted, and the
    // window only if the search succeeded.
    if (!MayUpdateArticles(articles)
        || !SearchArticlesForRun(articles, QStringLiteral("Articoli su cui effettuare il calcolo")))
        return;
    TFormPnMRot form;
    form.Prepare(articles);
    form.ShowKeepingChoices();
}

}  // namespace zel
