/*
 * Cuts a typed name line into prefix, first, last and suffix by moving positions through the text,
 * and guesses a gender. parse_person_name works from both ends: numbers and titles are taken from
 * the front and a suffix from the back, and what remains is divided where the last name starts.
 * The joiner functions then separate a couple's first names, titles or salutation, and
 * guess_gender weighs suffix, titles and given name. Nothing is remembered between calls.
 */
#include "interchange/person_names.h"

#include <cctype>
#include <initializer_list>
#include <vector>

#include "shell/texts.h"

namespace {
bool begins_with_any(std::string_view text, std::initializer_list<const char*> starts) {
  for (const char* s : starts)
    if (begins_with(text, s)) return true;
  return false;
}
// Compares whole words without regard to case: the equal length keeps "Vander" from passing for
// "Van".
bool equal(std::string_view a, std::string_view b) { return a.size() == b.size() && begins_with(a, b); }
std::size_t find(std::string_view text, std::string_view sought, std::size_t from = 0) {
  if (sought.empty() || text.size() < sought.size()) return std::string_view::npos;
  for (std::size_t i = from; i + sought.size() <= text.size(); ++i)
    if (begins_with(text.substr(i), sought)) return i;
  return std::string_view::npos;
}

// The order decides where a text with several joiners is split: "Ann / Bob and Carl" is cut at "
// and ", which is tried before " / ". The blanks around the words keep "Sandy" and "Gordon" whole.
constexpr const char* joiners[] = {" and ", " & ", "&", " / ", "/", " or ", " and/or "};

// An initial: one character, or two of which the second is ".".
bool is_initial(std::string_view word) { return word.size() == 1 || (word.size() == 2 && word[1] == '.'); }

// Looks up a single word, the second one when the first is an initial: "J. Robert" is looked up as
// "Robert", while "J. R." matches nothing. The loop relies on the empty text that ends the table.
bool in_table(std::string_view first, const char* const* table) {
  std::size_t at = skip_white(first, 0);
  std::string_view word = word_at(first, at);
  if (is_initial(word)) word = word_at(first, next_word(first, at));
  if (word.empty() || is_initial(word)) return false;
  for (std::size_t i = 0; table[i][0] != '\0'; ++i)
    if (equal(word, table[i])) return true;
  return false;
}
}  // namespace

std::size_t skip_title(std::string_view t) {
  const std::size_t w2 = next_word(t, 0), w3 = next_word(t, w2), w4 = next_word(t, w3);
  // A couple's title is recognized by its third word and must be tested first: "Mr. and Mrs.
  // Smith" gives the position of "Smith", whereas the single titles below would match "Mr." and
  // leave "and Mrs. Smith" as the name.
  if (w3 < t.size() && begins_with_any(t.substr(w3), {"Mrs.", "Mrs ", "Mr.", "Mr "})) return w4;
  if (begins_with_any(t, {"Professor", "Miss",   "Mr.",        "Dr.",      "Doctor",  "Mrs.",     "Ms.",
                          "Ms",        "Mr ",    "Mrs ",       "Dr ",      "Mr&Mrs",  "Mr/Mrs",   "Father",
                          "Brother",   "Sister", "Ambassador", "Governor", "General", "Reverend", "Rev.",
                          "Judge",     "Hon.",   "Colonel",    "Col.",     "Prof."}))
    return w2;
  const std::string_view second = t.substr(w2);
  if ((begins_with(t, "The") && begins_with(second, "Honorable")) ||
      (begins_with(t, "Lt.") && begins_with(second, "Col.")) || (begins_with(t, "Estate") && begins_with(second, "of")))
    return w3;
  return 0;
}

std::size_t skip_number_prefix(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() &&
         (text[at] == '(' || text[at] == ')' || text[at] == '#' || std::isdigit(static_cast<unsigned char>(text[at]))))
    ++at;
  return skip_white(text, at);
}

std::string title_of_salutation(std::string_view salutation) {
  if (salutation.empty()) return {};
  return std::string(trim_end(salutation.substr(0, skip_title(salutation))));
}

person_name parse_person_name(std::string_view name, std::string_view salutation) {
  person_name out;
  if (name.empty()) return out;
  // Numbers may stand on either side of the title, so they are skipped twice. In "(1) Mr. John
  // Smith Jr." start is 4, rest is 8 and the prefix is "Mr.".
  const std::size_t start = skip_number_prefix(name);
  const std::size_t titled = start + skip_title(name.substr(start));
  const std::size_t rest = titled + skip_number_prefix(name.substr(titled));
  out.prefix = trim_end(name.substr(start, rest - start));

  // A comma settles where the suffix starts. Without one, a marker word is looked for, and
  // trailing numerals only when no marker is found.
  std::size_t end = name.find_first_of(",\r\n", rest);
  if (end == std::string_view::npos) end = name.size();
  if (end == name.size() || name[end] != ',') {
    // A marker counts only as a whole word: "Esquivel" is a name, not "Esq".
    std::size_t marker = std::string_view::npos;
    for (const char* m : {"(Dec'd)", " Jr", " Sr", " M.D.", " MD", " Esq"}) {
      const std::string_view sought(m);
      for (std::size_t at = find(name, sought, rest); at != std::string_view::npos; at = find(name, sought, at + 1)) {
        const std::size_t after = at + sought.size();
        if (after >= name.size() || !std::isalnum(static_cast<unsigned char>(name[after]))) {
          marker = at;
          break;
        }
      }
      if (marker != std::string_view::npos) break;
    }
    if (marker != std::string_view::npos) {
      // Blanks before the marker go to the suffix, not to the name: "John Smith Jr." gives the
      // suffix " Jr." with its blank.
      end = marker;
      while (end > rest && name[end - 1] == ' ') --end;
    } else {
      // Walks back over a numeral or number at the end. "John Smith III" stops at the blank, which
      // starts the suffix " III". Without a blank, the run is split off only if it starts with
      // "(", "#" or a digit, as in "Smith#2", so a last name like "SAVIX" stays whole.
      std::size_t p = end;
      auto numeral = [](char c) {
        return c == 'I' || c == 'V' || c == 'X' || c == '(' || c == ')' || c == '#' ||
               std::isdigit(static_cast<unsigned char>(c));
      };
      while (p > rest && numeral(name[p - 1])) --p;
      if (p > rest && name[p - 1] == ' ')
        end = p - 1;
      else if (p < end && (name[p] == '(' || name[p] == '#' || std::isdigit(static_cast<unsigned char>(name[p]))))
        end = p;
    }
  }
  out.suffix = std::string(name.substr(end));

  std::vector<std::size_t> words;
  for (std::size_t at = skip_white(name, rest); at < end; at = next_word(name, at)) words.push_back(at);
  const std::string_view part = name.substr(0, end);
  auto word = [&](std::size_t back) { return word_at(part, words[words.size() - back]); };
  std::size_t last_start = end;
  if (!words.empty()) {
    last_start = words.back();
    // The three-word forms go first: in "Maria De la Cruz" the test below would find "la" and
    // leave "De" with the first name.
    if (words.size() >= 3 &&
        ((equal(word(3), "De") && (equal(word(2), "la") || equal(word(2), "le"))) ||
         (equal(word(3), "Van") && (equal(word(2), "den") || equal(word(2), "der") || equal(word(2), "de"))))) {
      last_start = words[words.size() - 3];
    } else if (words.size() >= 2) {
      for (const char* particle : {"De", "del", "Den", "du", "Di", "Da", "Vander", "Van", "Ver", "Von", "Ten", "Le",
                                   "La", "Li", "Lo", "Mac", "Mc"})
        if (equal(word(2), particle)) {
          last_start = words[words.size() - 2];
          break;
        }
    }
  }
  // Middle names and a joiner stay in the first name: "John and Mary Smith" gives "John and Mary",
  // which write_joint_persons splits. A name of one word gives a last name only.
  out.first = last_start > rest ? std::string(trim_end(name.substr(rest, last_start - rest))) : std::string();
  out.last = trim_end(name.substr(last_start, end - last_start));
  if (out.prefix.find_first_not_of(" \t\r\n") == std::string::npos) out.prefix = title_of_salutation(salutation);
  return out;
}

bool has_joiner(std::string_view text) {
  for (const char* j : joiners)
    if (find(text, j) != std::string_view::npos) return true;
  return false;
}

bool split_at_joiner(std::string_view text, std::string& before, std::string& after) {
  for (const char* j : joiners) {
    const std::size_t at = find(text, j);
    if (at == std::string_view::npos) continue;
    before = trim_end(text.substr(0, at));
    after = std::string(text.substr(skip_white(text, at + std::string_view(j).size())));
    return true;
  }
  before = std::string(text);
  after.clear();
  return false;
}

void split_couple_salutation(std::string_view salutation, std::string& first, std::string& second) {
  if (!split_at_joiner(salutation, first, second)) return;
  // The plain split left the first person without a surname, so the wife's title is cut out of the
  // whole salutation instead. Dotted spellings come first, or " and Mrs" would match in "Mr. and
  // Mrs. Smith" and leave ". Smith".
  for (const char* m : {" and Mrs.", " and Mrs", " & Mrs.", " & Mrs", "&Mrs.", "&Mrs", " / Mrs.", " / Mrs", "/Mrs.",
                        "/Mrs", " or Mrs.", " or Mrs", " and/or Mrs.", " and/or Mrs"}) {
    const std::size_t at = find(salutation, m, 1);
    if (at == std::string_view::npos) continue;
    first = std::string(salutation.substr(0, at));
    if (first.empty() || first.back() != ' ') first += ' ';
    first += salutation.substr(skip_white(salutation, at + std::string_view(m).size()));
    return;
  }
}

void gender_from_suffix(std::string_view suffix, std::string& gender) {
  if (!gender.empty() || suffix.empty()) return;
  // Steps over the comma that a suffix split at a comma begins with: ", Jr." is compared as "Jr.".
  std::size_t at = skip_white(suffix, 0);
  if (at < suffix.size()) ++at;
  at = skip_white(suffix, at);
  if (begins_with_any(suffix.substr(at), {"Junior", "Jr.", "Jr", "Senior", "Sr.", "Sr", "M.D.", "MD", "Esquire", "Esq.",
                                          "Esq", "I", "II", "III", "IV"}))
    gender = "M";
}

bool gender_from_title(std::string_view text, std::string& gender) {
  std::size_t t = skip_white(text, 0);
  if (begins_with(text.substr(t), "Dear")) t = next_word(text, t);
  const std::string_view s = text.substr(t);
  const std::size_t w2 = next_word(s, 0), w3 = next_word(s, w2);
  // The second person's title tells the first one's gender. It matters when the first title is
  // neutral: "Dr. and Mrs. Smith" gives "M" here, and the tests below keep it.
  if (begins_with_any(s.substr(w2), {"and", "&", "or", "and/or"})) {
    if (begins_with_any(s.substr(w3), {"Mrs.", "Mrs "}))
      gender = "M";
    else if (begins_with_any(s.substr(w3), {"Mr.", "Mr "}))
      gender = "F";
  }
  if (begins_with(s, "Mr/Mrs")) {
    gender = "M";
    return true;
  }
  if (begins_with_any(s, {"Miss", "Mrs.", "Mrs ", "Ms.", "Ms", "Sister"})) {
    gender = "F";
    return true;
  }
  if (begins_with_any(s, {"Mr.", "Mr ", "Father", "Brother"})) {
    gender = "M";
    return true;
  }
  // A neutral title gives "M" only where no gender is known yet, and the result stays false so
  // that later evidence can still replace it.
  if (!gender.empty()) return false;
  if (begins_with_any(s, {"Doctor", "Dr.", "Dr ", "Professor", "Prof.", "Reverend", "Rev.", "Judge", "Hon.", "Colonel",
                          "Col.", "General", "Ambassador", "Governor"}) ||
      (begins_with(s, "The") && begins_with(s.substr(w2), "Honorable")) ||
      (begins_with(s, "Lt.") && begins_with(s.substr(w2), "Col.")))
    gender = "M";
  else
    gender.clear();
  return false;
}

bool is_female_given_name(std::string_view first) { return in_table(first, female_given_names); }
bool is_male_given_name(std::string_view first) { return in_table(first, male_given_names); }

// Evidence is taken from weak to strong, and a deciding title ends the search: "Mrs. John Smith,
// Jr." gets "M" from the suffix, then "F" from the prefix. For "Dr. Mary Smith" the title's "M" is
// provisional, and a hit in the female table turns it into "F". The last name plays no part.
std::string guess_gender(std::string_view salutation, std::string_view prefix, std::string_view first, std::string_view,
                         std::string_view suffix) {
  std::string gender;
  gender_from_suffix(suffix, gender);
  if (gender_from_title(prefix, gender)) return gender;
  if (gender_from_title(salutation, gender)) return gender;
  if (is_female_given_name(first))
    gender = "F";
  else if (is_male_given_name(first))
    gender = "M";
  return gender;
}
