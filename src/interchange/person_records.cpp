/*
 * Turns the answers of the current case into the Person elements of a gift and counts how complete
 * they are. write_gift_associations chooses the donor's name and address and one of several paths
 * by the selected narratives; each path decides from the answers who is donor, beneficiary or
 * both, and hands the persons on to write_person or write_joint_persons. These split the name,
 * update the counts and, if writing is wanted, pass the parts to write_person_element. Case data
 * and settings are read from the program's global lists, so these must be filled first.
 */
#include "interchange/person_records.h"

#include <cctype>
#include <cstring>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "interchange/address_lines.h"
#include "interchange/interchange_file.h"
#include "interchange/person_names.h"
#include "shell/messages.h"
#include "shell/texts.h"

// Raised when a Person element receives a social security number or birth date that the settings
// let through. The functions here never lower it, so a true value outlasts the gift that caused
// it.
bool persons_hold_private_data = false;

namespace {
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// characters beyond ASCII have where char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Answer texts, answer blocks and follow-up answers of the case.
std::string text(int k) { return std::string(narrlist->text_string[k], strnlen(narrlist->text_string[k], 80)); }
// The list ends at a null pointer, and a null list gives no lines.
std::vector<std::string> block(int k) {
  std::vector<std::string> lines;
  char** list = narrlist->text_add[k];
  for (std::size_t i = 0; list != nullptr && list[i] != nullptr; ++i) lines.emplace_back(list[i]);
  return lines;
}
std::int16_t answer(int n) { return new45list->answers[n]; }
bool yes(int n) { return answer(n) != 0; }

// Birth date i of the lives, or the fallback when the lives are given by
// their ages.
std::string birth_date(int i, const std::string& fallback) {
  // The count of lives is checked before bdays is read, so asking for the second life of a
  // one-life case gives the fallback. strnlen keeps the read inside the field even if no
  // terminator is there.
  if (agelist->isbirth != 0 && agelist->num_lives > i)
    return std::string(agelist->bdays[i], strnlen(agelist->bdays[i], sizeof agelist->bdays[i]));
  return fallback;
}

void write_person_element(const std::string& type, const std::string& prefix, const std::string& first,
                          const std::string& last, const std::string& suffix, const std::string& salutation,
                          const std::string& ssn, const std::string& birth, const std::string& gender,
                          const address_parts& address, const std::string& phone, const std::string& email) {
  // A value the settings do not allow is blanked before anything else looks at it. Its element is
  // still written, with an empty text, and a withheld value does not raise
  // persons_hold_private_data.
  const std::string saved_ssn = config_66->save_ssn != 0 ? ssn : std::string();
  const std::string saved_birth = config_66->save_birth_date != 0 ? birth : std::string();
  if (!is_all_white(saved_ssn) || !is_all_white(saved_birth)) persons_hold_private_data = true;
  xml_open_element("Person");
  xml_write_element("AssociationType", type);
  xml_write_limited("Prefix", prefix, 10, 1);
  xml_write_limited("FirstName", first, 20, 1);
  xml_write_limited("LastName", last, 25, 1);
  xml_write_limited("Suffix", suffix, 10, 1);
  xml_write_limited("Salutation", salutation, 30, 1);
  xml_write_limited("SSN", saved_ssn, 12, 1);
  xml_write_slash_date("DOB", saved_birth, 0);
  xml_write_element("Gender", gender);
  xml_open_element("Addresses");
  xml_open_element("Address");
  xml_write_element("AddressType", "Home");
  xml_write_limited("Street1", address.street1, 60, 1);
  xml_write_limited("Street2", address.street2, 60, 1);
  xml_write_limited("City", address.city, 25, 1);
  xml_write_element("State", address.state);
  xml_write_limited("Zip", address.zip, 10, 1);
  xml_write_limited("Country", address.country, 20, 1);
  xml_write_limited("Phone", phone, 20, 1);
  xml_write_limited("Fax", "", 20, 1);
  xml_write_limited("Email", email, 50, 1);
  xml_close_element("Address");
  xml_close_element("Addresses");
  xml_close_element("Person");
}

// A name that was typed but could not be split is counted as incomplete and reported; a blank name
// is counted silently. The address count comes on top of either one. All this happens on a
// counting run too, since the callers get here before they test write.
void count_incomplete(const person_fields& person, std::int16_t* counts, const char* warning) {
  if (!is_all_white(person.name)) {
    ++counts[PERSONS_INCOMPLETE];
    report_message("\"" + person.name + "\"" + warning, MSG_WARNING);
  } else {
    ++counts[PERSONS_BLANK];
  }
  if (!person.address.empty()) ++counts[PERSONS_ADDRESS_ONLY];
}

void count_ssn(const std::string& ssn, std::int16_t* counts) {
  if (config_66->save_ssn != 0 && !is_all_white(ssn)) ++counts[PERSONS_WITH_SSN];
}

// The four persons a scenario may write.
enum slot_kind { D1, D1_B1, D2, D2_B1, D2_B2, B1, B2 };

// What the scenario functions share for one gift. counts is the caller's array, indexed by the
// PERSONS_ constants; with write false the persons are only counted.
struct association_context {
  char letter;
  gift_narrative_flags flags;
  std::string donor_name;
  std::vector<std::string> donor_address;
  std::int16_t* counts;
  bool write;
};

// Answer 101 separates one donor (0) from two (1); any other value yields nobody. Answer 33 makes
// the first donor the first beneficiary as well, and answer 49 does the same for the second donor
// and the second life. With two donors, two lives, 33 yes and 49 no, the persons are D1_B1, D2 and
// B2.
void summary_persons(const association_context& c) {
  const std::string salutation = c.flags.salutation_ack ? text(0) : std::string();
  const auto second_phone = yes(46) ? text(21) : text(57);
  const auto second_address = yes(46) ? c.donor_address : block(24);
  // The fields are filled by position: type, name, salutation, social security number, birth date,
  // gender, phone, email, address. Nearly all are texts, so two swapped values would still
  // compile. Gender stays empty here, which makes write_person guess it.
  const auto make = [&](slot_kind slot, bool first_is_beneficiary) {
    person_fields p;
    switch (slot) {
      case D1: p = {"Donor", c.donor_name, salutation, "", "", "", text(21), text(65), c.donor_address}; break;
      case D1_B1:
        p = {donor_beneficiary_role(c.letter),
             c.donor_name,
             salutation,
             text(11),
             birth_date(0, text(9)),
             "",
             text(21),
             text(65),
             c.donor_address};
        break;
      case D2: p = {"Donor", text(32), "", "", "", "", second_phone, text(66), second_address}; break;
      case D2_B2:
        p = {second_donor_beneficiary_role(c.letter),
             text(32),
             "",
             text(5),
             birth_date(1, text(6)),
             "",
             second_phone,
             text(66),
             second_address};
        break;
      case B1:
        p = {beneficiary_role(c.letter), text(10), "", text(11), birth_date(0, text(9)), "", "", "", block(21)};
        break;
      // With answer 36 the second beneficiary shares the first one's address, which is the donor's
      // if the donor is that beneficiary and block 21 otherwise. The phone is taken over only in
      // the first case, since a separate first beneficiary is written without one.
      case B2:
        p = {second_beneficiary_role(c.letter),
             text(4),
             "",
             text(5),
             birth_date(1, text(6)),
             "",
             yes(36) && yes(33) ? text(21) : "",
             "",
             yes(36) ? (first_is_beneficiary ? c.donor_address : block(21)) : block(22)};
        break;
      // A slot without a case would still reach write_person and be counted as a blank person.
      default: break;
    }
    write_person(p, c.counts, c.write);
  };
  const bool one_life = agelist->num_lives <= 1;
  if (answer(101) == 0) {
    if (yes(33)) {
      make(D1_B1, true);
      if (!one_life) make(B2, true);
    } else {
      make(D1, false);
      make(B1, false);
      if (!one_life) make(B2, false);
    }
  } else if (answer(101) == 1) {
    // With a single life there is no second beneficiary, so answer 49 is not consulted.
    if (one_life) {
      if (yes(33)) {
        make(D1_B1, true);
        make(D2, true);
      } else {
        make(D1, false);
        make(D2, false);
        make(B1, false);
      }
    } else if (yes(33) && yes(49)) {
      make(D1_B1, true);
      make(D2_B2, true);
    } else if (yes(33)) {
      make(D1_B1, true);
      make(D2, true);
      make(B2, true);
    } else if (yes(49)) {
      make(D1, false);
      make(D2_B2, false);
      make(B1, false);
    } else {
      make(D1, false);
      make(D2, false);
      make(B1, false);
      make(B2, false);
    }
  }
}

// Where the second beneficiary of an agreement lives.
enum b2_address { B2_SHARED, B2_FIRST_BENEFICIARYS, B2_OWN };

// Unlike the summary, the agreement takes genders from answers 107 to 110 and leaves a birth date
// empty when the lives are given by ages. Phones and emails are filled only if the acknowledgment
// summary was selected too; social security numbers depend on that or on the organization's
// setting, by role.
void agreement_persons(const association_context& c) {
  const bool C = c.flags.summary_ack;
  const int org = totlist->head_save;
  // The index is checked at both ends before use; without a valid organization the setting counts
  // as off.
  const bool ssn_flag = org >= 0 && static_cast<std::size_t>(org) < org_info_60.size() &&
                        org_info_60[static_cast<std::size_t>(org)].ssn_under_signature != 0;
  const std::string salutation = c.flags.salutation_ack ? text(0) : std::string();
  const std::string first_phone = C ? text(21) : std::string();
  const std::string first_email = C ? text(65) : std::string();
  const std::string second_phone = C ? (yes(46) ? text(21) : text(57)) : std::string();
  const std::string second_email = C ? text(66) : std::string();
  const auto second_address = yes(46) ? c.donor_address : block(24);
  const auto make = [&](slot_kind slot) {
    person_fields p;
    switch (slot) {
      case D1:
        p = {"Donor",     c.donor_name, salutation,     ssn_flag ? text(53) : "", "", gender_code(answer(107)),
             first_phone, first_email,  c.donor_address};
        break;
      case D1_B1:
        p = {donor_beneficiary_role(c.letter),
             c.donor_name,
             salutation,
             C || ssn_flag ? text(11) : "",
             birth_date(0, ""),
             gender_code(answer(107)),
             first_phone,
             first_email,
             c.donor_address};
        break;
      case D2:
        p = {"Donor",      text(32),      "", ssn_flag ? text(54) : "", "", gender_code(answer(110)), second_phone,
             second_email, second_address};
        break;
      // Here the second donor is the only life, hence birth date 0 and not 1.
      case D2_B1:
        p = {donor_beneficiary_role(c.letter),
             text(32),
             "",
             ssn_flag ? text(54) : "",
             birth_date(0, ""),
             gender_code(answer(110)),
             second_phone,
             second_email,
             second_address};
        break;
      case D2_B2:
        p = {second_donor_beneficiary_role(c.letter),
             text(32),
             "",
             C || ssn_flag ? text(5) : "",
             birth_date(1, ""),
             gender_code(answer(110)),
             second_phone,
             second_email,
             second_address};
        break;
      case B1:
        p = {beneficiary_role(c.letter), text(10), "", C ? text(11) : "", birth_date(0, ""),
             gender_code(answer(108)),   "",       "", block(21)};
        break;
      default: break;
    }
    write_person(p, c.counts, c.write);
  };
  // Kept apart from make because address and phone of this person depend on the scenario and not
  // just on the role. The phone also needs answer 36 and the summary flag.
  const auto second_beneficiary = [&](b2_address where, bool shared_phone) {
    person_fields p{second_beneficiary_role(c.letter),
                    text(4),
                    "",
                    C ? text(5) : "",
                    birth_date(1, ""),
                    gender_code(answer(109)),
                    "",
                    "",
                    {}};
    if (where == B2_SHARED) p.address = c.donor_address;
    if (where == B2_FIRST_BENEFICIARYS) p.address = block(21);
    if (where == B2_OWN) p.address = block(22);
    if (shared_phone && yes(36) && C) p.phone = text(21);
    write_person(p, c.counts, c.write);
  };
  const bool one_life = agelist->num_lives <= 1;
  if (answer(101) == 0 && one_life) {
    if (answer(103) == 0) {
      make(D1_B1);
    } else if (answer(103) == 1) {
      make(D1);
      make(B1);
    }
  } else if (answer(101) == 0) {
    // Choices 0 and 2 name the same persons, as do 1 and 3. They differ in the second
    // beneficiary's address: 0 and 1 let answer 36 decide, 2 and 3 always take the person's own.
    switch (answer(104)) {
      case 0:
        make(D1_B1);
        second_beneficiary(yes(36) ? B2_SHARED : B2_OWN, yes(36));
        break;
      case 1:
        make(D1);
        make(B1);
        second_beneficiary(yes(36) ? B2_FIRST_BENEFICIARYS : B2_OWN, false);
        break;
      case 2:
        make(D1_B1);
        second_beneficiary(B2_OWN, false);
        break;
      case 3:
        make(D1);
        make(B1);
        second_beneficiary(B2_OWN, false);
        break;
      default: break;
    }
  } else if (answer(101) == 1 && one_life) {
    // With one life and a donor as beneficiary, answer 41 tells which donor it is: yes means the
    // first, no the second.
    if (answer(105) == 0 && yes(41)) {
      make(D1_B1);
      make(D2);
    } else if (answer(105) == 0) {
      make(D1);
      make(D2_B1);
    } else if (answer(105) == 1) {
      make(D1);
      make(D2);
      make(B1);
    }
  } else if (answer(101) == 1) {
    // In 0 and 3 both donors are the beneficiaries, so nobody else is written. Choices 1 and 4
    // name the same four persons, but only 1 lets answer 36 give the second beneficiary the first
    // one's address.
    switch (answer(106)) {
      case 0:
      case 3:
        make(D1_B1);
        make(D2_B2);
        break;
      case 1:
        make(D1);
        make(D2);
        make(B1);
        second_beneficiary(yes(36) ? B2_FIRST_BENEFICIARYS : B2_OWN, false);
        break;
      case 2:
        make(D1_B1);
        make(D2);
        second_beneficiary(B2_OWN, true);
        break;
      case 4:
        make(D1);
        make(D2);
        make(B1);
        second_beneficiary(B2_OWN, false);
        break;
      default: break;
    }
  }
}
}  // namespace

// Goes through at most 20 selected narratives and skips indexes outside narr_entry. A narrative
// counts by its exact file name or by a name prefix, and the flags add up over all of them.
gift_narrative_flags selected_gift_narratives() {
  gift_narrative_flags flags;
  for (int k = 0; k < totlist->num_text && k < 20; ++k) {
    const int index = totlist->text_format[k];
    if (index < 0 || static_cast<std::size_t>(index) >= narr_entry.size()) continue;
    const char* field = narr_entry[static_cast<std::size_t>(index)].file_name;
    const std::string name(field, strnlen(field, sizeof narr_entry[0].file_name));
    if (same_text(name, "giftlet.nar") || begins_with(name, "PL")) flags.letter = true;
    // An acknowledgment sets no flag by itself: with answers 29 and 30 both no it leads to no
    // persons.
    if (same_text(name, "acksum.nar") || begins_with(name, "AL")) {
      if (yes(29)) flags.salutation_ack = true;
      if (yes(30)) flags.summary_ack = true;
    }
    if ((same_text(name, "annagree.nar") || begins_with(name, "GAA")) && answer(114) == 0 &&
        option_is_gift_annuity(0) != 0)
      flags.agreement = true;
  }
  return flags;
}

// The four role functions test the letters in the same order and differ in the text alone. For "b"
// both donor roles are "Donor/Bene-N"; a letter in neither set gives "Donor/Bene-A" for the first
// and "Donor/Bene-I" for the second.
const char* donor_beneficiary_role(char letter) {
  if (letter_in(letter, "blrt")) return "Donor/Bene-N";
  if (letter_in(letter, outright_or_bequest_letters)) return "Donor";
  return "Donor/Bene-A";
}
const char* second_donor_beneficiary_role(char letter) {
  if (letter_in(letter, "blrt")) return "Donor/Bene-N";
  if (letter_in(letter, outright_or_bequest_letters)) return "Donor";
  return "Donor/Bene-I";
}
const char* beneficiary_role(char letter) {
  if (letter_in(letter, "blrt")) return "Bene-N";
  if (letter_in(letter, outright_or_bequest_letters)) return "Donor";
  return "Bene-A";
}
const char* second_beneficiary_role(char letter) {
  if (letter_in(letter, "blrt")) return "Bene-N";
  if (letter_in(letter, outright_or_bequest_letters)) return "Donor";
  return "Bene-I";
}

// Any other value gives an empty text, for which write_person falls back on guess_gender.
std::string gender_code(std::int16_t value) {
  if (value == 0) return "M";
  if (value == 1) return "F";
  return {};
}

// Writes one person even when salutation or title names a couple, keeping the first. "John Smith"
// with "Mr. and Mrs. Smith" takes the prefix "Mr. and Mrs." from the salutation, which is then cut
// to "Mr.", and the salutation becomes "Mr. Smith".
void write_person(const person_fields& person, std::int16_t* counts, bool write) {
  person_name name = parse_person_name(person.name, person.salutation);
  std::string salutation = person.salutation;
  if (has_joiner(salutation)) {
    std::string second;
    split_couple_salutation(person.salutation, salutation, second);
  }
  if (has_joiner(name.prefix)) {
    std::string before, after;
    split_at_joiner(name.prefix, before, after);
    name.prefix = before;
  }
  // Completeness is tested and counted before write is looked at, so a counting run and a writing
  // run give the same counts.
  if (is_all_white(name.first) || is_all_white(name.last)) {
    count_incomplete(person, counts, " does not contain a first and last name.");
    return;
  }
  ++counts[PERSONS_COMPLETE];
  count_ssn(person.ssn, counts);
  if (!write) return;
  const std::string gender = !is_all_white(person.gender)
                                 ? person.gender
                                 : guess_gender(salutation, name.prefix, name.first, name.last, name.suffix);
  write_person_element(person.type, name.prefix, name.first, name.last, name.suffix, salutation, person.ssn,
                       person.birth_date, gender, parse_address_lines(person.address, 0, true), person.phone,
                       person.email);
}

// Makes two persons of one name line: "John and Mary Smith" gives John Smith and Mary Smith and
// adds 2 to the complete count. Without a joiner, or with nothing after it, only the first person
// is written. Phone, email and address go to both.
void write_joint_persons(const person_fields& person, const std::string& second_type,
                         const std::string& second_birth_date, std::int16_t* counts, bool write) {
  const person_name name = parse_person_name(person.name, person.salutation);
  std::string first1, first2;
  const bool joiner = split_at_joiner(name.first, first1, first2);
  const bool joint = joiner && !is_all_white(first2) && !is_all_white(name.last);
  if (is_all_white(first1) || is_all_white(name.last)) {
    count_incomplete(person, counts, " does not contain first and last name.");
    return;
  }
  counts[PERSONS_COMPLETE] = static_cast<std::int16_t>(counts[PERSONS_COMPLETE] + (joint ? 2 : 1));
  count_ssn(person.ssn, counts);
  if (!write) return;
  std::string salutation1, salutation2, prefix1, prefix2;
  split_couple_salutation(person.salutation, salutation1, salutation2);
  split_at_joiner(name.prefix, prefix1, prefix2);
  const std::string gender1 =
      !is_all_white(person.gender) ? person.gender : guess_gender(salutation1, prefix1, first1, name.last, name.suffix);
  const address_parts address = parse_address_lines(person.address, 0, true);
  write_person_element(person.type, prefix1, first1, name.last, name.suffix, salutation1, person.ssn, person.birth_date,
                       gender1, address, person.phone, person.email);
  if (!joint) return;
  std::string gender2 = guess_gender(salutation2, prefix2, first2, name.last, "");
  // When neither title nor given name tells, the second person gets the opposite of the first
  // one's gender, and none if that is unknown as well.
  if (gender2.empty()) {
    if (!gender1.empty() && gender1[0] == 'F') gender2 = "M";
    if (!gender1.empty() && gender1[0] == 'M') gender2 = "F";
  }
  address_parts second_address = parse_address_lines(person.address, 0, true);
  if (is_all_white(second_address.city)) second_address.city = "[enter city name here]";
  // Suffix and social security number belong to the first person, so they are left empty here.
  write_person_element(second_type, prefix2, first2, name.last, "", salutation2, "", second_birth_date, gender2,
                       second_address, person.phone, person.email);
}

// The flags are tried in order: the agreement wins over the summary, and the summary over the bare
// salutation. The letter flag alone writes nothing; it only affects where the donor's name comes
// from. Persons are written for gift_file_kind 1 and merely counted for other kinds, and the
// Associations element is opened and closed under that same condition so that the tags stay
// paired.
void write_gift_associations(int i, const gift_narrative_flags& flags, std::int16_t* counts,
                             std::int16_t gift_file_kind) {
  if (!flags.salutation_ack && !flags.summary_ack && !flags.agreement) return;
  association_context c{optlist->optchar[i], flags, {}, {}, counts, gift_file_kind == 1};
  if (flags.letter && yes(32)) {
    // The first line of this block is the name and the rest the address. An empty block leaves
    // both empty, and the donor then counts as blank.
    std::vector<std::string> lines = block(12);
    if (!lines.empty()) {
      c.donor_name = lines.front();
      c.donor_address.assign(lines.begin() + 1, lines.end());
    }
  } else {
    c.donor_name = text(3);
    c.donor_address = block(5);
  }
  if (c.write) xml_open_element("Associations");
  if (flags.agreement) {
    agreement_persons(c);
  } else if (flags.summary_ack) {
    summary_persons(c);
  } else if (answer(101) == 0) {
    write_person({donor_beneficiary_role(c.letter), c.donor_name, text(0), "", birth_date(0, ""), "", "", "",
                  c.donor_address},
                 counts, c.write);
  } else if (answer(101) == 1) {
    // Two donors share one name line, text 56, so the donor name chosen above is not used. With
    // one life the second person is a plain donor and birth_date(1, "") gives an empty date.
    write_joint_persons({donor_beneficiary_role(c.letter), text(56), text(0), "", birth_date(0, ""), "", "", "",
                         yes(46) ? block(5) : block(26)},
                        agelist->num_lives == 1 ? std::string("Donor") : second_donor_beneficiary_role(c.letter),
                        birth_date(1, ""), counts, c.write);
  }
  if (c.write) xml_close_element("Associations");
}
