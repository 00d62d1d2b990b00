/*
 * Validates invoice XML with libxml2 against an XSD compiled on first use. Bytes are parsed into a
 * document and validated, and the errors libxml2 reports are gathered as text lines; a file is
 * read whole and takes the same path. An empty list is the only sign of success, so each failure
 * on the way must add a line, and the test assertions only turn that list into a verdict.
 */
#include "testsupport/fatturapa_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace zel::test {
namespace {

struct SchemaFree {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};

// Called by libxml2 once per error; sink must be the QStringList registered with the context.
// Messages usually end in a newline, hence the trimming.
void CollectError(void* sink, xmlErrorPtr error)
{
    if (error == nullptr)
        return;
    auto* lines = static_cast<QStringList*>(sink);
    lines->append(QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

// The schema is compiled once per test program; the failure to compile it is kept as well.
struct LoadedSchema {
    std::unique_ptr<xmlSchema, SchemaFree> schema;
    QStringList errors;
};

const LoadedSchema& Schema()
{
    // The result stays for the whole run, failure included: a schema laid down after the first
    // call is not picked up.
    static const LoadedSchema loaded = [] {
        LoadedSchema result;
        const QString file = QDir(FatturaPASchemaFolder()).filePath(QStringLiteral("FatturaPA.xsd"));
        const QString hint = QStringLiteral(
            "run scripts/fetch-fatturapa-schema %1 (ctest runs it as the fixture fatturapa_schema)")
                                 .arg(FatturaPASchemaFolder());
        if (!QFileInfo::exists(file)) {
            // One arg call fills both places, so a "%2" within the path is not taken for a marker.
            result.errors << QStringLiteral("the FatturaPA schema %1 is missing: %2").arg(file, hint);
            return result;
        }
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(file).constData());
        QStringList parseErrors;
        xmlSchemaSetParserStructuredErrors(parser, &CollectError,
                                           &parseErrors);
        result.schema.reset(xmlSchemaParse(parser));
        xmlSchemaFreeParserCtxt(parser);
        if (!result.schema)
            result.errors << QStringLiteral("the FatturaPA schema %1 does not compile (%2): %3")
                                 .arg(file, parseErrors.join(QStringLiteral("; ")), hint);
        return result;
    }();
    return loaded;
}

::testing::AssertionResult Verdict(const QStringList& errors)
{
    if (errors.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "FatturaPA schema: " << errors.join(QStringLiteral("\n")).toStdString();
}

}  // namespace

QString FatturaPASchemaFolder()
{
    const QByteArray chosen = qgetenv("ZEL_FATTURAPA_SCHEMA_DIR");
    // A variable set to nothing counts as unset.
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QStringLiteral(ZEL_FATTURAPA_SCHEMA_DIR);
}

QStringList FatturaPASchemaErrors(const QByteArray& xml)
{
    const LoadedSchema& loaded = Schema();
    if (!loaded.schema)
        return loaded.errors;
    QStringList errors;
    // The name only labels messages, and NONET keeps the parser off the network. Empty input
    // yields no document and is reported as not well-formed.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "invoice.xml", nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return {QStringLiteral("not well-formed XML")};
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(loaded.schema.get());
    xmlSchemaSetValidStructuredErrors(valid, &CollectError, &errors);
    const int result = xmlSchemaValidateDoc(valid, doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    // A nonzero code can come without any reported error, as when validation itself fails; without
    // this line the invoice would pass as valid.
    if (result != 0 && errors.isEmpty())
        errors << QStringLiteral("not valid (code %1)").arg(result);
    return errors;
}

QStringList FatturaPASchemaErrorsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(path)};
    return FatturaPASchemaErrors(file.readAll());
}

::testing::AssertionResult IsValidFatturaPA(const QByteArray& xml)
{
    return Verdict(FatturaPASchemaErrors(xml));
}

::testing::AssertionResult IsValidFatturaPAFile(const QString& path)
{
    return Verdict(FatturaPASchemaErrorsOfFile(path));
}

}  // namespace zel::test
