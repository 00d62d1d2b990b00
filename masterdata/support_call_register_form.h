#pragma once

// TFormHotLine "Hot Line": a customer's support-call register, the insertion of a call and the
// customer's totals. Created for each use (ShowSupportCallRegister).

#include "masterdata/support_call_register.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Opening modes.
inline constexpr int kHotLineView = 0;         // the totals page, viewing and correcting
inline constexpr int kHotLineInsert = 1;       // the insertion page, a call to append
inline constexpr int kHotLineViewInsertPage = 2;  // as 0 on the insertion page

// Opens the register of `code`; true when the user left with a confirming button, SupportCallTotals
// then being those of the saved register.
bool ShowSupportCallRegister(int mode, int type, const QString& name, const QString& consultant,
                             const QString& program, const QString& code);

// The types of the radio group " Tipo ", in its order.
const std::vector<int>& SupportCallTypeItems();
QStringList SupportCallTypeCaptions();
// The topics that a click appends to the note (the list, sorted).
QStringList SupportCallTopics();

class TFormHotLine : public QDialog {
    Q_OBJECT
public:
    explicit TFormHotLine(QWidget* parent = nullptr);

    // Steps 1-3 of the opening, without showing.
    void PrepareRegister(int mode, int type, const QString& name, const QString& consultant, const QString& program,
                         const QString& code);
    bool Confirmed() const { return confirmed_; }
    int Mode() const { return mode_; }

    // The grid and the register.
    void LoadSupportCalls();
    SupportCallLines GridLines() const;
    void FillGrid(const SupportCallLines& lines);

    // Handlers.
    void SetSupportCallEditing();
    void InsertClick();        // "Inserisci e Riporta"
    void InsertRemoteClick();  // "Ins.Teleass. e Rip."
    void SaveClick();          // "Salva e Riporta" and "solo Riporto"
    void ZeroDurationClick();
    void ZeroCallsClick();
    void GratisFromDurationClick();
    void MailClick();
    void ClearNoteClick();
    void TopicClick(const QString& topic);
    // The table buttons: 0 "Nome", 1 "Consulente", 2 "Programma", 3 "Note".
    void TableClick(int which);
    // A name chosen from "NomeInHL" with its comment (the minutes of a package).
    void NameChosen(const QString& name, const QString& comment);
    void ExpireRemainingMinutes();  // "Scaduta"
    void FitColumnsClick();
    void ShowSupportCallTotals();
    // Appends the call of the insertion panel; false when it could not be written.
    bool AppendSupportCall();

    int SelectedType() const;
    void SelectType(int type);

    QTabWidget* PageControl = nullptr;
    QWidget* InsertPage = nullptr;  // "Cod. " + code
    QWidget* TotalsPage = nullptr;  // "Totali"
    QTableWidget* StringGrid1 = nullptr;
    RadioGroupBox* TypeGroup = nullptr;  // " Tipo "
    QLineEdit* EditNome = nullptr;
    QLineEdit* EditDurata = nullptr;
    QLineEdit* EditTel = nullptr;  // "n.Tel."
    QLineEdit* EditData = nullptr;
    QComboBox* ComboGratis = nullptr;
    QLineEdit* EditConsulente = nullptr;
    QLineEdit* EditProgramma = nullptr;
    QLineEdit* EditNote = nullptr;
    QCheckBox* EditingBox = nullptr;  // "Consentire Modifica"
    QWidget* InsertPanel = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* InsertRemoteButton = nullptr;
    QPushButton* CarryButton = nullptr;  // "solo Riporto"
    QPushButton* SaveButton = nullptr;   // "Salva e Riporta"
    QPushButton* CancelButton = nullptr;
    QPushButton* FitButton = nullptr;
    QPushButton* ExpireButton = nullptr;  // "Scaduta"
    QPushButton* MailButton = nullptr;
    QPushButton* ZeroDurationButton = nullptr;
    QPushButton* ZeroCallsButton = nullptr;
    QPushButton* GratisButton = nullptr;
    QPushButton* ClearNoteButton = nullptr;       // "Cancella le note"
    QPushButton* ClearTopicNoteButton = nullptr;  // unlabelled, beside the topics
    std::array<QPushButton*, 4> TableButtons{};
    std::vector<QPushButton*> TopicButtons;
    QListWidget* TopicList = nullptr;
    std::array<QLabel*, kTotalsLabelCount> TotalsLabels{};

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool EditingAllowed() const;
    void HideRemoteInsert();
    void Confirm(const SupportCallLines& lines);
    void SavePlacement();

    int mode_ = kHotLineView;
    int type_ = 6;
    QString code_;
    bool fileHeldCalls_ = false;
    bool confirmed_ = false;
    bool placementSaved_ = false;
    int keptWidth_ = 0, keptHeight_ = 0, keptLeft_ = 0, keptTop_ = 0;
};

}  // namespace zel
