#pragma once

// The main window TForm1: the page control with one tool bar per area and its header of group
// titles, the outlook bar, the top panel with its gradient, the logos and the "F i n e" button, the
// status bar and the two timers. Its life cycle runs through the handlers FormCreate, FormShow,
// FormActivate, FormCloseQuery and FormClose.

#include "core/command_registry.h"
#include "shell/scheduled_tasks.h"

#include <QDate>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;

namespace zel {

class THeaderBar;
class TOutlookBar;

// Pages of the page control; the number of a page (its tag) is its index + 1.
enum MainPage {
    PageAnagrafica = 0,
    PageVendite,
    PageAcquisti,
    PageEConto,
    PageMagazzino,
    PagePNota,
    PageScadenze,
    PageAnalisi,
    kMainPageCount
};

// A group of tool buttons under one header section.
struct ToolButtonGroup {
    std::vector<QAction*> actions;
    bool visible() const;
};

// One page of the page control.
struct MainToolPage {
    QWidget* page = nullptr;
    THeaderBar* header = nullptr;
    QToolBar* toolBar = nullptr;
    std::vector<ToolButtonGroup> groups;
};

// What FormCreate takes from the process: tests give their own.
struct StartInfo {
    QString executablePath;
    QStringList arguments;  // without the program's own name
    QString lockFolder;     // empty: the system temporary folder
    std::function<QTime()> timeOfDay;  // empty: the clock
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Life cycle -----------------------------------------------------------------------------
    void FormCreate(const StartInfo& info);
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    // "close": no exit confirmation, then the window closes.
    void CloseWithoutConfirmation();
    bool HasClosed() const { return closed_; }

    // --- Layout ---------------------------------------------------------------------------------
    void LayoutPageControl();
    void UpdateMainLayout();
    void LayoutToolbarHeaders();
    void ApplyToolbarChoice();
    void SaveToolbarChoice();
    void UpdateTabToolButtons();
    void BuildOutlookBarSales();
    void UpdateEInvoiceButtons();
    void SetOutlookBarButton(int page, int index, const QString& caption, bool enabled, int image);
    void ApplyWindowColours();
    void LoadEditionLogo(int sizeClass);
    void UpdateLogoSize();
    void PlaceLogoButton();
    void UpdateMainCaption();
    void UpdateMainStatusBar();
    void SetStatusPanelText(int panel, const QString& text, int& total);
    void RestoreMainWindowPosition();
    void SaveMainWindowPosition();

    // --- Timers ---------------------------------------------------------------------------------
    void ArmDailyBackupTimer(bool armed);
    void ArmEcommerceTimer(bool armed);
    void Timer1Timer();
    void Timer_EcomTimer();
    // The daily backup once the configured time is reached, once a day; the e-commerce export in its
    // windows, placed again at each change of day.
    void RunTimedBackup();
    void RunScheduledEcommerceExport();
    const EcommerceSchedule& EcommerceScheduleState() const { return ecommerceSchedule_; }
    bool DailyBackupArmed() const { return dailyBackupArmed_; }
    bool EcommerceTimerArmed() const { return ecommerceTimerArmed_; }

    // --- Components -----------------------------------------------------------------------------
    QFrame* TopBevel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    std::array<MainToolPage, kMainPageCount> ToolPages;
    QWidget* OutlookPanel = nullptr;
    TOutlookBar* OutlookBar1 = nullptr;
    QWidget* TopPanel = nullptr;
    QLabel* TopLabel = nullptr;
    QLabel* ProductLogo = nullptr;
    QLabel* MakerLogo = nullptr;
    QPushButton* EndButton = nullptr;  // "F i n e"
    QComboBox* ActiveAccountCombo = nullptr;  // "Conto Attivo"
    std::array<QLabel*, 4> StatusPanels{};
    QTimer* Timer1 = nullptr;      // daily backup, every 300000 ms
    QTimer* Timer_Ecom = nullptr;  // e-commerce, every 60000 ms

    // Menus the start looks at; the commands fill them.
    QMenu* HelpMenu = nullptr;
    QAction* ManualPdfItem = nullptr;       // "Manuale in "PDF""
    QAction* ParameterSearchItem = nullptr; // "Cerca Parametro"
    QAction* ProductSheetItem = nullptr;    // "Caratteristiche del programma"
    QMenu* TablesMenu = nullptr;            // "&Tabelle"
    QAction* QuantityPriceTableItem = nullptr;  // "Prezzi x Quantità"

    // The tool-bar choice menus: 11 groups of the page tool bars, 12 of the outlook bar.
    QMenu* SalesChoiceMenu = nullptr;
    QMenu* PurchaseChoiceMenu = nullptr;
    QMenu* OutlookChoiceMenu = nullptr;
    std::vector<QAction*> HorizontalChoiceItems;  // 1..6 sales, 7..11 purchases
    std::vector<QAction*> VerticalChoiceItems;    // 1..6 sales, 7..12 purchases
    std::array<QAction*, 9> TransferCommands{};   // the items of the nine "Trasferisci" commands

    // Tool buttons that follow settings.
    std::array<QAction*, 2> RegisterMovementButtons{};  // "Reg. mov." of customers, suppliers
    QAction* SalesEInvoiceButton = nullptr;     // "Xml" of sales invoices
    QAction* PurchaseEInvoiceButton = nullptr;  // "Xml" of purchase invoices
    QAction* PurchaseImportButton = nullptr;    // "Importa"

    // The page whose number (tag) is StartPage.
    int ActivePageNumber() const;

    // --- Commands -------------------------------------------------------------------------------
    // Menu items by command identifier (a command may sit in several menus), tool buttons and
    // outlook buttons bound to a command; all of them run RunMainCommand.
    std::map<CommandId, std::vector<QAction*>> CommandItems;
    std::map<QAction*, CommandId> ToolCommands;
    std::map<std::pair<int, int>, CommandId> OutlookCommands;  // (page, button) -> command
    // Menus by key: the top menus "anagrafica" .. "help" and the submenus the rights change.
    std::map<QString, QMenu*> Menus;
    // The top menus of the ten areas, in the order of VisibleAreas.
    std::array<QMenu*, 10> AreaMenus{};
    // The operator slots of "Vendita al Dettaglio per Utente" and "Carico Manuale per Utente".
    std::array<QAction*, 30> RetailUserItems{};
    std::array<QAction*, 30> LoadingUserItems{};
    // Plain items the rights or settings change that run no command of their own.
    std::map<QString, QAction*> NamedItems;

    // The first menu item of a command; null when none.
    QAction* Item(CommandId id) const;
    const std::vector<QAction*>& Items(CommandId id) const;
    QMenu* MenuOf(const QString& key) const;
    QAction* Named(const QString& key) const;
    // The tool button bound to a command on a page; null when none.
    QAction* ToolButton(CommandId id) const;
    void SetCommandVisible(CommandId id, bool visible);
    void SetCommandEnabled(CommandId id, bool enabled);
    void SetCommandCaption(CommandId id, const QString& caption);
    // The handler of the combo box "Conto Attivo".
    void ActiveAccountComboChange();
    // Page and outlook handlers.
    void PageControlChange();
    void OutlookPageChange(int page);
    void OutlookButtonClick(int page, int index);
    // Shows page n (1..8) of the page control and outlook page n - 1.
    void ShowMainPage(int number);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    void BuildOutlookPages();
    void BuildMenus();
    void BuildCommandMenus();
    void BindToolButtons();
    void BindOutlookButtons();
    // A menu item of the command; caption and key from its row unless given.
    QAction* AddItem(QMenu* menu, CommandId id, const QString& caption = QString(), const QKeySequence& key = {},
                     int tag = 0);
    void BuildTopPanel();
    QTime TimeOfDay() const;

    std::unique_ptr<QLockFile> instanceLock_;
    std::function<QTime()> timeOfDay_;
    bool dueDateArgument_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool dailyBackupArmed_ = false;
    bool ecommerceTimerArmed_ = false;
    EcommerceSchedule ecommerceSchedule_;
    // The days the timers last looked at: a new one arms the backup and the day's export windows.
    QDate backupDay_;
    QDate ecommerceDay_;
    int baseGradientFrom_ = 0;
    int baseGradientTo_ = 0;
};

// The one-time computation of the quantity files after an upgrade.
void InitQuantityFilesOnce();

// The main window while the program runs; null before it is created.
TForm1* MainForm();

}  // namespace zel
