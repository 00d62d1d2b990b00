#pragma once

// The system settings dialog "Dati di Sistema": a tree of pages on the left, one page of settings
// on the right, a help panel above the buttons. The settings live in the globals of the parameter
// files; the dialog copies them into its controls and back.

// ReservedCommandsEnabled is kept with the system parameters.
#include "archive/system_parameters.h"
#include "archive/workspace.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

class FormInlineHelp;

// "Dati di Sistema": network only ("Multiutenza" and "Cartelle"), the full tree, or (neither) the
// fiscal printer page alone. Needs the user's right 17.
void ShowSystemSettings(bool networkOnly, bool fullTree);

// The caption of a page code; empty for a code without a page.
QString GetSystemSettingsPageCaption(int code);

class TFormDatSys : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatSys(QWidget* parent = nullptr);
    ~TFormDatSys() override;

    void BuildSystemSettingsTree(bool networkOnly, bool fullTree);
    bool ShowSettingsPage(int code);
    void LoadSystemSettingsPages();
    void StoreSystemSettingsPages();
    void BuildSettingsSearchIndex(bool allCaptions);
    void UpdateSystemSettingsControls();
    void UpdateNetworkFolderControls();
    void UpdateMenuPreview();
    void WriteSearchMemoFile();

    // Handlers.
    void EditCercaChange();
    void ListBoxCercaClick(int row);
    void TreeView1Change(QTreeWidgetItem* item);
    void CheckBoxModificaClick();
    void CheckBoxHelpClick();
    void ButtonOKClick();
    void ButtonRipristinaClick();
    void ButtonHelpClick();
    void ButtonDefaultFoldersClick();
    void ButtonExchangeDefaultClick();
    void LoadHelpNumber(int number);

    // Dialog state.
    bool okFlag = false;
    // The installation's mode and number of stations as stored by the store step.
    InstallationChoice installationChoice;
    // The store took the company header lines, which the company data keeps.
    bool headerLinesChanged = false;
    bool searchIndexDirty = true;
    int currentPage = 0;
    QStringList searchIndex;
    QStringList searchTwins;  // the whole index lines behind the results

    // The frame.
    QTabWidget* PageControlSx = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* EditCerca = nullptr;
    QListWidget* ListBoxCerca = nullptr;
    QLabel* LabelPagina = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTextEdit* RichEditHelp = nullptr;
    QCheckBox* CheckBoxHelp = nullptr;
    QPushButton* ButtonIngrandisci = nullptr;
    FormInlineHelp* inlineHelp = nullptr;
    QCheckBox* CheckBoxModifica = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonRipristina = nullptr;
    QPushButton* ButtonHelp = nullptr;

    // Page 10.
    QButtonGroup* StartMenuGroup = nullptr;
    QGroupBox* GroupStartMenu = nullptr;
    std::array<QLineEdit*, 4> EditTitles{};
    // Page 11.
    QGroupBox* GroupMenuKind = nullptr;
    QCheckBox* CheckOrizzontale = nullptr;
    QCheckBox* CheckVerticale = nullptr;
    QLabel* ImageMenuPreview = nullptr;
    std::array<QCheckBox*, 10> CheckAreas{};
    // Page 12: horizontal sales, horizontal purchases, vertical sales, vertical purchases, transfers
    // sales, transfers purchases.
    std::array<QGroupBox*, 6> GroupCommands{};
    std::array<QListWidget*, 6> ListCommands{};
    // Page 20.
    QCheckBox* CheckFiscalPrinter = nullptr;
    QGroupBox* GroupFiscalPrinter = nullptr;
    QComboBox* ComboPrinterKind = nullptr;
    QLabel* LabelFiscalFolder = nullptr;
    QLineEdit* EditFiscalFolder = nullptr;
    QPushButton* ButtonFiscalFolder = nullptr;
    QButtonGroup* DepartmentGroup = nullptr;
    QGroupBox* GroupDepartments = nullptr;
    QLineEdit* EditFixedDepartment = nullptr;
    QTableWidget* GridDepartments = nullptr;
    QCheckBox* CheckReceiptCode = nullptr;
    QCheckBox* CheckReceiptUpper = nullptr;
    QCheckBox* CheckReceiptLength = nullptr;
    QLabel* LabelReceiptLength = nullptr;
    QLineEdit* EditReceiptLength = nullptr;
    QCheckBox* CheckReceiptCents = nullptr;
    QLabel* LabelComPort = nullptr;
    QLineEdit* EditComPort = nullptr;
    QGroupBox* GroupComInit = nullptr;
    QButtonGroup* ComInitGroup = nullptr;
    // Page 30.
    QGroupBox* GroupThousands = nullptr;
    QButtonGroup* ThousandsGroup = nullptr;
    QCheckBox* CheckTruncateDecimals = nullptr;
    QCheckBox* CheckVatCent = nullptr;
    // Page 31: working copies of the twelve codes and their rows.
    std::array<int, 12> formatCodes{};
    std::array<QLabel*, 12> LabelFormats{};
    std::array<QLineEdit*, 12> EditFormats{};
    std::array<QPushButton*, 12> ButtonFormats{};
    // Page 40.
    QLineEdit* EditStationName = nullptr;
    QLabel* LabelStationName = nullptr;
    QLineEdit* EditStationNumber = nullptr;
    // The installation's mode and number of stations (zeInstall.dat), in effect from the next start.
    QCheckBox* CheckMultiUser = nullptr;
    QLabel* LabelStationCount = nullptr;
    QLineEdit* EditStationCount = nullptr;
    QLabel* LabelModeAtRestart = nullptr;
    QLabel* LabelStationNumber = nullptr;
    QCheckBox* CheckExchangeCopies = nullptr;
    QCheckBox* CheckFieldsPerUser = nullptr;
    QCheckBox* CheckDuplicateEInvoices = nullptr;
    QCheckBox* CheckIntegrity = nullptr;
    QLabel* LabelIntegrityEvery = nullptr;
    QLineEdit* EditIntegrityDays = nullptr;
    QLabel* LabelIntegrityDays = nullptr;
    QLabel* LabelConnected = nullptr;
    // Page 41: archive root, journal, document PDF, exchange, e-invoices.
    std::array<QLabel*, 5> LabelFolders{};
    std::array<QLineEdit*, 5> EditFolders{};
    QPushButton* ButtonExchangeBrowse = nullptr;
    QPushButton* ButtonExchangeDefault = nullptr;
    QPushButton* ButtonDefaultFolders = nullptr;
    QLabel* LabelOrigin = nullptr;
    QLabel* LabelProgram = nullptr;
    // The data and program folders under the page's folder fields, wrapped at their separators.
    void ShowProgramFolders(const QString& data, const QString& program);
    // Page 50.
    QCheckBox* CheckBackupEnabled = nullptr;
    QGroupBox* GroupSave = nullptr;
    QCheckBox* CheckAtStart = nullptr;
    QCheckBox* CheckAtExit = nullptr;
    QCheckBox* CheckDaily = nullptr;
    QLabel* LabelHour = nullptr;
    QLineEdit* EditHour = nullptr;
    QLabel* LabelMinute = nullptr;
    QLineEdit* EditMinute = nullptr;
    QCheckBox* CheckConfirm = nullptr;
    QCheckBox* CheckPhotos = nullptr;
    QCheckBox* CheckChangedOnly = nullptr;
    // Page 51.
    QGroupBox* GroupBackupFolders = nullptr;
    std::array<QCheckBox*, 3> CheckFolders{};
    std::array<QLineEdit*, 3> EditBackupFolders{};
    std::array<QPushButton*, 3> ButtonBrowseFolders{};
    std::array<QPushButton*, 3> ButtonDefaultBackup{};
    std::array<QLineEdit*, 3> EditIntervals{};
    std::array<QLabel*, 3> LabelLastBackup{};
    std::array<QDateEdit*, 3> DateLastBackup{};
    QLabel* LabelIntervals = nullptr;
    QCheckBox* CheckMonthly = nullptr;
    QCheckBox* CheckSuffix = nullptr;
    QLabel* LabelBlocked = nullptr;

    // Page 90 "Personalizza".
    QCheckBox* CheckSalesPricesVat = nullptr;
    QCheckBox* CheckPurchaseCostsVat = nullptr;
    QCheckBox* CheckPrintDate = nullptr;
    QCheckBox* CheckArticleSearch = nullptr;
    QCheckBox* CheckReservedCommands = nullptr;
    QCheckBox* CheckLastCostSupplier = nullptr;
    QLabel* LabelLastSupplierChars = nullptr;
    QLineEdit* EditLastSupplierChars = nullptr;
    QLabel* LabelPdfPrefix = nullptr;
    QLineEdit* EditPdfPrefix = nullptr;
    QLabel* LabelPdfScale = nullptr;
    QLineEdit* EditPdfScale = nullptr;
    QCheckBox* CheckCurrencyConversion = nullptr;
    QCheckBox* CheckPdfNoSpaces = nullptr;
    QCheckBox* CheckSizeColourByCategory = nullptr;
    QGroupBox* GroupSizeColourEntry = nullptr;
    QButtonGroup* SizeColourEntryGroup = nullptr;
    QCheckBox* CheckTwoDigitYears = nullptr;
    QCheckBox* CheckPreviousFolders = nullptr;
    // Page 91 "Documenti".
    QCheckBox* CheckSameHeaderTables = nullptr;
    QCheckBox* CheckExemptVat = nullptr;
    QCheckBox* CheckTransferTarget = nullptr;
    QCheckBox* CheckStationThirdCode = nullptr;
    QCheckBox* CheckHeaderDiscounts = nullptr;
    QCheckBox* CheckDueDateNameFirst = nullptr;
    QLabel* LabelDueDateNote = nullptr;
    QLineEdit* EditDueDateNote = nullptr;
    QLabel* LabelGroupArticles = nullptr;
    QLineEdit* EditGroupArticles = nullptr;
    QLabel* LabelGroupArticles2 = nullptr;
    // Page 92 "Interfaccia": working copies of the colours ("chiaro", "scuro"; the two row colours).
    QCheckBox* CheckConfirmExit = nullptr;
    QCheckBox* CheckTouchScreen = nullptr;
    QCheckBox* CheckCustomColours = nullptr;
    std::array<QPushButton*, 2> ButtonGradientColours{};
    std::array<int, 2> gradientColours{};
    QLabel* LabelWindowOpening = nullptr;
    QComboBox* ComboWindowOpening = nullptr;
    QLabel* LabelRowColours = nullptr;
    std::array<QPushButton*, 2> ButtonRowColours{};
    std::array<int, 2> rowColours{};
    QPushButton* ButtonDefaultRowColours = nullptr;
    QLineEdit* EditCellMargin = nullptr;
    QLineEdit* EditRowHeight = nullptr;
    QLineEdit* EditFontIncrease = nullptr;
    QLineEdit* EditPrintFontSize = nullptr;
    QCheckBox* CheckHighlightRow = nullptr;
    // Page 60 "Dati Utente".
    std::array<QLineEdit*, 8> EditHeaderLines{};
    std::array<QLineEdit*, 3> EditSignatures{};
    // Page 93 "Fatture Elettroniche".
    QCheckBox* CheckEInvoiceSignature = nullptr;
    QCheckBox* CheckEInvoicePec = nullptr;
    QCheckBox* CheckEInvoicePreservation = nullptr;
    QGroupBox* GroupEInvoiceParameters = nullptr;
    QPushButton* ButtonSignatureParameters = nullptr;
    QPushButton* ButtonPecParameters = nullptr;
    QPushButton* ButtonMailAccount = nullptr;
    // Page 80 "Automatismi".
    QGroupBox* GroupStatementSummary = nullptr;
    QButtonGroup* StatementSummaryGroup = nullptr;
    QGroupBox* GroupRegistrationCase = nullptr;
    QButtonGroup* RegistrationCaseGroup = nullptr;
    QCheckBox* CheckRiBaDueDates = nullptr;
    QCheckBox* CheckDueDatesAtStart = nullptr;
    QCheckBox* CheckDueDatesInStatements = nullptr;
    QGroupBox* GroupAfterPdf = nullptr;
    QButtonGroup* AfterPdfGroup = nullptr;
    QLineEdit* EditStockLedgerMonths = nullptr;
    QLineEdit* EditDefaultVat = nullptr;
    // Page 81 "Calcola".
    QGroupBox* GroupCommission = nullptr;
    QButtonGroup* CommissionGroup = nullptr;
    QCheckBox* CheckCommissionMargin = nullptr;
    QCheckBox* CheckMinimumPercent = nullptr;
    QCheckBox* CheckArticleCodeFirst = nullptr;
    QCheckBox* CheckStatementBalance = nullptr;
    QGroupBox* GroupRawMaterial = nullptr;
    QButtonGroup* RawMaterialGroup = nullptr;
    // Page 82 "Gestire".
    QGroupBox* GroupManage = nullptr;
    QCheckBox* CheckQuantityPriceTables = nullptr;
    QCheckBox* CheckSingleQuantityTable = nullptr;
    QCheckBox* CheckLowerPrice = nullptr;
    QCheckBox* CheckFileDialogs = nullptr;
    QCheckBox* CheckBomInDocuments = nullptr;
    QCheckBox* CheckDuplicateBom = nullptr;
    QCheckBox* CheckGiftVat = nullptr;
    QCheckBox* CheckCustomArchives = nullptr;
    QCheckBox* CheckCommittedQuantities = nullptr;
    QCheckBox* CheckInvoiceAdvance = nullptr;
    QCheckBox* CheckCategoryPriceLists = nullptr;
    QCheckBox* CheckDeliveredQuantity = nullptr;
    QCheckBox* CheckDuplicateSupplierCodes = nullptr;
    // Page 83 "Controlli".
    QGroupBox* GroupWarnings = nullptr;
    QCheckBox* CheckWarnDeferred = nullptr;
    QCheckBox* CheckWarnSale = nullptr;
    QCheckBox* CheckWarnParty = nullptr;
    QCheckBox* CheckWarnCredit = nullptr;
    QLabel* LabelCostIncrease = nullptr;
    QLineEdit* EditCostIncrease = nullptr;
    QCheckBox* CheckPromotions = nullptr;
    QCheckBox* CheckSortAlphanumeric = nullptr;
    QCheckBox* CheckProductionOff = nullptr;
    // Page 70 "Prima Nota Contabile".
    QLabel* LabelJournalNumber = nullptr;
    QLineEdit* EditJournalNumber = nullptr;
    QPushButton* ButtonJournalNumber = nullptr;
    QGroupBox* GroupMovementCodes = nullptr;
    QButtonGroup* MovementCodesGroup = nullptr;
    QCheckBox* CheckShowJournalNumber = nullptr;
    // Page 71 "Incassi/Pagamenti...": the code fields of collections, payments, VAT purchases, VAT sales.
    QCheckBox* CheckAutoCollections = nullptr;
    QGroupBox* GroupCollections = nullptr;
    QComboBox* ComboCollectionsAccount = nullptr;
    QCheckBox* CheckCashVat = nullptr;
    QGroupBox* GroupCashVat = nullptr;
    QComboBox* ComboVatAccount = nullptr;
    std::array<QLineEdit*, 4> EditJournalCodes{};
    std::array<QPushButton*, 4> ButtonJournalCodes{};
    std::array<QLabel*, 4> LabelJournalCodes{};
    // Page 72 "Conti Fatture Emesse": rows "Imponibile", "Imposta", "Totale".
    QGroupBox* GroupPosting = nullptr;
    std::array<QCheckBox*, 3> CheckPostRows{};
    std::array<QComboBox*, 3> ComboPostAccounts{};
    std::array<QLineEdit*, 3> EditPostCodes{};
    std::array<QPushButton*, 3> ButtonPostCodes{};
    std::array<QLabel*, 3> LabelPostCodes{};
    QPushButton* ButtonInizializza = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    // Page 100 "Misure".
    QCheckBox* CheckCustomDimensionNames = nullptr;
    QGroupBox* GroupDimensionNames = nullptr;
    QTableWidget* GridDimensionNames = nullptr;
    QCheckBox* CheckDimensionNameUnit = nullptr;
    QCheckBox* CheckApplyMultiple = nullptr;
    QCheckBox* CheckDifferentMultiples = nullptr;
    QCheckBox* CheckSumMultiples = nullptr;
    QCheckBox* CheckThirdDimension = nullptr;
    QGroupBox* GroupDimensionUnit = nullptr;
    QButtonGroup* DimensionUnitGroup = nullptr;
    // Page 101 "Calcolo Quantità".
    QCheckBox* CheckQuantityByUnit = nullptr;
    QGroupBox* GroupUnitQuantity = nullptr;
    QTableWidget* GridUnitFormulas = nullptr;
    QTableWidget* GridCustomUnits = nullptr;
    QGroupBox* GroupPrintUnits = nullptr;
    QTableWidget* GridPrintUnits = nullptr;

    // Handlers of those pages.
    void LoadPostingRows(const QString& text);
    QString BuildPostingText() const;
    void RefreshPostingRowLabel(int row);
    void UpdatePostingRowVisibility();
    void ButtonInizializzaClick();
    void ButtonAzzeraClick();
    void PickPostingCode(int row);
    void JournalCodeExit(int field);
    void RefreshJournalCodeLabels();
    void PickJournalCode(int field);
    void ButtonJournalNumberClick();
    void CheckProductionOffClick();
    void ButtonDefaultRowColoursClick();
    // Enter in a grid cell: the cell cleaned ("+" takes the cell above), then the row below.
    void GridCellEnter(QTableWidget* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Takes the interface colours and the grid style when shown.
    void showEvent(QShowEvent* event) override;

private:
    struct Caption {
        QWidget* widget;
        QString text;
    };
    QWidget* addPage(int code);
    void index(int code, QWidget* widget, const QString& text);
    void buildPages();
    // The helpers of the page builders: a check box that reapplies the state rules, a radio group,
    // a caption and field on a grid row; each indexed for the search under its page code.
    void bindCheck(QCheckBox* box, int code);
    void fillRadioGroup(QGroupBox* group, QButtonGroup*& buttons, const QStringList& items, int code, int columns);
    QCheckBox* newCheck(const char* caption, int code, bool locked, bool reapply = true);
    QGroupBox* newRadioGroup(const char* title, QButtonGroup*& buttons, const QStringList& items, int code,
                             int columns, bool locked);
    QLabel* newField(QGridLayout* grid, int row, const char* caption, QLineEdit*& edit, int code, int width = 60);
    // One builder per page (the first ten here, the others in system_settings_pages.cpp).
    void buildPage10();
    void buildPage11();
    void buildPage12();
    void buildPage20();
    void buildPage30();
    void buildPage31();
    void buildPage40();
    void buildPage41();
    void buildPage50();
    void buildPage51();
    void buildPage90();
    void buildPage91();
    void buildPage92();
    void buildPage60();
    void buildPage93();
    void buildPage80();
    void buildPage81();
    void buildPage82();
    void buildPage83();
    void buildPage70();
    void buildPage71();
    void buildPage72();
    void buildPage100();
    void buildPage101();
    // The personalisation, automation, journal and measures pages (system_settings_pages.cpp).
    void buildMorePages();
    void loadMorePages();
    void updateMorePages();
    void storePostingAndHeaderLines();
    void storeMeasuresAndFlags();
    void storeMoreNumbers(bool& numericError);
    void storeMoreTexts();
    void storeMoreNumbersAndLists(bool& numericError);
    QComboBox* journalCodeAccount(int field) const;
    std::map<int, QWidget*> pages_;
    std::map<int, std::vector<Caption>> captions_;
    std::vector<QWidget*> lockedControls_;
};

}  // namespace zel
