// The fiscal register's output: the three builders and the serial port of kind 10.
#include "retail/counter/register_output.h"

#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "retail/counter/counter_receipt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>

#include <cmath>

namespace zel {

namespace {

// While these two are empty the system's serial port is used; an installed function takes its
// place for writing or for setting up.
ReceiptPortOpener portOpener;
ReceiptPortConfigurer portConfigurer;
// Becomes true only after a successful set-up, so a failed one is tried again at the next call.
bool setUpDone = false;
StateResetRegistration resetRegisterOutput([] {
    portOpener = nullptr;
    portConfigurer = nullptr;
    setUpDone = false;
});

// Limits one whole write call, not each single wait inside it.
constexpr int kPortTimeoutMs = 5000;

void setUpPort(QSerialPort& port)
{
    // 9600 baud, 8 data bits, no parity, 1 stop bit and XON/XOFF, the same settings that
    // SetUpReceiptPort writes into its batch file.
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::SoftwareControl);
}

// The system's serial port: what the register took within the timeout is what was written.
class SerialReceiptPort : public ReceiptPort {
public:
    explicit SerialReceiptPort(const QString& device)
    {
        port_.setPortName(device);
        // A failed open isn't reported here: isOpen() stays false and write() returns 0, which
        // WriteReceiptToSerialPort turns into its question to the user.
        open_ = port_.open(QIODevice::WriteOnly);
        if (open_)
            setUpPort(port_);
    }
    bool isOpen() const override { return open_; }
    qint64 write(const QByteArray& bytes) override
    {
        if (!open_)
            return 0;
        // QSerialPort only queues the bytes here, so this count says nothing yet about what has
        // gone out.
        const qint64 queued = port_.write(bytes);
        if (queued <= 0)
            return 0;
        QElapsedTimer timer;
        timer.start();
        // Waits in steps of 250 ms. A step that times out is tolerated, since flow control may
        // hold the output back for a while; another port error ends the loop at once.
        while (port_.bytesToWrite() > 0 && timer.elapsed() < kPortTimeoutMs)
            if (!port_.waitForBytesWritten(250) && port_.error() != QSerialPort::NoError
                && port_.error() != QSerialPort::TimeoutError)
                break;
        const qint64 left = port_.bytesToWrite();
        // The unsent bytes must leave the queue because the caller sends them again itself. With
        // 500 queued and 120 left, 380 is returned and the caller resumes at byte 380; a queue
        // left full would print that part twice.
        if (left > 0)
            port_.clear(QSerialPort::Output);
        return std::max<qint64>(0, queued - left);
    }

private:
    QSerialPort port_;
    bool open_ = false;
};

std::unique_ptr<ReceiptPort> openSystemPort(const QString& portName)
{
    return std::make_unique<SerialReceiptPort>(ReceiptPortDevice(portName));
}

// Returns an empty text on success and the port's error text otherwise. The port is closed again,
// so that a later write can open it.
QString configureSystemPort(const QString& portName)
{
    QSerialPort port;
    port.setPortName(ReceiptPortDevice(portName));
    if (!port.open(QIODevice::WriteOnly))
        return port.errorString();
    setUpPort(port);
    const QString error = port.error() == QSerialPort::NoError ? QString() : port.errorString();
    port.close();
    return error;
}

bool isZero(double x)
{
    // Amounts are doubles, so a tiny remainder of a calculation has to count as zero.
    return std::fabs(x) <= 9e-7;
}

QString quoted(const QString& text, QChar quote)
{
    // An empty text gets no quotes at all, so an empty text row of the serial form is a bare "@".
    return text.isEmpty() ? QString() : quote + text + quote;
}

// Two decimals, trailing zeros dropped, no grouping, "." as the decimal mark.
QString scriptDecimalForm(double value)
{
    // The grouping points must go before the comma is turned into a point, or the decimal mark
    // would be removed with them: "1.234,5" becomes "1234,5" and then "1234.5".
    return FormatNumber(11, true, value).remove(u'.').remove(u' ').replace(u',', u'.');
}

QString scriptPriceForm(double value)
{
    // In cents mode 12.5 is sent as 1250, without a decimal mark.
    if (FiscalAmountsInCents)
        return FormatNumber(0, true, value * 100).remove(u'.').remove(u' ');
    return scriptDecimalForm(value);
}

QString recordAmountForm(double value)
{
    return FormatNumber(12, true, value);
}

QStringList fiscalCodeBlock(const QString& code)
{
    const QString stars(26, u'*');
    return {QStringLiteral("*"), stars, QStringLiteral("  Codice Fiscale Cliente"), QStringLiteral("    ") + code, stars,
             QStringLiteral("*")};
}

// Blanks and control characters alone don't count as a code, so they print no block.
bool printsFiscalCode(const ReceiptTotals& t)
{
    for (QChar c : t.fiscalCode)
        if (c.unicode() > 32)
            return true;
    return false;
}

bool hasVisibleText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 32)
            return true;
    return false;
}

}  // namespace

// A row with a zero price or a zero quantity is no sale: the builders print its text if any is
// visible and otherwise skip it.
bool IsReceiptTextRow(const ARTC& row)
{
    return isZero(row.Importo3) || isZero(row.REC.QTA1);
}

// Only the digits of the formatted number are kept, whatever separators it has: 12.5 gives 1250
// and so "1250H".
QString ReceiptCentsForm(double value)
{
    QString digits;
    for (QChar c : FormatNumber(0, true, value * 100))
        if (c.isDigit())
            digits += c;
    return digits + u'H';
}

// A quantity of 1 needs no prefix and gives an empty text, while "2,5" becomes "2.5*".
QString ReceiptQuantityPrefix(double quantity)
{
    QString text;
    for (QChar c : FormatNumber(10, true, quantity))
        if (c.isDigit() || c == u',')
            text += c;
    text.replace(u',', u'.');
    return text == QLatin1String("1") ? QString() : text + u'*';
}

// Fields with an empty value are left out, except DES, which is always written. Department 1,
// price 3.5 in decimal form, prepared text Pane and quantity 2 give VEND
// REP=1,PREZZO=3.5,DES='Pane',QTY=2.
QString BuildReceiptSaleCommand(const QString& text, double unitPrice, double quantity, double vatRate)
{
    QString command = QStringLiteral("VEND ");
    const auto part = [&](const QString& name, const QString& value) {
        if (!value.isEmpty())
            command += name + u'=' + value + u',';
    };
    part(QStringLiteral("REP"), QString::number(GetDepartmentOfVatRate(vatRate)));
    part(QStringLiteral("PREZZO"), scriptPriceForm(unitPrice));
    command += QStringLiteral("DES=") + u'\'' + PrepareReceiptTextForScript(text) + u'\'' + u',';
    part(QStringLiteral("QTY"), scriptDecimalForm(quantity));
    // Each field ends with a comma, so the last one has to be taken off.
    if (command.endsWith(u','))
        command.chop(1);
    return command;
}

// Rows keep their list order, followed by the discount, the fiscal code and the closing line. A
// sale line joins text, quantity, price in cents and department: Pane, 2 pieces at 3.50 in
// department 1, gives "Pane"2*350H1R.
QStringList BuildSerialReceiptLines(const ARTC* rows, const ReceiptTotals& t)
{
    QStringList lines;
    const auto textLine = [&](const QString& text) { lines << quoted(PrepareReceiptText(text), u'"') + u'@'; };
    for (const ARTC* row = rows; row; row = row->Pasucc) {
        const QString text = GetReceiptRowText(*row);
        if (IsReceiptTextRow(*row)) {
            if (hasVisibleText(text))
                textLine(text);
            continue;
        }
        lines << quoted(PrepareReceiptText(text), u'"') + ReceiptQuantityPrefix(row->REC.QTA1)
                     + ReceiptCentsForm(row->Importo3) + QString::number(GetDepartmentOfVatRate(row->REC.IVA3)) + u'R';
    }
    if (!isZero(t.discount))
        lines << u'=' + ReceiptCentsForm(t.discount) + QStringLiteral("4M");
    if (printsFiscalCode(t))
        for (const QString& text : fiscalCodeBlock(t.fiscalCode))
            textLine(text);
    // The closing line is always written. Cash of 20 gives "2000H1T", and no cash gives a plain
    // "1T".
    lines << (isZero(t.cash) ? QString() : ReceiptCentsForm(t.cash)) + QStringLiteral("1T");
    return lines;
}

QStringList BuildReceiptScriptLines(const ARTC* rows, const ReceiptTotals& t)
{
    QStringList lines{QStringLiteral("CLEAR"), QStringLiteral("CHIAVE REG")};
    const auto textLine = [&](const QString& text) {
        lines << QStringLiteral("CORT R1=") + quoted(PrepareReceiptTextForScript(text), u'\'');
    };
    for (const ARTC* row = rows; row; row = row->Pasucc) {
        const QString text = GetReceiptRowText(*row);
        if (IsReceiptTextRow(*row)) {
            if (hasVisibleText(text))
                textLine(text);
            continue;
        }
        lines << BuildReceiptSaleCommand(text, row->Importo3, row->REC.QTA1, row->REC.IVA3);
    }
    if (printsFiscalCode(t))
        for (const QString& text : fiscalCodeBlock(t.fiscalCode))
            textLine(text);
    // Either amount calls for the subtotal first, then the discount, the cash and a final T=2. A
    // discount of 1.5 with cash of 20 gives SUBT, SCONTO VAL=1.5, CHIUS T=1,IMP=20 and CHIUS T=2;
    // with neither amount a single CHIUS T=1 closes the receipt.
    if (!isZero(t.cash) || !isZero(t.discount)) {
        lines << QStringLiteral("SUBT");
        if (!isZero(t.discount))
            lines << QStringLiteral("SCONTO VAL=") + scriptDecimalForm(t.discount);
        if (!isZero(t.cash))
            lines << QStringLiteral("CHIUS T=1,IMP=") + scriptDecimalForm(t.cash);
        lines << QStringLiteral("CHIUS T=2");
    } else {
        lines << QStringLiteral("CHIUS T=1");
    }
    return lines;
}

// Fields are separated by semicolons, which is why those inside a sale's description or the
// payment text are turned into commas. The fiscal code follows the payment line here, while the
// other two builders put it before the closing.
QStringList BuildReceiptRecordLines(const ARTC* rows, const ReceiptTotals& t)
{
    QStringList lines{QStringLiteral("1322 ; 2")};
    for (const ARTC* row = rows; row; row = row->Pasucc) {
        const QString text = GetReceiptRowText(*row);
        if (IsReceiptTextRow(*row)) {
            if (hasVisibleText(text))
                lines << QStringLiteral("112 ; ") + PrepareReceiptText(text) + QStringLiteral(" ; 0 ; ; 1");
            continue;
        }
        const double quantity = row->REC.QTA1;
        // Filled only when the quantity differs from 1, because the amount field below holds price
        // times quantity and no longer shows the unit price. For 3 pieces at 2.50 the amount is
        // 7.50 and this text names both factors.
        const QString x = quantity == 1 ? QString()
                                        : FormatNumber(QuantityFormatCode, false, quantity) + QStringLiteral(" x ")
                                              + FormatNumber(GetPriceFormatCode(), false, row->Importo3);
        lines << QStringLiteral("1325 ; ") + recordAmountForm(row->Importo3 * quantity) + QStringLiteral(" ; ")
                     + PrepareReceiptText(text).replace(u';', u',') + QStringLiteral(" ; ")
                     + QString::number(GetDepartmentOfVatRate(row->REC.IVA3)) + QStringLiteral(" ; ") + x
                     + QStringLiteral(" ; 0");
    }
    if (!isZero(t.cash) || !isZero(t.discount)) {
        lines << QStringLiteral("1332");
        if (!isZero(t.discount))
            lines << QStringLiteral("1327 ; ") + recordAmountForm(t.discount);
    }
    // Written for every receipt, even with zero cash, since it also carries the payment text.
    lines << QStringLiteral("1329 ; ") + recordAmountForm(t.cash) + QStringLiteral(" ; ")
                 + QString(t.paymentText).replace(u';', u',') + QStringLiteral(" ;  ; 0");
    if (printsFiscalCode(t))
        for (const QString& text : fiscalCodeBlock(t.fiscalCode))
            lines << QStringLiteral("112 ; ") + PrepareReceiptText(text);
    lines << QStringLiteral("1323") << QStringLiteral("912 ; 1");
    return lines;
}

QString GetReceiptScriptPath()
{
    return BuildFilePath(ResolveFolderOrDataFolder(FiscalPrinterExchangeFolder), QStringLiteral("RegCas.txt"));
}

// In multi-user mode the station number goes into the name, so that stations sharing the folder
// don't overwrite each other's receipt: station 3 writes Scontrino3.txt.
QString GetReceiptRecordPath()
{
    const QString name = MultiUserMode ? QStringLiteral("Scontrino") + QString::number(StationNumber) + QStringLiteral(".txt")
                                       : QStringLiteral("Scontrino.txt");
    return BuildFilePath(ResolveFolderOrDataFolder(FiscalPrinterExchangeFolder), name);
}

// Throws IoError when the file can't be created or when closing reports a failure, so a normal
// return means that both succeeded. An earlier file at this path is overwritten.
void WriteReceiptFile(const QString& path, const QStringList& lines)
{
    TextFile file;
    if (!file.OpenRewrite(path))
        throw IoError(QStringLiteral("create"), path, TakeIOResult());
    for (const QString& line : lines)
        file.WriteLine(line);
    if (!file.Close())
        throw IoError(QStringLiteral("write"), path, TakeIOResult());
}

// --- Serial register ----------------------------------------------------------------------------------

void InstallReceiptPortOpener(ReceiptPortOpener opener)
{
    portOpener = std::move(opener);
}

void InstallReceiptPortConfigurer(ReceiptPortConfigurer configurer)
{
    portConfigurer = std::move(configurer);
}

// Zero and negative numbers also give COM1, so an unset port number still yields a usable name.
QString ReceiptPortName(int port)
{
    return port < 2 ? QStringLiteral("COM1") : QStringLiteral("COM") + QString::number(port);
}

// Lines of ComDevices.txt such as COM3=/dev/ttyUSB0 map a port name to a device. The first match
// wins, letter case and blanks around the name are ignored, and a line without a name before "="
// is skipped. A missing file is no error and leads to the default below.
QString ReceiptPortDevice(const QString& portName)
{
    TextFile file;
    if (file.OpenRead(JoinSysFolder(QStringLiteral("ComDevices.txt")))) {
        while (!file.AtEnd()) {
            const QString line = file.ReadLine();
            const qsizetype at = line.indexOf(u'=');
            if (at > 0 && line.left(at).trimmed().compare(portName, Qt::CaseInsensitive) == 0)
                return line.mid(at + 1).trimmed();
        }
        file.Close();
    }
    TakeIOResult();
#ifdef Q_OS_WIN
    return portName;
#else
    // Device numbers start at 0, so COM3 becomes /dev/ttyS2. A name without a readable number
    // counts as 1 and gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS") + QString::number(std::max(1, portName.mid(3).toInt()) - 1);
#endif
}

// Returns true once the last remaining byte has been accepted, and false when the user gives up.
// The two counters describe the latest attempt and not the total: after 600 of 1000 bytes the next
// round starts with toWrite at 400.
bool WriteReceiptToSerialPort(const QByteArray& bytes, qint64& written, qint64& toWrite)
{
    const QString name = ReceiptPortName(FiscalPrinterComPort);
    std::unique_ptr<ReceiptPort> port = portOpener ? portOpener(name) : openSystemPort(name);
    QByteArray rest = bytes;
    for (;;) {
        toWrite = rest.size();
        // A missing port, a closed port and a failed write all come out as 0 and lead to the same
        // question.
        written = port && port->isOpen() ? std::max<qint64>(0, port->write(rest)) : 0;
        if (written == 0) {
            if (AskYesNo(QStringLiteral("Registratore fiscale non collegato. Riprovo?")))
                continue;
            return false;
        }
        // Part of the receipt has already gone out at this point, so refusing to continue leaves
        // it incomplete at the register.
        if (written < toWrite) {
            if (!AskYesNoAround(QStringLiteral("Scontrino troppo lungo ("),
                                QString::number(written) + u'\\' + QString::number(toWrite),
                                QStringLiteral("). Continuo?")))
                return false;
            WaitSeconds(3);
            // Only the unsent tail is kept, so no byte already taken is sent a second time.
            rest = rest.mid(written);
            continue;
        }
        return true;
    }
}

bool ReceiptPortSetUpDone()
{
    return setUpDone;
}

bool SetUpReceiptPort()
{
    const int mode = ComPortInitialisation;
    // Mode 2 skips the set-up altogether and mode 0 does it until it has succeeded once; any other
    // mode repeats it at each call. Skipping counts as success.
    if (mode == 2 || (mode == 0 && setUpDone))
        return true;
    const int port = FiscalPrinterComPort;
    if (port > 1) {
        // Windows stations sharing the SysFolder run it; a file that cannot be written is skipped.
        TextFile batch;
        if (batch.OpenRewrite(JoinSysFolder(QStringLiteral("Set1C1.bat")))) {
            batch.WriteLine(QStringLiteral("mode com") + QString::number(port) + QStringLiteral(" xon=on"));
            batch.WriteLine(QStringLiteral("mode com") + QString::number(port) + QStringLiteral(":9600,N,8,1"));
            batch.Close();
        }
        TakeIOResult();
    }
    // Runs whether or not the batch file could be written, and its result alone decides what is
    // returned.
    const QString error = portConfigurer ? portConfigurer(ReceiptPortName(port)) : configureSystemPort(ReceiptPortName(port));
    if (!error.isEmpty()) {
        ShowInfoRaw(error);
        return false;
    }
    setUpDone = true;
    return true;
}

}  // namespace zel
