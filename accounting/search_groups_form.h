#pragma once

// TFormRicCat "Gruppi per la Ricerca": the group tree of the active account's movement codes, or
// the search groups of a master-data archive, edited and chosen from.

#include "accounting/movement_code_groups.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

// Set when the last groups form saved its tree, and when that save rewrote the code file.
extern bool& GroupTreeSaved;
extern bool& CodesWrittenFromGroups;

class TFormRicCat : public QDialog {
    Q_OBJECT
public:
    TFormRicCat(int archiveKind, bool associate, bool showSkip, bool editOnly, bool archiveMode,
                QWidget* parent = nullptr);

    int Result() const { return result_; }
    // The tree as the widget holds it.
    GroupTree TreeFromWidget() const;
    void ShowTree(const GroupTree& tree);
    // The mask of an item: movement codes the index characters up to the top group, archives
    // "|index|" pairs.
    QString ItemMask(const QTreeWidgetItem* item) const;

    void ButtonSelezionaClick();
    void ButtonSkipClick();
    void ButtonSalvaClick();
    void ButtonAnnullaClick();
    void ButtonGruppoClick();
    void ButtonSottogrClick();
    void ButtonRinominaClick();
    void ButtonCancellaClick();
    void ButtonImportaClick();
    void ButtonRiassegnaClick();
    void CheckBoxModificaClick();
    void ButtonStampaClick();
    // A double click on the selected node's name puts it into the name field.
    void LabelNomeDblClick();

    QTreeWidget* TreeView1 = nullptr;
    QCheckBox* CheckBoxModifica = nullptr;  // "Modifica Gruppi"
    QCheckBox* CheckBoxEspandi = nullptr;   // "Espandi"
    QCheckBox* CheckBoxEsporta = nullptr;   // "Esporta nella tabella codici"
    QLineEdit* EditNome = nullptr;
    QLabel* LabelNome = nullptr;  // the selected node's name, shortened to 21
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonGruppo = nullptr;
    QPushButton* ButtonSottogr = nullptr;
    QPushButton* ButtonRinomina = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QPushButton* ButtonRiassegna = nullptr;
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonSkip = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Save();
    void ApplyEditMode();
    // Gives the siblings of the item their indexes (movement codes) and shows them.
    void AssignSiblings(QTreeWidgetItem* item);
    int NextArchiveIndex() const;
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, QTreeWidgetItem* after);
    QString GroupFilePath() const;

    int archiveKind_;
    bool associate_;
    bool editOnly_;
    bool archiveMode_;
    int result_ = -3;
};

}  // namespace zel
