#pragma once
// Typed and pasted text brought within Windows-1252, the program's code page:
// a letter the code page lacks becomes its nearest letter there (an accented
// letter its base letter, "Ł" "L"), and what has no such letter becomes "?".
// No letter is ever dropped without a trace.
#include <QString>
#include <string>
#include <vector>

namespace platform {

struct ReplacedLetter {
  QString typed;   // as typed (one letter with its marks)
  QString stored;  // what the program keeps in its place
};

// The text with every character that Windows-1252 lacks replaced; each
// replacement is added once to `replaced` when given. Invisible format
// characters (joiners, direction marks) and stray combining marks are left
// out without a note.
QString fold_to_cp1252(const QString& text, std::vector<ReplacedLetter>* replaced = nullptr);

// The note that tells the user what was replaced (UTF-8).
std::string replaced_letters_note(const std::vector<ReplacedLetter>& replaced);

}  // namespace platform
