#pragma once

// The document header and detail editors that live for the whole run.

namespace zel {

// Created by the program block at start, after the search form (`TFormMfat1`) and after the layout
// parameters form (`TFormMfat3`).
void CreateDocumentHeaderEditor();
void CreateDocumentDetailEditor();

}  // namespace zel
