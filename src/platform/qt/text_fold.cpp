#include "platform/qt/text_fold.h"

#include <algorithm>

#include <QList>

#include "platform/system.h"

namespace platform {
namespace {

bool in_code_page(const QString& text) { return utf8_to_cp1252(text.toStdString()).has_value(); }

bool is_mark(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
  }
}

// Letters that carry their difference in their shape rather than in a
// combining mark, so decomposition leaves them as they are; and a few
// dashes and quotes whose plain forms the code page holds.
const char* plain_form(char32_t c) {
  switch (c) {
    case 0x0110: return "D";             // Đ
    case 0x0111: return "d";             // đ
    case 0x0126: return "H";             // Ħ
    case 0x0127: return "h";             // ħ
    case 0x0131: return "i";             // dotless i
    case 0x0138: return "k";             // kra
    case 0x013F: return "L";             // Ŀ
    case 0x0140: return "l";             // ŀ
    case 0x0141: return "L";             // Ł
    case 0x0142: return "l";             // ł
    case 0x0149: return "n";             // ŉ
    case 0x014A: return "N";             // Ŋ
    case 0x014B: return "n";             // ŋ
    case 0x0166: return "T";             // Ŧ
    case 0x0167: return "t";             // ŧ
    case 0x0180: return "b";             // ƀ
    case 0x0189: return "D";             // African D
    case 0x0191: return "F";             // Ƒ
    case 0x0197: return "I";             // Ɨ
    case 0x01B5: return "Z";             // Ƶ
    case 0x01B6: return "z";             // ƶ
    case 0x01E4: return "G";             // Ǥ
    case 0x01E5: return "g";             // ǥ
    case 0x0237: return "j";             // dotless j
    case 0x0268: return "i";             // ɨ
    case 0x1E9E: return "SS";            // capital sharp s
    case 0x2010:                         // hyphen
    case 0x2011:                         // non-breaking hyphen
    case 0x2012:                         // figure dash
    case 0x2043:                         // hyphen bullet
    case 0x2212: return "-";             // minus sign
    case 0x2015: return "\xE2\x80\x94";  // horizontal bar: em dash
    case 0x201B:
    case 0x2032: return "'";  // reversed quote, prime
    case 0x201F:
    case 0x2033: return "\"";  // reversed double quote, double prime
    case 0x2044: return "/";   // fraction slash
    default: return nullptr;
  }
}

// One letter with its combining marks, which the code page lacks as a whole.
QString fold_letter(const QString& letter) {
  QString parts = letter.normalized(QString::NormalizationForm_KD);
  // Keep as many of its marks as the code page holds ("ễ" is "ê"), dropping
  // them from the last.
  for (;;) {
    QString composed = parts.normalized(QString::NormalizationForm_C);
    if (in_code_page(composed)) return composed;
    const QList<uint> points = parts.toUcs4();
    if (points.isEmpty() || !is_mark(points.back())) break;
    parts.chop(QChar::requiresSurrogates(points.back()) ? 2 : 1);
  }
  QString out;
  for (char32_t c : parts.toUcs4()) {
    QString one = QString::fromUcs4(&c, 1);
    if (in_code_page(one)) {
      out += one;
    } else if (const char* plain = plain_form(c)) {
      out += QString::fromUtf8(plain);
    } else if (!is_mark(c)) {
      return QStringLiteral("?");  // one sign for the whole letter
    }
  }
  return out;
}

}  // namespace

QString fold_to_cp1252(const QString& text, std::vector<ReplacedLetter>* replaced) {
  if (in_code_page(text)) return text;
  // Composed first: an "e" with a combining acute is the code page's "é".
  const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
  QString out;
  for (qsizetype i = 0; i < points.size();) {
    const char32_t first = points[i];
    qsizetype end = i + 1;
    while (end < points.size() && is_mark(points[end])) ++end;
    const QString letter = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), end - i);
    i = end;
    if (in_code_page(letter)) {
      out += letter;
      continue;
    }
    // Invisible, or marks without a letter: nothing a reader would miss.
    if (QChar::category(first) == QChar::Other_Format || is_mark(first)) continue;
    const QString stored = fold_letter(letter);
    out += stored;
    if (replaced != nullptr &&
        std::none_of(replaced->begin(), replaced->end(), [&](const ReplacedLetter& r) { return r.typed == letter; }))
      replaced->push_back({letter, stored});
  }
  return out;
}

std::string replaced_letters_note(const std::vector<ReplacedLetter>& replaced) {
  QString list;
  for (const auto& r : replaced) {
    if (!list.isEmpty()) list += QStringLiteral(", ");
    list += QStringLiteral("\u201C%1\u201D as \u201C%2\u201D").arg(r.typed, r.stored);
  }
  return QStringLiteral("VLM keeps text in the Western European character set (Windows-1252), which lacks some of the "
                        "letters typed. They are stored as the nearest letters it holds: %1. Other such letters are "
                        "changed the same way without this note.")
      .arg(list)
      .toStdString();
}

}  // namespace platform
