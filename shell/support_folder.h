#pragma once

// "Creazione Cartella Dati per invio in Assistenza": copies of the chosen data files gathered into
// one new folder of the temporary folder, which the user then compresses and mails to the support
// service. The program fills the folder and opens the temporary folder in the file explorer.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class GradientWidget;

// "InvioDati-" + day + "-" + month + "-" + year, without leading zeros.
QString SupportFolderName(int day, int month, int year);

// What the user chose to send.
struct SupportDataChoice {
    bool articles = false;
    bool customers = false;
    bool suppliers = false;
    bool contacts = false;
    bool customerStatements = false;
    bool supplierStatements = false;
    bool quotes = false;
    bool deliveryNotes = false;
    bool invoices = false;
    bool customerOrders = false;
    bool supplierOrders = false;
    bool purchaseDeliveryNotes = false;
    bool purchaseInvoices = false;
    int year = 0;
    bool stockLedger = false;
    bool journal = false;
    bool labelLayouts = false;
    bool documentLayouts = false;
    bool production = false;
    bool otherData = false;
    bool allArchives = false;
};

// One copy: the files of a mask from the archive root folder or the system folder. An "all" copy
// takes every matching file; otherwise a file whose copy in the folder is not older is skipped.
struct SupportCopy {
    bool fromSystemFolder = false;
    QString mask;
    bool all = true;

    bool operator==(const SupportCopy&) const = default;
};

// The copies of a choice in their order. The document masks are built in the document context,
// which is left as the last one set it (kind and year).
std::vector<SupportCopy> SupportFolderCopies(const SupportDataChoice& choice);
// Creates the folder (one level) and copies into it; false, and nothing copied, when the folder
// cannot be created.
bool FillSupportFolder(const QString& folder, const std::vector<SupportCopy>& copies);

class TFormInvDat : public QDialog {
    Q_OBJECT
public:
    explicit TFormInvDat(QWidget* parent = nullptr);
    ~TFormInvDat() override;

    // The button's caption with the folder name, the year field.
    void PrepareSupportForm(const QString& folderName, int year);
    // After every click on a box.
    void RefreshSupportForm();
    SupportDataChoice Choice() const;
    // The clickable labels of the groups: the first box is inverted, the others take its state.
    void MasterDataLabelClick();
    void StatementsLabelClick();
    void SalesLabelClick();
    void PurchasesLabelClick();
    void CreateButtonClick();

    bool CreateRequested = false;

    QLabel* InstructionsLabel;
    QGroupBox* DataGroup;
    QLabel* MasterDataLabel;
    QCheckBox* ArticlesBox;
    QCheckBox* CustomersBox;
    QCheckBox* SuppliersBox;
    QCheckBox* ContactsBox;
    QLabel* StatementsLabel;
    QCheckBox* CustomerStatementsBox;
    QCheckBox* SupplierStatementsBox;
    QLabel* SalesLabel;
    QCheckBox* QuotesBox;
    QCheckBox* DeliveryNotesBox;
    QCheckBox* InvoicesBox;
    QCheckBox* CustomerOrdersBox;
    QLabel* PurchasesLabel;
    QCheckBox* SupplierOrdersBox;
    QCheckBox* PurchaseDeliveryNotesBox;
    QCheckBox* PurchaseInvoicesBox;
    QLabel* YearLabel;
    QLineEdit* YearEdit;
    QCheckBox* StockLedgerBox;
    QCheckBox* JournalBox;
    QCheckBox* LabelLayoutsBox;
    QCheckBox* DocumentLayoutsBox;
    QCheckBox* ProductionBox;
    QCheckBox* OtherDataBox;
    QGroupBox* AllArchivesGroup;
    QCheckBox* AllArchivesBox;
    GradientWidget* Panel1;
    QPushButton* CreateButton;
    QPushButton* CloseButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::vector<QCheckBox*> DataBoxes() const;
    std::vector<QCheckBox*> DocumentBoxes() const;
};

// The main menu's "Invio Dati in Assistenza"; true when "Crea Cartella" was pressed.
bool ShowSupportDataFolder();

}  // namespace zel
