#pragma once
// The donors and beneficiaries of a gift, as "Person" elements of the
// gift-administration XML file. The persons are not case inputs of their
// own: they come from the follow-up answers of the acknowledgment, the gift
// annuity agreement and the proposal letter, which also decide who is donor,
// beneficiary or both. Names are split by person_names, addresses by
// address_lines. The gift file pass only counts the persons; the person and
// gift file pass counts them again and writes them.
#include <cstdint>
#include <string>
#include <vector>

// The five counters of one XML write, zeroed by the caller.
enum person_count_slot : int {
  PERSONS_COMPLETE = 0,      // written with a first and a last name
  PERSONS_BLANK = 1,         // name blank
  PERSONS_INCOMPLETE = 2,    // name lacks a first or last name
  PERSONS_ADDRESS_ONLY = 3,  // no complete name, but address lines
  PERSONS_WITH_SSN = 4,      // complete, with a social security number
  PERSON_COUNTS = 5,
};

// Which narratives the case selected, as the XML file reads them.
struct gift_narrative_flags {
  bool letter = false;          // the proposal letter
  bool salutation_ack = false;  // the acknowledgment, with the donor salutation
  bool summary_ack = false;     // the acknowledgment, with the gift summary
  bool agreement = false;       // the gift annuity agreement of a gift annuity
};
gift_narrative_flags selected_gift_narratives();

// Association types by the option's type letter.
const char* donor_beneficiary_role(char letter);
const char* second_donor_beneficiary_role(char letter);
const char* beneficiary_role(char letter);
const char* second_beneficiary_role(char letter);
// "M" for 0, "F" for 1, else empty.
std::string gender_code(std::int16_t answer);

struct person_fields {
  std::string type, name, salutation, ssn, birth_date, gender, phone, email;
  std::vector<std::string> address;
};

// One person; with `write` clear only counted.
void write_person(const person_fields& person, std::int16_t* counts, bool write);
// A name line that may name two persons ("John and Mary Smith"): the second
// person gets `second_type` and `second_birth_date`, no SSN and no suffix.
void write_joint_persons(const person_fields& person, const std::string& second_type,
                         const std::string& second_birth_date, std::int16_t* counts, bool write);

// The "Associations" element of option i (written only when `gift_file_kind`
// is 1, the person and gift file; the gift file pass only counts).
void write_gift_associations(int i, const gift_narrative_flags& flags, std::int16_t* counts,
                             std::int16_t gift_file_kind);

// Set when a person was written with a social security number or a birth
// date; the caller clears it before a write.
extern bool persons_hold_private_data;
