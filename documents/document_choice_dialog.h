#pragma once

// The number, year and series choice shared by the dialogs that act on one stored document of a
// kind (the deletion of a delivery note or of an invoice): presetting them, taking them into the
// current document context, and reloading the document when they change; and the parts of those
// dialogs that are the same: title, series, number and year, party and state labels, the buttons.

#include <QDialog>

#include <initializer_list>

class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;
struct RecDocContext;

class DocumentChoiceDialog : public QDialog {
public:
    DocumentChoiceDialog(int kind, QWidget* parent);

    int kind() const { return kind_; }
    bool confirmed() const { return confirmed_; }
    virtual QString helpPage() const = 0;

    // Number, year and series given by the caller.
    void Preset(int number, int year, int series);
    // Number, year and series of the form into the current document context.
    void ApplyChoice();
    // Series and its parameters from the radio group; without preset the last number of the series;
    // then the document.
    void Reload(bool preset);
    // Reads and shows the document of the number, year and series shown.
    virtual void LoadDocument() = 0;

    void BitBtn1Click();  // "Cancella Documento"
    void BitBtn6Click();  // "Cancella solo gli aggiornamenti"
    void BitBtn2Click();  // "Annulla"
    void BitBtn5Click();  // "Help"
    void RadioGroup1Click();
    void SpinEdit5Change();

    QLabel* Label4 = nullptr;              // the kind, in bold
    RadioGroupBox* RadioGroup1 = nullptr;  // series
    QSpinBox* SpinEdit4 = nullptr;         // number
    QSpinBox* SpinEdit5 = nullptr;         // year
    QLabel* Label17 = nullptr;             // the party
    QLabel* Label1 = nullptr;              // "Documento già SCARICATO", in red
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn5 = nullptr;

protected:
    int chosenSeries() const;
    // False when the user does not go on with the confirmed deletion.
    virtual bool MayConfirm() { return true; }

    // The kind's parameters loaded, the title "Cancella <kind>" and the shared controls made.
    void BuildChoiceControls(const QString& name);
    // "N° ", number, "Anno", year, then the extra widgets and the stretch.
    QGridLayout* NumberRow(std::initializer_list<QWidget*> extra);
    // Kind, series, number row, party and state, the middle widgets, a stretch and the button bar.
    void LayOutChoice(QGridLayout* numbers, std::initializer_list<QWidget*> middle);
    // The series of the kind on the current one (hidden with a single series), the working year.
    void StartChoice();
    // The buttons, the series and the number and year to their handlers.
    void ConnectChoice();

    int kind_;
    bool filling_ = false;  // the controls are being set: their change handlers wait
    bool confirmed_ = false;
};

// A party name shown in a label: its first "&" doubled so that it shows.
QString DoubledFirstAmpersand(QString text);

// Before a deletion dialog of the kind: the document context saved, the module's access checked and
// the archives loaded; false (the context given back) when the dialog is not to be shown.
bool EnterDocumentChoice(int kind, RecDocContext& context);
// Shows the dialog on the preset document or on the last one of its series; true when the user
// confirmed, the choice then taken into the current document context.
bool ShowDocumentChoice(DocumentChoiceDialog& form, bool preset, int number, int year, int series);

}  // namespace zel
