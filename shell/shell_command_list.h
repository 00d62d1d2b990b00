#pragma once

// The commands of the shell: archives, utilities, logs, folders, help, and the journal items that
// drive the main window's account box.

#include "core/command_registry.h"

#include <QString>

namespace zel {

enum class ShellCommand : std::uint16_t {
    JournalSheet, JournalRegistrations, JournalAccounts, BomConversion, EInvoiceViewer, Calculator,
    ArchiveDuplicate, ArchiveRename, ArchiveCopy, ArchiveNew, ArchiveDelete, ImportSystemData,
    ImportPersonalisation, SystemData, CompanyData, SelectCompany, InitialConfiguration, Language, CustomLanguage,
    WordProcessor, DueDateCodes,
    AreaLog,  // subject: the area 1..8 of the session logs
    OptionsLogThisYear, OptionsLogLastYear, OptionsLogWorkingYear, ProductionSheetsLog, DocumentsLog,
    WindowPosition, ErrorList, AccessControlSettings, Pause, Backup, ExportArchives, RestoreArchives, ImportBrisola,
    ImportKestrale, ImportTarni, ConvertPreviousVersion, UnlockArchives, ArchiveCheck, EcommerceExport, FolderAbove,
    FolderOfProgram, FolderOfArchives, FolderOfExchange, Manual, ManualPdf, ParameterSearch, VideoCourses,
    RemoteAssistance, RemoteAssistanceDownload, PhoneAssistance, SupportData, OnlineUpdates, UpdateList, UsbStick,
    Uninstall, FatturaPaSpecification, ProductSheet, Version,
};
ZEL_COMMAND_ENUM(ShellCommand, Shell);

void RegisterShellCommands(CommandRegistry& r);

// Areas 1..9 of the session logs; the title is the item's caption.
void ShowAreaLog(const QString& title, int area);
// source 5, 4 or 3: the edition whose data are restored.
void ImportFromEditionCommand(TForm1& form, int source);
// Asks the administrator's password once per run; true when given now or before.
bool VerifyAdministratorOnce();

// The addresses of the maker's pages.
inline const QString kRemoteAssistanceDownloadUrl = QStringLiteral("https://www.zel.it/teleassistenza.html");
inline const QString kZelUpdateDownloadUrl = QStringLiteral("https://www.zel.it/aggiornamenti/zel10.html");
inline const QString kOlvoUpdateDownloadUrl = QStringLiteral("https://www.zel.it/aggiornamenti/olvo7.html");

}  // namespace zel
