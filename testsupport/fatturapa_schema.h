#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zel::test {

// The folder holding "FatturaPA.xsd" (the schema 1.2.1 with the code lists of 1.2.2), laid down by
// scripts/fetch-fatturapa-schema in the build folder; ZEL_FATTURAPA_SCHEMA_DIR overrides it.
QString FatturaPASchemaFolder();

// What the schema finds wrong in an invoice, one line each ("line N: message"); empty when valid.
// A missing or broken schema is an error too, saying how to fetch it: a test never passes without it.
QStringList FatturaPASchemaErrors(const QByteArray& xml);
QStringList FatturaPASchemaErrorsOfFile(const QString& path);

// For EXPECT_TRUE / ASSERT_TRUE: the file passes the schema, or the failure lists what it found.
::testing::AssertionResult IsValidFatturaPA(const QByteArray& xml);
::testing::AssertionResult IsValidFatturaPAFile(const QString& path);

}  // namespace zel::test
