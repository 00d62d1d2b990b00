#pragma once

// "Aggiorna Dettaglio" (TFormpAggDet): the choice of the row fields that a refresh from the article
// archive rewrites. The choice is a text of "S"/"N" flags, one per field, that the caller keeps.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormpAggDet : public QDialog {
public:
    TFormpAggDet();

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton *Button_SelTutti = nullptr, *Button_DeselTutti = nullptr;
    QPushButton *BitBtn_Aggiorna = nullptr, *BitBtn_Annulla = nullptr;
    GradientWidget* Panel1 = nullptr;

    bool Confirmed = false;

    // One item per field of the "|"-terminated list; an empty list still gives one empty item.
    void FillFieldList(const QString& fields);
    // Checks each item whose flag is "S"; every item when the choice is empty.
    void ApplyFieldChoice(const QString& choice);
    QString ReadFieldChoice() const;
    void CheckAllFields(bool checked);
    void TranslateRefreshFieldsForm();

    void BitBtn_AggiornaClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the dialog on the field list with the given choice; true when "Aggiorna" confirmed it, and
// then the choice is the new one. Otherwise the choice stays as it was.
bool ShowRefreshDetailFieldsDialog(const QString& fields, QString& choice);

}  // namespace zel
