#pragma once
// The gift information files written for the first gift option of the
// computed case: the gift administration product's tax tier file (".tax")
// and the donor database's two-row CSV file. Each writes to a path through
// write_interchange_file: a refused file leaves nothing behind, and an old
// file stays whole until the new one is complete.
#include <cstdint>
#include <string>

// Identifier types of the donor database file, the items of "Type of
// Identifier:".
enum donor_identifier_type : std::int16_t {
  IDENTIFIER_SSN = 0,        // "Constituent SSN"
  IDENTIFIER_ID = 1,         // "Constituent ID"
  IDENTIFIER_IMPORT_ID = 2,  // "Constituent Import ID"
};

// The gift administration product's one-row gift file (".gft", 37 fields)
// of option slot 0. 1 when the file was written.
int write_gift_info_csv(const std::string& path);
// Its gift type code ("CRAT", "CGA", ...) and sub type of option slot i.
const char* gift_type_code(char letter);
std::string gift_file_sub_type(int i);

// The tax tiers of the first gift annuity option, one line per tier. 1 when
// the file was written.
int write_tax_tier_file(const std::string& path);

// The donor database file: a header row of column names and a row of values.
// A file holding a social security number is created readable by its owner
// only. 1 when the file was written.
int write_donor_gift_file(const std::string& path, const std::string& fund_id, std::int16_t identifier_type,
                          const std::string& identifier);
// One row of it for option slot i: column names with `header`, else values.
void write_donor_gift_row(const std::string& fund_id, std::int16_t identifier_type, const std::string& identifier,
                          int i, std::int16_t header);

// Lets the tax tier XML of the page writers (the "Taxes" element of the XML
// gift file) go through the interchange primitives.
void connect_tax_tier_xml();
