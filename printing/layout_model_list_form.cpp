/*
 * Shows the layout models of the archive folder in a dialog, prints the current document with the
 * selected one as a preview, and returns the chosen name. ShowLayoutModelList first reads the
 * document and checks its owner, then Prepare fills the list and draws the first preview; both
 * must precede any use of the form. After that, a change of row leads through ListModelliClick to
 * PreviewModel, while a change of kind or feature leads to FillModelList. The visible rows carry
 * shortened names, so each action maps the row number back to the full name in hiddenNames_. The
 * enlarged state and the window placement outlive the form, which is built anew for each call.
 */
#include "printing/layout_model_list_form.h"

#include "archive/file_dialogs.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "output/print_preview.h"
#include "documents/document_parameters.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"
#include "printing/layout_editor_form.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct ModelListState {
    bool PreviewEnlarged = false;
};

ModelListState modelListState;

// The reset assigns into the same object, so the PreviewEnlarged reference bound to its field
// stays valid.
const StateResetRegistration resetModelList([] { modelListState = ModelListState(); });

const QString kFeatureCaption = QStringLiteral(" Visualizza solo i modelli con ... ");
const QString kNotFeatureCaption = QStringLiteral(" NON visualizzare i modelli con ... ");

KeptWindowPlacement& listPlacement()
{
    // Static, so the placement saved by one form is there for the next one to restore.
    static KeptWindowPlacement placement;
    return placement;
}

}  // namespace

// An alias of the field above, not a copy: writing through it changes the state that the reset
// clears. It must be defined after modelListState, which it binds to.
bool& PreviewEnlarged = modelListState.PreviewEnlarged;

const std::vector<LayoutFeature>& LayoutFeatures()
{
    // FillModelList finds a ticked feature again by its caption, so captions must be unique as
    // well as codes.
    static const std::vector<LayoutFeature> features{
        {QStringLiteral("-im-"), QStringLiteral("Fattura Immediata")},
        {QStringLiteral("-ca-"), QStringLiteral("Codice Prodotto")},
        {QStringLiteral("-pg-"), QStringLiteral("Condizioni di Pagamento")},
        {QStringLiteral("-vt-"), QStringLiteral("Vettore")},
        {QStringLiteral("-sz-"), QStringLiteral("Scadenze")},
        {QStringLiteral("-sf-"), QStringLiteral("Sfondo")},
        {QStringLiteral("-um-"), QStringLiteral("Unità di Misura")},
        {QStringLiteral("-sc-"), QStringLiteral("Sconti")},
        {QStringLiteral("-ft-"), QStringLiteral("Foto Prodotti")},
        {QStringLiteral("-cl-"), QStringLiteral("Numero Colli")},
        {QStringLiteral("-cn-"), QStringLiteral("Condizioni di Vendita")},
        {QStringLiteral("-ra-"), QStringLiteral("Ritenuta d'acconto")},
        {QStringLiteral("-ag-"), QStringLiteral("Agente")},
        {QStringLiteral("-sp-"), QStringLiteral("Spese / Trasporto / CONAI")},
        {QStringLiteral("-lt-"), QStringLiteral("Lotti")},
        {QStringLiteral("-pe-"), QStringLiteral("Peso")},
        {QStringLiteral("-cb-"), QStringLiteral("Codice a Barre")},
        {QStringLiteral("-lg-"), QStringLiteral("Logo Azienda")},
        {QStringLiteral("-vs-"), QStringLiteral("Vuoto / Resi")},
        {QStringLiteral("-lo-"), QStringLiteral("Lettura Ottica")},
        {QStringLiteral("-py-"), QStringLiteral("Split Payment")},
        {QStringLiteral("-dp-"), QStringLiteral("Doppi (2 in A4)")},
        {QStringLiteral("-fr-"), QStringLiteral("Firma")},
        {QStringLiteral("-sm-"), QStringLiteral("Seconda Moneta")},
        {QStringLiteral("-el-"), QStringLiteral("Doc. Elettronico")},
        {QStringLiteral("-ms-"), QStringLiteral("Misure / Colonne Aggiuntive")},
    };
    return features;
}

bool ModelNameHasFeature(const QString& name, const QString& code)
{
    // Neighbouring codes can share a hyphen: "Fattura-sc-pg" becomes "Fattura-sc-pg-", which holds
    // both "-sc-" and "-pg-". The test is case-sensitive, and "Fattura-scala" does not match
    // "-sc-".
    return (name + u'-').contains(code);
}

bool ModelNameMatchesKind(const QString& name, int kind)
{
    // An empty name gives a null character, which matches none of the four letters and so counts
    // as kModelOthers. Only capitals match, which is why FillModelList capitalises the name before
    // asking.
    const QChar first = name.isEmpty() ? QChar() : name.at(0);
    switch (kind) {
    case kModelQuotes: return first == u'P';
    case kModelDeliveryNotes: return first == u'D';
    case kModelInvoices: return first == u'F';
    case kModelOrders: return first == u'O';
    case kModelOthers: return first != u'D' && first != u'F' && first != u'O' && first != u'P';
    default: return true;
    }
}

QString ModelDisplayName(const QString& name)
{
    // "Fattura-sc   nota" is shown as "Fattura-sc". Two models can therefore look alike in the
    // list, and the shown text must not be used to identify a file.
    return name.contains(u'-') && name.contains(QLatin1String("   ")) ? FirstWordOf(name) : name;
}

// --- The form -------------------------------------------------------------------------------------------

TFormLeggiPdp::TFormLeggiPdp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormLeggiPdp"));
    setWindowTitle(QStringLiteral(" Elenco Modelli documento"));
    auto* main = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    RadioTipo = new RadioGroupBox(QStringLiteral(" Tipo documento "), this);
    // The order must follow LayoutModelKind, because the item index is used directly as the kind.
    RadioTipo->setItems({QStringLiteral("Preventivi"), QStringLiteral("DdT"), QStringLiteral("Fatture"),
                         QStringLiteral("Ordini"), QStringLiteral("Altri"), QStringLiteral("Tutti")});
    RadioTipo->setColumns(3);
    connect(RadioTipo, &RadioGroupBox::itemClicked, this, [this] { RadioTipoClick(); });
    left->addWidget(RadioTipo);

    GroupModelli = new QGroupBox(QStringLiteral(" Modelli "), this);
    auto* models = new QVBoxLayout(GroupModelli);
    ListModelli = new QListWidget(GroupModelli);
    // Filling the list also moves the current row. The filling_ guard keeps those moves from
    // printing a preview for each one.
    connect(ListModelli, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            ListModelliClick();
    });
    connect(ListModelli, &QListWidget::itemDoubleClicked, this, [this] { ChooseCurrent(); });
    models->addWidget(ListModelli, 1);
    GroupFeatures = new QGroupBox(kFeatureCaption, GroupModelli);
    auto* features = new QVBoxLayout(GroupFeatures);
    ListFeatures = new QListWidget(GroupFeatures);
    // Setting the check state of a new item also raises itemChanged; without the guard
    // FillModelList would call itself while building the list.
    connect(ListFeatures, &QListWidget::itemChanged, this, [this] {
        if (!filling_)
            FeatureChanged();
    });
    features->addWidget(ListFeatures);
    CheckNon = new QCheckBox(QStringLiteral("Non ..."), GroupModelli);
    connect(CheckNon, &QCheckBox::toggled, this, [this] { FeatureChanged(); });
    models->addWidget(GroupFeatures);
    models->addWidget(CheckNon);
    left->addWidget(GroupModelli, 1);

    auto* buttons = new QGridLayout;
    // Each button is parented to the form, which deletes it, and its handler is connected with the
    // form as context.
    auto button = [this, buttons](const QString& caption, const QString& hint, int row, int column, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b, row, column);
        return b;
    };
    ButtonOk = button(QStringLiteral("OK"), QString(), 0, 0, [this] { ChooseCurrent(); });
    ButtonAnnulla = button(QStringLiteral("Annulla"), QString(), 0, 1, [this] { reject(); });
    ButtonModifica = button(QStringLiteral("Modifica"), QStringLiteral("Consente la modifica del modulo selezionato"),
                            1, 0, [this] { ButtonModificaClick(); });
    ButtonCancella = button(QStringLiteral("Cancella"),
                            QStringLiteral("Consente la cancellazione del modulo selezionato"), 1, 1,
                            [this] { ButtonCancellaClick(); });
    ButtonIngrandisci = button(QStringLiteral("Ingrandisci"), QStringLiteral("Ingrandisce l’Anteprima"), 2, 0,
                               [this] { ButtonIngrandisciClick(); });
    ButtonHelp = button(QStringLiteral("Help"), QString(), 2, 1, [this] { ButtonHelpClick(); });
    left->addLayout(buttons);
    main->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    PanelNavigazione = new QWidget(this);
    auto* navigation = new QHBoxLayout(PanelNavigazione);
    navigation->setContentsMargins(0, 0, 0, 0);
    ButtonPrecedente = new QPushButton(QStringLiteral("<"), PanelNavigazione);
    ButtonPrecedente->setToolTip(QStringLiteral("Visualizza l'anteprima del documento precedente"));
    connect(ButtonPrecedente, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
    ButtonSuccessivo = new QPushButton(QStringLiteral(">"), PanelNavigazione);
    ButtonSuccessivo->setToolTip(QStringLiteral("Visualizza l'anteprima del documento successivo"));
    connect(ButtonSuccessivo, &QPushButton::clicked, this, [this] { MoveSelection(1); });
    ButtonSeleziona = new QPushButton(QStringLiteral("Seleziona"), PanelNavigazione);
    ButtonSeleziona->setToolTip(QStringLiteral("Seleziona il documento visualizzato"));
    connect(ButtonSeleziona, &QPushButton::clicked, this, [this] { ChooseCurrent(); });
    navigation->addWidget(ButtonPrecedente);
    navigation->addWidget(ButtonSuccessivo);
    navigation->addWidget(ButtonSeleziona);
    navigation->addStretch(1);
    right->addWidget(PanelNavigazione);
    GroupPreview = new QGroupBox(QStringLiteral(" Anteprima "), this);
    auto* preview = new QVBoxLayout(GroupPreview);
    ScrollPreview = new QScrollArea(GroupPreview);
    ImagePreview = new QLabel;
    ImagePreview->setAlignment(Qt::AlignCenter);
    // A label has no double-click signal, so the form watches its events and handles the double
    // click in eventFilter.
    ImagePreview->installEventFilter(this);
    ScrollPreview->setWidget(ImagePreview);
    preview->addWidget(ScrollPreview);
    right->addWidget(GroupPreview, 1);
    main->addLayout(right, 2);

    // The feature controls stay hidden until FillModelList finds a feature in use, and the
    // navigation panel until the preview is enlarged.
    GroupFeatures->hide();
    CheckNon->hide();
    PanelNavigazione->hide();
    resize(900, 640);
}

void TFormLeggiPdp::Prepare(const QString& defaultName, bool selectOthers)
{
    // For sales documents the first four captions are replaced by the short names of document
    // kinds 4, 2, 1 and 3; "Altri" and "Tutti" stay.
    if (IsSalesDocument()) {
        QStringList items = RadioTipo->items();
        items[kModelQuotes] = GetDocumentKindShortName(4);
        items[kModelDeliveryNotes] = GetDocumentKindShortName(2);
        items[kModelInvoices] = GetDocumentKindShortName(1);
        items[kModelOrders] = GetDocumentKindShortName(3);
        RadioTipo->setItems(items);
    }
    // Document kinds come in pairs, such as 1 and 5 for invoices; kind 4 stands alone. Any other
    // value, or selectOthers, leaves the choice on kModelOthers.
    int kind = kModelOthers;
    if (!selectOthers) {
        switch (CurrentDocumentKind) {
        case 1:
        case 5: kind = kModelInvoices; break;
        case 2:
        case 6: kind = kModelDeliveryNotes; break;
        case 3:
        case 7: kind = kModelOrders; break;
        case 4: kind = kModelQuotes; break;
        default: break;
        }
    }
    RadioTipo->setItemIndex(kind);
    // The list must be filled before the default is looked up, since the lookup searches
    // hiddenNames_.
    FillModelList(true);
    CurrentModelName = ExtractBaseName(defaultName);
    // Listed names have a capital first letter, so the default is capitalised for the comparison.
    // If it is not listed, no row is selected here, but CurrentModelName still holds it.
    const int at = hiddenNames_.indexOf(CapitaliseFirstLetter(CurrentModelName));
    if (at >= 0) {
        // The row is set silently because ApplyPreviewSize below prints the preview; otherwise the
        // document would be printed twice.
        filling_ = true;
        ListModelli->setCurrentRow(at);
        filling_ = false;
    }
    ApplyPreviewSize();
    UpdateFeatureCaption();
}

void TFormLeggiPdp::FillModelList(bool rebuildFeatures)
{
    // Held until the lists are complete, so that clearing, adding and selecting do not trigger the
    // handlers.
    filling_ = true;
    hiddenNames_.clear();
    const int kind = RadioTipo->itemIndex();
    // Ticks are read before the feature list can be cleared. They filter only when rebuildFeatures
    // is false; a rebuild starts with every tick off.
    QStringList ticked;
    for (int i = 0; i < ListFeatures->count(); ++i)
        if (ListFeatures->item(i)->checkState() == Qt::Checked)
            ticked << ListFeatures->item(i)->text();
    // isHidden tells whether the group itself was hidden. isVisible would also be false while the
    // parent is hidden, as in the enlarged view, and the filter would be lost.
    const bool filterFeatures = !rebuildFeatures && !GroupFeatures->isHidden();
    const bool inverted = CheckNon->isChecked();

    const QDir folder(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder)));
    // Name filters of QDir ignore case by default, so files ending in ".pdp" are listed too.
    const QStringList files = folder.entryList({QStringLiteral("*.Pdp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        const QString name = CapitaliseFirstLetter(QFileInfo(file).completeBaseName());
        if (IsBlank(name) || !ModelNameMatchesKind(name, kind))
            continue;
        bool kept = true;
        if (filterFeatures)
            for (const QString& caption : ticked) {
                const auto feature = std::find_if(LayoutFeatures().begin(), LayoutFeatures().end(),
                                                  [&](const LayoutFeature& f) { return f.caption == caption; });
                if (feature == LayoutFeatures().end())
                    continue;
                // Normally a model must have every ticked feature; with "Non ..." ticked it must
                // have none of them. For "Fattura-sc" with "Sconti" ticked, the match is true: it
                // is kept when inverted is false and dropped when it is true. With nothing ticked,
                // all models of the kind stay.
                if (ModelNameHasFeature(name, feature->code) == inverted) {
                    kept = false;
                    break;
                }
            }
        // Capitalising can make two file names equal, as with "fattura" and "Fattura" on a
        // case-sensitive file system; only one entry is kept.
        if (kept && !hiddenNames_.contains(name))
            hiddenNames_ << name;
    }
    // Sorted before the visible list is filled, because row i of ListModelli must stand for
    // hiddenNames_[i].
    hiddenNames_.sort(Qt::CaseInsensitive);

    if (rebuildFeatures) {
        ListFeatures->clear();
        for (const LayoutFeature& feature : LayoutFeatures()) {
            // Only features found in at least one model of this kind are offered. No feature
            // filter has been applied at this point, so hiddenNames_ holds the whole kind.
            const bool used = std::any_of(hiddenNames_.begin(), hiddenNames_.end(),
                                          [&](const QString& n) { return ModelNameHasFeature(n, feature.code); });
            if (!used)
                continue;
            auto* item = new QListWidgetItem(feature.caption, ListFeatures);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        const bool any = ListFeatures->count() > 0;
        GroupFeatures->setVisible(any);
        CheckNon->setVisible(any);
        // sizeHintForRow gives -1 for an empty list, hence the floor of 16.
        const int itemHeight = std::max(ListFeatures->sizeHintForRow(0), 16);
        // The upper limit is never below 120, as std::clamp needs its bounds in order. With 10
        // features of 16 pixels the wish is 178; in a group 306 high the limit is 150, so the
        // height becomes 150.
        const int upper = std::max((GroupModelli->height() - 6) / 2, 120);
        GroupFeatures->setFixedHeight(std::clamp(ListFeatures->count() * itemHeight + 18, 120, upper));
    }

    const QString current = ListModelli->currentItem() ? hiddenNames_.value(ListModelli->currentRow()) : QString();
    ListModelli->clear();
    for (const QString& name : hiddenNames_)
        ListModelli->addItem(ModelDisplayName(name));
    // The selection is restored by name, since filtering and sorting can move the row. A model
    // filtered out gets no row, but CurrentModelName keeps it.
    const int at = hiddenNames_.indexOf(CapitaliseFirstLetter(CurrentModelName));
    if (at >= 0)
        ListModelli->setCurrentRow(at);
    filling_ = false;
    // The handlers were silenced during the fill, so the buttons are brought up to date here.
    UpdateNavigationButtons();
}

void TFormLeggiPdp::PreviewModel(const QString& name)
{
    CurrentModelName = ExtractBaseName(name);
    // A program-wide switch: it stays on between previews and is turned off by ShowLayoutModelList
    // once the form has closed.
    ThickPreviewLines = true;
    PrintDocumentWithLayout(CurrentModelName + QStringLiteral(".Pdp"), true, false, 0, false);
    // Must follow the print, because it shows whatever PreviewPageBitmap holds at that moment.
    ShowPreviewImage();
    GroupPreview->setTitle(QStringLiteral(" Anteprima: ") + ModelDisplayName(CurrentModelName) + u' ');
    UpdateNavigationButtons();
}

void TFormLeggiPdp::ShowPreviewImage()
{
    // Without a page the image already on show stays in place.
    if (!PreviewPageBitmap || PreviewPageBitmap->isNull())
        return;
    const QPixmap page = QPixmap::fromImage(*PreviewPageBitmap);
    // Enlarged, the label takes the full pixel size of the page and the scroll area moves over it.
    // Otherwise the page is fitted to the viewport: 1000 by 1500 pixels in an area of 500 by 600
    // becomes 400 by 600, centred by the label with 50 pixels free on either side.
    if (PreviewEnlarged) {
        ImagePreview->setPixmap(page);
        ImagePreview->adjustSize();
    } else {
        const QSize area = ScrollPreview->viewport()->size();
        ImagePreview->setPixmap(page.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        ImagePreview->resize(area);
    }
}

void TFormLeggiPdp::ApplyPreviewSize()
{
    // The list is only hidden, not emptied: it keeps its current row, from which the navigation
    // buttons step.
    GroupModelli->setVisible(!PreviewEnlarged);
    RadioTipo->setVisible(!PreviewEnlarged);
    PanelNavigazione->setVisible(PreviewEnlarged);
    // The scroll area must leave the label's size alone, because ShowPreviewImage sets it for both
    // views.
    ScrollPreview->setWidgetResizable(false);
    ButtonIngrandisci->setText(PreviewEnlarged ? QStringLiteral("Riduci") : QStringLiteral("Ingrandisci"));
    ButtonIngrandisci->setToolTip(PreviewEnlarged ? QStringLiteral("Riduci Anteprima")
                                                  : QStringLiteral("Ingrandisce l’Anteprima"));
    // Only the maximised bit is changed, and only when it differs, so other window states are
    // kept.
    if (PreviewEnlarged && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (!PreviewEnlarged && isMaximized())
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // The preview is drawn again after the switch, as the image is scaled differently in the two
    // views.
    if (!CurrentModelName.isEmpty())
        PreviewModel(CurrentModelName);
}

void TFormLeggiPdp::UpdateFeatureCaption()
{
    GroupFeatures->setTitle(CheckNon->isChecked() ? kNotFeatureCaption : kFeatureCaption);
}

void TFormLeggiPdp::UpdateNavigationButtons()
{
    // With no selection the row is -1 and both buttons are off. With three models and row 2, only
    // the previous button is on.
    const int row = ListModelli->currentRow();
    ButtonPrecedente->setEnabled(row > 0);
    ButtonSuccessivo->setEnabled(row >= 0 && row + 1 < ListModelli->count());
}

void TFormLeggiPdp::ListModelliClick()
{
    // The bounds check covers row -1, which the list reports when nothing is selected.
    const int row = ListModelli->currentRow();
    if (row >= 0 && row < hiddenNames_.size())
        PreviewModel(hiddenNames_[row]);
}

void TFormLeggiPdp::ChooseCurrent()
{
    // The selected row takes precedence. Without one, the name already held is accepted, so a
    // default that is not in the list can still be confirmed.
    const int row = ListModelli->currentRow();
    if (row >= 0 && row < hiddenNames_.size())
        CurrentModelName = hiddenNames_[row];
    if (CurrentModelName.isEmpty())
        return;
    // Set before the dialog closes, because ShowLayoutModelList looks at Chosen and not at the
    // dialog's result code.
    Chosen = true;
    accept();
}

void TFormLeggiPdp::RadioTipoClick()
{
    // The features belong to the previous kind; the rebuild shows them again only if models of the
    // new kind use some.
    GroupFeatures->hide();
    CheckNon->hide();
    FillModelList(true);
}

void TFormLeggiPdp::FeatureChanged()
{
    UpdateFeatureCaption();
    // Passing false leaves the feature list and its ticks in place; a rebuild would clear the tick
    // that was just set.
    FillModelList(false);
}

void TFormLeggiPdp::ButtonModificaClick()
{
    if (CurrentModelName.isEmpty())
        return;
    EditLayoutModel(CurrentModelName, QStringLiteral("Pdp"), 0, 0, 0, ExtraDataQuestionsLocked);
    // Printed again because the editor may have changed the model's layout.
    PreviewModel(CurrentModelName);
    ListModelli->setFocus();
}

void TFormLeggiPdp::ButtonCancellaClick()
{
    if (CurrentModelName.isEmpty())
        return;
    const QString path = FindExistingPath(BuildFilePath(ArchiveRootFolder, CurrentModelName + QStringLiteral(".Pdp")));
    if (!FileExists(path))
        return;
    // The file is deleted from disk, so nothing happens before the user says yes.
    if (!AskYesNo(QStringLiteral("Confermi cancellazione modello \"") + CurrentModelName + u'"'))
        return;
    QFile::remove(path);
    // The list is read from the folder again and so shows what is really there; the feature ticks
    // remain in force.
    FillModelList(false);
}

void TFormLeggiPdp::ButtonIngrandisciClick()
{
    // The flag is shared by the whole program, so the next list opens in the view left here.
    PreviewEnlarged = !PreviewEnlarged;
    ApplyPreviewSize();
}

void TFormLeggiPdp::MoveSelection(int step)
{
    const int row = ListModelli->currentRow() + step;
    if (row < 0 || row >= ListModelli->count())
        return;
    // filling_ is off here, so the change of row prints the preview through ListModelliClick, even
    // while the list is hidden.
    ListModelli->setCurrentRow(row);
}

void TFormLeggiPdp::ButtonHelpClick()
{
    OpenHelpPage(QStringLiteral("utilita/parametri_modulo_schema.html"));
}

void TFormLeggiPdp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    if (listPlacement().Restore(this))
        return;
    // Without a saved placement the list takes most of the screen's height, widening in proportion.
    if (const QScreen* screen = this->screen()) {
        // On a screen 1000 high and 1920 wide, a form of 900 by 640 gets a height of 900 and a
        // width of 900 + int(0.707 * 260) = 1083; the left edge is then (1920 - 1083) / 2 = 418.
        const int height = int(std::lround(screen->availableGeometry().height() * 0.9));
        const int width = this->width() + int(0.707 * (height - this->height()));
        const int left = std::max((screen->availableGeometry().width() - width) / 2, 0);
        ApplyWindowOuterGeometry(this, width, height, left, 1);
    }
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormLeggiPdp::done(int code)
{
    // The enlarged view is maximised, so its placement is not saved and the last normal one stays
    // in force.
    if (!PreviewEnlarged)
        listPlacement().Save(this);
    QDialog::done(code);
}

bool TFormLeggiPdp::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the preview opens the editor, like the "Modifica" button; returning true
    // stops the event there.
    if (watched == ImagePreview && event->type() == QEvent::MouseButtonDblClick) {
        ButtonModificaClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Entries --------------------------------------------------------------------------------------------

void ShowLayoutModelList(const QString& defaultName, bool selectOthers, QString& result)
{
    // Set first, so that a refused owner check or a cancelled list leaves the default as the
    // answer.
    result = defaultName;
    // The preview needs a document to print, so a number below 1 becomes 1 and a year outside 1 to
    // 3000 becomes the current one. These are the global values and stay changed after the call.
    if (CurrentDocumentNumber < 1)
        CurrentDocumentNumber = 1;
    if (CurrentDocumentYear < 1 || CurrentDocumentYear > 3000)
        CurrentDocumentYear = QDate::currentDate().year();
    ReadDocumentWithRecovery();
    // Checked on the document just read and before the form exists, so a refusal shows no list or
    // preview.
    if (!IsDocumentOwnerWithMessage())
        return;
    TFormLeggiPdp form;
    form.Prepare(defaultName, selectOthers);
    ShowFormModal(form);
    // A chosen name comes back without ".Pdp", unlike the result of BrowseLayoutFile.
    if (form.Chosen)
        result = form.CurrentModelName;
    // Released only after the modal form has closed, since previews print the document while it is
    // open.
    FreeDetailRows();
    ThickPreviewLines = false;
}

void BrowseLayoutFile(const QString& currentName, const QString& title, const QString& extension, QString& result)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = title;
    request.folder = ResolveFolderOrDataFolder(ArchiveRootFolder);
    request.filter = QStringLiteral("File Parametri |*.") + extension;
    const std::optional<QString> chosen = RunFileDialog(request);
    // Choosing "Fattura-sc.Pdp" in any folder gives just "Fattura-sc.Pdp": the folder is dropped.
    // A cancelled dialog and an empty answer both return currentName unchanged.
    result = chosen && !chosen->isEmpty() ? ReplaceExtension(ExtractBaseName(*chosen), extension) : currentName;
}

void ChooseLayoutModelFile(bool useList, bool selectOthers, const QString& currentName, QString& result,
                           const QString& kindCaption)
{
    // The two ways differ in what they return: the list gives a bare model name, the file dialog a
    // name with its extension. selectOthers matters only to the list, and kindCaption only to the
    // dialog's title.
    if (useList)
        ShowLayoutModelList(currentName, selectOthers, result);
    else
        BrowseLayoutFile(currentName,
                         QStringLiteral("Parametri per la stampa su modulo prestampato ") + kindCaption,
                         QStringLiteral("Pdp"), result);
}

}  // namespace zel
