#pragma once

// The layout model list " Elenco Modelli documento" (TFormLeggiPdp): the .Pdp models of the layout
// folder filtered by document kind (the first letter of the name) and by the feature codes in the
// name ("-sc-", "-pg-" ...), a preview of the current document printed with the selected model, the
// editing and deletion of a model, and the choice of one. ChooseLayoutModelFile is the entry that
// callers use, through this list or a plain file dialog.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace zel {

class RadioGroupBox;

struct LayoutFeature {
    QString code;
    QString caption;
};
// The 26 feature codes in their order.
const std::vector<LayoutFeature>& LayoutFeatures();

// The kind choices of the list, by index.
enum LayoutModelKind { kModelQuotes, kModelDeliveryNotes, kModelInvoices, kModelOrders, kModelOthers, kModelAll };

// A code may close the name: "Preventivo-sc" holds "-sc-".
bool ModelNameHasFeature(const QString& name, const QString& code);
bool ModelNameMatchesKind(const QString& name, int kind);
// The first word of a name holding "-" and three blanks, else the name.
QString ModelDisplayName(const QString& name);

// Kept while the program runs.
extern bool& PreviewEnlarged;

class TFormLeggiPdp : public QDialog {
    Q_OBJECT
public:
    explicit TFormLeggiPdp(QWidget* parent = nullptr);

    // Kind captions, the kind chosen, the lists filled and the default model previewed.
    void Prepare(const QString& defaultName, bool selectOthers);
    void FillModelList(bool rebuildFeatures);
    void PreviewModel(const QString& name);
    void ApplyPreviewSize();
    void UpdateFeatureCaption();
    void UpdateNavigationButtons();

    // The full names of the listed models, in order (the visible list shows their display names).
    const QStringList& HiddenNames() const { return hiddenNames_; }
    QString CurrentModelName;
    bool Chosen = false;

    // Handlers.
    void ListModelliClick();
    void ChooseCurrent();
    void RadioTipoClick();
    void FeatureChanged();
    void ButtonModificaClick();
    void ButtonCancellaClick();
    void ButtonIngrandisciClick();
    void MoveSelection(int step);
    void ButtonHelpClick();

    RadioGroupBox* RadioTipo;
    QGroupBox* GroupFeatures;
    QListWidget* ListFeatures;
    QCheckBox* CheckNon;
    QGroupBox* GroupModelli;
    QListWidget* ListModelli;
    QGroupBox* GroupPreview;
    QScrollArea* ScrollPreview;
    QLabel* ImagePreview;
    QWidget* PanelNavigazione;
    QPushButton* ButtonPrecedente;
    QPushButton* ButtonSuccessivo;
    QPushButton* ButtonSeleziona;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonModifica;
    QPushButton* ButtonCancella;
    QPushButton* ButtonIngrandisci;
    QPushButton* ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPreviewImage();

    QStringList hiddenNames_;
    bool filling_ = false;
};

// Shows the list modally; result is the chosen model's name, or defaultName when cancelled.
void ShowLayoutModelList(const QString& defaultName, bool selectOthers, QString& result);
// The editor form's open dialog on the layout folder; result is the chosen base name with the
// extension, or currentName when cancelled.
void BrowseLayoutFile(const QString& currentName, const QString& title, const QString& extension, QString& result);
void ChooseLayoutModelFile(bool useList, bool selectOthers, const QString& currentName, QString& result,
                           const QString& kindCaption);

}  // namespace zel
