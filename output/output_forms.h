#pragma once

// The output form that lives for the whole run: the letter editor (the text preview is core's).

namespace zel {

// Created by the program block at start, after the table editor.
void CreateLetterEditor();

}  // namespace zel
