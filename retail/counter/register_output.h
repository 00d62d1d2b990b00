#pragma once

// What the fiscal register receives: the key-command stream of a serial register with XON/XOFF
// (kind 10), the command script "RegCas.txt" of the "AutoRun" program (kind 11) and the record file
// "Scontrino.txt" of "ELA Execute" (kind 12), built from the receipt's rows (`Importo3` the unit price
// with VAT and discounts), and the port of the serial register.

#include "documents/document_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zel {

// The receipt as the window leaves it: the totals and the customer's fiscal code (empty when it is
// not printed).
struct ReceiptTotals {
    double discount = 0;
    double cash = 0;
    QString paymentText = QStringLiteral("Contanti");
    QString fiscalCode;
};

// A row prints only its text when its unit price or its quantity is zero.
bool IsReceiptTextRow(const ARTC& row);
// value x 100 as digits alone (sign and separators dropped), then "H"; "H" alone for zero.
QString ReceiptCentsForm(double value);
// Empty for quantity 1, else "1.50*", "1000*".
QString ReceiptQuantityPrefix(double quantity);
// "VEND REP=2,PREZZO=1.5,DES='PANE',QTY=2": empty parts are left out.
QString BuildReceiptSaleCommand(const QString& text, double unitPrice, double quantity, double vatRate);

// The lines of each kind (without line ends).
QStringList BuildSerialReceiptLines(const ARTC* rows, const ReceiptTotals& totals);
QStringList BuildReceiptScriptLines(const ARTC* rows, const ReceiptTotals& totals);
QStringList BuildReceiptRecordLines(const ARTC* rows, const ReceiptTotals& totals);

// "RegCas.txt" and "Scontrino.txt" ("Scontrino" + station + ".txt" in multi-user mode) in the fiscal
// exchange folder, the data folder when it is blank.
QString GetReceiptScriptPath();
QString GetReceiptRecordPath();
// The lines in Windows-1252, each ended by CR LF, replacing the file; IoError when it cannot be
// written.
void WriteReceiptFile(const QString& path, const QStringList& lines);

// --- The serial register ---------------------------------------------------------------------------

// An open port of the register: written as a whole, answering how many bytes the register took.
class ReceiptPort {
public:
    virtual ~ReceiptPort() = default;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
};
// Opens the port "COMn" (write only, exclusively); a port that failed to open answers isOpen false.
using ReceiptPortOpener = std::function<std::unique_ptr<ReceiptPort>(const QString& portName)>;
// Null brings back the serial ports of the system.
void InstallReceiptPortOpener(ReceiptPortOpener opener);

// "COM1" for ports below 2, else "COM" + n.
QString ReceiptPortName(int port);
// The device of a port name: the configured one ("ComDevices.txt" in the SysFolder, lines
// "COM3=/dev/ttyUSB0"), else "/dev/ttyS" + (n - 1).
QString ReceiptPortDevice(const QString& portName);

// The bytes to the register with the questions "Registratore fiscale non collegato. Riprovo?" and
// "Scontrino troppo lungo (...). Continuo?". True when every byte went; written/toWrite are the
// counts of the last write.
bool WriteReceiptToSerialPort(const QByteArray& bytes, qint64& written, qint64& toWrite);

// The set-up of the port before a receipt, by the setting (0 at the first receipt of the run, 1 at
// every receipt, 2 never): "Set1C1.bat" written for ports above 1, and the port set to 9600 baud,
// no parity, 8 bits, 1 stop bit with XON/XOFF. False when a set-up was due and failed (the error
// text shown).
bool SetUpReceiptPort();
// Whether the set-up ran in this program run.
bool ReceiptPortSetUpDone();
// How the port set-up is applied; tests put their own. Answers an error text, empty on success.
using ReceiptPortConfigurer = std::function<QString(const QString& portName)>;
void InstallReceiptPortConfigurer(ReceiptPortConfigurer configurer);

}  // namespace zel
