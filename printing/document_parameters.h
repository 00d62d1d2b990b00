#pragma once

// The document parameters of a kind and series, as they are loaded from its parameter file.

#include <QString>

#include <array>

namespace zel {

// Answers 1 to 3 of the extra header data go on in answers 33, 32 and 31 (on by default).
extern bool ExtendedFirstAnswers;

// The settings of the current kind and series that the documents read.
struct DocumentKindParameterSet {
    // The 33 questions of the additional header data, their default answers, the party field each
    // answer is taken from (0 none) and whether an answer is required.
    std::array<QString, 33> QuestionTexts;
    std::array<QString, 33> DefaultAnswers;
    std::array<int, 33> LinkedPartyFields{};
    std::array<bool, 33> RequiredAnswers{};
    QString DefaultDocumentName;
    // "N. documento di tipo alfanumerico" and the suffix of the number (e.g. "/PA").
    bool AlphanumericNumbering = false;
    QString NumberSuffix;
    // "Inizializzare il numero documento durante l'inserimento".
    bool InitialiseNumberOnInsert = true;
    // "Controllare che non vi siano buchi nella numerazione".
    bool CheckNumberingGaps = false;
};

extern DocumentKindParameterSet& DocumentKindParameters;

// Reads the parameter file of the current kind and series into DocumentKindParameters.
void LoadCurrentDocumentParameters();
// Reads / writes one parameter file with all its settings (DocumentKindParameters); true when the
// file was read / written.
bool ReadDocumentParameterFile(const QString& path);
bool WriteDocumentParameterFile(const QString& path);

}  // namespace zel
