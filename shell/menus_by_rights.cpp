/*
 * Brings the main window's menus, tool buttons, tabs and outlook bar into line with the user's
 * rights, the station's role, the settings and the opened archives. Many commands are switched in
 * groups, through the rights rule in their MainCommands() row; captions and single items are set
 * one by one through the form. ApplyUserRightsToMenus is the gate: when it returns true the
 * program is closing and the caller must stop. RefreshArchiveMenus does the wide renaming and is
 * repeated after commands. Several functions touch the same item, and the last call wins, so their
 * order counts.
 */
#include "shell/menus_by_rights.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "accounting/accounting_command_list.h"
#include "docflow/document_command_list.h"
#include "documents/article_lookup.h"
#include "documents/document_commands.h"
#include "edocs/einvoice_commands.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_command_list.h"
#include "masterdata/masterdata_commands.h"
#include "retail/retail_command_list.h"
#include "warehouse/warehouse_command_list.h"
#include "edocs/edocs_command_list.h"
#include "retail/retail_services.h"
#include "shell/header_bar.h"
#include "shell/main_commands.h"
#include "shell/shell_command_list.h"
#include "shell/main_layout.h"
#include "shell/main_window.h"
#include "shell/outlook_bar.h"
#include "shell/scheduled_tasks.h"
#include "shell/startup_state.h"
#include "shell/system_settings.h"
#include "warehouse/warehouse_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>

namespace zel {

namespace {

// Kept in one struct so that a state reset can restore it by assigning a fresh object.
struct MenuRightsState {
    // Stands for no version seen yet, so that a first version of 0 or more already counts as a
    // change and the captions get set.
    int SeenCategoryTablesVersion = -1;
};

MenuRightsState menuRightsState;

}  // namespace

// Gives other code access to the field under a plain name. The reset assigns into the same object,
// so this reference stays valid.
int& SeenCategoryTablesVersion = menuRightsState.SeenCategoryTablesVersion;

namespace {

StateResetRegistration resetSeenVersion([] { menuRightsState = MenuRightsState(); });

// The order is shared with kArchiveKeys and with the local archive list in RefreshArchiveMenus:
// one index addresses all three, so a change in one needs the same change in the others.
constexpr MasterArchive kArchives[4] = {MasterArchive::Customers, MasterArchive::Suppliers, MasterArchive::Articles,
                                        MasterArchive::Contacts};
// Besides naming a menu directly, each key is the ending of longer names: "cli" also serves
// "arc.cli", "tab.cli", "par.arc.cli" and "ec.cli".
const char* const kArchiveKeys[4] = {"cli", "for", "art", "per"};

// Shows, or enables, the menu items of every command of the rights rule.
void ShowByRule(TForm1& form, CommandRight rule, bool on)
{
    // Only rows with exactly this rule are touched; the commands of other rules keep their state,
    // so the rules can be refreshed independently.
    for (const auto& [id, row] : MainCommands())
        if (row.right == rule)
            form.SetCommandVisible(id, on);
}

// Greys commands out instead of hiding them. A rule such as ServerShown goes through both
// functions, here for its enabled state and through ShowByRule for its visibility.
void EnableByRule(TForm1& form, CommandRight rule, bool on)
{
    for (const auto& [id, row] : MainCommands())
        if (row.right == rule)
            form.SetCommandEnabled(id, on);
}

// A menu's entry in its parent is shown or hidden through menuAction(); calling setVisible on the
// QMenu itself would open it as a popup. A null menu is accepted, so callers can pass the result
// of a lookup straight in.
void SetMenuVisible(QMenu* menu, bool visible)
{
    if (menu)
        menu->menuAction()->setVisible(visible);
}

void SetActionVisible(QAction* action, bool visible)
{
    if (action)
        action->setVisible(visible);
}

// The outlook button keeps its picture; only its caption changes.
void SetOutlookCaption(TForm1& form, int page, int index, const QString& caption)
{
    // Bound by reference, because the button is changed in place. An index outside the page is
    // ignored, but the page number must be valid. Nothing is redrawn here: the callers finish with
    // OutlookBar1->update().
    auto& buttons = form.OutlookBar1->pages()[page].buttons;
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        buttons[index].caption = caption;
}

void SetOutlookEnabled(TForm1& form, int page, int index, bool enabled)
{
    auto& buttons = form.OutlookBar1->pages()[page].buttons;
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        buttons[index].enabled = enabled;
}

// Right 26: deleting and mass-modifying master data. Read from the letter so that a protected
// right does not ask its password at every refresh; the command asks it when it runs.
bool HasMassChangeRight()
{
    // Without access control, or for the administrator, the letters are not looked at.
    if (!IsAccessControlInForce() || AdministratorLogin)
        return true;
    const QString rights = GetCurrentUserRights();
    // Rights are numbered from 1 and the string from 0, so right 26 is at index 25. A string of
    // only 25 letters counts as a blank there, which gives no right.
    const QChar letter = rights.size() >= 26 ? rights.at(25) : QLatin1Char(' ');
    // Either letter grants the right; anything else, the blank included, refuses it.
    return letter == QLatin1Char('L') || letter == QLatin1Char('P');
}

bool ProductionEnabled()
{
    return !ProductionModuleOff;
}

// The menu, the commands, the tool buttons and the outlook buttons all follow the one module flag,
// so no way into production is left showing when the module is off.
void SetProductionItems(TForm1& form)
{
    const bool on = ProductionEnabled();
    SetMenuVisible(form.MenuOf(QStringLiteral("produzione")), on);
    ShowByRule(form, CommandRight::Production, on);
    for (RetailCommand id : {RetailCommand::BomInsert, RetailCommand::Production, RetailCommand::BomEdit,
                             RetailCommand::ProductionSheets})
        SetActionVisible(form.ToolButton(Cmd(id)), on);
    form.SetOutlookBarButton(PageMagazzino, 7, QStringLiteral("Inserisci Distinta Base"), on, 82);
    form.SetOutlookBarButton(PageMagazzino, 8, QStringLiteral("Modifica Distinta Base"), on, 116);
    form.SetOutlookBarButton(PageMagazzino, 9, QStringLiteral("Lancio della Produzione"), on, 83);
    form.SetOutlookBarButton(PageMagazzino, 10, QStringLiteral("Schede di Produzione"), on, 137);
}

// Indexed by area number, which is also the index of the tab and of the outlook page, so the order
// here must stay the same as theirs.
const char* const kAreaTitles[8] = {"A n a g r a f i c a", "V e n d i t e", "A c q u i s t i",
                                    "E s t r a t t i   C o n t o", "M a g a z z i n o", "P r i m a    N o t a",
                                    "S c a d e n z e", "A n a l i s i  dei  D a t i"};

// Carries the visible-area settings over to each place where an area appears: its menu, and for
// the main pages also the tab and the outlook page.
void ApplyVisibleAreas(TForm1& form)
{
    for (int area = 0; area < kVisibleAreaCount; ++area) {
        const bool on = VisibleAreas[area];
        SetMenuVisible(form.AreaMenus[area], on);
        if (area >= kMainPageCount)
            continue;  // "A&rchivi" and "&Tabelle" have only their menu
        form.PageControl1->setTabVisible(area, on);
        OutlookPage& page = form.OutlookBar1->pages()[area];
        page.enabled = on;
        // The title is written anew each time, because hiding the area has blanked it.
        page.caption = on ? TranslateText(QString::fromUtf8(kAreaTitles[area])) : QString();
        if (area == PageMagazzino) {
            // The warehouse area also owns a parameters submenu with its separator; they come and
            // go together with it.
            SetMenuVisible(form.MenuOf(QStringLiteral("par.magazzino")), on);
            SetActionVisible(form.Named(QStringLiteral("par.magazzino.sep")), on);
        }
    }
    form.OutlookBar1->update();
}

}  // namespace

// The condition for commands reserved to the station that holds the data: it fails only on a
// client in multi-user mode.
bool ServerOrSingle()
{
    return !MultiUserMode || IsServerStation;
}

// Returns true when the program has to end; the close has then already been asked for, and the
// caller must do nothing more with the window. On false, the production items, the areas, the
// caption and the colours have been refreshed.
bool ApplyUserRightsToMenus(TForm1& form)
{
    // 1, 2.
    if (ExitRequested) {
        form.CloseWithoutConfirmation();
        return true;
    }
    // This check can set ExitRequested, which is why the same test stands both before and after
    // it.
    CheckWorkstationIdentity();
    if (ExitRequested) {
        form.CloseWithoutConfirmation();
        return true;
    }
    // 3.
    InitTodayAndFormatGeneration();
    form.UpdateMainCaption();
    // 4, 5.
    SetProductionItems(form);
    // 6.
    ApplyVisibleAreas(form);
    // 7.
    const CommandId charts = Cmd(WarehouseCommand::Charts);
    SetActionVisible(form.ToolButton(charts), true);
    form.SetCommandVisible(charts, true);
    // Takes the state from the menu item, so it has to come after SetCommandVisible for the
    // outlook button to agree with the menu.
    form.SetOutlookBarButton(PageMagazzino, 5, QStringLiteral("Grafici"), form.Item(charts)->isVisible(), 55);
    // False while the article archive is not open, and also with exactly one warehouse.
    MultipleWarehouses = ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1;
    // 8, 9.
    SetMenuVisible(form.MenuOf(QStringLiteral("assistenza")), true);
    form.UpdateLogoSize();
    form.ApplyWindowColours();
    // 10.
    // The station's name is in the main caption: the desktop shows the caption as the program's name.
    // 11: the shared personalisation file is loaded by the workspace opening before any of this.
    return false;
}

// Sets what depends on the station's role and on the e-invoice options. FormActivate calls it
// after ApplyUserRightsToMenus has returned false, at each activation, so a change of these
// settings shows the next time the window comes to the front.
void UpdateNetworkMenus(TForm1& form)
{
    ShowByRule(form, CommandRight::MultiUser, MultiUserMode);
    const bool serverOrSingle = ServerOrSingle();
    EnableByRule(form, CommandRight::Server, serverOrSingle);
    EnableByRule(form, CommandRight::ServerShown, serverOrSingle);
    // Needs both the station and the user's right. UpdateDeleteCommands sets the same rule with
    // the same two conditions, and they must be kept equal or the result would depend on which ran
    // last.
    EnableByRule(form, CommandRight::ServerMassChange, serverOrSingle && HasMassChangeRight());
    // 3.
    using enum DocumentCommand;
    // The two quantity commands follow a different field for each kind of order: customer orders
    // need the committed field, supplier orders the ordered one. An archive with only one of them
    // shows the commands for that kind alone.
    const bool committed = HasCommittedField();
    const bool incoming = HasOrderedField();
    for (DocumentCommand id : {ClearQuantities, Recalculate}) {
        form.SetCommandVisible(Cmd(id, DocumentKind::Orders), committed);
        form.SetCommandVisible(Cmd(id, DocumentKind::SupplierOrders), incoming);
    }
    // 4: the commands always shown follow their rule (UpdateHelpMenus).
    form.SetCommandVisible(Cmd(XmlCreate, DocumentKind::Invoices), false);
    form.SetCommandVisible(Cmd(XmlCreate, DocumentKind::PurchaseInvoices), false);
    // 5: the picture of the movement codes follows how they are managed.
    const int image = MovementCodesView == 1 ? 113 : 10;
    // The picture number is stored as the action's data, and the outlook button below gets the
    // same number: 113 when MovementCodesView is 1, otherwise 10.
    for (QAction* item : form.Items(Cmd(AccountingCommand::MovementCodes)))
        item->setData(image);
    form.SetOutlookBarButton(PagePNota, 11, QStringLiteral("Codici Movimento"), true, image);
    // 6.
    form.SetCommandVisible(Cmd(EDocsCommand::Sign), EInvoiceSignatureOption);
    form.SetCommandVisible(Cmd(EDocsCommand::SendByPec), EInvoicePecOption);
    form.SetCommandVisible(Cmd(XmlPreservation, DocumentKind::Invoices), EInvoicePreservationOption);
    form.SetCommandVisible(Cmd(XmlPreservation, DocumentKind::PurchaseInvoices), EInvoicePreservationOption);
    // 7.
    form.UpdateEInvoiceButtons();
}

// Makes both captions from one name: the archive's own name, trimmed, or the default when the
// archive is null or its name is blank. With no archive and the default "Clienti", the long
// caption is "  Clienti" and the short one "Clienti".
void BuildArchiveMenuCaption(QString& longCaption, const RecArchivio* archive, const QString& defaultName,
                             QString& shortCaption)
{
    QString name = archive ? archive->DAT.NomeFArchivio7.trimmed() : QString();
    if (name.isEmpty())
        name = defaultName;
    // The shortening trims, so the two blanks go in front of the shortened name.
    longCaption = QStringLiteral("  ") + ShortenWithEllipsis(name, 30);
    shortCaption = ShortenWithEllipsis(name, 14);
}

// Rewrites the captions and visibility that depend on the archives, the document names and the
// settings. It can run before the archives are open: a null archive gives default names and hides
// its email command. The outlook bar is redrawn once, at the end.
void RefreshArchiveMenus(TForm1& form)
{
    // 1. Document-kind names.
    struct KindName {
        DocumentKind kind;
        // Key of the document kind's menu, as looked up with MenuOf.
        const char* key;
        QString name;
        // Section number on the header of the sales page.
        int header;
        // Index of the group's title button on the sales page of the outlook bar.
        int outlookTitle;
        int outlookGroup;  // vertical choice index, 0 for always
    };
    // Each row gathers all the places where one name appears. Orders, for example, go to the "ord"
    // menu, header section 2 and outlook button 7.
    const KindName names[4] = {
        {DocumentKind::Quotes, "pre", GetQuoteNamePlural(), 1, 2, 0},
        {DocumentKind::Orders, "ord", GetOrderNamePlural(), 2, 7, 4},
        {DocumentKind::DeliveryNotes, "ddt", GetDeliveryNoteNamePlural(), 3, 12, 5},
        {DocumentKind::Invoices, "fat", GetInvoiceNamePlural(), 4, 17, 6},
    };
    // The group number counts from 1: Orders have 4 and look at VerticalChoiceItems[3], and while
    // that item is unchecked their outlook title is left alone. Quotes have 0, which is tested
    // first and so does not become index -1.
    for (const KindName& k : names) {
        if (QMenu* menu = form.MenuOf(QString::fromLatin1(k.key)))
            menu->setTitle(k.name);
        form.ToolPages[PageVendite].header->setSectionTitle(k.header, k.name);
        form.SetCommandCaption(Cmd(DocumentCommand::SeriesParameters, k.kind), k.name);
        if (k.outlookGroup == 0 || form.VerticalChoiceItems[k.outlookGroup - 1]->isChecked())
            SetOutlookCaption(form, PageVendite, k.outlookTitle, OutlookTitleText(k.name));
    }
    const QString toOrders = QStringLiteral("Trasferisci ") + GetInOrdersText();
    const QString toDdt = QStringLiteral("Trasferisci ") + GetInDeliveryNotesText();
    const QString toInvoices = QStringLiteral("Trasferisci ") + GetInInvoicesText();
    // Matched to TransferCommands by position, so the two orders must agree; the same target text
    // appears more than once because several commands lead to the same kind of document.
    const QString transfers[6] = {toOrders, toDdt, toInvoices, toDdt, toInvoices, toInvoices};
    for (int i = 0; i < 6; ++i)
        form.TransferCommands[i]->setText(transfers[i]);

    // 2.
    const bool reserved = ReservedCommandsEnabled;
    ShowByRule(form, CommandRight::Reserved, reserved);
    SetActionVisible(form.Named(QStringLiteral("art.sep.importa")), reserved);
    SetMenuVisible(form.MenuOf(QStringLiteral("log")), reserved);

    // 3.
    const bool serverOrSingle = ServerOrSingle();
    // All three conditions must hold; a client station does not see these commands even with the
    // reserved commands and production switched on.
    ShowByRule(form, CommandRight::ReservedProduction, reserved && ProductionEnabled() && serverOrSingle);
    ShowByRule(form, CommandRight::ServerShown, serverOrSingle);
    ShowByRule(form, CommandRight::AccessControl, AccessControlOn);

    // 4.
    QString filconad = QStringLiteral("Crea file Filconad");
    // FilconadExportOn matters only when the format is 9; with any other format the plain caption
    // stays.
    if (InvoiceExportFormat == 9)
        filconad = FilconadExportOn ? QStringLiteral("Crea file Filconad/Euritmo") : QStringLiteral("Crea file Euritmo");
    form.SetCommandCaption(Cmd(DocumentsCommand::Filconad), filconad);

    // 5.
    const RecArchivio* archives[4] = {CustomersArchive.get(), SuppliersArchive.get(), ArticlesArchive.get(),
                                      ContactsArchive.get()};
    for (int a = 0; a < 4; ++a) {
        const RecArchivio* archive = archives[a];
        // The email field number counts from 1 up to Arita. With an Arita of 20, the value 20
        // shows the command, while 0 and 21 hide it.
        const bool email = archive && archive->DAT.iNcEmail >= 1 && archive->DAT.iNcEmail <= archive->Arita;
        form.SetCommandVisible(Cmd(ArchiveCommand::Email, kArchives[a]), email);
    }

    // 6. Archive captions of customers, suppliers and articles.
    const char* const defaults[3] = {"Clienti", "Fornitori", "Articoli"};
    // Button positions on the outlook pages, by archive index. The statement list has only two
    // entries because articles have no account statements.
    const int analysisOutlook[3] = {3, 4, 5};
    const int masterTitle[3] = {0, 5, 10};
    const int statementTitle[2] = {0, 7};
    // Contacts are left out on purpose: their archive can be switched off as a whole, which
    // BuildPersonnelMenus handles further down.
    for (int a = 0; a < 3; ++a) {
        QString longCaption, shortCaption;
        BuildArchiveMenuCaption(longCaption, archives[a], QString::fromLatin1(defaults[a]), shortCaption);
        const QString key = QString::fromLatin1(kArchiveKeys[a]);
        const CommandId analysis = Cmd(ArchiveCommand::Analysis, kArchives[a]);
        // The same archive name heads up to three menus; a key without a menu is skipped.
        for (const QString& menuKey : {key, QStringLiteral("arc.") + key, QStringLiteral("tab.") + key})
            if (QMenu* menu = form.MenuOf(menuKey))
                menu->setTitle(longCaption);
        form.SetCommandCaption(analysis, QStringLiteral("Archivio ") + shortCaption);
        SetOutlookCaption(form, PageAnalisi, analysisOutlook[a], QStringLiteral("Archivio ") + shortCaption);
        if (QAction* item = form.Named(QStringLiteral("par.arc.") + key))
            item->setText(shortCaption);
        if (QAction* button = form.ToolButton(analysis))
            button->setText(shortCaption);
        // Header sections count from 1, so customers, suppliers and articles take 1 to 3; section
        // 4 belongs to the personnel archive.
        form.ToolPages[PageAnagrafica].header->setSectionTitle(a + 1, shortCaption);
        const QString title = OutlookTitleText(longCaption);
        SetOutlookCaption(form, PageAnagrafica, masterTitle[a], title);
        // Only customers and suppliers go on to the statement page; articles, with index 2, would
        // also run past the end of statementTitle.
        if (a < 2) {
            form.ToolPages[PageEConto].header->setSectionTitle(a + 1, shortCaption);
            if (QMenu* menu = form.MenuOf(QStringLiteral("ec.") + key))
                menu->setTitle(shortCaption);
            SetOutlookCaption(form, PageEConto, statementTitle[a], title);
        }
    }

    // 7.
    UpdateTableMenus(form);

    // 8.
    const bool assistance = QFile::exists(FindExistingPath(GetRemoteAssistanceToolPath()));
    // Starting the tool and downloading it exclude each other: the presence of its file decides
    // which one is offered. This also overrides the assistance menu that ApplyUserRightsToMenus
    // has shown.
    form.SetCommandVisible(Cmd(ShellCommand::RemoteAssistance), assistance);
    SetMenuVisible(form.MenuOf(QStringLiteral("assistenza")), assistance);
    form.SetCommandVisible(Cmd(ShellCommand::RemoteAssistanceDownload), !assistance);

    // 9.
    BuildPersonnelMenus(form);
    // Not only a caption: it also sets StatementCategoryMode, so each refresh brings that mode up
    // to date too.
    SetCategoryMenuCaption(form);
    form.OutlookBar1->update();
}

// Shows or hides everything that belongs to the contacts archive, following the custom-archives
// switch. Captions are written only when the switch is on; visibility is written in both cases, so
// the function can also undo an earlier call.
void BuildPersonnelMenus(TForm1& form)
{
    const bool on = IsCustomArchivesOn();
    const CommandId analysis = Cmd(ArchiveCommand::Analysis, MasterArchive::Contacts);
    // Both stay empty when the switch is off; the header section and the outlook buttons below
    // then receive empty names along with the hidden state.
    QString longCaption, shortCaption;
    if (on) {
        BuildArchiveMenuCaption(longCaption, ContactsArchive.get(), QStringLiteral("Personale"), shortCaption);
        SetMenuVisible(form.MenuOf(QStringLiteral("per")), true);
        SetMenuVisible(form.MenuOf(QStringLiteral("arc.per")), true);
        form.MenuOf(QStringLiteral("per"))->setTitle(longCaption);
        form.MenuOf(QStringLiteral("arc.per"))->setTitle(longCaption);
        form.SetCommandCaption(analysis, QStringLiteral("Archivio ") + shortCaption);
        if (QAction* item = form.Named(QStringLiteral("par.arc.per")))
            item->setText(shortCaption);
        if (QAction* button = form.ToolButton(analysis))
            button->setText(shortCaption);
    } else {
        SetMenuVisible(form.MenuOf(QStringLiteral("per")), false);
        SetMenuVisible(form.MenuOf(QStringLiteral("arc.per")), false);
    }
    form.SetCommandVisible(analysis, on);
    SetActionVisible(form.Named(QStringLiteral("par.arc.per")), on);
    SetActionVisible(form.ToolButton(analysis), on);
    using enum ArchiveCommand;
    for (ArchiveCommand id : {New, Edit, View, Print})
        SetActionVisible(form.ToolButton(Cmd(id, MasterArchive::Contacts)), on);
    SetActionVisible(form.ToolButton(Cmd(MasterDataCommand::OpenUserArchive)), on);
    form.ToolPages[PageAnagrafica].header->setSectionTitle(4, on ? shortCaption : QString());
    form.SetOutlookBarButton(PageAnalisi, 6, QStringLiteral("Archivio ") + shortCaption, on, 99);
    form.SetOutlookBarButton(PageAnagrafica, 15, OutlookTitleText(longCaption), on, -1);
    // Marks button 15 as a group title. It relies on the call above having set up that button
    // first.
    form.OutlookBar1->pages()[PageAnagrafica].buttons[15].title = true;
    const char* const captions[5] = {"Nuovo", "Modifica", "Visualizza", "Stampa", "Apri"};
    // Position and picture advance together: "Nuovo" gets button 16 with picture 94, "Apri" button
    // 20 with picture 98.
    for (int i = 0; i < 5; ++i)
        form.SetOutlookBarButton(PageAnagrafica, 16 + i, QString::fromLatin1(captions[i]), on, 94 + i);
}

// A table's menu item appears only if the archive has a field in the given role and that field
// draws its values from a table. An archive that is not open hides its items.
void UpdateTableMenus(TForm1& form)
{
    RecArchivio* articles = ArticlesArchive.get();
    RecArchivio* customers = CustomersArchive.get();
    RecArchivio* suppliers = SuppliersArchive.get();
    auto follow = [&form](MasterDataCommand id, RecArchivio* archive, int role) {
        form.SetCommandVisible(Cmd(id), archive && FieldHasValueTable(archive, role));
    };
    // The same test for items that are looked up by name instead of by command id.
    auto followNamed = [&form](const char* key, RecArchivio* archive, int role) {
        SetActionVisible(form.Named(QString::fromLatin1(key)), archive && FieldHasValueTable(archive, role));
    };
    using enum MasterDataCommand;
    follow(SalesDiscounts, articles, 11);
    follow(PurchaseDiscounts, articles, 61);
    follow(Markups, articles, 15);
    // The number in the key is the category kind, not the role: kind 6 goes with role 16, while
    // kinds 3, 4 and 5 go with 17, 18 and 19.
    followNamed("tab.cat.6", articles, 16);
    followNamed("tab.cat.3", articles, 17);
    followNamed("tab.cat.4", articles, 18);
    followNamed("tab.cat.5", articles, 19);
    // Sizes and colours follow a setting, not a field of the archive.
    form.SetCommandVisible(Cmd(Sizes), SizeColourEntryEnabled);
    form.SetCommandVisible(Cmd(Colours), SizeColourEntryEnabled);
    follow(CustomerPriceLists, customers, 21);
    follow(CustomerDiscounts, customers, 20);
    follow(CustomerPaymentTerms, customers, 37);
    follow(Destinations, customers, 25);
    followNamed("tab.cat.0", customers, 22);
    followNamed("tab.cat.1", customers, 23);
    followNamed("tab.cat.2", customers, 24);
    // Greyed out instead of hidden, unlike the other entries here.
    form.SetCommandEnabled(Cmd(CustomerDueDates), customers && FieldHasValueTable(customers, 19));
    follow(SupplierPriceLists, suppliers, 21);
    follow(SupplierPaymentTerms, suppliers, 29);
    follow(SupplierDiscounts, suppliers, 20);
}

// Called after a successful login, because the answer depends on the user's rights, which are
// known only then.
void UpdateDeleteCommands(TForm1& form)
{
    const bool right = HasMassChangeRight();
    EnableByRule(form, CommandRight::MassChange, right);
    EnableByRule(form, CommandRight::ServerMassChange, right && ServerOrSingle());
}

void UpdateHelpMenus(TForm1& form)
{
    ShowByRule(form, CommandRight::Shown, true);
    form.SetCommandCaption(Cmd(ShellCommand::Backup), QStringLiteral("&Salvataggio Dati"));
}

// Suppliers share the category tables when their archive has a field in role 38. The menu title
// and StatementCategoryMode are set from that one test and so stay in agreement.
void SetCategoryMenuCaption(TForm1& form)
{
    const bool shared = SuppliersArchive && GetPredefinedFieldNumber(SuppliersArchive.get(), 38) > 0;
    if (QMenu* menu = form.MenuOf(QStringLiteral("categorie.cli")))
        menu->setTitle(shared ? QStringLiteral("Categorie &Clienti/Fornitori") : QStringLiteral("Categorie &Clienti"));
    StatementCategoryMode = shared ? 2 : 1;
}

// Called at each activation, so the category captions are rewritten only when the tables' version
// has moved on. The main caption is refreshed in any case.
void UpdateCategoryMenuCaptions(TForm1& form)
{
    if (CategoryTablesVersion != SeenCategoryTablesVersion) {
        SeenCategoryTablesVersion = CategoryTablesVersion;
        for (int kind : {0, 1, 2, 6, 3, 4, 5}) {
            QString caption = GetCategoryKindCaption(kind);
            // A kind without a caption keeps the one it already has.
            if (!caption.isEmpty())
                form.SetCommandCaption(Cmd(MasterDataCommand::Category, kind), caption);
        }
    }
    form.UpdateMainCaption();
}

// The setting at 1 shows the command for both archives; otherwise each archive decides for itself
// by having a statement data field.
void UpdateStatementMenus(TForm1& form)
{
    const bool fromSetting = UpdateMasterDataFromStatements == 1;
    form.SetCommandVisible(Cmd(StatementCommand::UpdateMasterData, MasterArchive::Customers),
                           fromSetting || HasStatementDataField(CustomersArchive.get()));
    form.SetCommandVisible(Cmd(StatementCommand::UpdateMasterData, MasterArchive::Suppliers),
                           fromSetting || HasStatementDataField(SuppliersArchive.get()));
}

void UpdateJournalMonthButtons(TForm1& form)
{
    using enum AccountingCommand;
    for (CommandId id : {Cmd(CurrentMonth), Cmd(PreviousMonth), Cmd(MonthlyBalances)}) {
        form.SetCommandEnabled(id, true);
        if (QAction* button = form.ToolButton(id))
            button->setEnabled(true);
    }
    // Outlook positions in the same order as the commands above: current month, previous month,
    // monthly balances.
    for (int index : {4, 3, 9})
        SetOutlookEnabled(form, PagePNota, index, true);
    form.OutlookBar1->update();
}

// Puts the names of the current and previous month on the journal's commands, tool buttons and
// outlook buttons.
void UpdateJournalMonthCaptions(TForm1& form)
{
    // A month outside 1 to 12 is taken as January, so that MonthFullName gets a valid number. The
    // month before January is 12; for July (7) it is 6.
    const int current = TodayMonth >= 1 && TodayMonth <= 12 ? TodayMonth : 1;
    const int previous = current == 1 ? 12 : current - 1;
    struct MonthItem {
        CommandId id;
        int month;
        int outlook;
    };
    for (const MonthItem& m : {MonthItem{Cmd(AccountingCommand::CurrentMonth), current, 4},
                               MonthItem{Cmd(AccountingCommand::PreviousMonth), previous, 3}}) {
        const QString name = MonthFullName(m.month);
        form.SetCommandCaption(m.id, QStringLiteral("P.N. di ") + name);
        if (QAction* button = form.ToolButton(m.id)) {
            // The tool button has little room and takes the first seven letters, "Settemb" for
            // Settembre; the tooltip carries the full name.
            button->setText(name.left(7));
            button->setToolTip(QStringLiteral("Visualizza la scheda di Prima Nota del mese di ") + name);
        }
        SetOutlookCaption(form, PagePNota, m.outlook, name);
    }
    form.OutlookBar1->update();
}

void FillActiveAccountCombo(TForm1& form)
{
    FillAccountComboBox(form.ActiveAccountCombo, true);
}

// Selects the account in the box and writes its name on the menu item and the outlook button. A
// name that is not in the list leaves the selection as it was, but the two captions still change.
void ShowActiveAccountName(TForm1& form, const QString& name)
{
    QComboBox* combo = form.ActiveAccountCombo;
    int index = combo->findText(name);
    // Tried only when the whole text did not match. It compares from the fourth character on, so
    // an entry with three characters in front of the name is found too, and it stops at the first
    // hit.
    for (int i = 0; index < 0 && i < combo->count(); ++i)
        if (combo->itemText(i).mid(3) == name)
            index = i;
    if (index >= 0)
        combo->setCurrentIndex(index);
    const QString shortName = ShortenWithEllipsis(name, 21);
    if (QAction* item = form.Named(QStringLiteral("pn.conto")))
        item->setText(shortName);
    SetOutlookCaption(form, PagePNota, 0, shortName);
    form.OutlookBar1->update();
}

void RefreshActiveAccount(TForm1& form)
{
    // Works on a copy, so that the name stays the same throughout even if selecting the entry in
    // the box leads to a change of the active account.
    const QString name = ActiveAccountName;
    // No active account yet: the placeholders stay.
    if (!name.isEmpty())
        ShowActiveAccountName(form, name);
}

void RefreshJournalControls(TForm1& form)
{
    RefreshActiveAccount(form);
    UpdateJournalMonthButtons(form);
}

// Brings captions and journal controls up to date after a command that may have changed names or
// settings. It does not go through ApplyUserRightsToMenus, so it does not close the window.
void RefreshAfterCommand(TForm1& form)
{
    RefreshArchiveMenus(form);
    RefreshJournalControls(form);
}

// Used around the login to lock and release the working menus. Menus not in the list keep their
// state.
void EnableMainMenus(TForm1& form, bool enabled)
{
    for (const char* key : {"anagrafica", "vendite", "acquisti", "econto", "magazzino", "pnota", "scadenze", "analisi",
                            "archivi", "utilita"})
        if (QMenu* menu = form.MenuOf(QString::fromLatin1(key)))
            menu->menuAction()->setEnabled(enabled);
}

// Slots count from 1 to 30 and the arrays from 0. anyVisible is only ever set to true, so the
// caller starts it at false and gathers the answer over all slots.
void SetUserMenuItem(QAction* item, int slot, bool& anyVisible)
{
    if (!item || slot < 1 || slot > 30)
        return;
    const QString name = CurrentCounterParameters.OperatorName[slot - 1];
    item->setText(name);
    // An operator must be active and have a name that is not blank; otherwise the menu would show
    // an empty line.
    const bool visible = CurrentCounterParameters.OperatorActive[slot - 1] && !name.trimmed().isEmpty();
    item->setVisible(visible);
    if (visible)
        anyVisible = true;
}

// The number picks the menus: below 2 only the retail one, above 2 only the loading one, and
// exactly 2 both, as at the start of the program.
void UpdateUserSlotMenus(TForm1& form, int n)
{
    struct SlotMenu {
        int counterMode;
        const char* menuKey;
        // The command that starts directly, used while no operator menu is shown.
        CommandId plainId;
        // The command that asks for the operator, which takes over the keyboard shortcut when the
        // menu is shown.
        CommandId chooseId;
        QKeySequence plainKey;
        QKeySequence chooseKey;
        std::array<QAction*, 30>* items;
    };
    // Retail uses F8 for both commands, while loading has Shift+F10 for the direct one and F10 for
    // the choice.
    const SlotMenu retail = {1, "ven.utenti", Cmd(RetailCommand::CounterSale),
                             Cmd(RetailCommand::ChooseCounterSaleOperator), QKeySequence(Qt::Key_F8),
                             QKeySequence(Qt::Key_F8), &form.RetailUserItems};
    const SlotMenu loading = {0, "acq.utenti", Cmd(WarehouseCommand::GoodsLoading),
                              Cmd(WarehouseCommand::ChooseLoadingOperator), QKeySequence(Qt::SHIFT | Qt::Key_F10),
                              QKeySequence(Qt::Key_F10), &form.LoadingUserItems};
    auto update = [&form](const SlotMenu& s) {
        // Fills the shared CurrentCounterParameters, which SetUserMenuItem reads, so it must come
        // first. With both menus updated, the loading parameters are the ones left there.
        LoadCounterParameters(s.counterMode);
        bool anyVisible = false;
        if (CurrentCounterParameters.SeveralOperators) {
            for (int slot = 1; slot <= 30; ++slot)
                SetUserMenuItem((*s.items)[slot - 1], slot, anyVisible);
        }
        // With several operators allowed but none active and named, the menu stays hidden and the
        // direct command keeps its key.
        const bool shown = CurrentCounterParameters.SeveralOperators && anyVisible;
        SetMenuVisible(form.MenuOf(QString::fromLatin1(s.menuKey)), shown);
        // Only one of the two keeps the key.
        for (QAction* item : form.Items(s.plainId))
            item->setShortcut(shown ? QKeySequence() : s.plainKey);
        // Runs after the direct command's key has been cleared: the same key on two active actions
        // is ambiguous to Qt, and neither would be triggered.
        for (QAction* item : form.Items(s.chooseId))
            item->setShortcut(shown ? s.chooseKey : QKeySequence());
    };
    if (n <= 2)
        update(retail);
    if (n >= 2)
        update(loading);
}

}  // namespace zel
